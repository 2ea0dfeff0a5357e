#include "app/stock_market.h"

int main() {
  StockMarket market;
  market.runMenu();
  return 0;
}

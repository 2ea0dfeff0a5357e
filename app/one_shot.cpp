#include "app/one_shot.h"

#include "answer/day_summary.h"
#include "answer/extreme_price.h"
#include "answer/load_check.h"
#include "answer/price_change_report.h"
#include "answer/price_chart.h"
#include "answer/stock_list.h"
#include "app/answer_file.h"
#include "app/diagnostics.h"
#include "os/terminal.h"
#include "format/chart_file_name.h"
#include "format/extreme_price_writer.h"
#include "format/load_check_writer.h"
#include "format/report_writer.h"
#include "format/stock_list_writer.h"
#include "format/summary_writer.h"
#include "format/svg_chart.h"
#include "format/terminal_plot.h"

namespace {

// An answer written to standard output in the run's format.
template <typename Value, typename Write>
bool writeToConsole(const AnswerSetting& setting, const Value& value, Write write) {
  Output out = consoleOutput(setting.console);
  write(value, setting.format, out);
  return out.finish();
}

// "Stock does not exist." where the format has room for it: on standard output in text, as the
// menu says it, and on standard error when standard output carries only data.
bool noSuchStock(const AnswerSetting& setting, const std::string& code) {
  if (setting.format == Format::text) {
    setting.console.writeLine("Stock does not exist.");
  } else {
    printError("'" + code + "': Stock does not exist.");
  }
  return false;
}

// Where the line that names a file answer goes: with the answers in text, on standard error when
// standard output carries only data.
FileNotice fileNotice(const AnswerSetting& setting) {
  return setting.format == Format::text ? FileNotice::onConsole : FileNotice::onStandardError;
}

template <Extreme extreme>
bool answerExtremePrice(const AnswerSetting& setting, const OneShot& question) {
  const std::optional<ExtremePrice> answer =
      findExtremePrice(setting.market, *question.code, *question.date, extreme);
  if (!answer) return noSuchStock(setting, *question.code);
  writeToConsole(setting, *answer, writeExtremePrice);
  return true;
}

std::string reportFile(const OneShot& question, Format format) {
  return reportFileName(*question.date, format);
}

bool answerReport(const AnswerSetting& setting, const OneShot& question) {
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(setting.market, *question.code, *question.date);
  if (!report) return noSuchStock(setting, *question.code);
  return writeAnswerFile(
      setting.console, setting.outputFolder, reportFile(question, setting.format),
      fileNotice(setting),
      [&](Output& out) { writePriceChangeReport(*report, setting.format, out); });
}

bool answerList(const AnswerSetting& setting, const OneShot& question) {
  if (!question.code) {
    writeToConsole(setting, listStocks(setting.market), writeStockList);
    return true;
  }
  const std::optional<TradingDays> days = listTradingDays(setting.market, *question.code);
  if (!days) return noSuchStock(setting, *question.code);
  writeToConsole(setting, *days, writeTradingDays);
  return true;
}

bool answerCheck(const AnswerSetting& setting, const OneShot&) {
  const LoadCheck check = checkLoad(setting.market);
  writeToConsole(setting, check, writeLoadCheck);
  return check.clean;
}

bool answerSummary(const AnswerSetting& setting, const OneShot& question) {
  const std::optional<StockSummary> summary =
      findStockSummary(setting.market, *question.code, question.date);
  if (!summary) return noSuchStock(setting, *question.code);
  writeToConsole(setting, *summary, writeStockSummary);
  return true;
}

std::string chartFile(const OneShot& question, Format) {
  return chartFileName(*question.code, question.date);
}

// A chart is a picture, the same in every format: an SVG file.
bool answerChart(const AnswerSetting& setting, const OneShot& question) {
  const std::optional<PriceChart> chart =
      findPriceChart(setting.market, *question.code, question.date, svgChartLayout());
  if (!chart) return noSuchStock(setting, *question.code);
  const std::string svg = svgChart(*chart);
  return writeAnswerFile(setting.console, setting.outputFolder, chartFile(question, setting.format),
                         fileNotice(setting), [&svg](Output& out) { out.write(svg); });
}

// A plot is drawn for a person at a terminal, in whatever format the other answers take.
bool answerPlot(const AnswerSetting& setting, const OneShot& question) {
  const bool ascii = setting.ascii || !terminalSpeaksUtf8();
  const std::optional<PriceChart> chart = findPriceChart(
      setting.market, *question.code, question.date, terminalPlotLayout(terminalWidth(), ascii));
  if (!chart) return noSuchStock(setting, *question.code);
  setting.console.writeText(terminalPlot(*chart, terminalWidth(), ascii));
  return !setting.console.outputFailed();
}

}  // namespace

const OneShotAnswer kOneShotAnswers[] = {
    {"highest", Operands::codeAndDate, "CODE DATE",
     "print the highest price of CODE on DATE and its times", false, nullptr,
     answerExtremePrice<Extreme::highest>},
    {"lowest", Operands::codeAndDate, "CODE DATE",
     "print the lowest price of CODE on DATE and its times", false, nullptr,
     answerExtremePrice<Extreme::lowest>},
    {"report", Operands::codeAndDate, "CODE DATE", "write the price change report of CODE on DATE",
     false, reportFile, answerReport},
    {"list", Operands::optionalCode, "[CODE]", "list the stocks, or the trading days of CODE",
     false, nullptr, answerList},
    {"check", Operands::none, "", "tell what was loaded, skipped or read unclearly", true, nullptr,
     answerCheck},
    {"summary", Operands::codeAndOptionalDate, "CODE [DATE]",
     "print the open, high, low, close, volume and\naverage price of CODE on each day, or on DATE",
     false, nullptr, answerSummary},
    {"chart", Operands::codeAndOptionalDate, "CODE [DATE]",
     "draw the prices of CODE on DATE, or the candles of\nall its days, into an SVG file", false,
     chartFile, answerChart},
    {"plot", Operands::codeAndOptionalDate, "CODE [DATE]", "draw the same chart on the terminal",
     false, nullptr, answerPlot},
};
const std::size_t kOneShotAnswerCount = sizeof kOneShotAnswers / sizeof kOneShotAnswers[0];

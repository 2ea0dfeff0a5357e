#pragma once

// Price charts as text for a terminal, about 21 lines high and as wide as the caller says. The
// day plot draws the price over clock time from the first trade to the last with Unicode braille
// (2 x 4 dots a character) or, in the plain-ASCII form, one mark a character: per column the range
// of its prices from the envelope (answer/price_envelope.h), joined to the next column, a price
// holding level until the next trade; in the characters the price leaves free, the VWAP as it
// runs through the day and the previous close as a level, which a legend names. The y axis names
// the high at the top and the low at the bottom (or the previous close beyond them), the x axis
// the first and the last time and the hours between. The daily plot shows each trading day as a
// candle in one character column (the wick over its range, the body from open to close, hollow
// when it rose and filled when it fell), neighbouring days merged into one column when there are
// more days than columns, with the moving average of the close in the cells the candles leave
// free and a legend. Pure, reading the chart value alone: O(days) plus the size of the
// picture.

#include <string>

#include "answer/price_chart.h"
#include "format/answer_writers.h"

// The plot rows: the picture is this many lines plus the title and the axis lines.
constexpr int kPlotRows = 16;

// What a plot `width` characters wide (at least 30 are used) needs of a stock: the day's envelope
// over a column per dot, from the first trade to the last, and a candle per character at most.
ChartLayout terminalPlotLayout(int width, bool ascii);

// The plot a PriceChart found with terminalPlotLayout(width, ascii) describes: the day's, or the
// daily closes, each line ending in "\n".
std::string terminalPlot(const PriceChart& chart, int width, bool ascii);

// A chart as a plot draws it: the chart found with terminalPlotLayout(width, ascii), and those.
struct TerminalPlot {
  PriceChart chart;
  int width;
  bool ascii;
};

// A plot is drawn for a person at a terminal, the same in every format.
extern const AnswerWriters<TerminalPlot> kTerminalPlotWriters;

#pragma once

// Price charts as SVG 1.1 documents: self-contained (no scripts, fonts, links or other files), with
// a viewBox so they scale, in one font size. The day chart draws the price over clock time with the
// volume under it on its own axis (ending at the round number just above the largest bar; a busy
// day's bars a round width of time each, which the panel names), the high and the low marked with
// price and time, the open and the close marked, the VWAP as it runs through the day and the
// previous close as a dashed level (the price axis reaching it), both named in a legend, and the
// code and the date in the title. The labels of the marks, in a group "labels" of their own, never
// cover the price line, the VWAP, the level, a mark or each other (a leader may cross the VWAP and
// the level): each stands beside its point where there is room, else away from it with a leader
// line (format/chart_labels.h); only a day drawn from side to side of the panel may have a leader
// cross it, and a label with no free room at all is left out (the heading tells it). A day with
// fewer trades than pixel columns shows each trade as a point joined by steps (a price holds until
// the next trade); a bigger day shows its envelope, so the document stays some tens of kilobytes at
// any size of day. The candle chart shows every trading day of a stock as one candle, merging
// neighbouring days when there are more days than room, its volume bar in a tint of the candle's
// colour, with the moving average of the close through the candles once it has its days, and a
// legend says what a hollow (rising) and a filled (falling) candle mean, and names the average.
// Codes are written as XML-safe text (format/xml_text.h), so every document parses. The writers are
// pure and read the chart value alone: O(columns) plus the trades kept, or the number of days, plus
// placing four labels.

#include <string>

#include "answer/price_chart.h"
#include "format/answer_writers.h"

// What the charts need of a stock: the day's envelope over a column per pixel of the plot, across
// the whole hours of its trading, each trade of a day smaller than that (else volume bars of the
// narrowest round width of time that gives a bar two pixels), and a candle per three pixels at
// most.
ChartLayout svgChartLayout();

// The chart a PriceChart found with svgChartLayout() describes: the day's, or the candles of
// every day.
std::string svgChart(const PriceChart& chart);

// A chart is a picture, the same in every format: the SVG document.
extern const AnswerWriters<PriceChart> kSvgChartWriters;

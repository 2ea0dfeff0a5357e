#include "format/terminal_plot.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "format/chart_axes.h"
#include "format/columns.h"
#include "format/number_format.h"

namespace {

constexpr int kMinWidth = 30;

// A picture of cells, each a set of dots (braille: 2 wide, 4 high; ASCII: 1 by 1), or where it
// has no dots a glyph of a line drawn under them.
class DotGrid {
 public:
  DotGrid(int cellColumns, bool ascii)
      : ascii(ascii),
        columns(cellColumns * dotsWide()),
        dots(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows()), 0),
        glyphs(static_cast<std::size_t>(cellColumns) * kPlotRows, nullptr) {}

  int dotsWide() const { return ascii ? 1 : 2; }
  int dotsHigh() const { return ascii ? 1 : 4; }
  int width() const { return columns; }
  int rows() const { return kPlotRows * dotsHigh(); }

  // Sets the dots of column x from row `from` to row `to` (either order); `level` marks a held
  // price rather than a trade, for the ASCII form.
  void fill(int x, int from, int to, bool level = false) {
    if (from > to) std::swap(from, to);
    for (int y = std::max(from, 0); y <= std::min(to, rows() - 1); ++y) {
      dots[index(x, y)] = level && from == to ? kLevel : kTrade;
    }
  }

  // Shows `glyph` in the cell at `cell` of plot row `row` unless dots are set there; a later glyph
  // replaces an earlier one.
  void mark(int cell, int row, const char* glyph) { glyphs[cellIndex(cell, row)] = glyph; }

  // The text of plot row `row`.
  std::string line(int row) const {
    std::string text;
    for (int cell = 0; cell < columns / dotsWide(); ++cell) {
      const char* glyph = glyphs[cellIndex(cell, row)];
      if (glyph != nullptr && !hasDots(cell, row)) {
        text += glyph;
      } else {
        ascii ? asciiCell(text, cell, row) : brailleCell(text, cell, row);
      }
    }
    return text;
  }

 private:
  static constexpr unsigned char kTrade = 1;
  static constexpr unsigned char kLevel = 2;

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(x);
  }
  std::size_t cellIndex(int cell, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns / dotsWide()) +
           static_cast<std::size_t>(cell);
  }
  bool hasDots(int cell, int row) const {
    for (int dx = 0; dx < dotsWide(); ++dx) {
      for (int dy = 0; dy < dotsHigh(); ++dy) {
        if (dots[index(cell * dotsWide() + dx, row * dotsHigh() + dy)] != 0) return true;
      }
    }
    return false;
  }

  void brailleCell(std::string& text, int cell, int row) const {
    // The dot bits of a braille character, by column and row within the cell.
    static constexpr unsigned kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    unsigned bits = 0;
    for (int dx = 0; dx < 2; ++dx) {
      for (int dy = 0; dy < 4; ++dy) {
        if (dots[index(cell * 2 + dx, row * 4 + dy)] != 0) bits |= kBits[dx][dy];
      }
    }
    if (bits == 0) {
      text += ' ';
      return;
    }
    text += static_cast<char>(0xE2);
    text += static_cast<char>(0xA0 | (bits >> 6));
    text += static_cast<char>(0x80 | (bits & 0x3F));
  }

  void asciiCell(std::string& text, int cell, int row) const {
    const unsigned char here = dots[index(cell, row)];
    const bool above = row > 0 && dots[index(cell, row - 1)] == kTrade;
    const bool below = row + 1 < rows() && dots[index(cell, row + 1)] == kTrade;
    if (here == 0) {
      text += ' ';
    } else if (here == kLevel) {
      text += '-';
    } else {
      text += above || below ? '|' : '*';
    }
  }

  bool ascii;
  int columns;
  std::vector<unsigned char> dots;
  std::vector<const char*> glyphs;  // per cell, row by row
};

// The dot row of `price` on an axis from `low` (bottom row) to `high` (top row).
int rowOf(double price, double low, double high, int rows) {
  if (!(high > low)) return rows / 2;
  const double fraction = (high / 2 - price / 2) / (high / 2 - low / 2);
  return std::clamp(static_cast<int>(std::lround(fraction * (rows - 1))), 0, rows - 1);
}

// Text padded on the left to `width` bytes (labels are ASCII).
std::string padLeft(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Writes `text` into `line` at byte `at` when it fits there without touching what is written.
bool placeLabel(std::string& line, std::size_t at, const std::string& text) {
  if (at + text.size() > line.size()) return false;
  const std::size_t from = at == 0 ? 0 : at - 1;
  const std::size_t to = std::min(at + text.size() + 1, line.size());
  for (std::size_t i = from; i < to; ++i) {
    if (line[i] != ' ') return false;
  }
  line.replace(at, text.size(), text);
  return true;
}

// The rows of a picture with its y labels: `top` on the first row, `bottom` on the last.
std::string framedRows(const DotGrid& grid, const std::string& top, const std::string& bottom,
                       std::size_t labelWidth, bool ascii) {
  std::string text;
  for (int row = 0; row < kPlotRows; ++row) {
    const std::string& label = row == 0 ? top : row == kPlotRows - 1 ? bottom : std::string();
    std::string line = padLeft(label, labelWidth) + (ascii ? " |" : " \u2502") + grid.line(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

// The x axis line: a corner and a rule, with a tick at each of `ticks` (cell positions).
std::string axisRule(std::size_t labelWidth, int cells, const std::vector<int>& ticks, bool ascii) {
  std::vector<bool> ticked(static_cast<std::size_t>(cells), false);
  for (const int tick : ticks) {
    if (tick >= 0 && tick < cells) ticked[static_cast<std::size_t>(tick)] = true;
  }
  std::string text = std::string(labelWidth, ' ') + (ascii ? " +" : " \u2514");
  for (int cell = 0; cell < cells; ++cell) {
    const bool tick = ticked[static_cast<std::size_t>(cell)];
    text += ascii ? (tick ? "+" : "-") : (tick ? "\u252C" : "\u2500");
  }
  return text + "\n";
}

// A line of text: each piece after its separator.
using Pieces = std::vector<std::pair<std::string, std::string>>;

// `pieces` as lines of at most `width` columns (a terminal's, format/columns.h), each ending in
// "\n": a piece that does not fit on the line begun starts a new one without its separator, and
// a piece wider than a whole line is cut to it, marked by an ellipsis.
std::string wrapped(const Pieces& pieces, std::size_t width, bool ascii) {
  std::string text;
  std::size_t used = 0;
  for (const auto& [separator, piece] : pieces) {
    std::string shown = piece;
    if (displayWidth(shown) > width) {
      shown.resize(prefixWithin(shown, width - 1));
      shown += ascii ? "~" : "\u2026";
    }
    const std::size_t columns = displayWidth(shown);
    if (used > 0 && used + displayWidth(separator) + columns > width) {
      text += '\n';
      used = 0;
    }
    if (used > 0) {
      text += separator;
      used += displayWidth(separator);
    }
    text += shown;
    used += columns;
  }
  return text + '\n';
}

std::string cleanCode(std::string_view code) {
  // The terminal gets the code's text, not its control bytes.
  std::string text;
  for (const char c : code) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return text;
}

// The y labels of a picture of prices from `low` to `high`, and the cells left beside them in a
// plot `width` characters wide (at least kMinWidth).
struct PlotFrame {
  std::string highLabel;
  std::string lowLabel;
  std::size_t labelWidth;
  int cells;
};

PlotFrame plotFrame(double low, double high, int width) {
  const std::vector<std::string> labels = sameDecimalTexts({high, low});
  PlotFrame frame{labels[0], labels[1], std::max(labels[0].size(), labels[1].size()), 0};
  frame.cells = std::max(width, kMinWidth) - static_cast<int>(frame.labelWidth) - 2;
  return frame;
}

// The lowest low and the highest high of the days with trades. REQUIRES: one has trades.
std::pair<double, double> priceRange(const std::vector<DaySummary>& days) {
  std::optional<std::pair<double, double>> range;
  for (const DaySummary& day : days) {
    if (!day.close) continue;
    if (!range) range.emplace(day.low->price, day.high->price);
    range->first = std::min(range->first, day.low->price);
    range->second = std::max(range->second, day.high->price);
  }
  assert(range);
  return *range;
}

// The prices a day plot spans: the day's low and high, and a previous close beyond them.
std::pair<double, double> dayRange(const DaySummary& summary,
                                   const std::optional<double>& prevClose) {
  double low = summary.low->price, high = summary.high->price;
  if (prevClose && std::isfinite(*prevClose)) {
    low = std::min(low, *prevClose);
    high = std::max(high, *prevClose);
  }
  return {low, high};
}

// The glyphs of the lines drawn where the price leaves room: an average (the VWAP, the moving
// average of the close) and the previous close.
const char* averageGlyph(bool ascii) { return ascii ? "." : "\u00B7"; }
const char* prevCloseGlyph(bool ascii) { return ascii ? "=" : "\u2508"; }

// The running VWAP in the cells of `grid` with no price, from the first trade on, each cell at
// the value of the last of its columns that has one; the previous close as a level under it.
// True iff the VWAP is drawn: a day whose volume sums to 0 has none.
bool markLines(DotGrid& grid, const PriceChart& chart, double low, double high, bool ascii) {
  const int cells = grid.width() / grid.dotsWide();
  const auto cellRow = [&](double price) {
    return rowOf(price, low, high, grid.rows()) / grid.dotsHigh();
  };
  if (chart.prevClose && std::isfinite(*chart.prevClose)) {
    for (int cell = 0; cell < cells; ++cell) {
      grid.mark(cell, cellRow(*chart.prevClose), prevCloseGlyph(ascii));
    }
  }
  std::optional<double> held;
  for (int x = 0; x < grid.width(); ++x) {
    const std::optional<double>& vwap = chart.runningVwap[static_cast<std::size_t>(x)];
    if (vwap && std::isfinite(*vwap)) held = vwap;
    if (held && (x + 1) % grid.dotsWide() == 0) {
      grid.mark(x / grid.dotsWide(), cellRow(*held), averageGlyph(ascii));
    }
  }
  return held.has_value();
}

// The day plot runs from the first trade to the last, at least a second, within the day.
std::pair<std::int64_t, std::int64_t> daySpan(const DaySummary& summary) {
  const std::int64_t first =
      std::clamp<std::int64_t>(summary.open->time.secondsSinceMidnight(), 0, 86400);
  const std::int64_t last =
      std::clamp<std::int64_t>(summary.close->time.secondsSinceMidnight(), first + 1, 86401);
  return {first, last};
}

// A line of `cells` blanks with `first` at its start and `last` at its end where it fits.
std::string endLabels(int cells, const std::string& first, const std::string& last) {
  std::string line(static_cast<std::size_t>(cells), ' ');
  placeLabel(line, 0, first);
  if (last.size() <= line.size()) placeLabel(line, line.size() - last.size(), last);
  return line;
}

// A line of labels under the axis rule, past the y labels' column, without its trailing blanks.
std::string underRule(std::string line, std::size_t labelWidth) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return std::string(labelWidth + 2, ' ') + line + "\n";
}

// The code and date, and for a day with trades its open, close and volume.
Pieces dayTitle(const PriceChart& chart) {
  const DaySummary& summary = chart.day;
  Pieces title = {{"", cleanCode(chart.code)}, {"  ", summary.date.toString()}};
  if (summary.tradeCount == 0) return title;
  title.insert(title.end(), {{"  ", "open " + formatPlainNumber(summary.open->price)},
                             {"  ", "close " + formatPlainNumber(summary.close->price)},
                             {"  ", "volume " + volumeText(summary.volume)}});
  return title;
}

// The day's trades column by column: each column's range, joined to the price held before it,
// and the held price through a column without trades.
void drawDayPrices(DotGrid& grid, const PriceEnvelope& envelope, double low, double high) {
  assert(envelope.columns.size() == static_cast<std::size_t>(grid.width()));
  std::optional<int> held;  // the row of the last price drawn
  for (int x = 0; x < grid.width(); ++x) {
    const EnvelopeColumn& column = envelope.columns[static_cast<std::size_t>(x)];
    if (column.tradeCount == 0) {
      if (held) grid.fill(x, *held, *held, true);
      continue;
    }
    const int firstRow = rowOf(column.first, low, high, grid.rows());
    grid.fill(x, held.value_or(firstRow), firstRow);
    grid.fill(x, rowOf(column.low, low, high, grid.rows()),
              rowOf(column.high, low, high, grid.rows()));
    held = rowOf(column.last, low, high, grid.rows());
  }
}

// The hours between the envelope's first and last time, each at the cell where it falls.
std::vector<std::pair<int, std::string>> hourMarks(const PriceEnvelope& envelope, int dotsWide) {
  std::vector<std::pair<int, std::string>> hours;
  for (std::int64_t hour = (envelope.start / 3600 + 1) * 3600; hour < envelope.end; hour += 3600) {
    hours.emplace_back(envelope.columnOf(hour) / dotsWide, clockHourText(hour));
  }
  return hours;
}

// The rule under a day plot with a tick at each hour, and under it the times of the first and
// the last trade at its ends and the hours between where they leave room.
std::string dayTimeAxis(const PriceChart& chart, const PlotFrame& frame, int dotsWide, bool ascii) {
  const std::vector<std::pair<int, std::string>> hours = hourMarks(chart.envelope, dotsWide);
  std::vector<int> ticks;
  for (const auto& hour : hours) ticks.push_back(hour.first);
  std::string times = endLabels(frame.cells, clockTimeText(chart.day.open->time),
                                clockTimeText(chart.day.close->time));
  for (const auto& [cell, label] : hours) {
    const auto at =
        static_cast<std::size_t>(std::max(cell - static_cast<int>(label.size()) / 2, 0));
    placeLabel(times, at, label);
  }
  return axisRule(frame.labelWidth, frame.cells, ticks, ascii) +
         underRule(std::move(times), frame.labelWidth);
}

// The day's high and low with their times, then the legend of the lines drawn, if any.
std::string dayFooter(const PriceChart& chart, bool vwapDrawn, int width, bool ascii) {
  const DaySummary& summary = chart.day;
  std::string text = wrapped({{"", "high " + formatPlainNumber(summary.high->price) + " at " +
                                       clockTimeText(summary.high->time)},
                              {"  ", "low " + formatPlainNumber(summary.low->price) + " at " +
                                         clockTimeText(summary.low->time)}},
                             width, ascii);
  Pieces legend;
  if (vwapDrawn) legend.push_back({"", std::string(averageGlyph(ascii)) + " VWAP"});
  if (chart.prevClose && std::isfinite(*chart.prevClose)) {
    legend.push_back({legend.empty() ? "" : "  ", std::string(prevCloseGlyph(ascii)) +
                                                      " previous close " +
                                                      formatPlainNumber(*chart.prevClose)});
  }
  return legend.empty() ? text : text + wrapped(legend, width, ascii);
}

std::string terminalDayPlot(const PriceChart& chart, int width, bool ascii) {
  width = std::max(width, kMinWidth);
  std::string text = wrapped(dayTitle(chart), width, ascii);
  if (chart.day.tradeCount == 0) return text + "No trades\n";
  const auto [low, high] = dayRange(chart.day, chart.prevClose);
  const PlotFrame frame = plotFrame(low, high, width);
  DotGrid grid(frame.cells, ascii);
  drawDayPrices(grid, chart.envelope, low, high);
  const bool vwapDrawn = markLines(grid, chart, low, high, ascii);
  text += framedRows(grid, frame.highLabel, frame.lowLabel, frame.labelWidth, ascii);
  text += dayTimeAxis(chart, frame, grid.dotsWide(), ascii);
  return text + dayFooter(chart, vwapDrawn, width, ascii);
}

// The moving average in the free cells of `picture`: at the cell of each candle with one, and on
// the straight way to the next such candle; true iff any is drawn.
template <typename CellOf>
bool markAverage(std::vector<std::vector<std::string>>& picture, const std::vector<Candle>& candles,
                 CellOf cellOf, double low, double high, bool ascii) {
  const auto mark = [&](std::size_t x, int row) {
    std::string& cell = picture[static_cast<std::size_t>(row)][x];
    if (cell == " ") cell = averageGlyph(ascii);
  };
  bool any = false;
  std::optional<std::pair<std::size_t, int>> previous;  // the cell and row of the last average
  for (std::size_t c = 0; c < candles.size(); ++c) {
    const std::optional<double>& average = candles[c].average;
    if (!average || !std::isfinite(*average)) {
      previous.reset();
      continue;
    }
    const std::size_t x = cellOf(c);
    const int row = rowOf(*average, low, high, kPlotRows);
    if (previous) {
      const auto [fromX, fromRow] = *previous;
      for (std::size_t between = fromX + 1; between < x; ++between) {
        const double t = static_cast<double>(between - fromX) / static_cast<double>(x - fromX);
        mark(between, static_cast<int>(std::lround(fromRow + (row - fromRow) * t)));
      }
    }
    mark(x, row);
    previous.emplace(x, row);
    any = true;
  }
  return any;
}

// The days of a span that have trades, in order.
std::vector<const DaySummary*> tradedDays(const std::vector<DaySummary>& days) {
  std::vector<const DaySummary*> traded;
  for (const DaySummary& day : days) {
    if (day.close) traded.push_back(&day);
  }
  return traded;
}

// The code, and when any day has trades the first and last of them and how many there are.
Pieces dailyTitle(const PriceChart& chart, const std::vector<const DaySummary*>& traded) {
  Pieces title = {{"", cleanCode(chart.code)}, {"  ", "daily candles"}};
  if (traded.empty()) return title;
  title.insert(title.end(),
               {{" ", traded.front()->date.toString() + " to " + traded.back()->date.toString()},
                {"  ", "(" + dayCount(traded.size()) + ")"}});
  return title;
}

// The glyphs of a candle: its wick, and its body when it rose or fell.
struct CandleGlyphs {
  const char* wick;
  const char* rose;
  const char* fell;
};

CandleGlyphs candleGlyphs(bool ascii) {
  return ascii ? CandleGlyphs{"|", "O", "#"} : CandleGlyphs{"\u2502", "\u2551", "\u2588"};
}

// The text cell of each candle, at the middle of its share of the cells.
struct CandleCells {
  std::size_t columns;
  int cells;
  std::size_t operator()(std::size_t c) const {
    return static_cast<std::size_t>((static_cast<double>(c) + 0.5) * static_cast<double>(cells) /
                                    static_cast<double>(columns));
  }
};

// One text cell per candle: the wick over its range and the body from the open to the close,
// hollow when it rose, filled when it fell.
void drawCandles(std::vector<std::vector<std::string>>& picture, const std::vector<Candle>& candles,
                 CandleCells cellOf, double low, double high, const CandleGlyphs& glyphs) {
  for (std::size_t c = 0; c < candles.size(); ++c) {
    const Candle& candle = candles[c];
    const std::size_t x = cellOf(c);
    const int top = rowOf(candle.high, low, high, kPlotRows);
    const int bottom = rowOf(candle.low, low, high, kPlotRows);
    for (int row = top; row <= bottom; ++row) {
      picture[static_cast<std::size_t>(row)][x] = glyphs.wick;
    }
    const int open = rowOf(candle.open, low, high, kPlotRows);
    const int close = rowOf(candle.close, low, high, kPlotRows);
    for (int row = std::min(open, close); row <= std::max(open, close); ++row) {
      picture[static_cast<std::size_t>(row)][x] =
          candle.close < candle.open ? glyphs.fell : glyphs.rose;
    }
  }
}

// The rows of a picture of candles with the y labels on the first and the last.
std::string candleRows(const std::vector<std::vector<std::string>>& picture, const PlotFrame& frame,
                       bool ascii) {
  std::string text;
  for (int row = 0; row < kPlotRows; ++row) {
    const std::string& label = row == 0               ? frame.highLabel
                               : row == kPlotRows - 1 ? frame.lowLabel
                                                      : std::string();
    std::string line = padLeft(label, frame.labelWidth) + (ascii ? " |" : " \u2502");
    for (const std::string& cell : picture[static_cast<std::size_t>(row)]) line += cell;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

// The rule under a plot of candles, and under it the first and the last day with trades.
std::string dateAxis(const std::vector<const DaySummary*>& traded, const PlotFrame& frame,
                     bool ascii) {
  return axisRule(frame.labelWidth, frame.cells, {}, ascii) +
         underRule(endLabels(frame.cells, traded.front()->date.toString(),
                             traded.back()->date.toString()),
                   frame.labelWidth);
}

// What the bodies mean, and the moving average if one is drawn.
Pieces candleLegend(const PriceChart& chart, const CandleGlyphs& glyphs, bool averaged,
                    bool ascii) {
  Pieces legend = {{"", std::string(glyphs.rose) + " rose"},
                   {"  ", std::string(glyphs.fell) + " fell"}};
  if (averaged) {
    legend.push_back(
        {"  ", std::string(averageGlyph(ascii)) + " " + averageName(chart.averageDays)});
  }
  return legend;
}

std::string terminalDailyPlot(const PriceChart& chart, int width, bool ascii) {
  const std::vector<const DaySummary*> traded = tradedDays(chart.days);
  width = std::max(width, kMinWidth);
  std::string text = wrapped(dailyTitle(chart, traded), width, ascii);
  if (traded.empty()) return text + "No trades\n";
  const auto [low, high] = priceRange(chart.days);
  const PlotFrame frame = plotFrame(low, high, width);
  const CandleGlyphs glyphs = candleGlyphs(ascii);
  const CandleCells cellOf{chart.candles.size(), frame.cells};
  std::vector<std::vector<std::string>> picture(
      kPlotRows, std::vector<std::string>(static_cast<std::size_t>(frame.cells), " "));
  drawCandles(picture, chart.candles, cellOf, low, high, glyphs);
  const bool averaged = markAverage(picture, chart.candles, cellOf, low, high, ascii);
  text += candleRows(picture, frame, ascii) + dateAxis(traded, frame, ascii);
  return text + wrapped(candleLegend(chart, glyphs, averaged, ascii), width, ascii);
}

}  // namespace

ChartLayout terminalPlotLayout(int width, bool ascii) {
  ChartLayout layout;
  layout.day = [width, ascii](const DaySummary& day, const std::optional<double>& prevClose) {
    const auto [first, last] = daySpan(day);
    const auto [low, high] = dayRange(day, prevClose);
    const int cells = plotFrame(low, high, width).cells;
    return EnvelopeShape{cells * (ascii ? 1 : 2), first, last, false};
  };
  layout.candles = [width](const std::vector<DaySummary>& days) {
    const auto [low, high] = priceRange(days);
    return static_cast<std::size_t>(plotFrame(low, high, width).cells);
  };
  return layout;
}

std::string terminalPlot(const PriceChart& chart, int width, bool ascii) {
  return chart.date ? terminalDayPlot(chart, width, ascii) : terminalDailyPlot(chart, width, ascii);
}

namespace {

void writeTerminalPlot(const TerminalPlot& plot, Output& out) {
  out.write(terminalPlot(plot.chart, plot.width, plot.ascii));
}

}  // namespace

const AnswerWriters<TerminalPlot> kTerminalPlotWriters = {writeTerminalPlot};

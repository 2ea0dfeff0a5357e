#include "format/svg_chart.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

#include "format/chart_axes.h"
#include "format/chart_labels.h"
#include "format/number_format.h"
#include "format/xml_text.h"

namespace {

// The picture, in viewBox units (pixels at scale 1).
constexpr double kWidth = 960;
constexpr double kHeight = 540;
constexpr double kLeft = 80;    // left edge of the plots; the y labels stand left of it
constexpr double kRight = 920;  // right edge; the last time label is centred on it
constexpr double kPriceTop = 56;
constexpr double kPriceBottom = 372;
constexpr double kVolumeTop = 392;
constexpr double kVolumeBottom = 480;
constexpr double kTimeLabels = 498;  // baseline of the x-axis labels
constexpr int kFontSize = 13;
constexpr double kCharWidth = 7.2;   // the width of a character of that size, near enough
constexpr double kLabelPadding = 2;  // between a label's text and the edge of its backing

// The plot has a column per pixel.
constexpr auto kColumns = static_cast<std::int32_t>(kRight - kLeft);

constexpr char kPriceColour[] = "#1f5fbf";
constexpr char kVolumeColour[] = "#9fb4c8";
constexpr char kHighColour[] = "#1e8a3c";
constexpr char kLowColour[] = "#c0392b";
constexpr char kMarkColour[] = "#333333";
constexpr char kGridColour[] = "#e4e4e4";
constexpr char kAxisColour[] = "#888888";
constexpr char kFallColour[] = "#c0392b";
constexpr char kVwapColour[] = "#e67e22";
constexpr char kAverageColour[] = "#e67e22";  // an average of prices, as the VWAP is
constexpr char kPrevCloseColour[] = "#666666";
constexpr char kPrevCloseDashes[] = "6 4";
// The volume bars of the candle chart, in lighter tints of their candle's colour.
constexpr char kRiseVolumeColour[] = "#9db6de";
constexpr char kFallVolumeColour[] = "#e2a49d";

// Appends one coordinate with one decimal, locale-free.
void appendCoordinate(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  out.append(text, written.ptr);
}

// A document under construction: the pieces every chart writes the same way.
class Svg {
 public:
  Svg() {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"960\" "
        "height=\"540\" viewBox=\"0 0 960 540\" font-family=\"sans-serif\" font-size=\"";
    out += std::to_string(kFontSize);
    out += "\">\n<rect x=\"0\" y=\"0\" width=\"960\" height=\"540\" fill=\"#ffffff\"/>\n";
  }

  std::string finish() {
    out += "</svg>\n";
    return std::move(out);
  }

  // <text> at (x, y); anchor is start, middle or end.
  void text(double x, double y, std::string_view content, const char* anchor = "start",
            const char* fill = "#222222") {
    out += "<text";
    coordinate("x", x);
    coordinate("y", y);
    attribute("text-anchor", anchor);
    attribute("fill", fill);
    out += ">";
    appendXmlText(out, content);
    out += "</text>\n";
  }

  // A line; `dashes` is a stroke-dasharray, nullptr for a solid one.
  void line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1,
            const char* dashes = nullptr) {
    out += "<line";
    coordinate("x1", x1);
    coordinate("y1", y1);
    coordinate("x2", x2);
    coordinate("y2", y2);
    attribute("stroke", stroke);
    coordinate("stroke-width", width);
    if (dashes != nullptr) attribute("stroke-dasharray", dashes);
    out += "/>\n";
  }

  void circle(double x, double y, double r, const char* fill, const char* stroke = "none") {
    out += "<circle";
    coordinate("cx", x);
    coordinate("cy", y);
    coordinate("r", r);
    attribute("fill", fill);
    attribute("stroke", stroke);
    out += "/>\n";
  }

  void rect(double x, double y, double w, double h, const char* fill, const char* stroke) {
    out += "<rect";
    coordinate("x", x);
    coordinate("y", y);
    coordinate("width", std::max(w, 0.0));
    coordinate("height", std::max(h, 0.0));
    attribute("fill", fill);
    attribute("stroke", stroke);
    out += "/>\n";
  }

  // A label in `box`: a light backing, so gridlines do not cross the text, and its lines on it,
  // each in its colour.
  void label(const LabelBox& box, const std::vector<std::pair<std::string, const char*>>& lines) {
    out += "<rect";
    coordinate("x", box.left);
    coordinate("y", box.top);
    coordinate("width", box.right - box.left);
    coordinate("height", box.bottom - box.top);
    out += " fill=\"#ffffff\" fill-opacity=\"0.8\"/>\n";
    double baseline = box.top + kLabelPadding + kFontSize * 0.8;
    for (const auto& [content, colour] : lines) {
      text(box.left + kLabelPadding, baseline, content, "start", colour);
      baseline += kFontSize + 2;
    }
  }

  void beginGroup(const char* id) {
    out += "<g";
    attribute("id", id);
    out += ">\n";
  }
  void endGroup() { out += "</g>\n"; }

  // A <path> whose data the caller appends between beginPath and endPath.
  std::string& beginPath() {
    out += "<path d=\"";
    return out;
  }
  void endPath(const char* stroke, double width, const char* fill = "none") {
    out += "\"";
    attribute("fill", fill);
    attribute("stroke", stroke);
    coordinate("stroke-width", width);
    out += " stroke-linejoin=\"round\"/>\n";
  }

  // "<title>" of the document and the heading at the top left.
  void title(const std::string& heading, const std::string& detail) {
    out += "<title>";
    appendXmlText(out, heading);
    out += "</title>\n";
    text(kLeft, 28, heading, "start", "#000000");
    if (!detail.empty()) text(kRight, 28, detail, "end", "#444444");
  }

  // The y axis of a panel between `top` and `bottom`: gridlines at the ticks and the prices at
  // them, or for the volume panel the volumes.
  void valueAxis(const ValueAxis& axis, double top, double bottom, bool volumes = false) {
    std::vector<std::string> labels;
    if (volumes) {
      for (const double tick : axis.ticks) labels.push_back(volumeText(tick));
    } else {
      labels = sameDecimalTexts(axis.ticks);
    }
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
      const double y = bottom - axis.fraction(axis.ticks[i]) * (bottom - top);
      line(kLeft, y, kRight, y, kGridColour);
      text(kLeft - 6, y + kFontSize * 0.35, labels[i], "end", "#444444");
    }
    line(kLeft, top, kLeft, bottom, kAxisColour);
    line(kLeft, bottom, kRight, bottom, kAxisColour);
  }

 private:
  // ` name="value"`, the value written as it is.
  void attribute(const char* name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
  }
  // ` name="1.5"`, a coordinate with one decimal.
  void coordinate(const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendCoordinate(out, value);
    out += '"';
  }

  std::string out;
};

// Positions on the panels, kept on them (a volume may sum to infinity).
double priceY(const ValueAxis& axis, double price) {
  return kPriceBottom - std::clamp(axis.fraction(price), 0.0, 1.0) * (kPriceBottom - kPriceTop);
}
double volumeY(const ValueAxis& axis, double volume) {
  const double fraction = std::isnan(volume) ? 0 : std::clamp(axis.fraction(volume), 0.0, 1.0);
  return kVolumeBottom - fraction * (kVolumeBottom - kVolumeTop);
}

// The x of the middle of column `c` of `columns` across the plot.
double columnX(std::size_t c, std::size_t columns) {
  return kLeft + (static_cast<double>(c) + 0.5) * (kRight - kLeft) / static_cast<double>(columns);
}

// A price axis with room above the high and below the low for their labels.
ValueAxis paddedPriceAxis(double low, double high) {
  const double pad = (high / 2 - low / 2) / 5;
  return valueAxis(std::max(low - pad, -DBL_MAX), std::min(high + pad, DBL_MAX), 8);
}

std::string summaryLine(const DaySummary& summary) {
  return "open " + formatPlainNumber(summary.open->price) + "  high " +
         formatPlainNumber(summary.high->price) + "  low " + formatPlainNumber(summary.low->price) +
         "  close " + formatPlainNumber(summary.close->price) + "  volume " +
         volumeText(summary.volume) + "  trades " + std::to_string(summary.tradeCount);
}

// The day chart's geometry: the time axis and the price and volume axes.
struct DayFrame {
  TimeSpan span;
  ValueAxis price;
  ValueAxis volume;
  double x(std::int64_t seconds) const {
    const std::int64_t clamped = std::clamp(seconds, span.start, span.end);
    return kLeft + static_cast<double>(clamped - span.start) /
                       static_cast<double>(span.end - span.start) * (kRight - kLeft);
  }
};

void timeAxis(Svg& svg, const TimeSpan& span, const DayFrame& frame) {
  const std::int64_t hours = (span.end - span.start) / 3600;
  const std::int64_t tickStep = hours <= 6 ? 1800 : 3600;
  const std::int64_t labelStep = hours <= 6 ? 1800 : hours <= 12 ? 3600 : 7200;
  for (std::int64_t t = span.start; t <= span.end; t += tickStep) {
    const double x = frame.x(t);
    svg.line(x, kPriceTop, x, kPriceBottom, kGridColour);
    svg.line(x, kVolumeTop, x, kVolumeBottom, kGridColour);
    svg.line(x, kVolumeBottom, x, kVolumeBottom + 4, kAxisColour);
    if ((t - span.start) % labelStep == 0) svg.text(x, kTimeLabels, clockHourText(t), "middle");
  }
}

// The width of `text` in the chart's font, near enough and rather more than less: the widths of
// a common sans-serif face (DejaVu Sans, the widest of those a viewer picks) in ems.
double textWidth(std::string_view text) {
  double ems = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      ems += 0.64;
    } else if (c == ' ' || c == '.' || c == ':' || c == ',' || c == '-') {
      ems += 0.36;
    } else if (c == 'i' || c == 'l' || c == 'j') {
      ems += 0.3;
    } else if (c == 'f' || c == 'r' || c == 't') {
      ems += 0.42;
    } else if (c == 'm' || c == 'w' || (c >= 'A' && c <= 'Z')) {
      ems += 0.9;
    } else {
      ems += 0.64;
    }
  }
  return ems * kFontSize;
}

// The labels of the open, the close, the high and the low, each placed where it covers neither
// the price line nor a mark nor another label (format/chart_labels.h), joined to its point by a
// leader line where it stands away from it. Labels of one point (an open that is the high) are
// one label of several lines. In a group of their own, drawn last.
struct MarkLabel {
  double x, y, markRadius;
  LabelLayout::Side side;
  std::vector<std::pair<std::string, const char*>> lines;  // each text with its colour
};

constexpr double kLineHeight = kFontSize + 2;

// `labels` with those of points closer than a mark's width joined to the first of them.
std::vector<MarkLabel> joinedAtOnePoint(std::vector<MarkLabel> labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size();) {
      if (std::hypot(labels[j].x - labels[i].x, labels[j].y - labels[i].y) < 6) {
        labels[i].lines.insert(labels[i].lines.end(), labels[j].lines.begin(),
                               labels[j].lines.end());
        labels[i].markRadius = std::max(labels[i].markRadius, labels[j].markRadius);
        labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  return labels;
}

void drawLabels(Svg& svg, LabelLayout& layout, const std::vector<MarkLabel>& labels) {
  svg.beginGroup("labels");
  for (const MarkLabel& label : joinedAtOnePoint(labels)) {
    double width = 0;
    for (const auto& line : label.lines) width = std::max(width, textWidth(line.first));
    const double height = kLineHeight * static_cast<double>(label.lines.size()) - 2;
    const std::optional<LabelPlace> place =
        layout.place(label.x, label.y, label.markRadius, width + 2 * kLabelPadding,
                     height + 2 * kLabelPadding, label.side);
    if (!place) continue;  // no free room: the heading still tells the price
    if (place->leader) {
      svg.line(place->leaderX1, place->leaderY1, place->leaderX2, place->leaderY2,
               label.lines.front().second, 0.75);
    }
    svg.label(place->box, label.lines);
  }
  svg.endGroup();
}

// A path of level and upright strokes, written into the document and kept as ink in `layout`,
// so that no label covers it; with `leadersCross`, ink that a leader line may cross.
class StepPath {
 public:
  StepPath(std::string& data, LabelLayout& layout, bool leadersCross = false)
      : data(data), layout(layout), leadersCross(leadersCross) {}
  void moveTo(double toX, double toY) {
    data += "M";
    appendCoordinate(data, toX);
    data += " ";
    appendCoordinate(data, toY);
    x = toX, y = toY;
  }
  void horizontalTo(double toX) {
    data += "H";
    appendCoordinate(data, toX);
    layout.addLine(x, y, toX, y, leadersCross);
    x = toX;
  }
  void verticalTo(double toY) {
    data += "V";
    appendCoordinate(data, toY);
    layout.addLine(x, y, x, toY, leadersCross);
    y = toY;
  }

 private:
  std::string& data;
  LabelLayout& layout;
  bool leadersCross;
  double x = 0, y = 0;
};

// Each trade a point, joined by steps; the trades in clock order, a small day only.
void drawTrades(Svg& svg, const DayFrame& frame, const std::vector<ChartTrade>& trades,
                LabelLayout& layout) {
  const auto at = [&frame](const ChartTrade& trade) {
    return std::make_pair(frame.x(trade.seconds), priceY(frame.price, trade.price));
  };
  StepPath path(svg.beginPath(), layout);
  for (std::size_t i = 0; i < trades.size(); ++i) {
    const auto [x, y] = at(trades[i]);
    if (i == 0) {
      path.moveTo(x, y);
    } else {
      path.horizontalTo(x);
      path.verticalTo(y);
    }
  }
  svg.endPath(kPriceColour, 1.5);
  for (const ChartTrade& trade : trades) {
    const auto [x, y] = at(trade);
    svg.circle(x, y, 2, kPriceColour);
    layout.addBox({x - 2, y - 2, x + 2, y + 2});
  }
}

// Per column a vertical stroke from the first price through the low and the high to the last,
// held level until the next column with trades.
void drawEnvelope(Svg& svg, const DayFrame& frame, const PriceEnvelope& envelope,
                  LabelLayout& layout) {
  StepPath path(svg.beginPath(), layout);
  bool started = false;
  for (std::size_t c = 0; c < envelope.columns.size(); ++c) {
    const EnvelopeColumn& column = envelope.columns[c];
    if (column.tradeCount == 0) continue;
    const double x = columnX(c, envelope.columns.size());
    if (started) {
      path.horizontalTo(x);
      path.verticalTo(priceY(frame.price, column.first));
    } else {
      path.moveTo(x, priceY(frame.price, column.first));
    }
    for (const double price : {column.low, column.high, column.last}) {
      path.verticalTo(priceY(frame.price, price));
    }
    started = true;
  }
  svg.endPath(kPriceColour, 1);
}

// The VWAP as it runs through the day: per column with a value, from the first trade on, held
// level until the next such column, as the price is. Labels keep off it; leaders may cross it.
// True iff it is drawn: a day whose volume sums to 0 has none.
bool drawRunningVwap(Svg& svg, const DayFrame& frame,
                     const std::vector<std::optional<double>>& vwap, LabelLayout& layout) {
  const auto drawn = [](const std::optional<double>& value) {
    return value && std::isfinite(*value);
  };
  if (std::none_of(vwap.begin(), vwap.end(), drawn)) return false;
  StepPath path(svg.beginPath(), layout, true);
  bool started = false;
  for (std::size_t c = 0; c < vwap.size(); ++c) {
    if (!drawn(vwap[c])) continue;
    const double x = columnX(c, vwap.size()), y = priceY(frame.price, *vwap[c]);
    if (started) {
      path.horizontalTo(x);
      path.verticalTo(y);
    } else {
      path.moveTo(x, y);
    }
    started = true;
  }
  svg.endPath(kVwapColour, 1.5);
  return true;
}

// The previous close as a dashed level across the price panel, kept clear of the labels.
void drawPrevClose(Svg& svg, const DayFrame& frame, double prevClose, LabelLayout& layout) {
  const double y = priceY(frame.price, prevClose);
  svg.line(kLeft, y, kRight, y, kPrevCloseColour, 1.25, kPrevCloseDashes);
  layout.addLine(kLeft, y, kRight, y, true);
}

// One entry of a legend: a sample of what the chart draws and what it means. A sample is a box
// when it has a fill, else a stroke of a line, solid or in dashes.
struct LegendEntry {
  const char* fill;
  const char* stroke;
  std::string text;
  const char* dashes = nullptr;
};

// The legend at the bottom right, under the x axis' labels, its entries from left to right.
void drawLegend(Svg& svg, const std::vector<LegendEntry>& entries) {
  constexpr double kBaseline = 526, kBox = 10, kStroke = 18, kGap = 6, kBetween = 20;
  svg.beginGroup("legend");
  double x = kRight;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    x -= textWidth(entry->text);
    svg.text(x, kBaseline, entry->text, "start", "#444444");
    if (entry->fill != nullptr) {
      x -= kGap + kBox;
      svg.rect(x, kBaseline - kBox, kBox, kBox, entry->fill, entry->stroke);
    } else {
      x -= kGap + kStroke;
      svg.line(x, kBaseline - 4, x + kStroke, kBaseline - 4, entry->stroke, 2, entry->dashes);
    }
    x -= kBetween;
  }
  svg.endGroup();
}

void drawVolume(Svg& svg, const DayFrame& frame, const std::vector<double>& volumes,
                double barWidth) {
  std::string& path = svg.beginPath();
  for (std::size_t c = 0; c < volumes.size(); ++c) {
    if (!(volumes[c] > 0)) continue;
    path += "M";
    appendCoordinate(path, columnX(c, volumes.size()));
    path += " ";
    appendCoordinate(path, kVolumeBottom);
    path += "V";
    appendCoordinate(path, volumeY(frame.volume, volumes[c]));
  }
  svg.endPath(kVolumeColour, barWidth);
}

double largestVolume(const std::vector<double>& volumes) {
  double largest = 0;
  for (const double volume : volumes) {
    if (std::isfinite(volume)) largest = std::max(largest, volume);
  }
  return largest;
}

// The round widths of time a busy day's volume bars may have, in seconds: each divides an hour.
constexpr std::int64_t kBarWidths[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};

// The narrowest round width that gives each bar of a day over `span` two pixel columns at least.
std::int64_t volumeBarWidth(const TimeSpan& span) {
  for (const std::int64_t width : kBarWidths) {
    if ((span.end - span.start) / width <= kColumns / 2) return width;
  }
  return kBarWidths[std::size(kBarWidths) - 1];
}

// "volume", or on a busy day the width of time a bar holds: "volume per 1 min".
std::string volumeTitle(const PriceChart& chart) {
  if (chart.volumes.size() == chart.envelope.columns.size()) return "volume";
  const std::int64_t width =
      (chart.envelope.end - chart.envelope.start) / static_cast<std::int64_t>(chart.volumes.size());
  if (width < 60) return "volume per " + std::to_string(width) + " s";
  if (width < 3600) return "volume per " + std::to_string(width / 60) + " min";
  return "volume per " + std::to_string(width / 3600) + " h";
}

// A chart of a day or a span without trades: its heading and a word in the middle.
std::string noTradesSvg(const std::string& heading) {
  Svg svg;
  svg.title(heading, "");
  svg.text(kWidth / 2, kHeight / 2, "No trades", "middle");
  return svg.finish();
}

bool hasPrevClose(const PriceChart& chart) {
  return chart.prevClose && std::isfinite(*chart.prevClose);
}

// The axes of a day chart: the time of its envelope, its prices, its volumes. A previous close
// beyond the day's range widens the price axis: the gap to it is what it shows.
DayFrame dayFrame(const PriceChart& chart) {
  const DaySummary& summary = chart.day;
  const bool prevClose = hasPrevClose(chart);
  const double low =
      prevClose ? std::min(summary.low->price, *chart.prevClose) : summary.low->price;
  const double high =
      prevClose ? std::max(summary.high->price, *chart.prevClose) : summary.high->price;
  DayFrame frame;
  frame.span = {chart.envelope.start, chart.envelope.end};
  frame.price = paddedPriceAxis(low, high);
  frame.volume = volumeAxis(largestVolume(chart.volumes));
  return frame;
}

// A trade's bar two pixels wide, so one stands out; a busy day's bars a little apart. The
// answer keeps the trades only of a day this small.
double dayVolumeBarWidth(const PriceChart& chart) {
  if (!chart.trades.empty()) return 2;
  return std::max((kRight - kLeft) / static_cast<double>(chart.volumes.size()) * 0.8, 1.0);
}

// The three axes with their titles, and the volume bars under the prices.
void drawDayAxes(Svg& svg, const DayFrame& frame, const PriceChart& chart) {
  timeAxis(svg, frame.span, frame);
  svg.valueAxis(frame.price, kPriceTop, kPriceBottom);
  svg.valueAxis(frame.volume, kVolumeTop, kVolumeBottom, true);
  svg.text(kLeft + 4, kVolumeTop - 4, volumeTitle(chart), "start", "#666666");
  drawVolume(svg, frame, chart.volumes, dayVolumeBarWidth(chart));
}

// The previous close and the running VWAP, where there are; returns their legend.
std::vector<LegendEntry> drawDayLines(Svg& svg, const DayFrame& frame, const PriceChart& chart,
                                      LabelLayout& layout) {
  std::vector<LegendEntry> legend;
  if (hasPrevClose(chart)) {
    drawPrevClose(svg, frame, *chart.prevClose, layout);
    legend.push_back({nullptr, kPrevCloseColour,
                      "previous close " + formatPlainNumber(*chart.prevClose), kPrevCloseDashes});
  }
  if (drawRunningVwap(svg, frame, chart.runningVwap, layout)) {
    legend.insert(legend.begin(), {nullptr, kVwapColour, "VWAP"});
  }
  return legend;
}

// Each trade of a small day, or the envelope of a busy one.
void drawDayPrices(Svg& svg, const DayFrame& frame, const PriceChart& chart, LabelLayout& layout) {
  if (!chart.trades.empty()) {
    drawTrades(svg, frame, chart.trades, layout);
  } else {
    drawEnvelope(svg, frame, chart.envelope, layout);
  }
}

// Where a trade stands on the frame.
std::pair<double, double> markAt(const DayFrame& frame, const TimedPrice& trade) {
  return {frame.x(trade.time.secondsSinceMidnight()), priceY(frame.price, trade.price)};
}

// The open and the close as squares, the high and the low as rings, each kept clear of labels.
void drawDayMarks(Svg& svg, const DayFrame& frame, const DaySummary& summary, LabelLayout& layout) {
  for (const auto& [x, y] : {markAt(frame, *summary.open), markAt(frame, *summary.close)}) {
    svg.rect(x - 3.5, y - 3.5, 7, 7, "#ffffff", kMarkColour);
    layout.addBox({x - 4, y - 4, x + 4, y + 4});
  }
  const auto [highX, highY] = markAt(frame, *summary.high);
  const auto [lowX, lowY] = markAt(frame, *summary.low);
  for (const auto& [x, y, colour] :
       {std::make_tuple(highX, highY, kHighColour), std::make_tuple(lowX, lowY, kLowColour)}) {
    svg.circle(x, y, 4, "#ffffff", colour);
    svg.circle(x, y, 2, colour);
    layout.addBox({x - 4.5, y - 4.5, x + 4.5, y + 4.5});
  }
}

// The label `text` of the mark at `trade`, of radius `markRadius`, on its `side` if it can be.
MarkLabel labelAt(const DayFrame& frame, const TimedPrice& trade, double markRadius,
                  LabelLayout::Side side, std::string text, const char* colour) {
  const auto [x, y] = markAt(frame, trade);
  return {x, y, markRadius, side, {{std::move(text), colour}}};
}

std::string extremeText(const char* name, const TimedPrice& trade) {
  return std::string(name) + " " + formatPlainNumber(trade.price) + " at " +
         clockTimeText(trade.time);
}

// The labels of the marks, the extremes first: above the high and below the low there is
// always room.
std::vector<MarkLabel> dayMarkLabels(const DayFrame& frame, const DaySummary& summary) {
  using Side = LabelLayout::Side;
  const std::string open = "open " + formatPlainNumber(summary.open->price);
  const std::string close = "close " + formatPlainNumber(summary.close->price);
  return {
      labelAt(frame, *summary.high, 4.5, Side::above, extremeText("high", *summary.high),
              kHighColour),
      labelAt(frame, *summary.low, 4.5, Side::below, extremeText("low", *summary.low), kLowColour),
      labelAt(frame, *summary.open, 4, Side::left, open, kMarkColour),
      labelAt(frame, *summary.close, 4, Side::right, close, kMarkColour)};
}

std::string svgDayChart(const PriceChart& chart) {
  const DaySummary& summary = chart.day;
  const std::string heading = chart.code + "  " + summary.date.toString();
  if (summary.tradeCount == 0) return noTradesSvg(heading);
  Svg svg;
  svg.title(heading, summaryLine(summary));
  const DayFrame frame = dayFrame(chart);
  drawDayAxes(svg, frame, chart);
  LabelLayout layout({kLeft, kPriceTop, kRight, kPriceBottom});
  const std::vector<LegendEntry> legend = drawDayLines(svg, frame, chart, layout);
  drawDayPrices(svg, frame, chart, layout);
  drawDayMarks(svg, frame, summary, layout);
  drawLabels(svg, layout, dayMarkLabels(frame, summary));
  drawLegend(svg, legend);
  return svg.finish();
}

// The moving average of the close over the candles, through the middle of each with one, broken
// where one has none (or none a drawing can place); true iff any is drawn.
bool drawAverage(Svg& svg, const ValueAxis& price, const std::vector<Candle>& candles,
                 double slot) {
  const auto drawn = [](const Candle& candle) {
    return candle.average && std::isfinite(*candle.average);
  };
  if (std::none_of(candles.begin(), candles.end(), drawn)) return false;
  std::string& path = svg.beginPath();
  bool joined = false;
  for (std::size_t i = 0; i < candles.size(); ++i) {
    if (!drawn(candles[i])) {
      joined = false;
      continue;
    }
    path += joined ? "L" : "M";
    appendCoordinate(path, kLeft + (static_cast<double>(i) + 0.5) * slot);
    path += " ";
    appendCoordinate(path, priceY(price, *candles[i].average));
    joined = true;
  }
  svg.endPath(kAverageColour, 1.5);
  return true;
}

// The most candles the plot has room for: one per three pixels.
constexpr auto kMostCandles = static_cast<std::size_t>((kRight - kLeft) / 3);

std::string svgCandleChart(const PriceChart& chart) {
  const std::vector<DaySummary>& days = chart.days;
  const std::vector<Candle>& all = chart.candles;
  std::string heading = chart.code;
  if (all.empty()) return noTradesSvg(heading);
  Svg svg;
  heading += "  " + days.front().date.toString() + " to " + days.back().date.toString();
  svg.title(heading,
            dayCount(days.size(), "trading ") +
                (all.size() < days.size() ? ", " + std::to_string(all.size()) + " candles" : ""));
  double lowest = all.front().low, highest = all.front().high, largest = 0;
  for (const Candle& candle : all) {
    lowest = std::min(lowest, candle.low);
    highest = std::max(highest, candle.high);
    if (std::isfinite(candle.volume)) largest = std::max(largest, candle.volume);
  }
  const ValueAxis price = paddedPriceAxis(lowest, highest);
  const ValueAxis volume = volumeAxis(largest);
  svg.valueAxis(price, kPriceTop, kPriceBottom);
  svg.valueAxis(volume, kVolumeTop, kVolumeBottom, true);
  svg.text(kLeft + 4, kVolumeTop - 4, "volume", "start", "#666666");
  const double slot = (kRight - kLeft) / static_cast<double>(all.size());
  const double body = std::max(slot * 0.7, 1.0);
  // A date is about ten characters wide; label every n-th candle so that labels never touch.
  const auto labelEvery = static_cast<std::size_t>(std::ceil((10 * kCharWidth + 16) / slot));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Candle& candle = all[i];
    const double x = kLeft + (static_cast<double>(i) + 0.5) * slot;
    if (i % labelEvery == 0) {
      svg.line(x, kPriceTop, x, kPriceBottom, kGridColour);
      svg.line(x, kVolumeBottom, x, kVolumeBottom + 4, kAxisColour);
      svg.text(x, kTimeLabels, candle.date.toString(), "middle");
    }
    const bool falls = candle.close < candle.open;
    const char* colour = falls ? kFallColour : kPriceColour;
    svg.line(x, priceY(price, candle.high), x, priceY(price, candle.low), colour);
    const double top = priceY(price, std::max(candle.open, candle.close));
    const double bottom = priceY(price, std::min(candle.open, candle.close));
    svg.rect(x - body / 2, top, body, std::max(bottom - top, 1.0), falls ? colour : "#ffffff",
             colour);
    const double barTop = volumeY(volume, candle.volume);
    svg.rect(x - body / 2, barTop, body, kVolumeBottom - barTop,
             falls ? kFallVolumeColour : kRiseVolumeColour, "none");
  }
  // What a hollow and a filled candle mean, and the average once it is drawn.
  std::vector<LegendEntry> legend = {{"#ffffff", kPriceColour, "rose: close at or above open"},
                                     {kFallColour, kFallColour, "fell: close below open"}};
  if (drawAverage(svg, price, all, slot)) {
    legend.push_back({nullptr, kAverageColour, averageName(chart.averageDays)});
  }
  drawLegend(svg, legend);
  return svg.finish();
}

}  // namespace

ChartLayout svgChartLayout() {
  ChartLayout layout;
  layout.day = [](const DaySummary& day, const std::optional<double>&) {
    const TimeSpan span = wholeHourSpan(day.open->time.secondsSinceMidnight(),
                                        day.close->time.secondsSinceMidnight());
    return EnvelopeShape{kColumns, span.start, span.end, true,
                         static_cast<std::int32_t>((span.end - span.start) / volumeBarWidth(span))};
  };
  layout.candles = [](const std::vector<DaySummary>&) { return kMostCandles; };
  return layout;
}

std::string svgChart(const PriceChart& chart) {
  return chart.date ? svgDayChart(chart) : svgCandleChart(chart);
}

namespace {

void writeSvgChart(const PriceChart& chart, Output& out) { out.write(svgChart(chart)); }

}  // namespace

const AnswerWriters<PriceChart> kSvgChartWriters = {writeSvgChart};

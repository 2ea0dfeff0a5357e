#include "format/svg_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const Date kDay(6, 3, 2017);

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The 12-hour clock time `seconds` after midnight.
Time clockAt(std::int64_t seconds) {
  const auto hour24 = static_cast<std::int32_t>(seconds / 3600);
  return Time(hour24 > 12 ? hour24 - 12 : hour24, static_cast<std::int32_t>(seconds / 60 % 60),
              static_cast<std::int32_t>(seconds % 60), hour24 < 12);
}

// A day of `trades` trades from 9:30 AM on, one every `every` seconds, prices on a zigzag.
StoredDay dayOf(std::int64_t trades, std::int64_t every) {
  std::vector<Transaction> ascending;
  for (std::int64_t i = 0; i < trades; ++i) {
    const Time time = clockAt(9 * 3600 + 1800 + i * every / 1000);
    ascending.emplace_back(kDay, time,
                           20 + static_cast<double>(i % 37) / 10 + static_cast<double>(i) / 1e6,
                           static_cast<double>(1 + i % 5));
  }
  StoredDay day;
  for (const Transaction& t : ascending) day.insert(t);
  return day;
}

// A day from (time in seconds since midnight, price) pairs, of volume 100 each or as `volumes`.
StoredDay dayFrom(const std::vector<std::pair<std::int64_t, double>>& trades,
                  const std::vector<double>& volumes = {}) {
  StoredDay day;
  for (std::size_t i = 0; i < trades.size(); ++i) {
    day.insert(Transaction(kDay, clockAt(trades[i].first), trades[i].second,
                           i < volumes.size() ? volumes[i] : 100));
  }
  return day;
}

// The SVG documents of a day and of the candles of `days`, as --chart draws them.
std::string dayChartOf(const std::string& code, const StoredDay& day,
                       const std::optional<double>& prevClose = std::nullopt) {
  return svgChart(dayChart(code, kDay, day, prevClose, svgChartLayout()));
}
std::string candleChartOf(const std::string& code, const std::vector<DaySummary>& days) {
  return svgChart(candleChart(code, days, svgChartLayout()));
}

// A document that holds nothing that reaches outside it, and is one svg element with a viewBox.
void expectSelfContained(const std::string& svg) {
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 960 540\""), std::string::npos);
  EXPECT_EQ(count(svg, "<svg"), 1u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  for (const char* outside : {"<script", "href", "@font-face", "url(", "<image", "<style"}) {
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  }
  for (const char* broken : {"=\"inf", "=\"-inf", "=\"nan", "=\"-nan"}) {
    EXPECT_EQ(svg.find(broken), std::string::npos) << broken;
  }
}

// One element of a document: its name and its attributes, as written.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  double number(const std::string& attribute) const { return std::stod(attributes.at(attribute)); }
};

// The start tags of `svg` in document order; the chart writes no other markup than plain
// elements with double-quoted attributes.
std::vector<Element> elementsOf(const std::string& svg) {
  std::vector<Element> elements;
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    if (svg[at + 1] == '/' || svg[at + 1] == '?') continue;
    const std::size_t end = svg.find('>', at);
    const std::string tag = svg.substr(at + 1, end - at - 1);
    Element element;
    element.name = tag.substr(0, tag.find_first_of(" />"));
    for (std::size_t eq = tag.find("=\""); eq != std::string::npos; eq = tag.find("=\"", eq + 1)) {
      const std::size_t nameStart = tag.rfind(' ', eq) + 1;
      const std::size_t valueEnd = tag.find('"', eq + 2);
      element.attributes[tag.substr(nameStart, eq - nameStart)] =
          tag.substr(eq + 2, valueEnd - eq - 2);
      eq = valueEnd;
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

// The points a path's data visits: M x y, L x y, H x and V y, absolute.
std::vector<std::pair<double, double>> pointsOf(const std::string& data) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(data);
  in.imbue(std::locale::classic());
  double x = 0, y = 0;
  char command = 0;
  while (in >> command) {
    if (command == 'M' || command == 'L') in >> x >> y;
    if (command == 'H') in >> x;
    if (command == 'V') in >> y;
    EXPECT_TRUE(in) << "path data " << data;
    points.emplace_back(x, y);
  }
  return points;
}

// A plot's area, as its axis lines bound it: the vertical axis on its left from top to bottom,
// the horizontal one along its bottom from left to right.
struct Panel {
  double left, right, top, bottom;
  bool holds(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

std::vector<Panel> panelsOf(const std::vector<Element>& elements) {
  const auto isAxis = [](const Element& e) {
    return e.name == "line" && e.attributes.at("stroke") == "#888888";
  };
  std::vector<Panel> panels;
  for (const Element& bottom : elements) {
    if (!isAxis(bottom) || bottom.number("y1") != bottom.number("y2")) continue;
    for (const Element& side : elements) {
      if (isAxis(side) && side.number("x1") == side.number("x2") &&
          side.number("x1") == bottom.number("x1") && side.number("y2") == bottom.number("y1")) {
        panels.push_back(
            {bottom.number("x1"), bottom.number("x2"), side.number("y1"), side.number("y2")});
      }
    }
  }
  return panels;
}

// Every mark lies on the plot its axes bound: each point and each box (its centre) within one
// panel, each path wholly within one; the lines of the grid and the ticks and every text within
// the picture. The background and the backings of labels are no marks, nor is the legend, which
// stands under the plots to say what the marks mean.
void expectMarksOnTheirAxes(const std::string& svg) {
  const std::size_t legend = svg.find("<g id=\"legend\">");
  const std::vector<Element> elements =
      elementsOf(legend == std::string::npos
                     ? svg
                     : svg.substr(0, legend) + svg.substr(svg.find("</g>", legend) + 4));
  const std::vector<Panel> panels = panelsOf(elements);
  ASSERT_EQ(panels.size(), 2u) << "a price and a volume panel";
  const auto onOnePanel = [&panels](const std::vector<std::pair<double, double>>& points) {
    for (const Panel& panel : panels) {
      if (std::all_of(points.begin(), points.end(),
                      [&panel](const auto& p) { return panel.holds(p.first, p.second); })) {
        return true;
      }
    }
    return false;
  };
  const auto inPicture = [](double x, double y) {
    return x >= 0 && x <= 960 && y >= 0 && y <= 540;
  };
  for (const Element& e : elements) {
    const std::string where =
        e.name + " " + (e.attributes.count("d") ? e.attributes.at("d").substr(0, 200) : "");
    if (e.name == "circle") {
      EXPECT_TRUE(onOnePanel({{e.number("cx"), e.number("cy")}}))
          << where << e.number("cx") << "," << e.number("cy");
    } else if (e.name == "path") {
      EXPECT_TRUE(onOnePanel(pointsOf(e.attributes.at("d")))) << where;
    } else if (e.name == "rect" && !e.attributes.count("fill-opacity") && e.number("width") < 960) {
      EXPECT_TRUE(onOnePanel(
          {{e.number("x") + e.number("width") / 2, e.number("y") + e.number("height") / 2}}))
          << where << e.number("x") << "," << e.number("y");
    } else if (e.name == "line") {
      EXPECT_TRUE(inPicture(e.number("x1"), e.number("y1")) &&
                  inPicture(e.number("x2"), e.number("y2")))
          << where;
    } else if (e.name == "text") {
      EXPECT_TRUE(inPicture(e.number("x"), e.number("y")))
          << where << e.number("x") << "," << e.number("y");
    }
  }
}

TEST(SvgChart, SmallDayDrawsEachTradeAsAPointJoinedBySteps) {
  const StoredDay day = dayOf(12, 600000);
  const std::string svg = dayChartOf("AXR", day);
  expectSelfContained(svg);
  expectMarksOnTheirAxes(svg);
  EXPECT_NE(svg.find("<title>AXR  6/3/2017</title>"), std::string::npos);
  // A point per trade and two rings each for the high and the low.
  EXPECT_EQ(count(svg, "<circle"), 12u + 4u);
  EXPECT_EQ(count(svg, "<path d=\"M"), 3u);  // the volume bars, the VWAP and the steps
  EXPECT_NE(svg.find(">high 21.100011 at 11:20:00<"), std::string::npos);
  EXPECT_NE(svg.find(">low 20 at 09:30:00<"), std::string::npos);
  EXPECT_NE(svg.find(">open 20<"), std::string::npos);
  EXPECT_NE(svg.find(">close 21.100011<"), std::string::npos);
  EXPECT_NE(svg.find(">09:30<"), std::string::npos);  // a half-hour tick on a short day
}

TEST(SvgChart, MillionTradeDayDrawsItsEnvelopeInWellUnderAMegabyte) {
  const StoredDay day = dayOf(1000000, 23);
  const std::string svg = dayChartOf("BUSY", day);
  expectSelfContained(svg);
  expectMarksOnTheirAxes(svg);
  EXPECT_LT(svg.size(), 1000000u);
  EXPECT_EQ(count(svg, "<circle"), 4u);  // the high and the low only
  EXPECT_NE(svg.find("trades 1000000<"), std::string::npos);
}

// The volume axis ends at the round number just above the largest bar, and a busy day's bars are
// the volume of a round width of time, which the panel names; a small day's are its trades'.
TEST(SvgChart, VolumePanelEndsJustAboveTheLargestBarAndNamesABusyDaysWidth) {
  const struct {
    const char* name;
    StoredDay day;
    const char* title;
    const char* top;  // the volume axis' top label
  } kCases[] = {
      {"small", dayFrom({{36000, 20}, {37000, 21}}, {10500, 300}), ">volume<", ">12K<"},
      {"busy", dayOf(100000, 230), ">volume per 1 min<", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string svg = dayChartOf("AXR", c.day);
    EXPECT_NE(svg.find(c.title), std::string::npos);
    if (c.top != nullptr) {
      EXPECT_NE(svg.find(c.top), std::string::npos);
      EXPECT_EQ(svg.find(">20K<"), std::string::npos);
    }
    // The small day's two trades, and the busy day's minutes from 9:30 to 15:53.
    const std::vector<Element> elements = elementsOf(svg);
    const auto bars = std::find_if(elements.begin(), elements.end(), [](const Element& e) {
      return e.name == "path" && e.attributes.at("stroke") == "#9fb4c8";
    });
    ASSERT_NE(bars, elements.end());
    const std::size_t drawn = pointsOf(bars->attributes.at("d")).size() / 2;
    EXPECT_EQ(drawn, c.top != nullptr ? 2u : 384u);
  }
}

TEST(SvgChart, DayWithoutTradesSaysSo) {
  const std::string svg = dayChartOf("AXR", {});
  expectSelfContained(svg);
  EXPECT_NE(svg.find(">No trades<"), std::string::npos);
  EXPECT_NE(svg.find("AXR  6/3/2017"), std::string::npos);
}

TEST(SvgChart, CodeIsEscapedAndCleanedInEveryText) {
  const StoredDay day = dayOf(3, 1000000);
  const std::string code = std::string("<A&'\"\x01\xFF", 7);
  const std::string svg = dayChartOf(code, day);
  expectSelfContained(svg);
  EXPECT_EQ(count(svg, "&lt;A&amp;&apos;&quot;\xEF\xBF\xBD\xEF\xBF\xBD  6/3/2017"), 2u);
  const std::string candles = candleChartOf(code, {summarizeDay(kDay, day)});
  EXPECT_NE(candles.find("&lt;A&amp;&apos;&quot;"), std::string::npos);
  EXPECT_EQ(candles.find('\x01'), std::string::npos);
}

// Prices and volumes at the ends of the doubles and stored times outside the day: the axes cover
// what they can, and every mark beyond them is drawn at their edge, never off the plot.
TEST(SvgChart, ExtremePricesStayOnTheAxes) {
  const double inf = HUGE_VAL;
  const std::vector<std::vector<Transaction>> days = {
      {Transaction(kDay, Time(10, 0, 0, true), -DBL_MAX, DBL_MAX),
       Transaction(kDay, Time(11, 0, 0, true), DBL_MAX, DBL_MAX),
       Transaction(kDay, Time(13, 75, -1, true), 0, -5)},
      {Transaction(kDay, Time(9, 0, 0, true), 10, 1),
       Transaction(kDay, Time(9, 30, 0, true), inf, inf),
       Transaction(kDay, Time(10, 0, 0, true), -inf, 2),
       Transaction(kDay, Time(10, 30, 0, true), 11, 3)},
      {Transaction(kDay, Time(0, 0, -90000, true), 5, 1),
       Transaction(kDay, Time(9, 0, 0, true), 6, 1),
       Transaction(kDay, Time(30, 0, 0, false), 7, 1)},
  };
  for (std::size_t d = 0; d < days.size(); ++d) {
    SCOPED_TRACE("day " + std::to_string(d));
    StoredDay day;
    for (const Transaction& trade : days[d]) day.insert(trade);
    const DaySummary summary = summarizeDay(kDay, day);
    for (const std::string& svg : {dayChartOf("X", day), candleChartOf("X", {summary})}) {
      expectSelfContained(svg);
      expectMarksOnTheirAxes(svg);
    }
  }
}

TEST(SvgChart, CandlesFilledWhenTheCloseFallsAndMergedPastThePixelColumns) {
  std::vector<DaySummary> days;
  for (std::int32_t i = 0; i < 10000; ++i) {
    DaySummary day;
    day.date = Date(1 + i % 28, 1 + i / 28 % 12, 2000 + i / 336);
    day.tradeCount = 2;
    const double open = 50 + i % 17, close = 50 + (i * 7) % 13;
    day.open = TimedPrice{open, Time(9, 30, 0, true)};
    day.close = TimedPrice{close, Time(3, 59, 0, false)};
    day.high = TimedPrice{std::max(open, close) + 1, Time(10, 0, 0, true)};
    day.low = TimedPrice{std::min(open, close) - 1, Time(11, 0, 0, true)};
    day.volume = 1000 + i;
    days.push_back(day);
  }
  const std::string many = candleChartOf("AXR", days);
  expectSelfContained(many);
  expectMarksOnTheirAxes(many);
  EXPECT_LT(many.size(), 1000000u);
  EXPECT_NE(many.find("10000 trading days, "), std::string::npos);

  // One rising day hollow, one falling day filled in the fall colour.
  const std::vector<DaySummary> two(days.begin() + 1, days.begin() + 3);
  ASSERT_LT(two[0].open->price, two[0].close->price);
  ASSERT_GT(two[1].open->price, two[1].close->price);
  const std::string svg = candleChartOf("AXR", two);
  expectSelfContained(svg);
  expectMarksOnTheirAxes(svg);
  // Each once more in the legend.
  EXPECT_EQ(count(svg, "fill=\"#ffffff\" stroke=\"#1f5fbf\""), 2u);
  EXPECT_EQ(count(svg, "fill=\"#c0392b\" stroke=\"#c0392b\""), 2u);
  EXPECT_NE(svg.find(">2/1/2000<"), std::string::npos);
  EXPECT_NE(candleChartOf("AXR", {}).find(">No trades<"), std::string::npos);
}

// The geometry of a day chart read back from its document: the price line's strokes, its trade
// points, and the labels' backings and leader lines.
struct Segment {
  double x1, y1, x2, y2;
};
struct Box {
  double left, top, right, bottom;
};
struct DrawnChart {
  std::vector<Segment> priceLine;
  std::vector<Box> points;
  std::vector<Box> labels;
  std::vector<Segment> leaders;
  std::size_t texts = 0;
};

double attributeOf(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  EXPECT_NE(at, std::string::npos) << name << " in " << element;
  return std::stod(element.substr(at + name.size() + 3));
}

// The elements `<tag ...>` of `text`, each as its text up to the closing '>'.
std::vector<std::string> elements(const std::string& text, const std::string& tag) {
  std::vector<std::string> found;
  for (std::size_t at = text.find("<" + tag + " "); at != std::string::npos;
       at = text.find("<" + tag + " ", at + 1)) {
    found.push_back(text.substr(at, text.find('>', at) - at + 1));
  }
  return found;
}

DrawnChart readChart(const std::string& svg) {
  DrawnChart chart;
  const std::size_t group = svg.find("<g id=\"labels\">");
  EXPECT_NE(group, std::string::npos);
  const std::string labels = svg.substr(group, svg.find("</g>", group) - group);
  const std::string drawing = svg.substr(0, group);
  for (const std::string& path : elements(drawing, "path")) {
    if (path.find("stroke=\"#1f5fbf\"") == std::string::npos) continue;
    const std::string d = path.substr(9, path.find('"', 9) - 9);
    double x = 0, y = 0;
    for (std::size_t at = 0; at < d.size();) {
      const char command = d[at++];
      std::size_t used = 0;
      const double first = std::stod(d.substr(at), &used);
      at += used;
      if (command == 'M') {
        x = first;
        y = std::stod(d.substr(at), &used);
        at += used;
      } else if (command == 'H') {
        chart.priceLine.push_back({x, y, first, y});
        x = first;
      } else {
        chart.priceLine.push_back({x, y, x, first});
        y = first;
      }
    }
  }
  for (const std::string& circle : elements(drawing, "circle")) {
    if (circle.find("fill=\"#1f5fbf\"") == std::string::npos) continue;
    const double x = attributeOf(circle, "cx"), y = attributeOf(circle, "cy");
    chart.points.push_back({x - 2, y - 2, x + 2, y + 2});
  }
  for (const std::string& rect : elements(labels, "rect")) {
    const double x = attributeOf(rect, "x"), y = attributeOf(rect, "y");
    chart.labels.push_back({x, y, x + attributeOf(rect, "width"), y + attributeOf(rect, "height")});
  }
  for (const std::string& line : elements(labels, "line")) {
    chart.leaders.push_back({attributeOf(line, "x1"), attributeOf(line, "y1"),
                             attributeOf(line, "x2"), attributeOf(line, "y2")});
  }
  chart.texts = elements(labels, "text").size();
  return chart;
}

bool overlaps(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
Box boundsOf(const Segment& s) {
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
}
// True iff segment `s` passes through `box`: sampled finely, as the lines are short.
bool crosses(const Segment& s, const Box& box) {
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const double x = s.x1 + (s.x2 - s.x1) * t, y = s.y1 + (s.y2 - s.y1) * t;
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return true;
  }
  return false;
}

// No label's backing touches a stroke or a point of the price line or another label, and no
// leader line crosses the price line: each label stands clear of what the chart shows.
void expectLabelsClearOfThePriceLine(const std::string& svg, const std::string& day,
                                     bool leadersClear) {
  const DrawnChart chart = readChart(svg);
  ASSERT_FALSE(chart.priceLine.empty() && chart.points.empty()) << day;
  EXPECT_GE(chart.texts, 4u) << day << ": every label placed";
  for (std::size_t i = 0; i < chart.labels.size(); ++i) {
    const Box& label = chart.labels[i];
    for (const Segment& stroke : chart.priceLine) {
      EXPECT_FALSE(overlaps(label, boundsOf(stroke)))
          << day << ": label at " << label.left << "," << label.top << " covers the stroke "
          << stroke.x1 << "," << stroke.y1 << " to " << stroke.x2 << "," << stroke.y2;
    }
    for (const Box& point : chart.points) {
      EXPECT_FALSE(overlaps(label, point)) << day << ": label covers a trade at " << point.left;
    }
    for (std::size_t j = i + 1; j < chart.labels.size(); ++j) {
      EXPECT_FALSE(overlaps(label, chart.labels[j])) << day << ": two labels meet";
    }
  }
  for (const Segment& leader : chart.leaders) {
    if (!leadersClear) break;
    for (const Segment& stroke : chart.priceLine) {
      const Box around = boundsOf(stroke);
      EXPECT_FALSE(crosses(
          leader, {around.left - 0.5, around.top - 0.5, around.right + 0.5, around.bottom + 0.5}))
          << day << ": a leader from " << leader.x1 << "," << leader.y1 << " crosses the stroke "
          << stroke.x1 << "," << stroke.y1 << " to " << stroke.x2 << "," << stroke.y2;
    }
  }
}

TEST(SvgChart, LabelsNeverCoverThePriceLine) {
  std::vector<std::pair<std::string, StoredDay>> days;
  // The open is the high at the very start, the close the low at the very end, at whole hours
  // (so at the panel's edges), on a line that fills the panel's width.
  days.emplace_back("edges", dayFrom({{36000, 23.4},
                                      {36022, 23.35},
                                      {38000, 23.38},
                                      {45000, 23.1},
                                      {50000, 23.3},
                                      {57600, 22.9}}));
  // Rising all day: the open is the low, the close the high.
  std::vector<std::pair<std::int64_t, double>> rising;
  for (int i = 0; i < 200; ++i) rising.emplace_back(36000 + i * 100, 10 + i * 0.01);
  days.emplace_back("rising", dayFrom(rising));
  // One price all day, and a single trade.
  days.emplace_back("flat", dayFrom({{36000, 5}, {40000, 5}, {50000, 5}, {55000, 5}}));
  days.emplace_back("one trade", dayFrom({{40000, 1.005}}));
  // A dense zigzag in small steps, and an envelope of a busy day that fills the panel from side
  // to side: its labels go above and below the data, their leaders over it.
  std::vector<std::pair<std::int64_t, double>> zigzag;
  for (int i = 0; i < 600; ++i) zigzag.emplace_back(34200 + i * 39, 20 + (i % 37) / 10.0);
  days.emplace_back("zigzag", dayFrom(zigzag));
  days.emplace_back("busy", dayOf(100000, 230));
  for (const auto& [name, day] : days) {
    expectLabelsClearOfThePriceLine(dayChartOf("AXR", day), name, name != "busy");
  }
}

TEST(SvgChart, CandleVolumesTakeTheirCandlesColourAndALegendTellsFilledFromHollow) {
  DaySummary rise, fall;
  rise.date = Date(6, 3, 2017), fall.date = Date(7, 3, 2017);
  rise.tradeCount = fall.tradeCount = 2;
  rise.open = TimedPrice{10, Time(10, 0, 0, true)};
  rise.close = TimedPrice{11, Time(3, 0, 0, false)};
  fall.open = TimedPrice{11, Time(10, 0, 0, true)};
  fall.close = TimedPrice{10, Time(3, 0, 0, false)};
  rise.high = fall.high = TimedPrice{12, Time(11, 0, 0, true)};
  rise.low = fall.low = TimedPrice{9, Time(11, 30, 0, true)};
  rise.volume = 29346400000, fall.volume = 5e7;
  const std::string svg = candleChartOf("AXR", {rise, fall, rise});
  EXPECT_EQ(count(svg, "fill=\"#9db6de\" stroke=\"none\""), 2u);
  EXPECT_EQ(count(svg, "fill=\"#e2a49d\" stroke=\"none\""), 1u);
  EXPECT_NE(svg.find(">rose: close at or above open<"), std::string::npos);
  EXPECT_NE(svg.find(">fell: close below open<"), std::string::npos);
  EXPECT_NE(svg.find(">30B<"), std::string::npos);  // the volume axis, short and just above
}

// The VWAP of a day that traded any volume, and the previous close when there is one, as a
// dashed level on an axis that reaches it, each named in the legend; the marks stay on their axes
// and the labels off the lines.
TEST(SvgChart, DayDrawsTheRunningVwapAndThePreviousCloseAndNamesThemInTheLegend) {
  const StoredDay traded = dayOf(12, 600000);
  const StoredDay noVolume = dayFrom({{36000, 20}, {40000, 21}}, {0, 0});
  const struct {
    const StoredDay& day;
    std::optional<double> prevClose;
    const char* legendText;  // nullptr: no level
    bool vwap;
  } kCases[] = {
      {traded, std::nullopt, nullptr, true},
      {traded, 20.5, ">previous close 20.5<", true},
      {traded, 25, ">previous close 25<", true},
      {noVolume, 20.5, ">previous close 20.5<", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE((c.prevClose ? std::to_string(*c.prevClose) : "none") +
                 (c.vwap ? "" : ", no volume"));
    const std::string svg = dayChartOf("AXR", c.day, c.prevClose);
    expectSelfContained(svg);
    expectMarksOnTheirAxes(svg);
    expectLabelsClearOfThePriceLine(svg, "the day", true);
    const std::size_t legend = svg.find("<g id=\"legend\">");
    ASSERT_NE(legend, std::string::npos);
    const std::string drawing = svg.substr(0, legend), key = svg.substr(legend);
    EXPECT_EQ(count(drawing, "stroke=\"#e67e22\""), c.vwap ? 1u : 0u) << "one VWAP line";
    EXPECT_EQ(key.find(">VWAP<") != std::string::npos, c.vwap);
    std::vector<Element> levels;
    for (const Element& e : elementsOf(drawing)) {
      if (e.attributes.count("stroke-dasharray")) levels.push_back(e);
    }
    ASSERT_EQ(levels.size(), c.legendText ? 1u : 0u);
    EXPECT_EQ(key.find("previous close") != std::string::npos, c.legendText != nullptr);
    if (!c.legendText) continue;
    EXPECT_NE(key.find(c.legendText), std::string::npos);
    // Within the price panel, not held at its edge: 25 is above the day's 21.1.
    EXPECT_GT(levels[0].number("y1"), 56);
    EXPECT_LT(levels[0].number("y1"), 372);
  }
}

// The moving average through the candles from the N-th day on, named in the legend; with fewer
// days than N, neither.
TEST(SvgChart, CandlesDrawTheMovingAverageOnceNDaysExistAndNameIt) {
  Stock stock;
  for (std::int32_t d = 0; d < 5; ++d) {
    stock.addTransaction(Transaction(Date(6 + d, 3, 2017), Time(10, 0, 0, true), 10 + d, 1));
    stock.addTransaction(Transaction(Date(6 + d, 3, 2017), Time(11, 0, 0, true), 12 - d, 1));
  }
  const struct { std::size_t n, points; } kCases[] = {{1, 5}, {3, 3}, {5, 1}, {6, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.n);
    ChartLayout layout = svgChartLayout();
    layout.averageDays = c.n;
    const std::string svg = svgChart(candleChart("AXR", summarizeTradingDays(stock), layout));
    expectSelfContained(svg);
    expectMarksOnTheirAxes(svg);
    const std::size_t legend = svg.find("<g id=\"legend\">");
    std::size_t points = 0;
    for (const Element& e : elementsOf(svg.substr(0, legend))) {
      if (e.name == "path" && e.attributes.at("stroke") == "#e67e22") {
        points += pointsOf(e.attributes.at("d")).size();
      }
    }
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(svg.find(">" + std::to_string(c.n) + "-day average<", legend) != std::string::npos,
              c.points > 0);
  }
}

}  // namespace

#include "app/one_shot.h"

#include <algorithm>

#include "answer/bars.h"
#include "answer/day_summary.h"
#include "answer/extreme_price.h"
#include "answer/load_check.h"
#include "answer/market_rows.h"
#include "answer/price_change_report.h"
#include "answer/price_chart.h"
#include "answer/stock_list.h"
#include "app/answer_file.h"
#include "app/diagnostics.h"
#include "format/answer_file_names.h"
#include "format/answer_writers.h"
#include "format/bars_writer.h"
#include "format/extreme_price_writer.h"
#include "format/load_check_writer.h"
#include "format/market_writer.h"
#include "format/report_writer.h"
#include "format/stock_list_writer.h"
#include "format/summary_writer.h"
#include "format/svg_chart.h"
#include "format/terminal_plot.h"
#include "os/terminal.h"

namespace {

// The answer the answer core's function `find` gives to the question's words, for each shape of
// its words: nothing when the market has no such stock.
template <auto find>
auto byCodeAndDate(const AnswerSetting& setting, const OneShot& question) {
  return find(setting.market, *question.code, *question.date);
}
template <auto find>
auto byCodeAndSpan(const AnswerSetting& setting, const OneShot& question) {
  return find(setting.market, *question.code, *question.span);
}
// An answer about the whole market, which is always there.
template <auto find>
auto ofMarket(const AnswerSetting& setting, const OneShot&) {
  return std::optional(find(setting.market));
}

// True iff the answer is one the run may end well with: all but a check that found something.
template <typename Value>
bool sound(const Value&) {
  return true;
}
bool sound(const LoadCheck& check) { return check.clean; }

// True iff the answer is a table of a day or a span that found no trade for a row: in text it is
// its header alone, and a line on standard error says why.
template <typename Value>
bool withoutTrades(const Value&) {
  return false;
}
bool withoutTrades(const StockSummary& summary) { return summary.days.empty(); }
bool withoutTrades(const std::vector<MarketRow>& rows) { return rows.empty(); }
bool withoutTrades(const StockBars& bars) { return bars.bars.empty(); }
bool withoutTrades(const PriceChangeReport& report) { return report.tradeCount() == 0; }
bool withoutTrades(const SpanReport& report) { return report.days.empty(); }

// The days a question asks about as a line says them: "on 6/3/2017", "from 6/3/2017 to
// 10/3/2017", "from 6/3/2017 on", "up to 10/3/2017".
std::string daysText(const OneShot& question) {
  if (!question.span) return "on " + question.date->toString();
  const DateSpan& span = *question.span;
  if (!span.last) return "from " + span.first->toString() + " on";
  if (!span.first) return "up to " + span.last->toString();
  return "from " + span.first->toString() + " to " + span.last->toString();
}

// Tells on standard error that the days asked about hold no trade, of the stock or of any stock.
void tellNoTrades(const OneShot& question) {
  if (question.code) {
    printError("'" + *question.code + "': no trades " + daysText(question));
  } else {
    printError("no stock has trades " + daysText(question));
  }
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
// standard output carries only data; why one could not be written goes to standard error.
FileNotice fileNotice(const AnswerSetting& setting) {
  return setting.format == Format::text ? FileNotice::onConsoleWithReason
                                        : FileNotice::onStandardError;
}

// Writes the answer with `writers` where it goes: to a file of its own when its option names one
// (a table of its own there), else to standard output, under the run's one header. True iff all
// of it was written.
template <typename Value>
bool deliver(const AnswerSetting& setting, const OneShot& question,
             const AnswerWriters<Value>& writers, const Value& answer) {
  if (!writesToStandardOutput(question, setting.outputFolder)) {
    AnswerStream file(setting.format, setting.header);
    return writeAnswerFile(setting.console, setting.outputFolder,
                           question.option->fileName(question, setting.format), fileNotice(setting),
                           [&](Output& out) { writeAnswer(writers, answer, file, out); });
  }
  Output out = consoleOutput(setting.console);
  writeAnswer(writers, answer, setting.standardOutput, out);
  return out.finish();
}

// Finds the answer with `ask` and writes it in the run's format with `writers`.
template <auto ask, const auto& writers>
bool giveAnswer(const AnswerSetting& setting, const OneShot& question) {
  auto answer = ask(setting, question);
  if (!answer) return noSuchStock(setting, *question.code);
  // Told of the answer as found: a cut to --limit 0 leaves no rows of days that had trades.
  const bool noTrades = withoutTrades(*answer);
  if (writers.order != nullptr && setting.order.asked()) writers.order(*answer, setting.order);
  if (!deliver(setting, question, writers, *answer)) return false;
  if (setting.format == Format::text && noTrades) tellNoTrades(question);
  return sound(*answer);
}

// The days a question asks about: its span, or its one day.
DateSpan daysOf(const OneShot& question) {
  return question.span ? *question.span : DateSpan{question.date, question.date};
}

template <Extreme extreme>
std::optional<SpanExtremePrice> findExtremeOver(const AnswerSetting& setting,
                                                const OneShot& question) {
  return findExtremePriceOver(setting.market, *question.code, *question.span, extreme);
}

std::optional<StockSummary> findSummary(const AnswerSetting& setting, const OneShot& question) {
  return question.span ? findStockSummaryOver(setting.market, *question.code, *question.span)
                       : findStockSummary(setting.market, *question.code, question.date);
}

std::optional<std::vector<MarketRow>> findMarket(const AnswerSetting& setting,
                                                 const OneShot& question) {
  return findMarketRows(setting.market, daysOf(question));
}

std::optional<StockBars> findStockBars(const AnswerSetting& setting, const OneShot& question) {
  return findBars(setting.market, *question.code, daysOf(question), question.barWidth);
}

std::optional<TradingDays> findDays(const AnswerSetting& setting, const OneShot& question) {
  return listTradingDays(setting.market, *question.code);
}

// The columns of the rows `writers` write, whatever the question asks.
template <const auto& writers>
std::optional<std::vector<std::string_view>> columnsOfWriters(const OneShot&) {
  return columnsOf(writers);
}

template <const auto& writers>
std::optional<std::vector<std::string_view>> sortFieldsOfWriters(const OneShot&) {
  return sortFieldsOf(writers);
}

// How an option whose answer `ask` finds and `writers` write gives it.
template <auto ask, const auto& writers>
constexpr AnswerOption::Giving give{giveAnswer<ask, writers>, columnsOfWriters<writers>,
                                    sortFieldsOfWriters<writers>};

// Gives the answer `first` gives, or `second` when chooseSecond(question) holds.
template <const AnswerOption::Giving& first, const AnswerOption::Giving& second,
          bool (*chooseSecond)(const OneShot&)>
bool giveEither(const AnswerSetting& setting, const OneShot& question) {
  return (chooseSecond(question) ? second : first).answer(setting, question);
}
template <const AnswerOption::Giving& first, const AnswerOption::Giving& second,
          bool (*chooseSecond)(const OneShot&)>
std::optional<std::vector<std::string_view>> columnsOfEither(const OneShot& question) {
  return (chooseSecond(question) ? second : first).columns(question);
}
template <const AnswerOption::Giving& first, const AnswerOption::Giving& second,
          bool (*chooseSecond)(const OneShot&)>
std::optional<std::vector<std::string_view>> sortFieldsOfEither(const OneShot& question) {
  return (chooseSecond(question) ? second : first).sortFields(question);
}
template <const AnswerOption::Giving& first, const AnswerOption::Giving& second,
          bool (*chooseSecond)(const OneShot&)>
constexpr AnswerOption::Giving either{giveEither<first, second, chooseSecond>,
                                      columnsOfEither<first, second, chooseSecond>,
                                      sortFieldsOfEither<first, second, chooseSecond>};

bool asksForASpan(const OneShot& question) { return question.span.has_value(); }
bool namesACode(const OneShot& question) { return question.code.has_value(); }

// A DATE operand may be a span: each such option gives the one-day answer or the span's.
template <const AnswerOption::Giving& day, const AnswerOption::Giving& span>
constexpr AnswerOption::Giving giveDayOrSpan = either<day, span, asksForASpan>;

// --list names two answers: the stocks, or with a code the trading days of that one.
constexpr AnswerOption::Giving giveList = either<give<ofMarket<listStocks>, kStockListWriters>,
                                                 give<findDays, kTradingDaysWriters>, namesACode>;

std::string reportFile(const OneShot& question, Format format) {
  if (question.span) return spanReportFileName(*question.code, *question.span, format);
  return reportFileName(*question.date, format);
}

std::string chartFile(const OneShot& question, Format) {
  if (question.span) return spanChartFileName(*question.code, *question.span);
  return chartFileName(*question.code, question.date);
}

// A chart is drawn into an SVG file; a plot on the terminal, as wide as it is.
std::optional<PriceChart> findSvgChart(const AnswerSetting& setting, const OneShot& question) {
  ChartLayout layout = svgChartLayout();
  layout.averageDays = setting.averageDays;
  if (question.span)
    return findPriceChartOver(setting.market, *question.code, *question.span, layout);
  return findPriceChart(setting.market, *question.code, question.date, layout);
}
std::optional<TerminalPlot> findPlot(const AnswerSetting& setting, const OneShot& question) {
  const int width = terminalWidth();
  const bool ascii = setting.ascii || !terminalSpeaksUtf8();
  ChartLayout layout = terminalPlotLayout(width, ascii);
  layout.averageDays = setting.averageDays;
  std::optional<PriceChart> chart =
      question.span ? findPriceChartOver(setting.market, *question.code, *question.span, layout)
                    : findPriceChart(setting.market, *question.code, question.date, layout);
  if (!chart) return std::nullopt;
  return TerminalPlot{std::move(*chart), width, ascii};
}

}  // namespace

const AnswerOption kAnswerOptions[] = {
    {"highest", Operands::codeAndDate, "CODE DATE",
     "print the highest price of CODE on DATE and its times", false, nullptr,
     giveDayOrSpan<give<byCodeAndDate<findHighestPrice>, kExtremePriceWriters>,
                   give<findExtremeOver<Extreme::highest>, kSpanExtremePriceWriters>>},
    {"lowest", Operands::codeAndDate, "CODE DATE",
     "print the lowest price of CODE on DATE and its times", false, nullptr,
     giveDayOrSpan<give<byCodeAndDate<findLowestPrice>, kExtremePriceWriters>,
                   give<findExtremeOver<Extreme::lowest>, kSpanExtremePriceWriters>>},
    {"report", Operands::codeAndDate, "CODE DATE", "write the price change report of CODE on DATE",
     false, reportFile,
     giveDayOrSpan<give<byCodeAndDate<findPriceChangeReport>, kPriceChangeReportWriters>,
                   give<byCodeAndSpan<findPriceChangeReportOver>, kSpanReportWriters>>},
    {"list", Operands::optionalCode, "[CODE]",
     "list the stocks, or the trading days of CODE;\n--list=CODE takes a CODE that begins with -",
     false, nullptr, giveList},
    {"check", Operands::none, "", "tell what was loaded, skipped or read unclearly", true, nullptr,
     give<ofMarket<checkLoad>, kLoadCheckWriters>},
    {"summary", Operands::codeAndOptionalDate, "CODE [DATE]",
     "print the open, high, low, close, volume and\naverage price of CODE on each day, or on DATE",
     false, nullptr, give<findSummary, kStockSummaryWriters>},
    {"market", Operands::date, "DATE",
     "print the summary of every stock on DATE, with the\nclose of its day before and the change",
     false, nullptr, give<findMarket, kMarketRowsWriters>},
    {"bars", Operands::codeDateAndWidth, "CODE DATE [--every WIDTH]",
     "print the bars of CODE on DATE, WIDTH wide (30s,\n1m, 5m, 15m, 1h, 1d; default 1m)", false,
     nullptr, give<findStockBars, kStockBarsWriters>},
    {"chart", Operands::codeAndOptionalDate, "CODE [DATE]",
     "draw the prices of CODE on DATE, or the candles of\nall its days, into an SVG file", false,
     chartFile, give<findSvgChart, kSvgChartWriters>},
    {"plot", Operands::codeAndOptionalDate, "CODE [DATE]", "draw the same chart on the terminal",
     false, nullptr, give<findPlot, kTerminalPlotWriters>},
};
const std::size_t kAnswerOptionCount = sizeof kAnswerOptions / sizeof kAnswerOptions[0];

bool writesToStandardOutput(const OneShot& question, const std::string& outputFolder) {
  return question.option->fileName == nullptr || outputFolder == "-";
}

namespace {

// The answer as the command line asked for it, for messages: "--summary AXR", "--list".
std::string askedAs(const OneShot& question) {
  return "--" + std::string(question.option->name) + (question.code ? " " + *question.code : "");
}

// The names of `names`, blank-separated.
std::string listed(const std::vector<std::string_view>& names) {
  std::string text;
  for (const std::string_view name : names) text += (text.empty() ? "" : " ") + std::string(name);
  return text;
}

// "--list, --summary, --market or --bars": the options whose rows --sort and --limit order.
std::string orderedOptions() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kAnswerOptionCount; ++i) {
    const OneShot probe{&kAnswerOptions[i], std::nullopt, std::nullopt, std::nullopt};
    if (kAnswerOptions[i].give.sortFields(probe))
      names.push_back("--" + std::string(kAnswerOptions[i].name));
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return text;
}

}  // namespace

std::optional<std::string> orderProblem(const RowOrder& order,
                                        const std::vector<OneShot>& oneShots) {
  if (!order.asked()) return std::nullopt;
  bool tabular = false;
  for (const OneShot& question : oneShots) {
    const std::optional<std::vector<std::string_view>> fields =
        question.option->give.sortFields(question);
    if (!fields) continue;
    tabular = true;
    for (const RowOrder::Key& key : order.keys) {
      if (std::find(fields->begin(), fields->end(), key.field) == fields->end()) {
        return "unknown field '" + key.field + "' for --sort with --" + question.option->name +
               ": one of " + listed(*fields);
      }
    }
  }
  if (tabular) return std::nullopt;
  return std::string("option '") + (order.keys.empty() ? "--limit' cuts" : "--sort' orders") +
         " the rows of " + orderedOptions();
}

std::optional<std::string> oneTableProblem(const std::vector<OneShot>& oneShots, Format format,
                                           const std::string& outputFolder) {
  if (format == Format::text) return std::nullopt;
  const bool oneTable = format == Format::csv || format == Format::tsv;
  const char* formatName = reportExtension(format) + 1;  // "csv" of ".csv"
  const OneShot* first = nullptr;
  std::optional<std::vector<std::string_view>> columns;
  for (const OneShot& question : oneShots) {
    if (!writesToStandardOutput(question, outputFolder)) continue;
    const std::optional<std::vector<std::string_view>> own =
        question.option->give.columns(question);
    if (first == nullptr) {
      first = &question;
      columns = own;
      continue;
    }
    // A picture is text for a person: beside other answers it would break the data around it.
    if (!columns || !own) {
      const OneShot& picture = !columns ? *first : question;
      return askedAs(picture) + " draws a picture, not data, and " + formatName +
             " cannot hold it beside " + askedAs(&picture == first ? question : *first) +
             ": ask for them in separate runs";
    }
    if (oneTable && own != columns) {
      return askedAs(*first) + " and " + askedAs(question) + " write different columns, and " +
             formatName + " holds one table per run: ask for them in separate runs";
    }
  }
  return std::nullopt;
}

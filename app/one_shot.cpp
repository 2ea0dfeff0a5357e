#include "app/one_shot.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "answer/bars.h"
#include "answer/day_summary.h"
#include "answer/extreme_price.h"
#include "answer/load_check.h"
#include "answer/market_rows.h"
#include "answer/market_totals.h"
#include "answer/price_change_report.h"
#include "answer/price_chart.h"
#include "answer/stock_list.h"
#include "app/answer_file.h"
#include "app/diagnostics.h"
#include "app/shard_streams.h"
#include "format/answer_file_names.h"
#include "format/answer_writers.h"
#include "format/bars_writer.h"
#include "format/extreme_price_writer.h"
#include "format/load_check_writer.h"
#include "format/market_totals_writer.h"
#include "format/market_writer.h"
#include "format/partial_rows.h"
#include "format/report_writer.h"
#include "format/stock_list_writer.h"
#include "format/summary_writer.h"
#include "format/svg_chart.h"
#include "format/terminal_plot.h"
#include "os/terminal.h"

namespace {

// The answer `find` gives to the question's words: `find` takes the market and those of the code,
// the days and the width of bars it asks for, or else the run's setting and the whole question.
// Nothing when the market has no such stock; an answer about the whole market is always there.
template <auto find>
auto ask(const AnswerSetting& setting, const Question& question) {
  using Find = decltype(find);
  const Market& market = setting.market;
  if constexpr (std::is_invocable_v<Find, const AnswerSetting&, const Question&>) {
    return find(setting, question);
  } else if constexpr (std::is_invocable_v<Find, const Market&, const std::string&, const DateSpan&,
                                           std::int32_t>) {
    return find(market, *question.code, question.span, question.barWidth);
  } else if constexpr (std::is_invocable_v<Find, const Market&, const std::string&,
                                           const DateSpan&>) {
    return find(market, *question.code, question.span);
  } else if constexpr (std::is_invocable_v<Find, const Market&, const std::string&>) {
    return find(market, *question.code);
  } else if constexpr (std::is_invocable_v<Find, const Market&, const DateSpan&, std::int32_t>) {
    return std::optional(find(market, question.span, question.barWidth));
  } else if constexpr (std::is_invocable_v<Find, const Market&, const DateSpan&>) {
    return std::optional(find(market, question.span));
  } else {
    return std::optional(find(market));
  }
}

// True iff the answer is one the run may end well with: all but a check that found something.
template <typename Value>
bool endsWell(const Value&) {
  return true;
}
bool endsWell(const LoadCheck& check) { return check.clean; }

// True iff the answer is a table of a day or a span that found no trade for a row: in text it is
// its header alone, and a line on standard error says why.
template <typename Value>
bool withoutTrades(const Value&) {
  return false;
}
bool withoutTrades(const StockSummary& summary) { return summary.days.empty(); }
bool withoutTrades(const std::vector<MarketRow>& rows) { return rows.empty(); }
bool withoutTrades(const std::vector<StockTotals>& rows) { return rows.empty(); }
bool withoutTrades(const std::vector<DayTotals>& rows) { return rows.empty(); }
bool withoutTrades(const StockBars& bars) { return bars.bars.empty(); }
bool withoutTrades(const std::vector<MarketBar>& rows) { return rows.empty(); }
bool withoutTrades(const PriceChangeReport& report) {
  return std::all_of(report.days.begin(), report.days.end(),
                     [](const ReportDay& day) { return day.trades->size() == 0; });
}

// The days a question asks about as a line says them: "on 6/3/2017", "from 6/3/2017 to
// 10/3/2017", "from 6/3/2017 on", "up to 10/3/2017".
std::string daysText(const Question& question) {
  const DateSpan& span = question.span;
  if (const std::optional<Date> day = span.singleDay()) return "on " + day->toString();
  if (!span.last) return "from " + span.first->toString() + " on";
  if (!span.first) return "up to " + span.last->toString();
  return "from " + span.first->toString() + " to " + span.last->toString();
}

// Tells on standard error that the days asked about hold no trade, of the stock or of any stock.
void tellNoTrades(const Question& question) {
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
bool deliver(const AnswerSetting& setting, const Question& question,
             const AnswerWriters<Value>& writers, const Value& answer) {
  if (!writesToStandardOutput(question, setting.outputFolder)) {
    AnswerStream file(setting.format, setting.header);
    return writeAnswerFile(setting.console, setting.outputFolder,
                           answerFileName(question, setting.format, setting.window),
                           fileNotice(setting),
                           [&](Output& out) { writeAnswer(writers, answer, file, out); });
  }
  Output out = consoleOutput(setting.console);
  writeAnswer(writers, answer, setting.standardOutput, out);
  return out.finish();
}

// Puts the rows of `answer` in the run's order and writes it in the run's format with `writers`.
template <typename Value>
bool writeFound(const AnswerSetting& setting, const Question& question,
                const AnswerWriters<Value>& writers, Value& answer) {
  // Told of the answer as found: a cut to --limit 0 leaves no rows of days that had trades.
  const bool noTrades = withoutTrades(answer);
  if (writers.order != nullptr && setting.order.asked()) writers.order(answer, setting.order);
  if (!deliver(setting, question, writers, answer)) return false;
  if (setting.format == Format::text && noTrades) tellNoTrades(question);
  return endsWell(answer);
}

// Finds the answer with `find`, puts its rows in the run's order and writes it in the run's
// format with `writers`.
template <auto find, const auto& writers>
bool findAndWrite(const AnswerSetting& setting, const Question& question) {
  auto answer = ask<find>(setting, question);
  if (!answer) return noSuchStock(setting, *question.code);
  return writeFound(setting, question, writers, *answer);
}

const ShardedAnswering* notSharded(const Question&) { return nullptr; }

// Rows of the shards in the order of one run's walk: by code as plain bytes, each stock's rows as
// its shard gave them, since a stock lies in one shard. Each shard gives its rows in code order,
// so the stretches already in order are merged, neighbours by neighbours: a few passes over the
// rows for a few shards, where a sort of 300,000 stock-day rows moved each row some 18 times.
template <typename Row>
void intoCodeOrder(std::vector<Row>& rows) {
  const auto byCode = [](const Row& a, const Row& b) { return a.code < b.code; };
  std::vector<std::size_t> starts{0};  // of the stretches in order, then the end
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (byCode(rows[i], rows[i - 1])) starts.push_back(i);
  }
  starts.push_back(rows.size());
  while (starts.size() > 2) {
    std::vector<std::size_t> merged{0};
    for (std::size_t k = 0; k + 2 < starts.size(); k += 2) {
      std::inplace_merge(rows.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                         rows.begin() + static_cast<std::ptrdiff_t>(starts[k + 1]),
                         rows.begin() + static_cast<std::ptrdiff_t>(starts[k + 2]), byCode);
      merged.push_back(starts[k + 2]);
    }
    if (starts.size() % 2 == 0) merged.push_back(starts.back());  // a stretch left alone
    starts = std::move(merged);
  }
}

// How shards answer a question whose rows `ship` finds in a shard's market and `reduce` makes
// into the answer `writers` write, the rows kept in `rows` of a partial answer.
template <auto ship, auto rows, auto reduce, const auto& writers>
constexpr ShardedAnswering shardedAs = {
    [](const AnswerSetting& setting, const Question& question, std::size_t index, Output& out) {
      writePartialRows(out, index, *ask<ship>(setting, question));
      return true;
    },
    partialRowKind(static_cast<std::remove_reference_t<decltype(PartialAnswer{}.*rows)>*>(nullptr)),
    [](const AnswerSetting& setting, const Question& question, PartialAnswer& partial) {
      intoCodeOrder(partial.*rows);
      auto answer = reduce(std::move(partial.*rows));
      return writeFound(setting, question, writers, answer);
    },
};

// The columns of the rows `writers` write, whatever the question asks.
template <const auto& writers>
std::optional<std::vector<std::string_view>> columnsOfWriters(const Question&) {
  return columnsOf(writers);
}

template <const auto& writers>
std::optional<std::vector<std::string_view>> sortFieldsOfWriters(const Question&) {
  return sortFieldsOf(writers);
}

// How an option whose answer `find` finds and `writers` write is answered.
template <auto find, const auto& writers>
constexpr AnswerOption::Answering answered{findAndWrite<find, writers>, columnsOfWriters<writers>,
                                           sortFieldsOfWriters<writers>, notSharded};

// The same for an answer about the whole market that shards answer as `sharding` says.
template <auto find, const auto& writers, const ShardedAnswering& sharding>
constexpr AnswerOption::Answering answeredInShards{
    findAndWrite<find, writers>, columnsOfWriters<writers>, sortFieldsOfWriters<writers>,
    [](const Question&) { return &sharding; }};

// How an option that names several answers is answered: by the one `pick` chooses for the
// question.
template <const AnswerOption::Answering& (*pick)(const Question&)>
constexpr AnswerOption::Answering picked = {
    [](const AnswerSetting& setting, const Question& question) {
      return pick(question).findAndWrite(setting, question);
    },
    [](const Question& question) { return pick(question).columns(question); },
    [](const Question& question) { return pick(question).sortFields(question); },
    [](const Question& question) { return pick(question).sharded(question); },
};

// The rows of the shards as they are, in one run's order: the answer they make.
template <typename Rows>
Rows sameRows(Rows rows) {
  return rows;
}

// Shards list their stocks, which the merge puts in code order.
constexpr const ShardedAnswering& kStockListInShards =
    shardedAs<listStocks, &PartialAnswer::stocks, sameRows<std::vector<ListedStock>>,
              kStockListWriters>;

// --list names two answers: the stocks, or with a code the trading days of that one.
const AnswerOption::Answering& listAnswering(const Question& question) {
  return question.code ? answered<listTradingDays, kTradingDaysWriters>
                       : answeredInShards<listStocks, kStockListWriters, kStockListInShards>;
}

// Shards ship the stock-day rows of --market and of --by day, which the merge reduces as one run
// reduces them: a day's sums add across stocks in code order, which no shard can do alone.
template <auto reduce, const auto& writers>
constexpr const ShardedAnswering& marketInShards =
    shardedAs<findMarketRows, &PartialAnswer::stockDays, reduce, writers>;

// A stock lies in one shard, so its totals over the span are its shard's to reduce: shards ship
// one row a stock, where its days were a row each, and the merge puts them in code order.
constexpr const ShardedAnswering& kStockTotalsInShards =
    shardedAs<findStockTotals, &PartialAnswer::stockTotals, sameRows<std::vector<StockTotals>>,
              kStockTotalsWriters>;

// --market names four answers: a row per stock and day, per stock or per day (--by), or with
// --every every stock's bars.
const AnswerOption::Answering& marketAnswering(const Question& question) {
  if (question.barsAsked) {
    return answeredInShards<findMarketBars, kMarketBarsWriters,
                            shardedAs<findMarketBars, &PartialAnswer::bars,
                                      sameRows<std::vector<MarketBar>>, kMarketBarsWriters>>;
  }
  switch (question.by) {
    case Question::Grouping::stock:
      return answeredInShards<findStockTotals, kStockTotalsWriters, kStockTotalsInShards>;
    case Question::Grouping::day:
      return answeredInShards<findDayTotals, kDayTotalsWriters,
                              marketInShards<dayTotalsOf, kDayTotalsWriters>>;
    case Question::Grouping::stockDay:
      break;
  }
  return answeredInShards<findMarketRows, kMarketRowsWriters,
                          marketInShards<sameRows<std::vector<MarketRow>>, kMarketRowsWriters>>;
}

// The one day of a span of one day keeps the report's file name of old, without the code.
std::string reportFile(const Question& question, Format format) {
  if (const std::optional<Date> day = question.span.singleDay()) {
    return reportFileName(*day, format);
  }
  return spanReportFileName(*question.code, question.span, format);
}

// A chart of one day, of all days (the span open on both sides) or of a span.
std::string chartFile(const Question& question, Format) {
  const DateSpan& span = question.span;
  if (span.singleDay() || (!span.first && !span.last)) {
    return chartFileName(*question.code, span.singleDay());
  }
  return spanChartFileName(*question.code, span);
}

// A chart is drawn into an SVG file; a plot on the terminal, as wide as it is.
std::optional<PriceChart> findSvgChart(const AnswerSetting& setting, const Question& question) {
  ChartLayout layout = svgChartLayout();
  layout.averageDays = setting.averageDays;
  return findPriceChart(setting.market, *question.code, question.span, layout);
}
std::optional<TerminalPlot> findPlot(const AnswerSetting& setting, const Question& question) {
  const int width = terminalWidth();
  const bool ascii = setting.ascii || !terminalSpeaksUtf8();
  ChartLayout layout = terminalPlotLayout(width, ascii);
  layout.averageDays = setting.averageDays;
  std::optional<PriceChart> chart =
      findPriceChart(setting.market, *question.code, question.span, layout);
  if (!chart) return std::nullopt;
  return TerminalPlot{std::move(*chart), width, ascii};
}

// Shards ship their load reports, which the merge adds up as one load of the whole market.
constexpr ShardedAnswering kLoadCheckInShards = {
    [](const AnswerSetting& setting, const Question&, std::size_t index, Output& out) {
      const LoadCheck check = checkLoad(setting.market);
      writePartialRows(out, index, placedReport(*check.report, *setting.shard));
      return check.clean;
    },
    partialRowKind(static_cast<std::vector<PlacedReport>*>(nullptr)),
    [](const AnswerSetting& setting, const Question& question, PartialAnswer& partial) {
      const LoadReport report = mergedReport(partial.checks);
      LoadCheck check = checkOf(report);
      return writeFound(setting, question, kLoadCheckWriters, check);
    },
};

}  // namespace

const AnswerOption kAnswerOptions[] = {
    {"highest", Operands::codeAndDate, "CODE DATE",
     "print the highest price of CODE on DATE and its times", Reading::spanAlone, nullptr,
     answered<findHighestPrice, kExtremePriceWriters>},
    {"lowest", Operands::codeAndDate, "CODE DATE",
     "print the lowest price of CODE on DATE and its times", Reading::spanAlone, nullptr,
     answered<findLowestPrice, kExtremePriceWriters>},
    {"report", Operands::codeAndDate, "CODE DATE", "write the price change report of CODE on DATE",
     Reading::everyDay, reportFile, answered<findPriceChangeReport, kPriceChangeReportWriters>},
    {"list", Operands::optionalCode, "[CODE]",
     "list the stocks, or the trading days of CODE;\n--list=CODE takes a CODE that begins with -",
     Reading::everyDay, nullptr, picked<listAnswering>},
    {"check", Operands::none, "", "tell what was loaded, skipped or read unclearly",
     Reading::everyLine, nullptr,
     answeredInShards<checkLoad, kLoadCheckWriters, kLoadCheckInShards>},
    {"summary", Operands::codeAndOptionalDate, "CODE [DATE]",
     "print the open, high, low, close, volume and\naverage price of CODE on each day, or on DATE",
     Reading::spanAlone, nullptr, answered<findStockSummary, kStockSummaryWriters>},
    {"market", Operands::dateAndWidth, "DATE [--by stock|day] [--every WIDTH]",
     "print the summary of every stock on DATE, with the\nclose of its day before, the change and "
     "the gap;\n--by stock: one row per stock over DATE, --by day:\none row per day of the whole "
     "market; with --every,\nthe bars of every stock, as --bars",
     Reading::everyDay, nullptr, picked<marketAnswering>},
    {"bars", Operands::codeDateAndWidth, "CODE DATE [--every WIDTH]",
     "print the bars of CODE on DATE, WIDTH wide (any\n"
     "width from 1s to 1d, such as 5m; default 1m)",
     Reading::everyDay, nullptr, answered<findBars, kStockBarsWriters>},
    {"chart", Operands::codeAndOptionalDate, "CODE [DATE]",
     "draw the prices of CODE on DATE, or the candles of\nall its days, into an SVG file",
     Reading::everyDay, chartFile, answered<findSvgChart, kSvgChartWriters>},
    {"plot", Operands::codeAndOptionalDate, "CODE [DATE]", "draw the same chart on the terminal",
     Reading::everyDay, nullptr, answered<findPlot, kTerminalPlotWriters>},
};
const std::size_t kAnswerOptionCount = sizeof kAnswerOptions / sizeof kAnswerOptions[0];

std::string answerFileName(const Question& question, Format format,
                           const std::optional<ClockWindow>& window) {
  return withWindow(question.option->fileName(question, format), window);
}

bool writesToStandardOutput(const Question& question, const std::string& outputFolder) {
  return question.option->fileName == nullptr || outputFolder == "-";
}

namespace {

// The answer as the command line asked for it, for messages: "--summary AXR", "--list".
std::string askedAs(const Question& question) {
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
    const Question probe{&kAnswerOptions[i], std::nullopt, DateSpan{}};
    if (kAnswerOptions[i].answer.sortFields(probe))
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
                                        const std::vector<Question>& questions) {
  if (!order.asked()) return std::nullopt;
  bool tabular = false;
  for (const Question& question : questions) {
    const std::optional<std::vector<std::string_view>> fields =
        question.option->answer.sortFields(question);
    if (!fields) continue;
    tabular = true;
    for (const RowOrder::Key& key : order.keys) {
      if (std::find(fields->begin(), fields->end(), key.field) == fields->end()) {
        return "unknown field '" + key.field + "' for --sort with --" + question.option->name +
               ": one of " + listed(*fields);
      }
    }
    if (order.per && std::find(fields->begin(), fields->end(), *order.per) == fields->end()) {
      return "unknown field '" + *order.per + "' for --per with --" + question.option->name +
             ": one of " + listed(*fields);
    }
  }
  if (tabular) return std::nullopt;
  return std::string("option '") + (order.keys.empty() ? "--limit' cuts" : "--sort' orders") +
         " the rows of " + orderedOptions();
}

std::optional<std::string> oneTableProblem(const std::vector<Question>& questions, Format format,
                                           const std::string& outputFolder) {
  if (format == Format::text) return std::nullopt;
  const bool oneTable = format == Format::csv || format == Format::tsv;
  const char* formatName = reportExtension(format) + 1;  // "csv" of ".csv"
  const Question* first = nullptr;
  std::optional<std::vector<std::string_view>> columns;
  for (const Question& question : questions) {
    if (!writesToStandardOutput(question, outputFolder)) continue;
    const std::optional<std::vector<std::string_view>> own =
        question.option->answer.columns(question);
    if (first == nullptr) {
      first = &question;
      columns = own;
      continue;
    }
    // A picture is text for a person: beside other answers it would break the data around it.
    if (!columns || !own) {
      const Question& picture = !columns ? *first : question;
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

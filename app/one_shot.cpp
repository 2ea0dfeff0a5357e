#include "app/one_shot.h"

#include "answer/day_summary.h"
#include "answer/extreme_price.h"
#include "answer/load_check.h"
#include "answer/price_change_report.h"
#include "answer/price_chart.h"
#include "answer/stock_list.h"
#include "app/answer_file.h"
#include "app/diagnostics.h"
#include "format/answer_writers.h"
#include "format/chart_file_name.h"
#include "format/extreme_price_writer.h"
#include "format/load_check_writer.h"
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
auto byCodeAndOptionalDate(const AnswerSetting& setting, const OneShot& question) {
  return find(setting.market, *question.code, question.date);
}
template <auto find>
auto byCode(const AnswerSetting& setting, const OneShot& question) {
  return find(setting.market, *question.code);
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

// Writes what `write` puts out where the question's answer goes: its file when its option names
// one, else standard output. True iff all of it was written.
template <typename Write>
bool deliver(const AnswerSetting& setting, const OneShot& question, Write write) {
  if (question.option->fileName != nullptr) {
    return writeAnswerFile(setting.console, setting.outputFolder,
                           question.option->fileName(question, setting.format), fileNotice(setting),
                           write);
  }
  Output out = consoleOutput(setting.console);
  write(out);
  return out.finish();
}

// Finds the answer with `ask` and writes it in the run's format with `writers`.
template <auto ask, const auto& writers>
bool give(const AnswerSetting& setting, const OneShot& question) {
  const auto answer = ask(setting, question);
  if (!answer) return noSuchStock(setting, *question.code);
  const bool written = deliver(
      setting, question, [&](Output& out) { writeAnswer(writers, *answer, setting.format, out); });
  return written && sound(*answer);
}

// --list names two answers: the stocks, or with a code the trading days of that one.
bool giveList(const AnswerSetting& setting, const OneShot& question) {
  return question.code ? give<byCode<listTradingDays>, kTradingDaysWriters>(setting, question)
                       : give<ofMarket<listStocks>, kStockListWriters>(setting, question);
}

std::string reportFile(const OneShot& question, Format format) {
  return reportFileName(*question.date, format);
}

std::string chartFile(const OneShot& question, Format) {
  return chartFileName(*question.code, question.date);
}

// A chart is drawn into an SVG file; a plot on the terminal, as wide as it is.
std::optional<PriceChart> findSvgChart(const Market& market, const std::string& code,
                                       const std::optional<Date>& date) {
  return findPriceChart(market, code, date, svgChartLayout());
}
std::optional<TerminalPlot> findPlot(const AnswerSetting& setting, const OneShot& question) {
  const int width = terminalWidth();
  const bool ascii = setting.ascii || !terminalSpeaksUtf8();
  std::optional<PriceChart> chart = findPriceChart(setting.market, *question.code, question.date,
                                                   terminalPlotLayout(width, ascii));
  if (!chart) return std::nullopt;
  return TerminalPlot{std::move(*chart), width, ascii};
}

}  // namespace

const AnswerOption kAnswerOptions[] = {
    {"highest", Operands::codeAndDate, "CODE DATE",
     "print the highest price of CODE on DATE and its times", false, nullptr,
     give<byCodeAndDate<findHighestPrice>, kExtremePriceWriters>},
    {"lowest", Operands::codeAndDate, "CODE DATE",
     "print the lowest price of CODE on DATE and its times", false, nullptr,
     give<byCodeAndDate<findLowestPrice>, kExtremePriceWriters>},
    {"report", Operands::codeAndDate, "CODE DATE", "write the price change report of CODE on DATE",
     false, reportFile, give<byCodeAndDate<findPriceChangeReport>, kPriceChangeReportWriters>},
    {"list", Operands::optionalCode, "[CODE]",
     "list the stocks, or the trading days of CODE;\n--list=CODE takes a CODE that begins with -",
     false, nullptr, giveList},
    {"check", Operands::none, "", "tell what was loaded, skipped or read unclearly", true, nullptr,
     give<ofMarket<checkLoad>, kLoadCheckWriters>},
    {"summary", Operands::codeAndOptionalDate, "CODE [DATE]",
     "print the open, high, low, close, volume and\naverage price of CODE on each day, or on DATE",
     false, nullptr, give<byCodeAndOptionalDate<findStockSummary>, kStockSummaryWriters>},
    {"chart", Operands::codeAndOptionalDate, "CODE [DATE]",
     "draw the prices of CODE on DATE, or the candles of\nall its days, into an SVG file", false,
     chartFile, give<byCodeAndOptionalDate<findSvgChart>, kSvgChartWriters>},
    {"plot", Operands::codeAndOptionalDate, "CODE [DATE]", "draw the same chart on the terminal",
     false, nullptr, give<findPlot, kTerminalPlotWriters>},
};
const std::size_t kAnswerOptionCount = sizeof kAnswerOptions / sizeof kAnswerOptions[0];

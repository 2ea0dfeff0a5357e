// make_market: writes a large made-up market (code_index.txt, <CODE>/sales_index.txt and the sales
// files) for the benchmarks. The same options and seed always give the same bytes: the random
// numbers come from splitmix64 below, never from the standard library's distributions.
//
// Usage: make_market [--stocks S] [--days D] [--trades N] [--files F] [--seed X]
//                    [--busy-day SIZE] FOLDER
//        make_market --help   (what each option means)
//
// Each stock trades N lines on each of D consecutive weekdays from Monday 02/01/2017, between
// 9:30:00 AM and 3:59:59 PM in time order; its days are split in order over F sales files. About
// one line in a thousand repeats the line before it exactly (it still counts towards N). With
// --busy-day, the first stock of code_index.txt trades SIZE more lines on the weekday after the
// last normal day, in a sales file of its own listed last in its sales_index.txt.
#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct Random {  // splitmix64
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint32_t below(std::uint32_t n) {  // uniform enough in [0, n)
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
  }
};

struct Date {
  int day, month, year;
};

Date nextWeekday(Date d, int& weekday) {  // weekday 0 is Monday
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int step = weekday == 4 ? 3 : 1; step > 0; --step) {
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kMonthDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    if (++d.day > days) {
      d.day = 1;
      if (++d.month > 12) d.month = 1, ++d.year;
    }
  }
  weekday = (weekday + (weekday == 4 ? 3 : 1)) % 7;
  return d;
}

std::string dateText(const Date& d) {  // dd/mm/yyyy
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
  return text;
}

// Appends sales lines to a large buffer and hands it to the file in big writes.
class Writer {
 public:
  explicit Writer(const std::filesystem::path& path)
      : file(std::fopen(path.c_str(), "wb")), name(path) {
    if (!file) fail(path);
    buffer.reserve(kChunk + 256);
  }
  ~Writer() {
    flush();
    if (std::fclose(file) != 0) fail(name);
  }
  void text(const char* s, std::size_t n) {
    buffer.insert(buffer.end(), s, s + n);
    if (buffer.size() >= kChunk) flush();
  }
  void text(const std::string& s) { text(s.data(), s.size()); }
  char* room(std::size_t n) {  // n bytes to fill, then commit()
    if (buffer.size() + n > buffer.capacity()) flush();
    const std::size_t at = buffer.size();
    buffer.resize(at + n);
    return buffer.data() + at;
  }
  void commit(char* end) {
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    if (buffer.size() >= kChunk) flush();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  [[noreturn]] static void fail(const std::filesystem::path& path) {
    std::fprintf(stderr, "make_market: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  void flush() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
      fail(name);
    buffer.clear();
  }
  std::FILE* file;
  std::filesystem::path name;
  std::vector<char> buffer;
};

char* two(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

// One stock's random walk of prices, kept in thousandths, continuing from day to day.
struct Walk {
  Random random;
  std::int64_t price;  // thousandths
  std::int64_t tick;   // 10 for prices written with 2 decimals, 1 for 3 decimals
  int decimals;
};

void writeDay(Writer& out, Walk& walk, const std::string& date, std::uint64_t trades) {
  constexpr std::uint64_t kOpen = 9 * 3600 + 30 * 60, kSpan = 6 * 3600 + 30 * 60;
  char previous[64];  // the line before, for exact repeats
  std::size_t previousSize = 0;
  for (std::uint64_t i = 0; i < trades; ++i) {
    if (i > 0 && walk.random.below(1000) == 0) {  // an exact repeat of the line before
      out.text(previous, previousSize);
      continue;
    }
    // One second in the i-th of `trades` equal slices of the session keeps the day in order.
    const std::uint64_t second = kOpen + (i * kSpan + walk.random.below(kSpan)) / trades;
    const int hour = static_cast<int>(second / 3600);
    const int step = static_cast<int>(walk.random.below(5)) - 2;
    walk.price = std::max(walk.tick, walk.price + step * walk.tick);
    const bool block = walk.random.below(2000) == 0;  // a rare block of a million shares or more
    const std::uint64_t volume =
        block ? 1000000 + walk.random.below(4000000) : 1 + walk.random.below(5000);

    char* const start = out.room(64);
    char* p = start;
    std::memcpy(p, date.data(), date.size());
    p += date.size();
    *p++ = ' ';
    p = std::to_chars(p, p + 2, hour > 12 ? hour - 12 : hour).ptr;
    *p++ = ':';
    p = two(p, static_cast<int>(second / 60 % 60));
    *p++ = ':';
    p = two(p, static_cast<int>(second % 60));
    std::memcpy(p, hour < 12 ? " AM," : " PM,", 4);
    p += 4;
    p = std::to_chars(p, p + 12, walk.price / 1000).ptr;
    *p++ = '.';
    const int fraction = static_cast<int>(walk.price % 1000);
    p = two(p, fraction / 10);
    if (walk.decimals == 3) *p++ = static_cast<char>('0' + fraction % 10);
    *p++ = ',';
    p = std::to_chars(p, p + 20, volume).ptr;
    *p++ = '\n';
    previousSize = static_cast<std::size_t>(p - start);
    std::memcpy(previous, start, previousSize);
    out.commit(p);
  }
}

constexpr char kUsage[] =
    "usage: make_market [--stocks S] [--days D] [--trades N] [--files F] [--seed X]\n"
    "                   [--busy-day SIZE] FOLDER\n";

[[noreturn]] void usage() {
  std::fputs(kUsage, stderr);
  std::fputs("Try 'make_market --help'.\n", stderr);
  std::exit(2);
}

[[noreturn]] void help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Writes a made-up market into FOLDER (made if missing): code_index.txt, and for each stock\n"
      "CODE/sales_index.txt and its sales files. The same options always give the same bytes.\n"
      "\n"
      "  --stocks S       S stocks, 1 to 400000, of random codes of 3 or 4 letters (default 10)\n"
      "  --days D         D trading days, weekdays from Monday 2/1/2017 on (default 5)\n"
      "  --trades N       N trades per stock per day, 9:30:00 AM to 3:59:59 PM in time order,\n"
      "                   about one in a thousand an exact repeat of the line before (default "
      "1000)\n"
      "  --files F        each stock's days split in order over F sales files, 1 up (default 1)\n"
      "  --seed X         the seed of the random prices, volumes and codes (default 1)\n"
      "  --busy-day SIZE  SIZE more trades of the first stock on the weekday after the last day,\n"
      "                   in a sales file of its own listed last (default 0: none)\n"
      "  --help           this text\n"
      "\n"
      "The files take about 34 bytes a trade, of S x D x N trades.\n",
      stdout);
  std::exit(0);
}

std::uint64_t number(const char* text) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, error] = std::from_chars(text, end, value);
  if (error != std::errc() || ptr != end || ptr == text) usage();
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t stocks = 10, days = 5, trades = 1000, files = 1, seed = 1, busy = 0;
  std::uint64_t* const values[] = {&stocks, &days, &trades, &files, &seed, &busy};
  const option options[] = {
      {"stocks", required_argument, nullptr, 0}, {"days", required_argument, nullptr, 1},
      {"trades", required_argument, nullptr, 2}, {"files", required_argument, nullptr, 3},
      {"seed", required_argument, nullptr, 4},   {"busy-day", required_argument, nullptr, 5},
      {"help", no_argument, nullptr, 6},         {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
    if (c == 6) help();
    if (c < 0 || c > 5) usage();
    *values[c] = number(optarg);
  }
  if (optind + 1 != argc || files == 0 || stocks == 0 || stocks > 400000) usage();
  const std::filesystem::path root = argv[optind];

  std::vector<std::string> dates;
  Date date{2, 1, 2017};
  int weekday = 0;
  for (std::uint64_t d = 0; d <= days; ++d, date = nextWeekday(date, weekday))
    dates.push_back(dateText(date));  // the last one is the busy day's

  Random codeRandom{seed};
  std::set<std::string> used;
  std::vector<std::string> codes;
  while (codes.size() < stocks) {
    std::string code(3 + codeRandom.below(2), ' ');
    for (char& letter : code) letter = static_cast<char>('A' + codeRandom.below(26));
    if (used.insert(code).second) codes.push_back(code);
  }

  std::error_code error;
  std::filesystem::create_directories(root, error);
  {
    Writer index(root / "code_index.txt");
    for (const std::string& code : codes) index.text(code + "\n");
  }
  for (std::uint64_t s = 0; s < stocks; ++s) {
    const std::string& code = codes[s];
    const std::filesystem::path folder = root / code;
    std::filesystem::create_directories(folder, error);
    Walk walk{Random{seed ^ (0xA0761D6478BD642Full * (s + 1))}, 0, 10, 2};
    walk.price = 1000 + walk.random.below(199000);
    if (walk.price < 10000) walk.tick = 1, walk.decimals = 3;
    const std::string header = "Date,Price,Volume\n" + code + " trades, one a line\n";

    Writer index(folder / "sales_index.txt");
    for (std::uint64_t f = 0; f < files; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "sales_%02" PRIu64 ".csv", f + 1);
      index.text(std::string(name) + "\n");
      Writer sales(folder / name);
      sales.text(header);
      for (std::uint64_t d = f * days / files; d < (f + 1) * days / files; ++d)
        writeDay(sales, walk, dates[d], trades);
    }
    if (s == 0 && busy > 0) {
      index.text("sales_busy.csv\n");
      Writer sales(folder / "sales_busy.csv");
      sales.text(header);
      writeDay(sales, walk, dates[days], busy);
    }
  }
  std::fprintf(stderr, "make_market: %" PRIu64 " stocks x %" PRIu64 " days x %" PRIu64 " trades",
               stocks, days, trades);
  if (busy > 0)
    std::fprintf(stderr, ", busy day %s of %s with %" PRIu64 " trades", dates[days].c_str(),
                 codes[0].c_str(), busy);
  std::fprintf(stderr, " in %s\n", root.c_str());
  return 0;
}

#pragma once

// A market folder of a test's own: a fresh temporary folder named after the running test (and
// the process, so parallel runs never meet), removed with everything in it when the folder goes.
// The files of the market's formats are put in it by name; `putStock` writes a code's sales
// index and one sales file at once. Not copyable; each test makes its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class MarketFolder {
 public:
  MarketFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised names hold slashes
    folder = std::filesystem::temp_directory_path() /
             ("market-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~MarketFolder() { std::filesystem::remove_all(folder); }
  MarketFolder(const MarketFolder&) = delete;
  MarketFolder& operator=(const MarketFolder&) = delete;

  const std::filesystem::path& path() const { return folder; }

  // Writes `text` as the file `name` under the folder, making the folders on its way.
  void put(const std::filesystem::path& name, const std::string& text) const {
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  // Writes `code`'s sales index naming one file, `file`, and that file: two header lines and then
  // `lines`, each ended by a line feed. The code index is the caller's.
  void putStock(const std::string& code, const std::vector<std::string>& lines,
                const std::string& file = "sales.csv") const {
    std::string text = "Date,Price,Volume\nheader\n";
    for (const std::string& line : lines) text += line + "\n";
    put(std::filesystem::path(code) / file, text);
    put(std::filesystem::path(code) / "sales_index.txt", file + "\n");
  }

 private:
  std::filesystem::path folder;
};

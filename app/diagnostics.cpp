#include "app/diagnostics.h"

#include <iostream>
#include <string>

namespace {

// A progress line is on screen: the next message goes over it rather than after it.
bool progressShown = false;

// Where the lines go instead of standard error, while a DivertedErrors lives.
std::function<void(ErrorSubject, std::string_view)> diverted;

}  // namespace

DivertedErrors::DivertedErrors(std::function<void(ErrorSubject, std::string_view)> divert) {
  diverted = std::move(divert);
}

DivertedErrors::~DivertedErrors() { diverted = nullptr; }

void printError(std::string_view message) { printErrorAbout({}, message); }

void printErrorAbout(ErrorSubject subject, std::string_view message) {
  if (diverted) return diverted(subject, message);
  std::string line = progressShown ? "\r\033[K" : "";
  progressShown = false;
  line += "stockmarket: ";
  line += message;
  line += '\n';
  std::cerr << line << std::flush;
}

void printUsageError(std::string_view message) {
  printError(message);
  std::cerr << "Try 'stockmarket --help'.\n" << std::flush;
}

void printProgress(std::string_view message) {
  std::string line = "\rstockmarket: ";
  line += message;
  progressShown = true;
  std::cerr << line << std::flush;
}

void clearProgress() {
  progressShown = false;
  std::cerr << "\r\033[K" << std::flush;
}

#include "app/diagnostics.h"

#include <iostream>
#include <string>

void printError(std::string_view message) {
  std::string line = "stockmarket: ";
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
  std::cerr << line << std::flush;
}

void clearProgress() { std::cerr << "\r\033[K" << std::flush; }

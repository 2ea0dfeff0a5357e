#pragma once

// The words that tell a user why a file of the market could not be read, as --check and the
// diagnostics write them: "missing", "a folder", "unreadable (Permission denied)". O(1).

#include <string>

#include "market/load_report.h"

// The reason of `problem` in words, with the system's text for its error where it has one.
std::string fileProblemText(const LoadReport::FileProblem& problem);

/*
 * Turns a file's problem into a short phrase, with the system's message for its error number where
 * reading failed.
 */
#include "format/file_problem_text.h"

#include <cstring>

std::string fileProblemText(const LoadReport::FileProblem& problem) {
  using Kind = LoadReport::FileProblem::Kind;
  switch (problem.kind) {
    case Kind::missing:
      return "missing";
    case Kind::folder:
      return "a folder";
    case Kind::notAFile:
      return "not a regular file";
    case Kind::unreadable:
      return std::string("unreadable (") + std::strerror(problem.error) + ")";
    case Kind::readError:
      // Leaves the switch for the last return, which any other value reaches too.
      break;
  }
  return std::string("read error (") + std::strerror(problem.error) + ")";
}

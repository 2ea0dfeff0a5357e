#pragma once

// Writes an answer that goes to a file of its own (a price change report, a chart) into the output
// folder, or to the console when the folder is "-". The file is replaced all at once (see
// ReplacingFile), so it is either the whole answer or the earlier file as it was. Afterwards the
// console says "Output written to <name>" or "Error: Could not write <name>.", unless the answer
// went to the console itself; a one-shot adds "stockmarket: cannot write <path>: <reason>" on
// standard error. O(size of the answer), in pieces of about a megabyte.

#include <functional>
#include <string>

#include "app/console.h"
#include "format/output.h"

// How to tell the user where a file answer went: on the console, as the menu does; on the
// console with why a file could not be written on standard error, as the text one-shots do; or
// all on standard error, when standard output carries only data.
enum class FileNotice { onConsole, onConsoleWithReason, onStandardError };

// Writes what `write` puts out under `name` in `folder` ("." for the current folder, "-" for the
// console); true iff all of it was written.
bool writeAnswerFile(Console& console, const std::string& folder, const std::string& name,
                     FileNotice notice, const std::function<void(Output&)>& write);

// An Output whose pieces go to the console; the console remembers a failed write.
Output consoleOutput(Console& console);

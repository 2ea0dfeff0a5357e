#pragma once

// Every message of the program that is not part of an answer goes through here: to standard
// error, each line led by "stockmarket: ", so standard output carries only what the dialogue and
// the answers define and a script can tell the two apart. O(length of the message).

#include <string_view>

// "stockmarket: <message>", over a progress line when one is shown.
void printError(std::string_view message);

// "stockmarket: <message>" and the line that points to --help, for a wrong command line.
void printUsageError(std::string_view message);

// "\rstockmarket: <message>" without a line end, over the last one: a progress line at a
// terminal.
void printProgress(std::string_view message);

// Erases the progress line, so the screen holds only the dialogue.
void clearProgress();

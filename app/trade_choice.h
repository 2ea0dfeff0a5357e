#pragma once

// The options that choose what the answers of a run read: --between and --min-volume the trades,
// --codes the stocks the whole-market answers go through. Reading their values and checking them
// against the answers asked for; nothing is opened here. O(length of the values) but the check,
// which is O(answers).

#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "model/trade_filter.h"

// Read the values of --codes, --between and --min-volume into `line`, as the command line's table
// of settings reads its values (`name` is the option as written); the error text when a value is
// wrong: an empty file name, a window that is no FROM..TO of clock times or whose FROM is not
// before its TO, a share count that is no number from 0 up.
std::optional<std::string> readCodesFile(const char* value, const std::string& name,
                                         CommandLine& line);
std::optional<std::string> readClockWindow(const char* value, const std::string& name,
                                           CommandLine& line);
std::optional<std::string> readMinVolume(const char* value, const std::string& name,
                                         CommandLine& line);

// Why the choices of `line` do not fit its answers; nothing when they do. The menu reads every
// trade (a filter without an answer is wrong), --check tells about the files whole (no filter
// goes with it), and --codes needs an answer that goes through the whole market.
std::optional<std::string> tradeChoiceProblem(const CommandLine& line);

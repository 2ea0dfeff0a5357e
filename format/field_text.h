#pragma once

// The texts of the fields that every writer for programs shares, written straight into an
// Output's buffer: an integer in decimal, a date in ISO 8601 and a time on the 24-hour clock
// (model/ says how values that are no real date or time are written), each optionally between
// quotes, as JSON wants them. O(1) each.

#include <cstdint>

#include "format/output.h"
#include "model/date.h"
#include "model/time_of_day.h"

void writeIntegerField(Output& out, std::int64_t value);
void writeDateField(Output& out, const Date& value, bool quoted = false);
void writeTimeField(Output& out, const Time& value, bool quoted = false);

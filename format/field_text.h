#pragma once

// The texts of the fields that every writer for programs shares, written straight into an
// Output's buffer: an integer in decimal, a date in ISO 8601 and a time on the 24-hour clock
// (model/ says how values that are no real date or time are written), each optionally between
// quotes, as JSON wants them; and a date and a time joined by "T" (2017-03-06T09:30:00), each
// half written as its own field writes it, so a time no clock shows reads as the time column
// shows it (2017-03-06T9:75:0 AM). O(1) each.

#include <cstdint>

#include "format/output.h"
#include "model/date.h"
#include "model/time_of_day.h"

void writeIntegerField(Output& out, std::int64_t value);
void writeDateField(Output& out, const Date& value, bool quoted = false);
void writeTimeField(Output& out, const Time& value, bool quoted = false);

// The longest date and time joined.
constexpr int kMaxDateTimeLength = Date::kMaxTextLength + 1 + Time::kMaxTextLength;
// Writes `date` "T" `time` at `out`, which has room for kMaxDateTimeLength bytes; returns the end.
char* writeDateTimeTo(char* out, const Date& date, const Time& time);

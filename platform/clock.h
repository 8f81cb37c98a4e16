#pragma once
// Time: a monotonic millisecond count for waits and time-outs, and dates for log lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Milliseconds on a monotonic 64-bit clock: never wraps, never jumps with the wall clock.
std::int64_t MonotonicMs();

// Seconds since 1970-01-01 00:00:00 counted on the local clock: the local date and time
// written as if it were UTC, so FormatDate shows it without any time-zone conversion.
std::int64_t LocalDateNow();

// The mask with %yyyy (year), %yy (two-digit year), %mm (month), %dd (day), %hh (hours 00-23),
// %ii (minutes) and %ss (seconds) replaced from `date` (seconds since 1970 as above); every
// other character is copied. An elapsed time under a day formats as a time of day.
std::string FormatDate(std::string_view mask, std::int64_t date);

} // namespace platform

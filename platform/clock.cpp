/*
 * Supplies a steady-clock millisecond count, the local wall time as seconds shifted by the UTC
 * offset, and FormatDate. FormatDate splits such seconds into a calendar date and a time of day,
 * then replaces each % token of a mask with a zero-padded number.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

// Pads with leading zeros to at least digits and keeps longer numbers whole: 5 with 2 digits gives
// "05", and 12345 with 4 gives "12345".
void AppendNumber(std::string& out, long long value, int digits)
{
    std::string n = std::to_string(value);
    if (n.size() < static_cast<std::size_t>(digits))
        out.append(static_cast<std::size_t>(digits) - n.size(), '0');
    out += n;
}

} // namespace

std::int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t LocalDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_gmtoff is the offset east of UTC in seconds, so adding it makes UTC-based formatting show
    // local time; at UTC+2 it adds 7200.
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

std::string FormatDate(std::string_view mask, std::int64_t date)
{
    using namespace std::chrono;
    const sys_seconds t{seconds{date}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{t - day};
    const struct {
        std::string_view token;
        long long value;
        int digits;
    } fields[] = {
        {"%yyyy", static_cast<int>(ymd.year()), 4},
        {"%yy", static_cast<int>(ymd.year()) % 100, 2},
        {"%mm", static_cast<unsigned>(ymd.month()), 2},
        {"%dd", static_cast<unsigned>(ymd.day()), 2},
        {"%hh", time.hours().count(), 2},
        {"%ii", time.minutes().count(), 2},
        {"%ss", time.seconds().count(), 2},
    };
    std::string out;
    out.reserve(mask.size());
    for (std::size_t i = 0; i < mask.size();) {
        bool replaced = false;
        if (mask[i] == '%') {
            // Fields are tried in order, and %yyyy comes before %yy, so "%yyyy" is never read as
            // "%yy" followed by "yy".
            for (const auto& f : fields) {
                if (mask.substr(i, f.token.size()) == f.token) {
                    AppendNumber(out, f.value, f.digits);
                    i += f.token.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += mask[i++];
    }
    return out;
}

} // namespace platform

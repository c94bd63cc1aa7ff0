/*
 * Does calendar arithmetic on a count of seconds from 1970 and converts scalars between the
 * storage types of Value. Text is read by the two date parsers, checked, and turned into seconds
 * through a day count; the formatters go the other way through parts(). On Value, tryInt and
 * tryDouble return nothing when there is no number to give, and asInt and asDouble turn that into
 * a thrown Error. Integers read from text pass through tryDouble first, so both share one set of
 * parsing rules.
 */
#include "database/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "database/error.h"

namespace db {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, where plain division would give 0 and
    // leave a negative year of the era for the unsigned cast.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5 is the number of days before a month counted from March as 0. January
    // is month 10, so 1532 / 5 = 306 days come before it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the day count from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil, with the same March-based years and eras.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999 gives year 399; without the last term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year.
    y = static_cast<int>(yy + (m <= 2));
}

bool validDate(int y, int m, int d) {
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table.
    if (m < 1 || m > 12 || d < 1) return false;
    int max = len[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

// Accepts digits only, no sign or space, and leaves out untouched on failure. Callers ask for at
// most four digits, so v cannot overflow.
bool readInt(std::string_view s, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

constexpr std::int64_t kDayNumberEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01

} // namespace

// Checks no ranges: an hour of 24 runs into the next day. The parsers validate before calling it.
DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    return DateTime{daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                    hour * 3600 + minute * 60 + second};
}

std::optional<DateTime> DateTime::parseIso(std::string_view s) {
    int y, m, d, hh = 0, mi = 0, ss = 0;
    // The length test comes first because the separators are indexed directly.
    if (s.size() < 10 || !readInt(s, 0, 4, y) || s[4] != '-' || !readInt(s, 5, 2, m) || s[7] != '-' ||
        !readInt(s, 8, 2, d))
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !readInt(s, 11, 2, hh) || s.size() < 16 || s[13] != ':' ||
            !readInt(s, 14, 2, mi))
            return std::nullopt;
        // Seconds may be missing: "2024-05-01 08:30" is read as 08:30:00. A zone letter directly
        // after the seconds is refused.
        if (s.size() > 16) {
            if (s[16] != ':' || !readInt(s, 17, 2, ss)) return std::nullopt;
            // fractions of a second are dropped
            if (s.size() > 19 && s[19] != '.') return std::nullopt;
        }
    }
    if (!validDate(y, m, d) || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    return fromParts(y, m, d, hh, mi, ss);
}

std::optional<DateTime> DateTime::parseBrazilian(std::string_view s) {
    int y, m, d, hh = 0, mi = 0, ss = 0;
    if (s.size() < 10 || !readInt(s, 0, 2, d) || s[2] != '/' || !readInt(s, 3, 2, m) || s[5] != '/' ||
        !readInt(s, 6, 4, y))
        return std::nullopt;
    if (s.size() > 10) {
        if (s[10] != ' ' || s.size() < 16 || !readInt(s, 11, 2, hh) || s[13] != ':' || !readInt(s, 14, 2, mi))
            return std::nullopt;
        // Stricter than the ISO form: the text must end at the minutes or at the seconds, with no
        // fraction.
        if (s.size() > 16 && (s.size() != 19 || s[16] != ':' || !readInt(s, 17, 2, ss))) return std::nullopt;
    }
    if (!validDate(y, m, d) || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    return fromParts(y, m, d, hh, mi, ss);
}

DateTime::Parts DateTime::parts() const {
    // Rounds towards the earlier day. For -1 second this gives day -1 and a rest of 86399, which
    // is 1969-12-31 23:59:59; plain division would give day 0 and a negative time.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t rest = seconds - days * 86400;
    Parts p{};
    civilFromDays(days, p.year, p.month, p.day);
    p.hour = static_cast<int>(rest / 3600);
    p.minute = static_cast<int>(rest % 3600 / 60);
    p.second = static_cast<int>(rest % 60);
    return p;
}

std::string DateTime::toIso() const {
    auto p = parts();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

// Relies on the year taking four characters.
std::string DateTime::toIsoDate() const { return toIso().substr(0, 10); }

std::string DateTime::toBrazilianDate() const {
    auto p = parts();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
    return buf;
}

std::string DateTime::toBrazilianDateTime() const {
    auto p = parts();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                  p.second);
    return buf;
}

// The fraction is the time of day: noon on 1970-01-01 gives 25569.5.
double DateTime::dayNumber() const { return static_cast<double>(seconds) / 86400.0 + kDayNumberEpochOffset; }

DateTime DateTime::startOfDay() const {
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return DateTime{days * 86400};
}

std::string formatPlainNumber(double v) {
    if (std::isnan(v) || std::isinf(v)) return "0";
    // Below this limit a double holds whole numbers exactly and the cast to long long fits, so
    // 1500.0 gives "1500".
    if (v == std::floor(v) && std::fabs(v) < 9e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the loop above, so zeros before it survive: 2.5 goes from "2.5000000000" to
    // "2.5", and a value that rounds to "0.0000000000" ends as "0".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

namespace {

// A number truncated to a whole number; nothing when the whole number does
// not fit (a stored 1e300, inf, NaN), where a cast would be undefined.
std::optional<std::int64_t> truncated(double d) {
    // The upper bound is exclusive because 2^63 itself does not fit. The test is negated so that
    // NaN, which fails both comparisons, is refused.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

} // namespace

std::optional<std::int64_t> Value::tryInt() const {
    if (auto i = std::get_if<std::int64_t>(&v_)) return *i;
    if (auto d = std::get_if<double>(&v_)) return truncated(*d);
    // Text may carry a fraction, which is cut: "12.9" gives 12.
    if (std::holds_alternative<std::string>(v_)) {
        auto d = tryDouble();
        if (!d) return std::nullopt;
        return truncated(*d);
    }
    if (isNull()) return 0;
    return std::nullopt;
}

std::optional<double> Value::tryDouble() const {
    if (auto i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v_)) return *d;
    if (auto s = std::get_if<std::string>(&v_)) {
        const std::string_view t = common::trimView(*s);
        // Blank text is not a number, while null below reads as 0.
        if (t.empty()) return std::nullopt;
        double out = 0;
        auto first = t.data();
        // from_chars does not accept a leading plus sign.
        if (*first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), out);
        // The whole text must be used up, so "12abc" and "12,5" are refused, as is a value out of
        // double's range.
        if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
        return out;
    }
    if (isNull()) return 0.0;
    return std::nullopt;
}

std::int64_t Value::asInt() const {
    auto v = tryInt();
    if (!v) throw Error("'" + asString() + "' is not a valid integer value");
    return *v;
}

double Value::asDouble() const {
    auto v = tryDouble();
    if (!v) throw Error("'" + asString() + "' is not a valid floating point value");
    return *v;
}

std::string Value::asString() const {
    // The last branch takes Blob; a new alternative in Storage needs its own branch unless it has
    // a bytes member too.
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Null>) return {};
            else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(x);
            else if constexpr (std::is_same_v<T, double>) return formatPlainNumber(x);
            else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, DateTime>) return x.toIso();
            else return x.bytes;
        },
        v_);
}

DateTime Value::asDateTime() const {
    if (auto d = std::get_if<DateTime>(&v_)) return *d;
    if (isNull()) return DateTime{};
    if (auto s = std::get_if<std::string>(&v_)) {
        // No text fits both forms: the third character must be a digit in one and a slash in the
        // other.
        if (auto d = DateTime::parseIso(*s)) return *d;
        if (auto d = DateTime::parseBrazilian(*s)) return *d;
    }
    throw Error("'" + asString() + "' is not a valid date and time");
}

const Blob& Value::asBlob() const {
    // Static, so the reference returned for null stays valid after the call.
    static const Blob empty;
    if (auto b = std::get_if<Blob>(&v_)) return *b;
    if (isNull()) return empty;
    throw Error("value is not a large object");
}

} // namespace db

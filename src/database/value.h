#pragma once
// Typed values that travel between the code and the ERP database: the
// engine-neutral form of a bound parameter or of a field read back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace db {

// A wall-clock date and time with one-second precision and no time zone, as
// the ERP's DATE columns hold it. Seconds count from 1970-01-01 00:00:00.
struct DateTime {
    std::int64_t seconds = 0;

    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DDTHH:MM:SS".
    static std::optional<DateTime> parseIso(std::string_view text);
    // "dd/mm/yyyy" with an optional " HH:MM[:SS]".
    static std::optional<DateTime> parseBrazilian(std::string_view text);

    struct Parts { int year, month, day, hour, minute, second; };
    Parts parts() const;
    std::string toIso() const;          // "YYYY-MM-DD HH:MM:SS", the stored form
    std::string toIsoDate() const;      // "YYYY-MM-DD"
    std::string toBrazilianDate() const; // "dd/mm/yyyy"
    std::string toBrazilianDateTime() const; // "dd/mm/yyyy hh:mm:ss"
    double dayNumber() const;
    DateTime startOfDay() const;
    DateTime addSeconds(std::int64_t s) const { return DateTime{seconds + s}; }
    DateTime addDays(std::int64_t d) const { return DateTime{seconds + d * 86400}; }

    auto operator<=>(const DateTime&) const = default;
};

struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

struct Null {
    bool operator==(const Null&) const = default;
};

// One scalar. Conversions follow what the ERP's database components do: a
// number read as text gives its plain decimal form, a text read as a number
// is parsed, null reads as 0 / "" / epoch.
class Value {
public:
    using Storage = std::variant<Null, std::int64_t, double, std::string, DateTime, Blob>;

    Value() = default;
    Value(Null) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(DateTime v) : v_(v) {}
    Value(Blob v) : v_(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<Null>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<DateTime>(v_); }
    bool isBlob() const { return std::holds_alternative<Blob>(v_); }

    std::int64_t asInt() const;       // truncates numbers, parses text; throws db::Error when text is not a number
    double asDouble() const;
    std::string asString() const;     // numbers in plain form with '.', dates ISO
    DateTime asDateTime() const;      // parses ISO text; throws db::Error otherwise
    const Blob& asBlob() const;
    std::optional<std::int64_t> tryInt() const;
    std::optional<double> tryDouble() const;

    const Storage& storage() const { return v_; }
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

// Plain decimal text of a double without exponent and without trailing zeros.
std::string formatPlainNumber(double v);

} // namespace db

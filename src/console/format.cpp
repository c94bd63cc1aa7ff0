/*
 * Turns numbers, dates and database values into the Brazilian text the user reads. cell picks the
 * route by the value's kind: masked numbers go to number, unmasked non-integers to plainNumber,
 * dates to dateTime. number rounds once, to a scaled integer, and only then cuts the digits into
 * integer and decimal parts.
 */
#include "console/format.h"

#include <cmath>
#include <cstdio>

namespace console::format {
namespace {

struct Mask {
    int decimals = 0;
    bool thousands = false;
};

Mask parseMask(std::string_view mask) {
    Mask m;
    auto dot = mask.find('.');
    if (dot != std::string_view::npos) {
        for (auto i = dot + 1; i < mask.size() && (mask[i] == '0' || mask[i] == '#'); ++i) ++m.decimals;
    }
    // Without a '.', dot is npos and substr takes the whole mask, so "##,##0" still asks for
    // thousands.
    m.thousands = mask.substr(0, dot).find(',') != std::string_view::npos;
    return m;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A stop goes in wherever a multiple of three digits remains: "1234567" gets one at i = 1
        // and i = 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0) out += '.';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

} // namespace

std::string number(double value, std::string_view mask) {
    Mask m = parseMask(mask);
    double scale = std::pow(10.0, m.decimals);
    // Round half away from zero on the decimal value the user reads; the small
    // nudge keeps 2.675 (stored as 2.67499…) from rounding down.
    double scaled = std::round(std::fabs(value) * scale * (1 + 1e-12));
    // Tested after rounding, so -0.001 at two decimals reads "0,00" and not "-0,00".
    bool negative = value < 0 && scaled != 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
    // Leaves at least one digit for the integer part: 0.05 at two decimals scales to "5", is
    // padded to "005" and reads "0,05".
    if (static_cast<int>(digits.size()) <= m.decimals)
        digits.insert(0, static_cast<std::size_t>(m.decimals + 1 - static_cast<int>(digits.size())), '0');
    std::string intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(m.decimals));
    std::string fracPart = digits.substr(digits.size() - static_cast<std::size_t>(m.decimals));
    std::string out = negative ? "-" : "";
    out += m.thousands ? groupThousands(intPart) : intPart;
    if (m.decimals > 0) out += "," + fracPart;
    return out;
}

std::string plainNumber(double value) {
    std::string s = db::formatPlainNumber(value);
    for (auto& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string dateTime(const db::DateTime& value) {
    if (value.startOfDay() == value) return value.toBrazilianDate();
    return value.toBrazilianDateTime();
}

std::string cell(const db::Value& value, std::string_view mask) {
    if (value.isNull()) return {};
    if (value.isDate()) return dateTime(value.asDateTime());
    if (value.isNumber()) {
        if (!mask.empty()) return number(value.asDouble(), mask);
        if (value.isInt()) return std::to_string(value.asInt());
        return plainNumber(value.asDouble());
    }
    if (value.isText()) {
        const auto& s = std::get<std::string>(value.storage());
        // The length test comes first because it makes s[4] and s[7] valid to read. Text of this
        // shape that does not parse falls through to the mask, then to the text itself.
        if (s.size() >= 10 && s.size() <= 19 && s[4] == '-' && s[7] == '-') {
            if (auto d = db::DateTime::parseIso(s)) return dateTime(*d);
        }
        if (!mask.empty()) {
            if (auto d = value.tryDouble()) return number(*d, mask);
        }
        return s;
    }
    return value.asString();
}

} // namespace console::format

/*
 * Turns text fields of returned files into numbers and builds the messages for those that do not
 * convert. The converters share one pattern: parse with from_chars, require that the whole field
 * was consumed, and otherwise throw ConversionError with a text from conversionMessage. That text
 * passes through escapeControls, so the raw field can be quoted.
 */
#include "returns/file_errors.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/windows1252.h"

namespace returns {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]digits[.digits] or [+-].digits, then optionally e[+-]digits.
bool decimalShape(std::string_view s) {
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" fail; "1e" fails for its missing exponent digits.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

} // namespace

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, compare below 0x20 and
        // be escaped; the cast keeps accented letters intact.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string conversionMessage(std::string_view value, std::string_view what, std::string_view fieldName,
                              std::size_t lineNumber) {
    constexpr std::size_t kShown = 40;
    // The cut comes before the conversion: Windows-1252 has one byte per character, so forty bytes
    // cannot split a letter as a cut in UTF-8 could.
    std::string shown = escapeControls(common::windows1252ToUtf8(value.substr(0, kShown)));
    if (value.size() > kShown) shown += "...";
    return "\"" + shown + "\" " + std::string(what) + " (" + std::string(fieldName) + ", linha " +
           std::to_string(lineNumber) + ").";
}

double toDecimal(std::string_view s, std::string_view fieldName, std::size_t lineNumber) {
    // The shape is checked first because from_chars also accepts "inf" and "nan". It does not
    // accept a leading "+", hence the prefix removal; "1e999" has a valid shape but is out of
    // range and is refused.
    if (decimalShape(s)) {
        std::string_view digits = s;
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec == std::errc() && end == digits.data() + digits.size() && std::isfinite(v)) return v;
    }
    throw ConversionError(conversionMessage(s, "não é um número válido", fieldName, lineNumber));
}

double toWholeNumber(std::string_view s, std::string_view fieldName, std::size_t lineNumber) {
    constexpr std::uint64_t kLargestExact = (std::uint64_t{1} << 53) - 1;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    const bool digitsOnly = !s.empty() && isDigit(s.front()) && ec == std::errc() && end == s.data() + s.size();
    if (digitsOnly && v <= kLargestExact) return static_cast<double>(v);
    // From here on it is only a matter of which message fits: "abc" is no number, "-5" is
    // negative, "1.5" is not whole. An empty field fails the shape test, so front() below has a
    // character to read.
    if (!decimalShape(s)) throw ConversionError(conversionMessage(s, "não é um número válido", fieldName, lineNumber));
    if (s.front() == '-')
        throw ConversionError(conversionMessage(s, "não é um número válido: valor negativo", fieldName, lineNumber));
    throw ConversionError(conversionMessage(s, "não é um número inteiro válido", fieldName, lineNumber));
}

double toNonNegativeDecimal(std::string_view s, std::string_view fieldName, std::size_t lineNumber) {
    const double v = toDecimal(s, fieldName, lineNumber);
    if (v < 0)
        throw ConversionError(conversionMessage(s, "não é um número válido: valor negativo", fieldName, lineNumber));
    return v;
}

int toInteger(std::string_view s, std::string_view fieldName, std::size_t lineNumber) {
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // A value too large for int sets ec and gets the same message as letters.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw ConversionError(conversionMessage(s, "não é um número inteiro válido", fieldName, lineNumber));
    return v;
}

} // namespace returns

/*
 * Prepares text and weights for the planner's files. A single UTF-8 decoder drives both the
 * Windows-1252 conversion and the cut by character count, so the two agree on what one character
 * is, and a malformed byte counts as one. The weight mask is independent of them and works on
 * plain numbers.
 */
#include "dispatch/generic/texto.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace dispatch::generic {
namespace {

// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0: unused).
constexpr char32_t kFaixa80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// One code point from text[i]; U+FFFD for a malformed sequence (one byte).
char32_t proximo(std::string_view text, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t b0 = b(i);
    if (b0 < 0x80) { ++i; return b0; }
    int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > text.size()) { ++i; return 0xFFFD; }
    // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. Bytes C3
    // A7 give 3, then (3 << 6) | 0x27 = 0xE7.
    char32_t cp = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Smallest code point allowed per length, which rejects overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static const char32_t minimo[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimo[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return 0xFFFD; }
    i += len;
    return cp;
}

} // namespace

std::string paraWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = proximo(utf8, i);
        // These ranges have the same value in both encodings; the rest must be found in the table
        // or becomes "?". U+2019 sits at index 18, giving byte 0x92.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (kFaixa80[k] != 0 && kFaixa80[k] == cp) byte = static_cast<char>(0x80 + k);
        out += byte;
    }
    return out;
}

std::string mascaraPeso(double value) {
    // Work in millionths so the rounding is that of the decimal value.
    double scaled = std::round(std::fabs(value) * 1e6);
    // Splitting after rounding lets the carry reach the integer part: 0.9999996 scales to 1000000,
    // giving 1 and 0 rather than a fraction of seven digits.
    double inteiro = std::floor(scaled / 1e6);
    double fracao = scaled - inteiro * 1e6;
    char buf[64];
    // The sign is printed apart because the digits come from the absolute value; a negative that
    // rounds to zero gets none.
    std::snprintf(buf, sizeof buf, "%s%09.0f,%06.0f", (value < 0 && scaled != 0) ? "-" : "", inteiro, fracao);
    return buf;
}

std::string primeiros(std::string_view utf8, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < utf8.size() && count < n; ++count) proximo(utf8, i);
    return std::string(utf8.substr(0, i));
}

} // namespace dispatch::generic

/*
 * Walks text one code point at a time, either rebuilding it as UTF-8 under a length limit counted
 * in UTF-16 units or converting it to UTF-16.
 */
#include "common/utf8.h"
#include "spreadsheet/unicode.h"

#include <cstdint>

namespace spreadsheet {
namespace {

using common::appendUtf8;
using common::nextCodePoint;

} // namespace

std::string normalizeUtf8(std::string_view text, std::size_t maxUtf16Units) {
    std::string out;
    out.reserve(text.size());
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = nextCodePoint(text, i);
        std::size_t need = cp >= 0x10000 ? 2 : 1;
        if (units + need > maxUtf16Units) break;
        units += need;
        appendUtf8(out, cp);
    }
    return out;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // U+1F600 less 0x10000 is 0xF600: its top ten bits give 0xD83D and its low ten 0xDE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace spreadsheet

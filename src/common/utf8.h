#pragma once
// UTF-8, the form every text takes inside the program (database values,
// windows, services). One decoder and one encoder for every module, and the
// character counts that the fixed widths of the planner files need: a width
// counts characters, never bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Appends one Unicode code point as UTF-8; shared by every module that turns
// decoded text (character references, UTF-16 cells) back into UTF-8.
inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the code point at text[i] and advances i past it. Anything that is
// not well-formed UTF-8 (bad lead byte, truncated or broken sequence,
// overlong form, surrogate, beyond U+10FFFF) yields U+FFFD and advances one
// byte, so a stray Latin-1 byte costs one character and never the next one.
inline char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return kReplacementChar; }
    if (i + len > text.size()) { ++i; return kReplacementChar; }
    for (std::size_t k = 1; k < len; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) { ++i; return kReplacementChar; }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return kReplacementChar; }
    i += len;
    return cp;
}

inline std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out.push_back(nextCodePoint(utf8, i));
    return out;
}

inline std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

// Whether the bytes are well-formed UTF-8 (the decoder above never had to
// stand in U+FFFD for a broken sequence).
inline bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t at = i;
        nextCodePoint(bytes, i);
        if (i == at + 1 && static_cast<unsigned char>(bytes[at]) >= 0x80) return false;
    }
    return true;
}

// Characters of a UTF-8 text (every byte that does not continue a sequence).
inline std::size_t charCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` characters of a UTF-8 text; the whole text when shorter.
inline std::string firstChars(std::string_view utf8, std::size_t count) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (n == count) return std::string(utf8.substr(0, i));
            ++n;
        }
    }
    return std::string(utf8);
}

} // namespace common

#pragma once
// The text a search compares: lower case and without accents, so what a
// user types ("maringa", "SAO JOAO") finds what the data holds ("Maringá",
// "São João"). Only for comparing: never shown nor written anywhere.
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace common {

// One code point folded for searching: ASCII and Latin-1 letters to their
// lower-case base letter; anything else as it is.
inline char32_t foldForSearch(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    if (c < 0xC0 || c > 0xFF) return c;
    static constexpr char32_t kBase[64] = {
        // C0..CF: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
        U'a', U'a', U'a', U'a', U'a', U'a', 0xE6, U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',
        // D0..DF: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
        0xF0, U'n', U'o', U'o', U'o', U'o', U'o', 0xD7, 0xF8, U'u', U'u', U'u', U'u', U'y', 0xFE, 0xDF,
        // E0..EF
        U'a', U'a', U'a', U'a', U'a', U'a', 0xE6, U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',
        // F0..FF
        0xF0, U'n', U'o', U'o', U'o', U'o', U'o', 0xF7, 0xF8, U'u', U'u', U'u', U'u', U'y', 0xFE, U'y'};
    return kBase[c - 0xC0];
}

inline std::string searchKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) appendUtf8(out, foldForSearch(nextCodePoint(utf8, i)));
    return out;
}

} // namespace common

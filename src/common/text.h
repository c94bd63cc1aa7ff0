#pragma once
// Small text helpers for values read from the database, from files and from
// services: blanks trimmed the way the workstation's Trim does, ASCII case
// folding for names that are matched without regard to case, and the
// replace and padding routines of the fixed-width files. Texts are UTF-8;
// widths count characters.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace common {

// Blank is every byte up to the space, control characters included (the
// workstation's Trim); multi-byte UTF-8 characters are never blank.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view trimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

inline std::string trim(std::string_view s) { return std::string(trimView(s)); }

// Upper case for ASCII letters only: accented letters stay as they are.
inline std::string upperAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return out;
}

// Names (columns, parameters, settings) compared with ASCII case ignored.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
    }
    return true;
}

// The digits of a text, in order (postcodes, the database's SO_NUMERO).
inline std::string somenteDigitos(std::string_view texto) {
    std::string out;
    for (char c : texto)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// A control character (below the space, or DEL) becomes one blank. Inside a
// field of a planner file a line feed or carriage return would end the
// record early and a tab would shift the fields that follow; one character
// for one keeps the fixed widths.
inline bool isControl(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; }

inline std::string semControles(std::string_view texto) {
    std::string out(texto);
    std::replace_if(out.begin(), out.end(), isControl, ' ');
    return out;
}

// Every non-overlapping occurrence of `procurado`, scanning from the left,
// replaced; case-sensitive; an empty searched text leaves the text unchanged.
inline std::string SubstituiTexto(std::string_view texto, std::string_view procurado, std::string_view substituto) {
    if (procurado.empty()) return std::string(texto);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto hit = texto.find(procurado, pos);
        if (hit == std::string_view::npos) break;
        out.append(texto.substr(pos, hit - pos));
        out.append(substituto);
        pos = hit + procurado.size();
    }
    out.append(texto.substr(pos));
    return out;
}

// The fillers that completarEsquerda and completarDireita add to a text of
// `have` characters: one whole filler at a time while the text is shorter
// than the width.
inline std::string fillersFor(std::size_t have, std::size_t width, std::string_view preenchimento) {
    std::string out;
    const std::size_t step = charCount(preenchimento);
    if (step == 0) return out;
    for (std::size_t n = have; n < width; n += step) out.append(preenchimento);
    return out;
}

// Puts the filler in front (completarEsquerda) or at the end
// (completarDireita) while the text is shorter than the width, then keeps the
// first `largura` characters: a longer text is cut on the right in both.
// An empty filler only cuts; a width of zero or less gives an empty text.
inline std::string completarEsquerda(std::string_view texto, int largura, std::string_view preenchimento = " ") {
    if (largura <= 0) return {};
    const auto width = static_cast<std::size_t>(largura);
    return firstChars(fillersFor(charCount(texto), width, preenchimento).append(texto), width);
}

inline std::string completarDireita(std::string_view texto, int largura, std::string_view preenchimento = " ") {
    if (largura <= 0) return {};
    const auto width = static_cast<std::size_t>(largura);
    return firstChars(std::string(texto).append(fillersFor(charCount(texto), width, preenchimento)), width);
}

} // namespace common

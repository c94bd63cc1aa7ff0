#include "dispatch/text.h"

#include <algorithm>
#include <array>

namespace dispatch {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; 0 marks the five holes of the code page.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeOne(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(c));
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c < 0x20; }

char32_t fold(char32_t c) {
    switch (c) {
    case U'á': case U'à': case U'ã': case U'â': case U'ä': return U'a';
    case U'Á': case U'À': case U'Ã': case U'Â': case U'Ä': return U'A';
    case U'é': case U'è': return U'e';
    case U'É': case U'È': return U'E';
    case U'í': case U'ì': return U'i';
    case U'Í': case U'Ì': return U'I';
    case U'ó': case U'ò': case U'ö': case U'õ': case U'ô': return U'o';
    case U'Ó': case U'Ò': case U'Ö': case U'Õ': case U'Ô': return U'O';
    case U'ú': case U'ù': case U'ü': return U'u';
    case U'Ú': case U'Ù': case U'Ü': return U'U';
    case U'ç': return U'c';
    case U'Ç': return U'C';
    case U'ñ': return U'n';
    case U'Ñ': return U'N';
    default: return c;
    }
}

constexpr std::u32string_view kDeleted = U"<>!@#$%¨&*()_+={}[]?;:,|~^´æÆø£Øƒªº¿®½¼ßµþýÝ\"`";

bool deleted(char32_t c) { return kDeleted.find(c) != std::u32string_view::npos; }

std::u32string pad(std::u32string_view text, std::size_t width, char32_t filler, bool left) {
    std::u32string s(text);
    if (s.size() < width) {
        if (left) s.insert(0, width - s.size(), filler);
        else s.append(width - s.size(), filler);
    }
    s.resize(width);
    return s;
}

} // namespace

std::u32string decodeUtf8(std::string_view in) {
    std::u32string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        auto b = static_cast<unsigned char>(in[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > in.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string toWindows1252(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out.push_back(encodeOne(c));
    return out;
}

std::u32string formatarCampo(std::u32string_view text, Campo kind, std::size_t width) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return kind == Campo::A ? pad(text.substr(b, e - b), width, U' ', false)
                            : pad(text.substr(b, e - b), width, U'0', true);
}

std::string formatarCampo1252(std::string_view utf8, Campo kind, std::size_t width) {
    return toWindows1252(formatarCampo(decodeUtf8(utf8), kind, width));
}

std::u32string removerAcentos(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        char32_t f = fold(c);
        if (!deleted(f)) out.push_back(f);
    }
    return out;
}

std::string removerAcentos(std::string_view utf8) { return encodeUtf8(removerAcentos(decodeUtf8(utf8))); }

std::string completarEsquerda(std::string_view utf8, std::size_t width, char32_t filler) {
    return encodeUtf8(pad(decodeUtf8(utf8), width, filler, true));
}

std::string completarDireita(std::string_view utf8, std::size_t width, char32_t filler) {
    return encodeUtf8(pad(decodeUtf8(utf8), width, filler, false));
}

std::string somenteDigitos(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace dispatch

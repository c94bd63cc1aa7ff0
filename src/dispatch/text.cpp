/*
 * Turns database text into fields of an exact width and strips accents and symbols for the planner
 * files. formatarCampo1252 sends pure ASCII to campoAscii, which works on bytes, and decodes
 * nothing; other text is padded as UTF-8 and converted last. Both paths must give the same field
 * for the same ASCII input. removerAcentos works on code points, so a symbol of several UTF-8
 * bytes is matched and removed whole.
 */
#include "dispatch/text.h"

#include "common/text.h"
#include "common/utf8.h"
#include "common/windows1252.h"

namespace dispatch {
namespace {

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

bool somenteAscii(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// formatarCampo1252 for a text of ASCII bytes, where every character is one
// byte and the code page changes nothing: the same field without decoding.
std::string campoAscii(std::string_view text, Campo kind, std::size_t width) {
    // Blank once the controls are blanks: the workstation's Trim.
    auto blank = [](char c) { return common::isBlank(c) || common::isControl(c); };
    // b and e close in on the text without its outer blanks: " 12" and a tab, as N in width 5,
    // leaves "12" and comes out as "00012".
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    const std::size_t len = e - b;
    std::string out;
    out.reserve(width);
    if (kind == Campo::N && len < width) out.append(width - len, '0');
    // The zeros already in out count towards width, so a short value is copied whole and a long
    // one stops after its first width characters. Control characters inside the value become
    // blanks, which keeps its length.
    for (std::size_t i = b; i < e && out.size() < width; ++i) out.push_back(common::isControl(text[i]) ? ' ' : text[i]);
    if (kind == Campo::A && out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

} // namespace

std::string formatarCampo1252(std::string_view utf8, Campo kind, std::size_t width) {
    const auto largura = static_cast<int>(width);
    if (largura > 0 && somenteAscii(utf8)) return campoAscii(utf8, kind, width);
    const std::string semControles = common::semControles(utf8);
    // Trimming comes after the controls have become blanks, so a trailing tab goes too. text is
    // only a view into semControles, which must outlive it.
    std::string_view text = common::trimView(semControles);
    return common::toWindows1252(kind == Campo::A ? common::completarDireita(text, largura, " ")
                                                  : common::completarEsquerda(text, largura, "0"));
}

std::u32string removerAcentos(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Folding comes first, and deletion tests the folded character. Blanks are kept, so "São &
        // Cia" becomes "Sao  Cia" with two blanks in the middle.
        char32_t f = fold(c);
        if (!deleted(f)) out.push_back(f);
    }
    return out;
}

std::string removerAcentos(std::string_view utf8) {
    return common::encodeUtf8(removerAcentos(common::decodeUtf8(utf8)));
}

} // namespace dispatch

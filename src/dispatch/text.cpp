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

} // namespace

std::string formatarCampo1252(std::string_view utf8, Campo kind, std::size_t width) {
    const auto largura = static_cast<int>(width);
    const std::string semControles = common::semControles(utf8);
    std::string_view text = common::trimView(semControles);
    return common::toWindows1252(kind == Campo::A ? common::completarDireita(text, largura, " ")
                                                  : common::completarEsquerda(text, largura, "0"));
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

std::string removerAcentos(std::string_view utf8) {
    return common::encodeUtf8(removerAcentos(common::decodeUtf8(utf8)));
}

} // namespace dispatch

#include "monitoring/json_fields.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/text.h"
#include "common/utf8.h"
#include "net/answer_limits.h"
#include "net/http_client.h"

namespace monitoring {
namespace {

using Json = nlohmann::ordered_json;

// Walks the parser's events in document order, which is the order the
// search visits pairs in: the first acceptable match is the answer.
class BuscaCampo : public nlohmann::json_sax<Json> {
public:
    explicit BuscaCampo(std::string_view nome) : nome_(common::upperAscii(common::trim(nome))) {}

    bool null() override { return scalar({}); }
    bool boolean(bool v) override { return scalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& s) override { return scalar(s); }
    bool string(string_t& v) override { return scalar(v); }
    bool binary(binary_t&) override { return scalar({}); }

    bool start_object(std::size_t) override {
        enter(false);
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override {
        enter(true);
        return true;
    }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool rootWasObject() const { return rootObject_; }
    const std::optional<std::string>& found() const { return found_; }

private:
    struct Level {
        bool array;
        bool searched;        // pairs of this container may match
        std::size_t elements; // elements seen so far (arrays)
    };

    // Whether a value that starts now, in the current container, is searched.
    bool nextValueSearched() {
        if (levels_.empty()) return true;
        Level& l = levels_.back();
        if (!l.searched) return false;
        if (!l.array) return true;
        return l.elements++ == 0; // only the first element of an array
    }

    void enter(bool array) {
        if (levels_.empty()) rootObject_ = !array;
        bool searched = nextValueSearched();
        // An array's first element is searched only when it is an object.
        if (array && !levels_.empty() && levels_.back().array) searched = false;
        levels_.push_back({array, searched, 0});
    }

    bool leave() {
        levels_.pop_back();
        return true;
    }

    bool scalar(std::optional<std::string> text) {
        if (levels_.empty()) return true; // a bare scalar is not an object
        Level& l = levels_.back();
        if (l.array) {
            ++l.elements; // scalars in arrays have no key and never match
            return true;
        }
        if (!l.searched || found_) return true;
        if (text && !text->empty() && common::upperAscii(common::trim(key_)) == nome_) found_ = std::move(text);
        return true;
    }

    std::string nome_;
    std::string key_;
    std::vector<Level> levels_;
    bool rootObject_ = false;
    std::optional<std::string> found_;
};

bool secretKey(std::string_view key) {
    static const std::array<std::string_view, 4> keys{"UUID", "TOKEN", "ACCESS_TOKEN", "PASSWORD"};
    const std::string k = common::upperAscii(common::trim(key));
    for (auto s : keys)
        if (k == s) return true;
    return false;
}

bool maskJson(Json& j) {
    bool changed = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.value().is_structured() && !it.value().is_null() && secretKey(it.key())) {
                it.value() = kMascara;
                changed = true;
            } else {
                changed = maskJson(it.value()) || changed;
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j)
            changed = maskJson(e) || changed;
    }
    return changed;
}

// "name=value&name=value": the values of secret names are replaced.
std::optional<std::string> maskForm(std::string_view text) {
    if (text.find('=') == std::string_view::npos || text.find_first_of("{}[]\" \r\n") != std::string_view::npos)
        return std::nullopt;
    std::string out;
    bool changed = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view field = text.substr(start, end - start);
        std::size_t eq = field.find('=');
        if (!out.empty() || start > 0) out += '&';
        if (eq != std::string_view::npos && secretKey(field.substr(0, eq))) {
            out += field.substr(0, eq + 1);
            out += kMascara;
            changed = true;
        } else {
            out += field;
        }
        start = end + 1;
    }
    if (!changed) return std::nullopt;
    return out;
}

bool caractereDeCredencial(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' ||
           c == '/' || c == '=';
}

// "scheme://user:PW@host" -> "scheme://user:***@host", and the value after
// "Bearer " or "Basic " (any case) -> "***": what rows written before every
// secret was masked by value may still hold.
std::string mascararCredenciaisNoTexto(std::string_view texto) {
    std::string out(texto);
    for (std::size_t at = out.find("://"); at != std::string::npos; at = out.find("://", at + 3)) {
        const std::size_t inicio = at + 3;
        std::size_t fim = inicio;
        while (fim < out.size() && out[fim] != '/' && out[fim] != '?' && out[fim] != '#' && out[fim] != '@' &&
               out[fim] != '"' && !std::isspace(static_cast<unsigned char>(out[fim])))
            ++fim;
        if (fim >= out.size() || out[fim] != '@') continue;
        const std::size_t doisPontos = out.find(':', inicio);
        if (doisPontos == std::string::npos || doisPontos >= fim) continue;
        out.replace(doisPontos + 1, fim - doisPontos - 1, kMascara);
    }
    const std::string maiusculo = common::upperAscii(out);
    std::string resultado;
    std::size_t copiado = 0;
    for (std::size_t i = 0; i < out.size();) {
        std::size_t palavra = 0;
        // Every text logged goes through here, most with neither word.
        if (maiusculo[i] == 'B') {
            if (maiusculo.compare(i, 7, "BEARER ") == 0)
                palavra = 7;
            else if (maiusculo.compare(i, 6, "BASIC ") == 0)
                palavra = 6;
        }
        const bool inicioDePalavra = i == 0 || !std::isalnum(static_cast<unsigned char>(out[i - 1]));
        if (palavra == 0 || !inicioDePalavra) {
            ++i;
            continue;
        }
        std::size_t inicio = i + palavra;
        while (inicio < out.size() && out[inicio] == ' ') ++inicio;
        std::size_t fim = inicio;
        while (fim < out.size() && caractereDeCredencial(out[fim])) ++fim;
        // A word of prose after "Basic" is no credential; a token is long.
        if (fim - inicio >= 8 && out.compare(inicio, 3, kMascara) != 0) {
            resultado.append(out, copiado, inicio - copiado);
            resultado += kMascara;
            copiado = fim;
        }
        i = fim > i ? fim : i + 1;
    }
    resultado.append(out, copiado, std::string::npos);
    return resultado;
}

// Whether the parser could read the text at all: JSON starts, after an
// optional byte-order mark and blanks, with the first character of a
// value. Most logged texts are prose, refused here without the parser's
// error being built.
bool podeSerJson(std::string_view texto) {
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    const std::size_t inicio = texto.find_first_not_of(" \t\n\r");
    return inicio != std::string_view::npos &&
           std::string_view("{[\"-0123456789tfn").find(texto[inicio]) != std::string_view::npos;
}

} // namespace

std::string paraAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : common::decodeUtf8(utf8))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

bool ehObjetoJson(std::string_view texto) {
    // Nested deeper than any answer of the providers: unreadable.
    if (net::jsonTooDeep(texto)) return false;
    const std::string ascii = paraAscii(texto);
    const std::string t = common::trim(ascii);
    return !t.empty() && t.front() == '{' && Json::accept(t);
}

std::string getCamposJsonString(std::string_view json, std::string_view value) {
    try {
        const std::string ascii = paraAscii(json);
        BuscaCampo busca(value);
        if (!Json::sax_parse(ascii, &busca)) return {};
        if (!busca.rootWasObject() || !busca.found()) return {};
        return *busca.found();
    } catch (...) {
        return {};
    }
}

std::string mascararSegredos(std::string_view texto) {
    std::string out = mascararCredenciaisNoTexto(texto);
    // Too deep to walk: left as text (its addresses and Authorization
    // values are hidden above), never parsed.
    if (net::jsonTooDeep(out)) return out;
    if (podeSerJson(out)) {
        try {
            Json j = Json::parse(out, nullptr, false);
            if (!j.is_discarded()) {
                if (j.is_structured() && maskJson(j)) return j.dump();
                return out;
            }
        } catch (...) {
        }
    }
    if (auto form = maskForm(out)) return *form;
    return out;
}

Segredos::Segredos(std::vector<std::string> segredos)
    : segredos_(std::move(segredos)), formas_(net::secretForms(segredos_)) {}

void Segredos::adicionar(const std::string& segredo) {
    if (segredo.empty()) return;
    for (const auto& s : segredos_)
        if (s == segredo) return;
    segredos_.push_back(segredo);
    formas_ = net::secretForms(segredos_);
}

std::string mascararSegredos(std::string_view texto, const std::vector<std::string>& segredos) {
    return mascararSegredos(texto, Segredos(segredos));
}

std::string mascararSegredos(std::string_view texto, const Segredos& segredos) {
    std::string out = mascararSegredos(net::hideSecretForms(std::string(texto), segredos.formas()));
    if (segredos.vazio()) return out;
    if (auto lido = jsonComoLido(out)) {
        std::string escondido = net::hideSecretForms(*lido, segredos.formas());
        if (escondido != *lido) return escondido;
    }
    return out;
}

std::optional<std::string> jsonComoLido(std::string_view texto) {
    if (net::jsonTooDeep(texto) || !podeSerJson(texto)) return std::nullopt;
    try {
        const Json j = Json::parse(texto, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j.dump();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace monitoring

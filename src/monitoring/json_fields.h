#pragma once
// Reading the providers' answers and keeping secrets out of logged copies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monitoring {

// Every character outside ASCII becomes "?" (the answers are read as ASCII
// bytes before they are parsed).
std::string paraAscii(std::string_view utf8);

// True when the text (read as ASCII) is one JSON object, nested no deeper
// than an answer can be read.
bool ehObjetoJson(std::string_view texto);

// The text of the first scalar pair whose trimmed key equals `value` (case
// ignored), searching objects recursively and arrays in their first element
// only; empty values are passed over. Empty when the text is not a JSON
// object, when nothing matches, or on any error.
std::string getCamposJsonString(std::string_view json, std::string_view value);

// The copy of a request or answer that may be written to the exchange log or
// shown: the values of "uuid", "token", "access_token" and "password" (JSON
// keys, or fields of a form body), the password of an address
// ("http://u:PW@…") and the value after "Bearer " or "Basic " become "***".
// Texts without such values come back unchanged; a text nested too deep to
// be read is never parsed.
std::string mascararSegredos(std::string_view texto);

// Secrets to hide by value (a password, a token, the Basic value) with
// every form a service may echo them in (net::secretForms), worked out
// once as each secret is added: the window masks every line it shows and
// every row it logs with the same ones.
class Segredos {
public:
    Segredos() = default;
    explicit Segredos(std::vector<std::string> segredos);
    // A new secret; an empty one or one already known changes nothing.
    void adicionar(const std::string& segredo);
    bool vazio() const { return segredos_.empty(); }
    const std::vector<std::string>& formas() const { return formas_; }

private:
    std::vector<std::string> segredos_, formas_;
};

// mascararSegredos, and every given secret hidden by value in every form a
// service may echo it, also when a JSON text spells it with escapes
// ("\u0070w…"): whoever reads the copy as JSON would get the secret, so
// such a copy is kept as read, the secret hidden.
std::string mascararSegredos(std::string_view texto, const Segredos& segredos);
std::string mascararSegredos(std::string_view texto, const std::vector<std::string>& segredos);

// The JSON text as the parser reads it (escapes such as "\u0070" decoded,
// no blanks between tokens); nothing for a text that is no JSON or is nested
// too deep to be read.
std::optional<std::string> jsonComoLido(std::string_view texto);

inline constexpr const char* kMascara = "***";

} // namespace monitoring

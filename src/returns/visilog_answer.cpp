/*
 * Turns the text of a Visilog route answer into routes and stops, wholly in memory.
 * parseVisilogRoutes strips the prefix, refuses deep nesting, parses, and passes each array
 * element to readRoute, which calls readStop for each listed order. Zero-based positions travel
 * down with the data so that a message can name the route and order at fault. Text that cannot be
 * parsed and JSON of the wrong shape end in different exception types, and a single bad stop
 * rejects the whole answer.
 */
#include "returns/visilog_answer.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "net/answer_limits.h"
#include "returns/return_import.h"

namespace returns {
namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

// The index counts from 0 and the message from 1, so index 0 reads "a rota 1 da resposta". The
// leading article lets callers put a "d" in front and get "da rota 1".
std::string routeName(std::size_t route) { return "a rota " + std::to_string(route + 1) + " da resposta"; }

std::string stopName(std::size_t route, std::size_t stop) {
    return "o pedido " + std::to_string(stop + 1) + " da rota " + std::to_string(route + 1) + " da resposta";
}

// Being noreturn, it lets the readers use an iterator right after the check that it is valid, with
// no else branch.
[[noreturn]] void malformed(const std::string& message) {
    throw VisilogAnswerMalformed("Resposta do serviço de rotas do Visilog inválida: " + message);
}

// Text of a value the service may send as text or as a number.
bool asText(const Json& v, std::string& out) {
    // Null becomes an empty text, so a null plate passes here and is handled by the importer. A
    // number keeps its JSON spelling: 12 becomes "12". Booleans, lists and objects are refused.
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_null()) out.clear();
    else if (v.is_number()) out = v.dump();
    else return false;
    return true;
}

// Whole numbers within the signed 64-bit range skip double, which would round large order numbers:
// 9007199254740993 would turn into 9007199254740992.
db::Value numberOf(const Json& v) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(
                                                                 std::numeric_limits<long long>::max()))
        return db::Value(static_cast<long long>(v.get<std::uint64_t>()));
    // The library also reports unsigned values as integers. The second test sends an unsigned
    // number above the signed maximum on to the double path instead of converting it here.
    if (v.is_number_integer() && !v.is_number_unsigned()) return db::Value(v.get<long long>());
    // A whole number only when it is one and fits; the range is checked
    // before any conversion (a stop number of 3.33e69 stays a number).
    return numberValue(v.get<double>());
}

// Expects an object, which readStop checks first. The reference returned points into the parsed
// document and lives only as long as it does. A null value counts as not a number.
const Json& numberField(const Json& stop, const char* key, std::size_t route, std::size_t index) {
    const auto it = stop.find(key);
    if (it == stop.end()) malformed(stopName(route, index) + " não tem " + quoted(key) + ".");
    if (!it->is_number())
        malformed("o campo " + quoted(key) + " d" + stopName(route, index) + " não é um número.");
    return *it;
}

VisilogStop readStop(const Json& stop, std::size_t route, std::size_t index) {
    if (!stop.is_object()) malformed(stopName(route, index) + " não é um objeto.");
    VisilogStop s;
    s.pedido = numberOf(numberField(stop, "PED_DOC", route, index));
    s.sequencia = numberField(stop, "PED_ROTA_SEQ", route, index).get<double>();
    s.rota = numberOf(numberField(stop, "PED_ROTA", route, index));
    return s;
}

VisilogRoute readRoute(const Json& route, std::size_t index) {
    if (!route.is_object()) malformed(routeName(index) + " não é um objeto.");
    VisilogRoute r;
    const auto placa = route.find("ROT_PLACA");
    if (placa == route.end()) malformed(routeName(index) + " não tem " + quoted("ROT_PLACA") + ".");
    if (!asText(*placa, r.placa))
        malformed("o campo " + quoted("ROT_PLACA") + " d" + routeName(index) + " não é um texto.");
    if (const auto code = route.find("ROT_CODROTA"); code != route.end()) {
        if (!asText(*code, r.codRota))
            malformed("o campo " + quoted("ROT_CODROTA") + " d" + routeName(index) + " não é um texto.");
    }
    const auto list = route.find("ROT_LISTPED");
    // A route without a list is accepted with no stops; an empty list gives the same result.
    if (list == route.end() || list->is_null()) return r;
    if (!list->is_array())
        malformed("o campo " + quoted("ROT_LISTPED") + " d" + routeName(index) + " não é uma lista de pedidos.");
    r.stops.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) r.stops.push_back(readStop((*list)[i], index, i));
    return r;
}

} // namespace

std::string_view visilogJson(std::string_view answer) {
    // A JSON array begins with a bracket, so a leading T cannot belong to one. The result is a
    // view into the caller's text, and "T" alone gives an empty view.
    if (answer.empty() || answer.front() != 'T') return answer;
    // "T" and one character, however many bytes that character takes.
    std::size_t at = 1;
    if (at < answer.size()) {
        // UTF-8 continuation bytes have the form 10xxxxxx. With a two-byte separator such as C2
        // A7, the position goes from 1 to 2 here and to 3 in the loop.
        ++at;
        while (at < answer.size() && (static_cast<unsigned char>(answer[at]) & 0xC0) == 0x80) ++at;
    }
    return answer.substr(at);
}

std::vector<VisilogRoute> parseVisilogRoutes(std::string_view answer) {
    const std::string_view text = visilogJson(answer);
    // Routes nest three levels; an answer nested far deeper is not read
    // (a parse and a copy of it would run out of stack).
    if (net::jsonTooDeep(text))
        throw VisilogAnswerUnreadable("A resposta do serviço de rotas do Visilog não pôde ser lida: listas aninhadas "
                                      "em mais de " + std::to_string(net::kMaxAnswerDepth) + " níveis.");
    // The final false turns off the parser's exceptions; a failed parse, empty text included,
    // comes back as a discarded value and is tested next.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        throw VisilogAnswerUnreadable(
            "A resposta do serviço de rotas do Visilog não pôde ser lida: não é um JSON válido (" +
            std::to_string(text.size()) + " bytes).");
    if (!json.is_array()) malformed("a resposta não é uma lista de rotas.");
    std::vector<VisilogRoute> routes;
    routes.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) routes.push_back(readRoute(json[i], i));
    return routes;
}

} // namespace returns

/*
 * Turns the router's JSON text into plain values. rotasDaResposta and itensDaRota parse the text
 * and take its list through dados, which throws when the list is missing; the item reader then
 * converts each stop with numeroPedido and, through ordemCarregamento, with the number rules of
 * distanciaEmMetros. An unusable order number becomes null, which the caller refuses stop by stop,
 * while an unusable loading order throws and no stop is returned.
 */
#include "monitoring/ravex_rotas.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/text.h"

namespace monitoring::ravex {
namespace {

using Json = nlohmann::json;

// The loading order of a stop: nothing when the router left it null (the
// previous stop's then holds); an error when it is not a number.
std::optional<double> ordemCarregamento(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (auto o = distanciaEmMetros(v)) return o;
    throw std::runtime_error("Ordem de carregamento não numérica: " + (v.is_string() ? v.get<std::string>() : v.dump()));
}

} // namespace

// The result is a reference into resposta, so callers keep the parsed answer in a local while they
// walk the list.
const Json& dados(const Json& resposta) {
    if (!resposta.is_object() || !resposta.contains("data") || !resposta["data"].is_array())
        throw std::runtime_error("Resposta sem a lista \"data\"");
    return resposta["data"];
}

std::vector<Json> rotasDaResposta(const std::string& texto) {
    const Json json = Json::parse(texto);
    const Json& lista = dados(json);
    return {lista.begin(), lista.end()};
}

// dump() on a string would keep its quotes; this way "15" and 15 both give 15.
std::string textoDe(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

std::optional<double> distanciaEmMetros(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= kMaiorNumero) return std::nullopt;
        return d;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string t = common::trim(v.get<std::string>());
    std::string normal;
    bool virgula = false, digito = false;
    // "1234,5" becomes 1234.5, while "1.234,5" and "12.5" are refused at the point.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digito = true;
            normal += c;
        } else if (c == ',' && !virgula) {
            virgula = true;
            normal += '.';
        } else if (c == '-' && i == 0) {
            normal += c;
        } else if (c == '+' && i == 0) {
            // from_chars accepts no leading plus, so it is dropped.
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!digito) return std::nullopt;
    // from_chars: no locale (the window's locale writes a decimal comma) and
    // no exception on a number too large for a double, which is no distance.
    double valor = 0;
    const auto [fim, erro] = std::from_chars(normal.data(), normal.data() + normal.size(), valor);
    if (erro != std::errc() || fim != normal.data() + normal.size()) return std::nullopt;
    if (!std::isfinite(valor) || std::fabs(valor) >= kMaiorNumero) return std::nullopt;
    return valor;
}

db::Value numeroPedido(const Json& v) {
    if (v.is_number_integer()) return db::Value(static_cast<long long>(v.get<std::int64_t>()));
    if (v.is_string()) {
        const std::string t = common::trim(v.get<std::string>());
        // At most 18 digits always fit a long long, so stoll cannot overflow; a sign or a point
        // makes the number null.
        if (!t.empty() && t.size() < 19 &&
            t.find_first_not_of("0123456789") == std::string::npos)
            return db::Value(static_cast<long long>(std::stoll(t)));
    }
    return db::Value();
}

std::vector<ItemRota> itensDaRota(const std::string& texto) {
    std::vector<ItemRota> itens;
    const Json json = Json::parse(texto);
    // Lives outside the loop to carry over: 2, null, 5 gives 2, 2, 5, and a null first stop gets
    // 0.
    double ordem = 0;
    for (const Json& item : dados(json)) {
        // A stop without "pedido" still yields an entry, with a null order, so the caller can
        // refuse it.
        const Json pedidoJson = item.is_object() && item.contains("pedido") ? item["pedido"] : Json::object();
        ItemRota i;
        i.pedido = pedidoJson.is_object() && pedidoJson.contains("numero") ? numeroPedido(pedidoJson["numero"])
                                                                           : db::Value();
        if (pedidoJson.is_object() && pedidoJson.contains("ordemCarregamento")) {
            if (auto o = ordemCarregamento(pedidoJson["ordemCarregamento"])) ordem = *o;
        }
        i.ordem = ordem;
        itens.push_back(std::move(i));
    }
    return itens;
}

} // namespace monitoring::ravex

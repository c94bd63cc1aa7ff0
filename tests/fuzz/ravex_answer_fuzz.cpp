// The Ravex router's answers of "Processa Retorno" (the routes answer and
// the route items answer: the input's two parts, cut at the first line
// "@@"), read as the fetch reads them before anything is written: the
// routes with their plates and distances, the items with their order
// numbers and loading orders, and what the window shows and logs of both
// answers, with no secret in it. A value read is one the database can take:
// a distance or a loading order finite and below 1e15, an order number
// whole or none. The whole fetch on these answers, with the manifests it
// writes, runs in the normal suite (ravex_answer_flow.cpp).
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "answer_reading.h"
#include "fuzz_target.h"
#include "monitoring/ravex_rotas.h"

namespace {

net::HttpResponse answerOf(std::string body) {
    net::HttpResponse r;
    r.status = 200;
    r.statusLine = "HTTP/1.1 200 OK";
    r.body = std::move(body);
    return r;
}

bool storable(double number) { return std::isfinite(number) && std::fabs(number) < monitoring::ravex::kMaiorNumero; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ravex = monitoring::ravex;
    static const std::vector<std::string> kSecrets{"rx-secret", "rx-token",
                                                   net::basicCredential("rx.user", "rx-secret")};
    static const monitoring::Segredos kHidden(kSecrets);
    const auto parts = fuzz::split(fuzz::asText(data, size), "\n@@\n", 2);
    fuzz::AnswerReader reader(kSecrets, kHidden);

    const net::HttpResponse routes = answerOf(parts[0]);
    reader.read(routes, {"success", "id"}, "Rotas finalizada e Concluído", "Atenção! Falha na Atualização de Rotas - ");
    std::vector<nlohmann::json> read;
    try {
        read = ravex::rotasDaResposta(routes.body);
    } catch (const std::exception&) {
        // Refused as unreadable, as the fetch refuses it.
    }
    for (const nlohmann::json& route : read) {
        if (route.is_object() && route.contains("id")) (void)ravex::textoDe(route["id"]);
        // The fetch stops at the first route it cannot read.
        if (!route.is_object() || !route.contains("veiculo") || !route["veiculo"].is_object()) break;
        if (route["veiculo"].contains("Placa")) (void)ravex::textoDe(route["veiculo"]["Placa"]);
        const auto meters = route.contains("distanciaAjustadaemMetros")
                                ? ravex::distanciaEmMetros(route["distanciaAjustadaemMetros"])
                                : std::nullopt;
        if (!meters) break;
        fuzz::require(storable(*meters));
    }

    if (parts.size() < 2) return 0;
    const net::HttpResponse items = answerOf(parts[1]);
    reader.read(items, {"success", "id"}, "Atualização de Ítens Rotas Concluído",
                "Atenção! Falha na Atualização de Ítens Rotas - ");
    try {
        for (const ravex::ItemRota& item : ravex::itensDaRota(items.body)) {
            fuzz::require(item.pedido.isNull() || item.pedido.tryInt().has_value());
            fuzz::require(storable(item.ordem));
        }
    } catch (const std::exception&) {
        // The route is refused whole.
    }
    return 0;
}

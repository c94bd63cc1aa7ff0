/*
 * Answers the Ravex lookups of states, cities and carriers and the creations of master data and
 * orders. Lookups compute their answer from the request alone and creations only check the body
 * against a list of required keys, so nothing is stored between calls. instalarCadastrosRavex has
 * to run before a catch-all for the same paths is registered, since httplib uses the first handler
 * that matches.
 */
#include "ravex_cadastros.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

namespace simulador {
namespace {

using Json = nlohmann::ordered_json;

// A state's id is derived from its position here, so reordering the list changes the ids.
constexpr const char* kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

void responder(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Writes the 401 itself, so a handler only has to return on false. Just the prefix is tested; the
// token is not compared with one issued earlier.
bool autorizado(const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization").rfind("Bearer ", 0) == 0) return true;
    responder(res, 401, {{"success", false}, {"message", "unauthorized"}});
    return false;
}

std::string digitos(const std::string& t) {
    std::string d;
    // isdigit is undefined for negative values, which the bytes of accented letters can be where
    // char is signed; hence the cast.
    for (char c : t)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}

// A creation: refused with the first required key that is missing or empty.
httplib::Server::Handler criacao(std::function<std::string()> novoId, std::vector<std::string> obrigatorios) {
    // Captures copies because the handler outlives this function's parameters.
    return [novoId, obrigatorios](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res)) return;
        // With exceptions off, malformed JSON gives a discarded value, which is not an object and
        // so gets the 400.
        const Json b = Json::parse(req.body, nullptr, false);
        if (!b.is_object()) return responder(res, 400, {{"success", false}, {"message", "corpo inválido"}});
        for (const auto& k : obrigatorios) {
            // Missing, null and "" count as empty; 0 and false do not.
            const bool vazio = !b.contains(k) || b[k].is_null() || (b[k].is_string() && b[k].get<std::string>().empty());
            if (vazio) return responder(res, 200, {{"success", false}, {"message", k + " obrigatório"}});
        }
        responder(res, 200, {{"success", true}, {"data", novoId()}});
    };
}

} // namespace

void instalarCadastrosRavex(httplib::Server& s, std::function<std::string()> novoId) {
    s.Get("/ravex/api/v1/estados", [](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res)) return;
        const std::string sigla = req.get_param_value("sigla");
        Json data = Json::array();
        const auto* fim = std::end(kUfs);
        const auto* uf = std::find(std::begin(kUfs), fim, sigla);
        // Ids start at 11: AC at position 0 gives 11 and SP at position 24 gives 35. The match is
        // exact, so "sp" finds nothing.
        if (uf != fim && req.get_param_value("pais") == "Brasil")
            data.push_back({{"id", std::to_string(11 + (uf - std::begin(kUfs)))}, {"sigla", sigla}});
        responder(res, 200, {{"success", true}, {"data", data}});
    });
    s.Get("/ravex/api/v1/cidades", [](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res)) return;
        const std::string estado = req.get_param_value("estadoId"), nome = req.get_param_value("nome");
        Json data = Json::array();
        // The id is the state id followed by a number hashed from the name, so the same city gets
        // the same id throughout a run.
        if (!estado.empty() && !nome.empty())
            data.push_back({{"id", estado + std::to_string(std::hash<std::string>{}(nome) % 100000)}, {"nome", nome}});
        responder(res, 200, {{"success", true}, {"data", data}});
    });
    s.Get(R"(/ravex/api/v1/transportadoras/documento/(.*))", [](const httplib::Request& req, httplib::Response& res) {
        if (!autorizado(req, res)) return;
        const std::string doc = digitos(req.matches[1].str());
        if (doc.size() != 14)
            return responder(res, 200, {{"success", false}, {"message", "Transportadora não encontrada"}});
        // The id is "TR" plus the digits from position 8 on: 12.345.678/0001-90 becomes
        // 12345678000190 and gives TR000190.
        responder(res, 200, {{"success", true}, {"data", {{"id", "TR" + doc.substr(8)}, {"documento", doc}}}});
    });
    s.Post("/ravex/api/v1/grupos-referencia", criacao(novoId, {"nome"}));
    s.Post("/ravex/api/v1/pontos-referencia", criacao(novoId, {"nome", "grupoReferenciaId"}));
    s.Post("/ravex/api/v1/produtos", criacao(novoId, {"codigo"}));
    s.Post("/ravex/api/v1/pedidos", criacao(novoId, {"numero", "unidadeId", "pontoReferenciaId"}));
    // The order id in the path is not checked, as creations leave no record to check against.
    s.Post(R"(/ravex/api/v1/pedidos/([^/]+)/itens)", criacao(novoId, {"produtoId"}));
    s.Post("/ravex/api/v1/tipos-veiculo", criacao(novoId, {"nome"}));
    s.Post("/ravex/api/v1/veiculos", criacao(novoId, {"placa", "tipoVeiculoId"}));
}

} // namespace simulador

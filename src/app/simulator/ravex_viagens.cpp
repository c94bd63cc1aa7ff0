/*
 * Keeps Ravex invoiced trips in memory and answers the calls that build them up: trip, then
 * delivery, then invoice, then item, each needing the id returned by the step before. Every
 * handler checks the bearer header first, and the sends check their key field before looking for
 * the parent. Trips live in one map guarded by one mutex, which is held while an answer is built
 * from it. A wrong or missing field is refused with status 200, an unknown parent with 404.
 */
#include "ravex_viagens.h"

#include "respostas.h"

namespace simulador {
namespace {

using Json = nlohmann::ordered_json;

// A text field of the body ("" when missing or not text).
std::string campo(const Json& corpo, const char* nome) {
    // parsed gives null for a malformed body, so that case ends here as a missing field. The order
    // of the tests matters: operator[] on a const object needs an existing key.
    if (!corpo.is_object() || !corpo.contains(nome) || !corpo[nome].is_string()) return {};
    return corpo[nome].get<std::string>();
}

void recusa(httplib::Response& res, int status, const std::string& mensagem) {
    json(res, status, {{"success", false}, {"message", mensagem}});
}

} // namespace

// The handlers keep this, so the object must outlive the last request served.
void ViagensRavex::registrar(httplib::Server& s) {
    const std::string base = "/ravex/api/v1";

    s.Get(base + R"(/viagens-faturadas/identificador/([^/]*))",
          [this](const httplib::Request& req, httplib::Response& res) {
              if (!bearer(req)) return recusa(res, 401, "unauthorized");
              std::lock_guard lock(mutex_);
              // Scans by trip id, compared as text, and the first live trip with the identifier
              // answers. Skipping cancelled ones lets a manifest be sent again after a
              // cancellation and be found under its new id.
              for (const auto& [id, v] : viagens_)
                  if (!v.cancelada && v.identificador == req.matches[1].str())
                      return json(res, 200, {{"success", true}, {"data", id}});
              recusa(res, 404, "Viagem não encontrada");
          });
    s.Post(base + "/viagens-faturadas", [this](const httplib::Request& req, httplib::Response& res) {
        if (!bearer(req)) return recusa(res, 401, "unauthorized");
        const std::string identificador = campo(parsed(req.body), "identificador");
        if (identificador.empty()) return recusa(res, 200, "identificador não informado");
        const std::string id = novoId_();
        std::lock_guard lock(mutex_);
        // operator[] creates the trip here. Sending the same identificador again adds another trip
        // rather than updating the first.
        viagens_[id].identificador = identificador;
        json(res, 200, {{"success", true}, {"data", id}});
    });
    s.Put(base + R"(/viagens-faturadas/([^/]+)/cancelar)", [this](const httplib::Request& req, httplib::Response& res) {
        if (!bearer(req)) return recusa(res, 401, "unauthorized");
        const Json corpo = parsed(req.body);
        // The reason must be a JSON number: 3 passes, "3" is refused.
        if (!corpo.is_object() || !corpo.contains("motivoId") || !corpo["motivoId"].is_number())
            return recusa(res, 200, "motivoId não informado");
        std::lock_guard lock(mutex_);
        const auto it = viagens_.find(req.matches[1].str());
        // A second cancellation gets the same 404 as an unknown trip.
        if (it == viagens_.end() || it->second.cancelada) return recusa(res, 404, "Viagem não encontrada");
        // The trip is flagged, not erased: the delivery lookup still answers for it, while the
        // sends below refuse it.
        it->second.cancelada = true;
        json(res, 200, {{"success", true}, {"data", nullptr}});
    });

    s.Get(base + R"(/viagens/([^/]+)/entregas/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!bearer(req)) return recusa(res, 401, "unauthorized");
        std::lock_guard lock(mutex_);
        const auto it = viagens_.find(req.matches[1].str());
        if (it != viagens_.end()) {
            // The last path segment is the reference point here, whereas in the invoice and item
            // routes the same position holds the delivery id.
            const auto e = it->second.entregas.find(req.matches[2].str());
            if (e != it->second.entregas.end()) return json(res, 200, {{"success", true}, {"data", e->second}});
        }
        recusa(res, 404, "Entrega não encontrada");
    });
    s.Post(base + R"(/viagens/([^/]+)/entregas)", [this](const httplib::Request& req, httplib::Response& res) {
        if (!bearer(req)) return recusa(res, 401, "unauthorized");
        const std::string ponto = campo(parsed(req.body), "pontoReferenciaId");
        if (ponto.empty()) return recusa(res, 200, "pontoReferenciaId não informado");
        std::lock_guard lock(mutex_);
        const auto it = viagens_.find(req.matches[1].str());
        if (it == viagens_.end() || it->second.cancelada) return recusa(res, 404, "Viagem não encontrada");
        // novoId_ runs while mutex_ is held, so it must not wait for anything that needs this
        // mutex; the simulator's generator only increments an atomic.
        const std::string id = novoId_();
        // Both indexes are needed: lookups go by point, invoices by delivery id. If one point is
        // sent twice and gets 1005 and then 1006, the lookup returns 1006, while invoices are
        // accepted under either id.
        it->second.entregas[ponto] = id;
        it->second.idsEntrega.insert(id);
        json(res, 200, {{"success", true}, {"data", id}});
    });
    s.Post(base + R"(/viagens/([^/]+)/entregas/([^/]*)/notas)",
           [this](const httplib::Request& req, httplib::Response& res) {
               if (!bearer(req)) return recusa(res, 401, "unauthorized");
               if (campo(parsed(req.body), "numero").empty()) return recusa(res, 200, "numero não informado");
               std::lock_guard lock(mutex_);
               const auto it = viagens_.find(req.matches[1].str());
               if (it == viagens_.end() || it->second.cancelada || !it->second.idsEntrega.count(req.matches[2].str()))
                   return recusa(res, 404, "Entrega não encontrada");
               const std::string id = novoId_();
               // The pair is stored as one key, such as "1006/1007", so an invoice is found only
               // under the delivery it was sent to.
               it->second.notas.insert(req.matches[2].str() + "/" + id);
               json(res, 200, {{"success", true}, {"data", id}});
           });
    s.Post(base + R"(/viagens/([^/]+)/entregas/([^/]*)/notas/([^/]*)/itens)",
           [this](const httplib::Request& req, httplib::Response& res) {
               if (!bearer(req)) return recusa(res, 401, "unauthorized");
               if (campo(parsed(req.body), "referenciaItem").empty())
                   return recusa(res, 200, "referenciaItem não informado");
               std::lock_guard lock(mutex_);
               const auto it = viagens_.find(req.matches[1].str());
               // No separate delivery test is needed, because a stored pair proves that the
               // delivery existed when the invoice was sent.
               if (it == viagens_.end() || it->second.cancelada ||
                   !it->second.notas.count(req.matches[2].str() + "/" + req.matches[3].str()))
                   return recusa(res, 404, "Nota Fiscal não encontrada");
               // Items are not stored; the new id is their only trace.
               json(res, 200, {{"success", true}, {"data", novoId_()}});
           });
}

} // namespace simulador

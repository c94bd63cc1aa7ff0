#include "provider_simulator.h"
#include "ravex_cadastros.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ravex_viagens.h"
#include "respostas.h"

namespace simulador {
namespace {

using Json = nlohmann::ordered_json;

} // namespace

// The handlers capture this, so the object must keep its address and outlive the listener;
// Simulador holds it by unique_ptr and calls parar before it is destroyed.
struct Simulador::Impl {
    httplib::Server server;
    std::thread thread;
    int porta = 0;
    std::atomic<long> sequencia{1000};
    std::atomic<bool> terminou{false};

    std::mutex mutexRotas;
    std::vector<RotaSimulada> rotasPlanejadas;

    // Increment and read are one atomic step, so concurrent handlers get different ids without a
    // lock; the first is "1001".
    std::string novoId() { return std::to_string(++sequencia); }

    // Reading the list does not consume it: a route keeps appearing here until respostaItens takes
    // it out.
    Json respostaRotas() {
        std::lock_guard lock(mutexRotas);
        Json data = Json::array();
        for (const auto& r : rotasPlanejadas)
            data.push_back({{"id", r.id},
                            {"distanciaAjustadaemMetros", r.distanciaEmMetros},
                            {"veiculo", {{"Placa", r.placa}}}});
        return {{"success", true}, {"data", data}};
    }

    // Hands out a route's orders and removes the route under one lock, so two simultaneous
    // requests cannot both receive them. An unknown or already taken id gives success with an
    // empty data array.
    Json respostaItens(const std::string& id) {
        std::lock_guard lock(mutexRotas);
        Json data = Json::array();
        for (auto it = rotasPlanejadas.begin(); it != rotasPlanejadas.end(); ++it) {
            if (it->id != id) continue;
            for (const auto& p : it->pedidos)
                data.push_back({{"id", novoId()},
                                {"pedido",
                                 {{"numero", p.numero},
                                  {"ordemCarregamento", p.ordemCarregamento ? Json(*p.ordemCarregamento) : Json()}}}});
            // erase invalidates the iterator, so the loop has to end here.
            rotasPlanejadas.erase(it);
            break;
        }
        return {{"success", true}, {"data", data}};
    }

    ViagensRavex viagensRavex{[this] { return novoId(); }};

    // Trafegus registrations: "kind/key" -> id.
    std::mutex trafegusMutex;
    // Guarded by trafegusMutex. The kind prefix keeps a driver and a helper with the same document
    // apart, as in "motorista/123" and "ajudante/123".
    std::map<std::string, std::string> trafegus;

    // httplib tries handlers in registration order and a pattern must match the whole path, so
    // /rotas does not swallow /rotas/5/itens, but the Ravex catch-alls have to come last.
    void rotas() {
        auto& s = server;
        // PathFind
        s.Post("/pathfind/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
            Json b = parsed(req.body);
            // is_object is tested first because value() throws on JSON that is not an object.
            if (!b.is_object() || b.value("userCode", "").empty() || b.value("uuid", "").empty())
                return json(res, 401, {{"error", "invalid credentials"}});
            json(res, 200, {{"token", "sim-pathfind-" + novoId()}, {"expiresIn", 7200}});
        });
        s.Post("/pathfind/v1/routes/loading-confirmation", [](const httplib::Request& req, httplib::Response& res) {
            if (!bearer(req)) return json(res, 401, {{"error", "unauthorized"}});
            Json b = parsed(req.body);
            if (!b.is_array() || b.empty()) return json(res, 400, {{"error", "expected an array of routes"}});
            json(res, 200, {{"message", "loading confirmed"}, {"routes", b.size()}});
        });
        // No release is remembered: this answers PROCESSING, and the status call below answers
        // DONE for whatever route id it is given.
        s.Post(R"(/pathfind/v1/routes/([^/]+)/release)", [](const httplib::Request& req, httplib::Response& res) {
            if (!bearer(req)) return json(res, 401, {{"error", "unauthorized"}});
            json(res, 202, {{"idRoute", req.matches[1].str()}, {"status", "PROCESSING"}});
        });
        s.Get(R"(/pathfind/v1/routes/([^/]+)/release/status)", [](const httplib::Request& req, httplib::Response& res) {
            if (!bearer(req)) return json(res, 401, {{"error", "unauthorized"}});
            json(res, 200, {{"idRoute", req.matches[1].str()}, {"status", "DONE"}});
        });
        s.Post(R"(/pathfind/v1/routes/([^/]+)/release/revert)",
               [](const httplib::Request& req, httplib::Response& res) {
                   if (!bearer(req)) return json(res, 401, {{"error", "unauthorized"}});
                   json(res, 200, {{"idRoute", req.matches[1].str()}, {"status", "REVERTED"}});
               });

        // Trafegus: a lookup finds what an earlier creation registered (so a
        // second send finds everything) and misses the rest; a creation
        // without its key, or a trip without invoices, is refused with an
        // "error" array; status changes answer 201.
        s.Get(R"(/trafegus/ws/(veiculo|motorista|ajudante|transportador)/(.*))",
              [this](const httplib::Request& req, httplib::Response& res) {
                  if (!basic(req)) return json(res, 401, {{"error", {"unauthorized"}}});
                  std::lock_guard<std::mutex> lock(trafegusMutex);
                  const auto it = trafegus.find(req.matches[1].str() + "/" + req.matches[2].str());
                  // A miss is still HTTP 200; the caller tells it from a hit by the error array in
                  // place of codigo.
                  if (it == trafegus.end()) return json(res, 200, {{"error", {"não encontrado"}}});
                  json(res, 200, {{"codigo", it->second}});
              });
        s.Post(R"(/trafegus/ws/(veiculo|motorista|ajudante|transportador))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   if (!basic(req)) return json(res, 401, {{"error", {"unauthorized"}}});
                   const std::string kind = req.matches[1].str();
                   struct Tipo {
                       const char *chaveId, *campoChave;
                   };
                   // The route pattern admits four kinds, so the last branch can only be
                   // transportador.
                   const Tipo t = kind == "veiculo"     ? Tipo{"codigo_veiculo", "placa"}
                                  : kind == "motorista" ? Tipo{"codigo_motorista", "cpf_motorista"}
                                  : kind == "ajudante"  ? Tipo{"codigo_embarcador", "cpf_ajudante"}
                                                        : Tipo{"codigo_transportador", "documento_transportador"};
                   const Json b = parsed(req.body);
                   // Only the first element of the array named after the kind is read, as in
                   // {"veiculo":[{"placa":"ABC1D23"}]}. b is const, where operator[] needs an
                   // existing key, so contains comes before each access. item points into b and is
                   // null for any other shape, which ends in the refusal below.
                   const Json* item = b.is_object() && b.contains(kind) && b[kind].is_array() && !b[kind].empty()
                                          ? &b[kind][0]
                                          : nullptr;
                   const std::string chave =
                       item && item->contains(t.campoChave) && (*item)[t.campoChave].is_string()
                           ? (*item)[t.campoChave].get<std::string>()
                           : std::string();
                   if (chave.empty())
                       return json(res, 200, {{"error", {std::string(t.campoChave) + " não informado"}}});
                   const std::string id = novoId();
                   {
                       std::lock_guard<std::mutex> lock(trafegusMutex);
                       // A repeated key replaces the earlier id, so lookups then return the newest
                       // one.
                       trafegus[kind + "/" + chave] = id;
                   }
                   json(res, 200, {{t.chaveId, id}});
               });
        s.Post("/trafegus/ws/viagem", [this](const httplib::Request& req, httplib::Response& res) {
            if (!basic(req)) return json(res, 401, {{"error", {"unauthorized"}}});
            const Json b = parsed(req.body);
            if (!b.is_object() || !b.contains("viagem") || !b["viagem"].is_array() || b["viagem"].empty())
                return json(res, 200, {{"error", {"viagem sem notas fiscais"}}});
            json(res, 200, {{"cod_viagem", novoId()}});
        });
        s.Put(R"(/trafegus/ws/viagem/([^/]+)/status)", [](const httplib::Request& req, httplib::Response& res) {
            if (!basic(req)) return json(res, 401, {{"error", {"unauthorized"}}});
            json(res, 201, {{"viagem", req.matches[1].str()}, {"status", "ok"}});
        });

        // Ravex
        s.Post("/ravex/api/token", [this](const httplib::Request& req, httplib::Response& res) {
            // httplib puts the fields of a form-encoded body among the request parameters, which
            // is where the grant is read from.
            if (req.get_param_value("grant_type") != "password" || req.get_param_value("password").empty())
                return json(res, 400, {{"error", "invalid_grant"}});
            json(res, 200, {{"access_token", "sim-ravex-" + novoId()}, {"token_type", "bearer"}, {"expires_in", 7200}});
        });
        s.Get(R"(/ravex/api/v1/roteirizador/rotas/([^/]+)/itens)",
              [this](const httplib::Request& req, httplib::Response& res) {
                  if (!bearer(req)) return json(res, 401, {{"success", false}});
                  json(res, 200, respostaItens(req.matches[1].str()));
              });
        s.Get(R"(/ravex/api/v1/roteirizador/rotas)", [this](const httplib::Request& req, httplib::Response& res) {
            if (!bearer(req)) return json(res, 401, {{"success", false}});
            // Both dates must be present but they filter nothing: the whole planned list is
            // returned.
            if (!req.has_param("pDataInicial") || !req.has_param("pDataFinal"))
                return json(res, 400, {{"success", false}, {"message", "pDataInicial e pDataFinal"}});
            json(res, 200, respostaRotas());
        });
        viagensRavex.registrar(s);
        instalarCadastrosRavex(s, [this] { return novoId(); });
        // Fallback for Ravex calls without a handler of their own: reads too get a fresh id as
        // data, and nothing is stored.
        auto ravex = [this](const httplib::Request& req, httplib::Response& res) {
            if (!bearer(req)) return json(res, 401, {{"success", false}, {"message", "unauthorized"}});
            json(res, 200, {{"success", true}, {"data", novoId()}});
        };
        // These must stay after registrar and instalarCadastrosRavex; registered earlier, they
        // would answer those paths first.
        s.Get(R"(/ravex/api/v1/.*)", ravex);
        s.Post(R"(/ravex/api/v1/.*)", ravex);
        s.Put(R"(/ravex/api/v1/.*)", ravex);
    }
};

Simulador::Simulador() : impl_(std::make_unique<Impl>()) { impl_->rotas(); }

Simulador::~Simulador() { parar(); }

// Replaces the whole list, including routes not collected yet; the lock lets this happen while the
// server is answering.
void Simulador::definirRotas(std::vector<RotaSimulada> rotas) {
    std::lock_guard lock(impl_->mutexRotas);
    impl_->rotasPlanejadas = std::move(rotas);
}

// Binds on the calling thread, so a busy port is reported at once, before a thread exists.
bool Simulador::iniciar(int porta) {
    if (porta == 0)
        impl_->porta = impl_->server.bind_to_any_port("127.0.0.1");
    else if (impl_->server.bind_to_port("127.0.0.1", porta))
        impl_->porta = porta;
    else
        return false;
    if (impl_->porta <= 0) return false;
    // Cleared before the thread starts; cleared later, it could erase the true that the thread
    // sets when listening ends early.
    impl_->terminou = false;
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->terminou = true;
    });
    // Returns to the caller only once requests are accepted. Without terminou, a listen_after_bind
    // that fails would leave this loop spinning forever.
    while (!impl_->server.is_running() && !impl_->terminou)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->server.is_running();
}

bool Simulador::servir(int porta) {
    if (!impl_->server.bind_to_port("127.0.0.1", porta)) return false;
    impl_->porta = porta;
    return impl_->server.listen_after_bind();
}

// stop comes before join, since the thread leaves listen_after_bind only when the server stops.
// The joinable test covers servir, which starts no thread, and the destructor running after an
// explicit parar.
void Simulador::parar() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// After iniciar(0) this is how the caller learns which port the system picked.
int Simulador::porta() const { return impl_->porta; }

} // namespace simulador

#pragma once
// Ravex invoiced trips in the providers' simulator: a trip sent by its
// manifest number, its deliveries (one per reference point), invoices and
// invoice items, and the cancellation. Lookups find what was sent before and
// miss the rest (404, "success" false); a send without its key field, or
// under a trip, delivery or invoice the simulator does not know, is refused
// ("success" false) the way Ravex refuses it.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace simulador {

class ViagensRavex {
public:
    explicit ViagensRavex(std::function<std::string()> novoId) : novoId_(std::move(novoId)) {}
    // Registers the trip routes under /ravex/api/v1 (before any catch-all).
    void registrar(httplib::Server& s);

private:
    struct Viagem {
        std::string identificador;
        bool cancelada = false;
        std::map<std::string, std::string> entregas; // reference point -> delivery id
        std::set<std::string> idsEntrega;
        std::set<std::string> notas; // "delivery/invoice"
    };
    std::function<std::string()> novoId_;
    std::mutex mutex_;
    std::map<std::string, Viagem> viagens_; // by trip id
};

} // namespace simulador

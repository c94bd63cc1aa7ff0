#pragma once
// A stand-in for the trip-monitoring providers on 127.0.0.1: plausible
// PathFind, Trafegus and Ravex answers, so monitoring can be tried on the
// demo database and the command line can be tested end to end.
//   /pathfind/v1/…  JSON login with a bearer token, loading confirmation,
//                   trip release, release status ("DONE"), revert ("REVERTED")
//   /trafegus/ws/…  basic authentication; vehicle, driver, helper, carrier
//                   lookups and creations, trip insert and status changes
//   /ravex/api/…    password grant; the router's planned routes and their
//                   orders (each route handed out once); invoiced trips with
//                   their deliveries, invoices and items (ravex_viagens.h);
//                   states, cities, carriers and the order and vehicle
//                   creations (ravex_cadastros.h); every other call answers
//                   success with a new id
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simulador {

// The port the demo database's integration rows point at.
constexpr int kPortaPadrao = 18081;

// A route the Ravex router "planned": its orders in loading order.
struct RotaSimulada {
    std::string id;
    std::string placa;
    std::string distanciaEmMetros; // as the router writes it ("12345,6")
    struct Pedido {
        std::int64_t numero = 0;
        std::optional<int> ordemCarregamento; // null in the answer when absent
    };
    std::vector<Pedido> pedidos;
};

class Simulador {
public:
    Simulador();
    ~Simulador();
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port) in a thread of its own;
    // false when the port cannot be bound.
    bool iniciar(int porta);
    // Blocks serving on 127.0.0.1 until parar() (the program's main loop).
    bool servir(int porta);
    void parar();
    int porta() const;
    // The routes the next "obterRotas" answers with (any window). A route
    // leaves the list once its orders were asked for.
    void definirRotas(std::vector<RotaSimulada> rotas);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace simulador

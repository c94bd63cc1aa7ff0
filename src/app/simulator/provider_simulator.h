#pragma once
// A stand-in for the trip-monitoring providers on 127.0.0.1: plausible
// PathFind, Trafegus and Ravex answers, so monitoring can be tried on the
// demo database and the command line can be tested end to end.
//   /pathfind/v1/…  JSON login with a bearer token, loading confirmation,
//                   trip release, release status ("DONE"), revert ("REVERTED")
//   /trafegus/ws/…  basic authentication; vehicle, driver, helper, carrier
//                   lookups and creations, trip insert and status changes
//   /ravex/api/…    password grant; every other call answers success with a new id
#include <memory>
#include <string>

namespace simulador {

// The port the demo database's integration rows point at.
constexpr int kPortaPadrao = 18081;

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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace simulador

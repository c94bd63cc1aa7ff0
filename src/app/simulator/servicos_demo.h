#pragma once
// The two other services the demo database points at, on 127.0.0.1:
//   the Manager eDoc registry relay (GET /ManagerAPIWeb/nfe/conscad), whose
//   answer depends on the tax number, so a demo dispatch shows active,
//   inactive and unregistered taxpayers;
//   the Visilog route service (SOAP getRotasPer), which plans routes for the
//   orders a Visilog company has sent and that are on no manifest yet.
#include <memory>
#include <optional>
#include <string>

#include "database/session.h"

namespace simulador {

// The ports of the demo database's relay and Visilog settings.
constexpr int kPortaCadastro = 18090;
constexpr int kPortaVisilog = 18084;

// The relay's answer for a tax number: a registration whose situation
// follows the number's digits (one in ten inactive, one in ten unknown to the
// registry, the rest active).
std::string respostaCadastro(const std::string& cnpj, const std::string& uf);

// The routes Visilog answers with, as the JSON text of getRotasPerResult:
// the sent, unplanned orders of the Visilog companies of the database, three
// to a route, each route on an active vehicle. "[]" without a database.
std::string respostaVisilog(const std::optional<db::SessionOptions>& banco);

class ServicosDemo {
public:
    explicit ServicosDemo(std::optional<db::SessionOptions> banco);
    ~ServicosDemo();
    ServicosDemo(const ServicosDemo&) = delete;
    ServicosDemo& operator=(const ServicosDemo&) = delete;

    // Listens on 127.0.0.1 (0: any free port), each in a thread of its own;
    // false when a port cannot be bound.
    bool iniciar(int portaCadastro, int portaVisilog);
    void parar();
    int portaCadastro() const;
    int portaVisilog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace simulador

// roteirizacao-simulador: the trip-monitoring providers' stand-in for the
// demo database, on 127.0.0.1 only.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "demo_routes.h"
#include "provider_simulator.h"

namespace {

simulador::Simulador* gSimulador = nullptr;

void stop(int) {
    if (gSimulador) gSimulador->parar();
}

int usage() {
    std::fprintf(stderr,
                 "Usage: roteirizacao-simulador [--porta P] [--banco DIR]   (default %d, 127.0.0.1 only; --banco: "
                 "the Ravex router plans the pending orders of that database)\n",
                 simulador::kPortaPadrao);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int porta = simulador::kPortaPadrao;
    std::string banco;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--porta" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || p <= 0 || p > 65535) return usage();
            porta = static_cast<int>(p);
        } else if (a == "--banco" && i + 1 < argc) {
            banco = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--version") {
            std::printf("roteirizacao-simulador %s\n", ROTEIRIZACAO_VERSAO);
            return 0;
        } else {
            return usage();
        }
    }
    simulador::Simulador s;
    if (!banco.empty()) {
        try {
            s.definirRotas(simulador::rotasDoBanco(banco));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "roteirizacao-simulador: %s\n", e.what());
            return 1;
        }
    }
    gSimulador = &s;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::printf("roteirizacao-simulador: http://127.0.0.1:%d (PathFind /pathfind, Trafegus /trafegus/ws, Ravex "
                "/ravex/api)\n",
                porta);
    std::fflush(stdout);
    if (!s.servir(porta)) {
        std::fprintf(stderr, "roteirizacao-simulador: a porta %d não está livre em 127.0.0.1\n", porta);
        return 1;
    }
    return 0;
}

// roteirizacao-simulador: the trip-monitoring providers' stand-in for the
// demo database, on 127.0.0.1 only.
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "database/session_params.h"
#include "demo_routes.h"
#include "servicos_demo.h"
#include "provider_simulator.h"

namespace {

// A signal handler receives no pointer of the caller's, so main leaves the address of its local
// simulator here. It is borrowed, not owned.
simulador::Simulador* gSimulador = nullptr;

// Serves SIGINT and SIGTERM alike, so the signal number is ignored.
void stop(int) {
    if (gSimulador) gSimulador->parar();
}

// Returns 2 whatever the stream, so that a bad argument can be answered with "return usage()"; the
// --help branch drops the value and returns 0 itself.
int usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "Uso: roteirizacao-simulador [--porta P] [--porta-cadastro P] [--porta-visilog P] [--banco PASTA]\n"
                 "\n"
                 "Simula em 127.0.0.1 os serviços que o banco de demonstração usa: o monitoramento de viagens "
                 "(PathFind, Trafegus e Ravex), o Manager eDoc da consulta de cadastro na Sefaz e o serviço de "
                 "rotas do Visilog.\n"
                 "\n"
                 "Opções:\n"
                 "  --porta P           Porta do monitoramento de viagens (padrão %d).\n"
                 "  --porta-cadastro P  Porta do Manager eDoc (padrão %d).\n"
                 "  --porta-visilog P   Porta do serviço de rotas do Visilog (padrão %d).\n"
                 "  --banco PASTA       Banco do ERP cujos pedidos o roteirizador Ravex e o Visilog planejam; com\n"
                 "                      CONEXAO= no arquivo de configuração (ROTEIRIZACAO_CONFIG), o banco do\n"
                 "                      servidor, sem --banco.\n"
                 "  --help              Mostra esta ajuda e termina.\n",
                 simulador::kPortaPadrao, simulador::kPortaCadastro, simulador::kPortaVisilog);
    return 2;
}

// A port number, or 0 when the text is not one.
int lerPorta(const char* text) {
    // strtol leaves end at the first character it did not use, so "80a" stops at the a and is
    // refused. Empty text gives 0 and an overflowing number gives LONG_MAX, both outside the
    // range. Since port 0 is not accepted, 0 is free to mean failure.
    char* end = nullptr;
    const long p = std::strtol(text, &end, 10);
    return end && *end == '\0' && p > 0 && p <= 65535 ? static_cast<int>(p) : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The process holds service passwords and tokens in memory: no core
    // dump of it may land on the disk.
    const struct rlimit semCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &semCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    int porta = simulador::kPortaPadrao;
    std::string banco;
    int portaCadastro = simulador::kPortaCadastro;
    int portaVisilog = simulador::kPortaVisilog;
    // Options are handled in the order given, so a bad one before --help still ends with status 2.
    // An option that takes a value matches only when another word follows; as the last word it
    // falls through to the final else and shows the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--porta" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            // Accepts the same range as lerPorta, 1 to 65535 with nothing after the digits.
            if (!end || *end != '\0' || p <= 0 || p > 65535) return usage();
            porta = static_cast<int>(p);
        } else if (a == "--banco" && i + 1 < argc) {
            banco = argv[++i];
        } else if ((a == "--porta-cadastro" || a == "--porta-visilog") && i + 1 < argc) {
            // Both options share the check; the option word then picks which variable receives the
            // port.
            const int p = lerPorta(argv[++i]);
            if (p == 0) return usage();
            (a == "--porta-cadastro" ? portaCadastro : portaVisilog) = p;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("roteirizacao-simulador %s\n", ROTEIRIZACAO_VERSAO);
            return 0;
        } else {
            return usage();
        }
    }
    // The ERP database whose orders the planners plan: the folder of
    // --banco, or the server the settings file names (CONEXAO=).
    std::optional<db::SessionOptions> opcoesBanco;
    // Lives until main returns, so gSimulador stays valid for as long as servir runs.
    simulador::Simulador s;
    try {
        const bool servidor = db::serverDatabaseConfigured();
        // A folder and a configured server together are refused, rather than one silently winning
        // over the other.
        if (servidor && !banco.empty()) {
            std::fprintf(stderr, "roteirizacao-simulador: --banco não se aplica: o arquivo de configuração "
                                 "(ROTEIRIZACAO_CONFIG) indica o banco de dados do servidor (CONEXAO=)\n");
            return 2;
        }
        // With neither a server nor --banco, opcoesBanco stays empty: no routes are set, and the
        // demo services are built from the empty optional.
        if (servidor || !banco.empty()) opcoesBanco = db::erpDatabaseOptions(banco);
        // The routes are computed once, from the orders pending at start-up. A database that
        // cannot be read throws here and ends the program with status 1 before iniciar or servir
        // is called.
        if (opcoesBanco) s.definirRotas(simulador::rotasDoBanco(*opcoesBanco));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-simulador: %s\n", e.what());
        return 1;
    }
    // The registry relay and the Visilog route service of the demo.
    simulador::ServicosDemo servicos(opcoesBanco);
    // These services have to start before servir, because main has nothing left to do after that
    // call but return.
    if (!servicos.iniciar(portaCadastro, portaVisilog)) {
        std::fprintf(stderr, "roteirizacao-simulador: as portas %d e %d não estão livres em 127.0.0.1\n", portaCadastro,
                     portaVisilog);
        return 1;
    }
    // The pointer is set before the handlers are installed, so stop finds the simulator from the
    // first signal it receives. Until then a signal has its default effect and ends the process.
    gSimulador = &s;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::printf("roteirizacao-simulador: http://127.0.0.1:%d (PathFind /pathfind, Trafegus /trafegus/ws, Ravex "
                "/ravex/api), Manager eDoc http://127.0.0.1:%d, Visilog http://127.0.0.1:%d\n",
                porta, portaCadastro, portaVisilog);
    // Into a pipe or file stdout is fully buffered; without the flush, a script waiting for the
    // addresses might not see them while the simulator runs.
    std::fflush(stdout);
    // Holds the process while it serves. False means the port could not be had and gives status 1;
    // a stop through the handler leads to the 0 below.
    if (!s.servir(porta)) {
        std::fprintf(stderr, "roteirizacao-simulador: a porta %d não está livre em 127.0.0.1\n", porta);
        return 1;
    }
    return 0;
}

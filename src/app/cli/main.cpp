// roteirizacao: the console's flows from the command line, for automation
// and acceptance checks.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "ajuda.h"
#include "args.h"
#include "commands.h"
#include "database/error.h"
#include "database/session_params.h"
#include "errors/abort.h"

namespace {

const cli::Command kCommands[] = {
    {"criar-banco", cli::cmdCriarBanco},           {"localizar", cli::cmdLocalizar},
    {"gerar", cli::cmdGerar},                      {"processar-retorno", cli::cmdProcessarRetorno},
    {"desfazer", cli::cmdDesfazer},                {"carga-inicial", cli::cmdCargaInicial},
    {"monitoramento", cli::cmdMonitoramento},      {"log-integracao", cli::cmdLogIntegracao},
};

void usage(std::FILE* out) { std::fputs(cli::textoAjudaGeral().c_str(), out); }

} // namespace

int main(int argc, char** argv) {
    // The process holds service passwords and tokens in memory: no core
    // dump of it may land on the disk.
    const struct rlimit semCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &semCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("roteirizacao %s\n", ROTEIRIZACAO_VERSAO);
        return 0;
    }
    cli::Words words(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (name != c.name) continue;
        for (const auto& w : words) {
            if (w == "--help" || w == "-h") {
                std::fputs(cli::textoAjudaComando(*cli::ajudaDe(c.name)).c_str(), stdout);
                return 0;
            }
        }
        try {
            // Every command but the one that creates it works on an existing
            // ERP database: a wrong folder is refused before anything runs.
            if (name != "criar-banco" && !db::serverDatabaseConfigured()) {
                if (auto folder = cli::bancoFolder(words)) cli::checkBancoFolder(*folder);
            }
            return c.run(words);
        } catch (const cli::UsageError& e) {
            std::fprintf(stderr, "roteirizacao %s: %s\n%sroteirizacao %s --help descreve cada opção.\n", c.name,
                         e.what(), cli::textoUso(*cli::ajudaDe(c.name)).c_str(), c.name);
            return 2;
        } catch (const errors::SilentAbort&) {
            return 1; // the flow has shown its own message
        } catch (const db::Error& e) {
            // The engine's bare text comes after a Portuguese sentence.
            const bool bare = e.engineMessage() == e.what();
            std::fprintf(stderr, "Erro: %s%s\n", bare ? "falha no banco de dados: " : "", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Erro: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "roteirizacao: comando desconhecido: '%s'\n", name.c_str());
    usage(stderr);
    return 2;
}

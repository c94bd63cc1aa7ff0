// roteirizacao: the console's flows from the command line, for automation
// and acceptance checks.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "args.h"
#include "commands.h"
#include "errors/abort.h"

namespace {

const cli::Command kCommands[] = {
    {"criar-banco", cli::cmdCriarBanco, "criar-banco --banco DIR [--pedidos N] [--semente S]"},
    {"localizar", cli::cmdLocalizar,
     "localizar --banco DIR --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA "
     "--lista pendentes|inconsistentes|enviados|roteirizados [--formato csv|json]"},
    {"gerar", cli::cmdGerar,
     "gerar --banco DIR --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA (--pedidos 12,15 | --todos) [--enviados] [--sim]"},
    {"processar-retorno", cli::cmdProcessarRetorno,
     "processar-retorno --banco DIR --empresa N (--arquivo FILE | [--de DD/MM/AAAA --ate DD/MM/AAAA]) [--sim]"},
    {"desfazer", cli::cmdDesfazer, "desfazer --banco DIR --empresa N --retorno ID [--sim]"},
    {"carga-inicial", cli::cmdCargaInicial,
     "carga-inicial --banco DIR --empresa N (--produtos FAMILIA:GRUPO,... | --veiculos 3,7 | "
     "--clientes --de DD/MM/AAAA --ate DD/MM/AAAA) [--sim]"},
    {"monitoramento", cli::cmdMonitoramento,
     "monitoramento --banco DIR --empresa N (--romaneio M --acao envia|resolve|cancela | --pedido P --acao "
     "envia-pedido | --veiculos 3,7 --acao envia-carga) [--sim]"},
    {"log-integracao", cli::cmdLogIntegracao,
     "log-integracao --banco DIR [--recurso NOME] [--desde DD/MM/AAAA] [--pendentes] [--formato csv|json]"},
};

void usage(std::FILE* out) {
    std::fprintf(out, "Usage: roteirizacao COMMAND [options]\n\nCommands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  roteirizacao %s\n", c.usage);
    std::fprintf(out,
                 "\nroteirizacao COMMAND --help shows the options of one command.\n"
                 "--banco DIR may be left out when ROTEIRIZACAO_BANCO names the ERP database folder.\n"
                 "--sim answers Yes to every confirmation; without it questions are asked on the terminal\n"
                 "(and refused when standard input is not a terminal).\n"
                 "Exit status: 0 done, 1 the flow refused or failed, 2 bad arguments.\n");
}

} // namespace

int main(int argc, char** argv) {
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
                std::printf("Usage: roteirizacao %s\n", c.usage);
                return 0;
            }
        }
        try {
            // Every command but the one that creates it works on an existing
            // ERP database: a wrong folder is refused before anything runs.
            if (name != "criar-banco") {
                if (auto folder = cli::bancoFolder(words)) cli::checkBancoFolder(*folder);
            }
            return c.run(words);
        } catch (const cli::UsageError& e) {
            std::fprintf(stderr, "roteirizacao %s: %s\nUsage: roteirizacao %s\n", c.name, e.what(), c.usage);
            return 2;
        } catch (const errors::SilentAbort&) {
            return 1; // the flow has shown its own message
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Erro: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "roteirizacao: unknown command '%s'\n", name.c_str());
    usage(stderr);
    return 2;
}

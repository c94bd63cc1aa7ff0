#pragma once
// Each command of `roteirizacao` lives in its own file (cmd_<name>.cpp) and
// returns the exit status: 0 done, 1 refused or failed, 2 bad arguments
// (throw cli::UsageError for those).
#include <string>
#include <vector>

namespace cli {

using Words = std::vector<std::string>; // the words after the command name

int cmdCriarBanco(const Words& words);
int cmdLocalizar(const Words& words);
int cmdGerar(const Words& words);
int cmdProcessarRetorno(const Words& words);
int cmdDesfazer(const Words& words);
int cmdCargaInicial(const Words& words);
int cmdMonitoramento(const Words& words);
int cmdLogIntegracao(const Words& words);

// A command word and what runs it; its help is in ajuda.h.
struct Command {
    const char* name;
    int (*run)(const Words&);
};

} // namespace cli

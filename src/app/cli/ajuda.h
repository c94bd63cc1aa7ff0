#pragma once
// The help of `roteirizacao`: the general usage and, per command, a usage
// line, a description and one line per option. Plain text, so the manual
// pages are made from it.
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Opcao {
    const char* nome;      // "--banco PASTA"
    const char* descricao; // one sentence
};

struct AjudaComando {
    const char* nome;
    const char* uso;       // after "roteirizacao "
    const char* descricao;
    std::vector<Opcao> opcoes;
};

const std::vector<AjudaComando>& ajudaComandos();
// The command's help, or null for an unknown command.
const AjudaComando* ajudaDe(std::string_view comando);

// "Uso: roteirizacao COMANDO [opções]", the commands and the common rules.
std::string textoAjudaGeral();
// "Uso: roteirizacao gerar …", the description and the options.
std::string textoAjudaComando(const AjudaComando& ajuda);
// The short reminder printed after a bad argument.
std::string textoUso(const AjudaComando& ajuda);

} // namespace cli

/*
 * Builds the message texts by joining strings. Noun and participle turn singular only at exactly
 * one, so zero reads "0 pedidos".
 */
#include "dispatch/mensagens.h"

namespace dispatch {

std::string quantidadePedidos(std::size_t n) { return std::to_string(n) + (n == 1 ? " pedido" : " pedidos"); }

std::string perguntaComQuantidade(const char* pergunta, std::size_t selecionados) {
    if (selecionados == 0) return pergunta;
    return std::string(pergunta) + "\n" + quantidadePedidos(selecionados) +
           (selecionados == 1 ? " selecionado." : " selecionados.");
}

// destino follows "para" directly and so must bring its own article, as the results of naPasta and
// noArquivo do; the closing full stop is added here.
std::string sucessoComResumo(const char* titulo, std::size_t pedidos, const std::string& destino) {
    return std::string(titulo) + "\n" + quantidadePedidos(pedidos) + (pedidos == 1 ? " enviado para " : " enviados para ") +
           destino + ".";
}

std::string sucessoComArquivo(const char* titulo, const std::string& caminho) {
    return std::string(titulo) + "\n" + caminho;
}

std::string naPasta(const std::string& pasta) { return "a pasta " + pasta; }
std::string noArquivo(const std::string& caminho) { return "o arquivo " + caminho; }

} // namespace dispatch

#pragma once
// What a dispatch tells the user when it is done or about to start: how many
// orders, and where their files went, under the planner's own first line.
#include <cstddef>
#include <string>

namespace dispatch {

// "1 pedido" / "12 pedidos".
std::string quantidadePedidos(std::size_t n);

// The question, then "12 pedidos selecionados." on a line of its own
// (the question alone when nothing is ticked: the refusal follows).
std::string perguntaComQuantidade(const char* pergunta, std::size_t selecionados);

// "<titulo>\n12 pedidos enviados para <destino>." — destino as
// "a pasta /x" or "o arquivo /x/y.xls".
std::string sucessoComResumo(const char* titulo, std::size_t pedidos, const std::string& destino);

// "<titulo>\n<caminho>": a file that stands alone names itself.
std::string sucessoComArquivo(const char* titulo, const std::string& caminho);

std::string naPasta(const std::string& pasta);
std::string noArquivo(const std::string& caminho);

} // namespace dispatch

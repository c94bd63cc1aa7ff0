#pragma once
// roteirizacao monitoramento, console-mode actions of layout 4: one order
// sent to Ravex ("Envia Pedido", as the console's "Enviar" sends its current
// order) or vehicles sent one by one ("Envia Carga", as the vehicles'
// "Enviar" sends the ticked ones).
#include "args.h"

namespace cli {

int monitoramentoEnviaPedido(const Args& args, long long empresa, long long pedido);
int monitoramentoEnviaCarga(const Args& args, long long empresa, const std::string& veiculos);

} // namespace cli

// The flows of the actions. Manifest mode: validation, authentication, then
// the provider client's own send, resolve or cancel flow. Console mode: the
// Ravex operations.
#include "monitoring/cliente.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/texts.h"

namespace monitoring {

void Monitoramento::OperacaoEnvia(std::int64_t AIdAPI) {
    estado_.vViagemFaturada = false;
    estado_.vErro = false;
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado_.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado_.vErro) return;
    cliente_->envia(AIdAPI);
}

void Monitoramento::OperacaoResolve(std::int64_t AIdAPI) {
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao)) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao)) return;
    cliente_->resolve(AIdAPI);
}

void Monitoramento::OperacaoCancela(std::int64_t AIdAPI) {
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao)) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao)) return;
    cliente_->cancela(AIdAPI);
}

void Monitoramento::OperacaoEnviaCarga(std::int64_t AIdAPI, const db::DataSet* veiculos) {
    ravex().OperacaoEnviaCarga(AIdAPI, veiculos);
}

// The run keeps the order it was opened for, not the console's current row:
// the console repaints while the window logs, and its current row may move
// meanwhile.
void Monitoramento::OperacaoEnviaPedido(std::int64_t AIdAPI, std::int64_t pedido) {
    estado_.vSequencialPedido = pedido;
    ravex().OperacaoEnviaPedido(AIdAPI);
}

void Monitoramento::OperacaoRoteirizadorRetorno(std::int64_t AIdAPI) { ravex().OperacaoRoteirizadorRetorno(AIdAPI); }

} // namespace monitoring

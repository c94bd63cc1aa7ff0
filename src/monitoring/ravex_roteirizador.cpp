// "Processa Retorno" of the console mode: the routes the Ravex router planned
// for one day become load manifests with their orders, as the file imports
// of the other planners do.
//
// Transactions: each accepted order commits, with the route's return record
// and manifest when it is the route's first. Those two rows are written just
// before the first accepted order, so a route whose orders are all refused
// leaves neither an empty manifest nor a return record that nothing could
// undo (the router's imports cannot be undone from the console), and an
// accepted order is always linked to a manifest that exists. Log rows of
// refused orders are committed as they are written.
#include <nlohmann/json.hpp>

#include <optional>

#include "common/text.h"
#include "database/transaction.h"
#include "errors/abort.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/ravex_json.h"
#include "monitoring/ravex_rotas.h"
#include "monitoring/ravex_sql.h"
#include "monitoring/texts.h"
#include "ui/clock.h"

namespace monitoring {
namespace {

using Json = nlohmann::json;

constexpr const char* kRecursoRotas = "obterRotas";
constexpr const char* kRecursoItens = "obterItensRota";

// A transaction begun when none is active, committed or rolled back at the
// points the fetch chooses; several can follow one another.
class TransacaoAberta {
public:
    explicit TransacaoAberta(db::Session& s) : s_(s) {}
    void iniciar() {
        if (!tx_) tx_.emplace(s_);
    }
    void confirmar() {
        if (tx_) tx_->commit();
        tx_.reset();
    }
    void desfazer() {
        if (tx_) tx_->rollback();
        tx_.reset();
    }

private:
    db::Session& s_;
    std::optional<db::Transaction> tx_;
};

} // namespace

void ClienteRavex::OperacaoRoteirizadorRetorno(std::int64_t AIdAPI) {
    estado_.vErro = false;
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado_.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado_.vErro) return;
    if (!obterRotas(AIdAPI, kRecursoRotas)) estado_.vErro = true;
}

bool ClienteRavex::obterRotas(std::int64_t AIdAPI, const std::string& ARecurso) {
    // The window starts at the resource's pointer; with no pointer yet (the
    // first fetch) it is the last day up to now.
    const auto recurso = sql::Q_ParametrosIntegracao(s_.session, ARecurso, AIdAPI);
    const db::DateTime inicio = recurso && recurso->dataInicial ? *recurso->dataInicial : s_.clock.now().addDays(-1);
    const db::DateTime fim = inicio.addDays(1);

    Operacao op;
    op.rotulo = kRecursoRotas;
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Rotas";
    op.sufixoLiteral = "pDataInicial=" + ravex::iso8601(inicio) + "&pDataFinal=" + ravex::iso8601(fim);
    op.sucesso = [](const Resposta& r) { return r.status == 200 && r.campo("success") == "true"; };
    op.recusaEhErro = true;
    op.identificadorPendente = "Atualização de Rotas Pendente";
    op.textoFalha = "Atenção! Falha na Atualização de Rotas - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string("{}"); };

    TransacaoAberta tx(s_.session);
    Resposta resposta;
    std::int64_t romaneioAberto = 0;
    try {
        tx.iniciar();
        resposta = executarOperacao(AIdAPI, op).resposta;

        // An answer the fetch cannot read fails like a refused one.
        auto falhaLeitura = [&](const std::string& motivo) {
            Resposta r = resposta;
            r.texto = motivo + ": " + resposta.texto;
            falhar(op, r, r.texto, AIdAPI);
        };
        std::vector<Json> rotas;
        try {
            rotas = ravex::rotasDaResposta(resposta.texto);
        } catch (const std::exception& e) {
            falhaLeitura(e.what());
        }
        const std::string chave = resposta.campo("id");

        if (rotas.empty()) {
            exibirLog("Nenhuma Roteirização Disponível...", Cor::Destaque);
        } else {
            exibirLog("Rotas Localizadas", Cor::Preto);
            for (const Json& rota : rotas) {
                exibirLog("Iniciando Roteirização", Cor::Preto);
                // A route imported by an earlier fetch (one that stopped
                // further on) is passed over, or its orders, already
                // placed, would stop every fetch at it.
                const std::string idRota = rota.is_object() && rota.contains("id") ? ravex::textoDe(rota["id"]) : "";
                if (!idRota.empty()) {
                    if (auto feito = sql::romaneioDaRota(s_.session, estado_.vCodigoEmpresa, idRota)) {
                        exibirLog("Roteirização id: " + idRota + " já importada no romaneio " +
                                      std::to_string(*feito) + ", ignorada...",
                                  Cor::Preto);
                        continue;
                    }
                }
                RotaRavex atual;
                atual.modalidadeFrete = parametros_.fretePadrao.empty() ? std::string("0") : parametros_.fretePadrao;
                atual.romaneio = sql::proximoRomaneio(s_.session);
                estado_.vSequencialRomaneio = atual.romaneio;

                if (!rota.is_object() || !rota.contains("veiculo") || !rota["veiculo"].is_object())
                    falhaLeitura("Rota sem \"veiculo\"");
                const std::string placa =
                    rota["veiculo"].contains("Placa") ? ravex::textoDe(rota["veiculo"]["Placa"]) : "";
                const auto metros =
                    rota.contains("distanciaAjustadaemMetros")
                        ? ravex::distanciaEmMetros(rota["distanciaAjustadaemMetros"])
                        : std::nullopt;
                if (!metros) falhaLeitura("Distância da rota não numérica");
                atual.km = *metros / 1000;

                const auto veiculo = LocalizarVeiculoPlaca(placa, estado_.vCodigoEmpresa, atual.romaneio);
                if (!veiculo) {
                    sql::inserirVeiculoNaoCadastrado(s_.session, atual.romaneio, estado_.vCodigoEmpresa, placa);
                    tx.confirmar();
                    exibirLog("Atenção! Veículo não cadastrado, verifique no console de integração", Cor::Vermelho);
                    falhar(op, resposta, resposta.texto, AIdAPI);
                }
                atual.veiculo = *veiculo;

                estado_.vIdRota = rota.contains("id") ? ravex::textoDe(rota["id"]) : std::string();
                const std::int64_t idRetorno = sql::proximoRetorno(s_.session);
                rotaRavex_ = atual;
                romaneioAberto = atual.romaneio;

                // Nothing of the route is pending here; its orders commit
                // in transactions of their own.
                tx.confirmar();
                const bool concluida = obterItensRota(AIdAPI, kRecursoItens, placa, idRetorno);
                // Every manifest created gets its stops into their final
                // sequence, also when the route ended with a refusal.
                if (rotaRavex_.gravada) {
                    tx.iniciar();
                    sql::ajustarSequenciaPedidos(s_.session, rotaRavex_.romaneio);
                    tx.confirmar();
                }
                romaneioAberto = 0;
                if (!concluida) {
                    tx.confirmar();
                    return false;
                }
                exibirLog("Roteirização id: " + estado_.vIdRota + " concluída...", Cor::Verde);
            }
        }
        tx.iniciar();
        marcarFimDaBusca(true);
        GravarLogIntegracao(ARecurso, 0, "Rotas finalizada e Concluído", resposta.texto, resposta.corpo, chave,
                            resposta.status, AIdAPI);
        marcarFimDaBusca(false);
        tx.confirmar();
        return true;
    } catch (...) {
        marcarFimDaBusca(false);
        tx.desfazer();
        // Orders already committed on the route still get their sequence.
        if (romaneioAberto != 0 && rotaRavex_.gravada && rotaRavex_.romaneio == romaneioAberto) {
            try {
                sql::ajustarSequenciaPedidos(s_.session, romaneioAberto);
            } catch (const std::exception&) {
                // The failure being reported is the fetch's own.
            }
        }
        throw;
    }
}

void ClienteRavex::gravarRotaRavex(std::int64_t idRetorno) {
    if (rotaRavex_.gravada) return;
    sql::inserirRetornoRavex(s_.session, idRetorno, estado_.vCodigoEmpresa);
    sql::RomaneioRavex r;
    r.sequencial = rotaRavex_.romaneio;
    r.empresa = estado_.vCodigoEmpresa;
    r.idRetorno = idRetorno;
    r.idRota = estado_.vIdRota;
    r.modalidadeFrete = rotaRavex_.modalidadeFrete;
    r.km = rotaRavex_.km;
    r.veiculo = rotaRavex_.veiculo;
    sql::inserirRomaneioRavex(s_.session, r);
    rotaRavex_.gravada = true;
}

bool ClienteRavex::obterItensRota(std::int64_t AIdAPI, const std::string& ARecurso, const std::string& APlaca,
                                   std::int64_t idRetornoRoterizador) {
    Operacao op;
    op.rotulo = "obterItensRotas";
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Ítens Rotas...";
    op.marcadores = {{":id_rota", estado_.vIdRota}};
    op.sucesso = [](const Resposta& r) { return r.status == 200 && r.campo("success") == "true"; };
    op.recusaEhErro = true;
    op.identificadorPendente = "Atualização de Ítens Rotas Pendente";
    op.textoFalha = "Atenção! Falha na Atualização de Ítens Rotas - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string("{}"); };

    TransacaoAberta tx(s_.session);
    tx.iniciar();
    Resposta resposta;
    try {
        resposta = executarOperacao(AIdAPI, op).resposta;
    } catch (const errors::SilentAbort&) {
        // The configuration check names the resource as it is configured;
        // a failed exchange is recorded under the fetch's label.
        if (estado_.vIdentificador == op.identificadorPendente) estado_.vRecurso = kRecursoRotas;
        tx.desfazer();
        throw;
    }

    // The whole answer is read before any order is placed: a bad number
    // refuses the route, not its second half.
    std::vector<ravex::ItemRota> itens;
    try {
        itens = ravex::itensDaRota(resposta.texto);
    } catch (const std::exception& e) {
        tx.desfazer();
        Resposta r = resposta;
        r.texto = std::string(e.what()) + ": " + resposta.texto;
        op.rotulo = kRecursoRotas;
        falhar(op, r, r.texto, AIdAPI);
    }
    const std::string chave = resposta.campo("id");

    bool resultado = true;
    for (const ravex::ItemRota& item : itens) {
        const db::Value& pedido = item.pedido;
        const double ordem = item.ordem;
        tx.iniciar();
        const std::int64_t empresa = estado_.vCodigoEmpresa;
        const bool recusado = ValidarPedidoEmpresa(empresa, pedido) || ValidarPedidoRomaneio(empresa, pedido) ||
                              ValidarPedidoCancelado(empresa, pedido);
        if (recusado) {
            resultado = false;
            GravarLogIntegracao(ARecurso, 0, "Atualização de Ítens Rotas Pendente", resposta.texto, resposta.corpo,
                                chave, resposta.status, AIdAPI);
            tx.confirmar();
            continue;
        }
        gravarRotaRavex(idRetornoRoterizador);
        sql::vincularPedidoRota(s_.session, idRetornoRoterizador, empresa, APlaca, ordem, pedido);
        sql::incluirPedidoRomaneio(s_.session, pedido, rotaRavex_.romaneio);
        GravarLogIntegracao(ARecurso, 0, "Atualização de Ítens Rotas Concluído", resposta.texto, resposta.corpo, chave,
                            resposta.status, AIdAPI);
        tx.confirmar();
    }
    tx.confirmar();
    return resultado;
}

bool ClienteRavex::ValidarPedidoEmpresa(std::int64_t empresa, const db::Value& pedido) {
    if (!pedido.isNull() && sql::pedidoDaEmpresa(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido não é da empresa corrente", Cor::Vermelho);
    return true;
}

bool ClienteRavex::ValidarPedidoRomaneio(std::int64_t empresa, const db::Value& pedido) {
    if (!sql::pedidoComRomaneio(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido já está vinculado a um romaneio", Cor::Vermelho);
    return true;
}

bool ClienteRavex::ValidarPedidoCancelado(std::int64_t empresa, const db::Value& pedido) {
    if (!sql::pedidoCancelado(s_.session, empresa, pedido)) return false;
    exibirLog("Pedido cancelado", Cor::Vermelho);
    return true;
}

std::optional<std::int64_t> ClienteRavex::LocalizarVeiculoPlaca(const std::string& placa, std::int64_t,
                                                                 std::int64_t) {
    return sql::veiculoPorPlaca(s_.session, placa);
}

} // namespace monitoring

#pragma once
// Ravex: a bearer token from a password grant. The invoiced trip with its
// deliveries, invoices and invoice items (manifest mode), and the console
// mode's vehicle load, order send and route fetch. Every record already
// carrying its Ravex id is skipped, so a run that stopped continues where it
// ended.
#include <cstdint>
#include <optional>
#include <string>

#include "database/dataset.h"
#include "monitoring/cliente_token.h"

namespace monitoring {

class ClienteRavex : public ClienteComToken {
public:
    using ClienteComToken::ClienteComToken;

    void envia(std::int64_t api) override;
    void resolve(std::int64_t api) override;
    void cancela(std::int64_t api) override;

    // Invoiced trip: the trip, its deliveries, invoices and invoice items,
    // each sent once (its id kept) and skipped afterwards.
    bool localizarViagemFaturadaIdentificador(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarViagemFaturada(std::int64_t AIdAPI, const std::string& ARecurso);
    bool cancelarViagemFaturada(std::int64_t AIdAPI, const std::string& ARecurso);
    bool localizarEntrega(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarEntrega(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarNotasFiscais(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarItensNotasFiscais(std::int64_t AIdAPI, const std::string& ARecurso);
    // Re-read "MonitoramentoRavex": Q_ViagemFaturada, Q_Entregas and
    // Q_NotasFiscais of the manifest, each on its first row.
    void reabrirMonitoramentoRavex();

    // "Envia Carga": the vehicle on the current row (column CODIGO) of the
    // console's vehicle list.
    void OperacaoEnviaCarga(std::int64_t AIdAPI, const db::DataSet* veiculos);
    bool enviarTipoVeiculo(std::int64_t AIdAPI, const std::string& ARecurso);
    bool localizarTransportadora(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarVeiculoRavex(std::int64_t AIdAPI, const std::string& ARecurso);

    // "Envia Pedido": the order vSequencialPedido, its customer's reference
    // group and point, state, city and products first.
    void OperacaoEnviaPedido(std::int64_t AIdAPI);
    bool enviarGrupoReferencia(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarPontoReferencia(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ObterEstado(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ObterCidade(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarProdutos(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarPedido(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarItensPedido(std::int64_t AIdAPI, const std::string& ARecurso);
    // The re-read "EnviaPedidoRavex": Q_Pedido of vSequencialPedido and its
    // customer's ids (vCodigoCliente, vSequencialTipoCliente). False, after
    // saying why, when the order cannot be sent.
    bool reabrirPedidoRavex();

    // "Processa Retorno": the routes of the router become load manifests.
    void OperacaoRoteirizadorRetorno(std::int64_t AIdAPI);
    // False when the fetch ended early (an order refused) or failed.
    bool obterRotas(std::int64_t AIdAPI, const std::string& ARecurso);
    bool obterItensRota(std::int64_t AIdAPI, const std::string& ARecurso, const std::string& APlaca,
                        std::int64_t idRetornoRoterizador);
    // Order checks: true when the order must be refused (after logging why).
    bool ValidarPedidoEmpresa(std::int64_t empresa, const db::Value& pedido);
    bool ValidarPedidoRomaneio(std::int64_t empresa, const db::Value& pedido);
    bool ValidarPedidoCancelado(std::int64_t empresa, const db::Value& pedido);
    // The active vehicle with the plate (hyphen read as a blank), if any.
    std::optional<std::int64_t> LocalizarVeiculoPlaca(const std::string& placa, std::int64_t empresa,
                                                      std::int64_t romaneio);

protected:
    PedidoDeToken pedidoDeToken(const sql::RecursoIntegracao& r) const override;

private:
    // The route being placed by obterItensRota: its manifest is written with
    // the first accepted order, so a route whose orders are all refused
    // leaves no empty manifest behind.
    struct RotaRavex {
        std::int64_t romaneio = 0;
        std::int64_t veiculo = 0;
        std::string modalidadeFrete;
        double km = 0;
        bool gravada = false;
    };
    void gravarRotaRavex(std::int64_t idRetorno);
    RotaRavex rotaRavex_;

    // The invoiced trip's lists as last read, with the current row of each
    // (the delivery and invoice loops move them).
    db::DataSet qViagemFaturada_, qEntregas_, qNotasFiscais_, qItensNotasFiscais_;
    void abrirViagemFaturada();
    void enviarEntregasRavex(std::int64_t api);
    void enviarNotasFiscaisRavex(std::int64_t api);
    // The invoice's items that have no id yet; false when one failed.
    bool enviarItensPendentesNota(std::int64_t api);
    // The order send's and the vehicle load's queries as last opened.
    db::DataSet qPedido_, qItemPedido_, qTipoVeiculo_, qVeiculo_;
    void gravarPedidoIntegrado();
};

} // namespace monitoring

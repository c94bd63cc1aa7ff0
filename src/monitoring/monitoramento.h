#pragma once
// TF_IntegracaoMonitoramentoViagens without widgets: one action at a time
// against the company's trip-monitoring provider, with the coloured progress
// log, the exchange log rows and the failure record. The Qt window and the
// command line bind to it; tests drive it headless.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "monitoring/json_fields.h"
#include "monitoring/monitoring_sql.h"
#include "monitoring/requisicao.h"
#include "monitoring/state.h"
#include "settings/company_settings.h"

namespace db {
class Session;
}
namespace net {
class HttpClient;
}
namespace ui {
class Dialogs;
class LocalClock;
class Progress;
} // namespace ui

namespace monitoring {

// The installation's value of the X-App-Trafegus header: the environment
// variable ROTEIRIZACAO_APP_TRAFEGUS (empty when unset).
std::string appTrafegusDaInstalacao();

struct Servicos {
    db::Session& session;
    net::HttpClient& http;
    ui::Dialogs& dialogs;
    const ui::LocalClock& clock;
    // "Let the window repaint" after each log entry; may be null.
    ui::Progress* progress = nullptr;
    // Application identifier sent to Trafegus in X-App-Trafegus.
    std::string appTrafegus = appTrafegusDaInstalacao();
};

class Monitoramento {
public:
    explicit Monitoramento(Servicos servicos);

    EstadoMonitoramento estado;

    // Console mode hides both panels; manifest mode shows both.
    bool pnlRomaneioVisivel = true;
    bool pnlOperacoesVisivel = true;
    void modoConsole() { pnlRomaneioVisivel = pnlOperacoesVisivel = false; }

    // Form show: the parameter row, the API id of the provider and, when it
    // applies, the manifest with its panel texts.
    void formShow();
    const settings::CompanySettings& parametros() const { return parametros_; }
    const CabecalhoRomaneio& cabecalho() const { return cabecalho_; }

    // Actions of the buttons. btnCancelaClick asks first and tells whether
    // the cancellation was confirmed (and so ran).
    void btn_EnviaClick();
    void btnCorrigeClick();
    bool btnCancelaClick();
    // The frame every action runs in (also for the actions of the console
    // mode): sets actionButton, clears the failure record, runs the flow and
    // turns any escaping error into a black log entry and one log row.
    void executarAcao(const std::string& acao, const std::function<void()>& fluxo);

    // Progress log (memoRetorno); the text is masked first.
    void exibirLog(const std::string& texto, Cor cor);
    // The text with every secret the window knows hidden by value, and the
    // values of secret keys, address passwords and Authorization values.
    std::string mascarar(const std::string& texto) const;
    const std::vector<EntradaLog>& log() const { return log_; }
    std::function<void(const EntradaLog&)> aoExibirLog;

    // Shared routines of the form.
    std::string getCamposJsonString(const std::string& json, const std::string& value) const;
    void GravarLogIntegracao(const std::string& nomeRecurso, int tipo, const std::string& prefixo,
                             const std::string& retorno, const std::string& envio, const std::string& chave,
                             int statusCode, std::int64_t idApi);
    bool Autenticacao(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ValidaParametrizacao(std::int64_t AIdAPI, const std::string& AIntegracao);

    // The request pattern, steps 1 to 10, with the operation's particulars.
    Resultado executarOperacao(std::int64_t AIdAPI, const Operacao& op);

    // Flows of the manifest-mode actions.
    void OperacaoEnvia(std::int64_t AIdAPI);
    void OperacaoResolve(std::int64_t AIdAPI);
    void OperacaoCancela(std::int64_t AIdAPI);

    // Console mode, planner layout 4: the routes of the Ravex router become
    // load manifests ("Processa Retorno").
    void btnProcessaRetornoClick();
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

    // PathFind trip operations.
    bool ConfirmarCarregamento(std::int64_t AIdAPI, const std::string& ARecurso);
    bool LiberarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ConsultarLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ReverterLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso);

    // Trafegus master data (lookups create what the service does not know).
    bool BuscarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarMotorista(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarMotorista(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarAjudante(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarAjudante(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarTransportador(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarTransportador(std::int64_t AIdAPI, const std::string& ARecurso);
    // Trafegus trips.
    bool InserirViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool AtualizarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool CancelarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    // The InserirViagem body for the current manifest and clock.
    std::string documentoViagemTrafegus();

    // Ravex invoiced trip: the trip, its deliveries, invoices and invoice
    // items, each sent once (its id kept) and skipped afterwards.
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
    // Console mode, planner layout 4: the Ravex vehicle load ("Envia Carga")
    // and order send ("Envia Pedido"). Every record already carrying its
    // Ravex id is skipped, so a run that stopped continues where it ended.
    // The console's vehicle list positioned on the vehicle to send (column
    // CODIGO); set by the opener before each "Envia Carga".
    const db::DataSet* qryVeiculos = nullptr;
    void btnEnviaCargaClick();
    void btnEnviaPedidosClick();
    void OperacaoEnviaCarga(std::int64_t AIdAPI);
    void OperacaoEnviaPedido(std::int64_t AIdAPI);
    bool enviarTipoVeiculo(std::int64_t AIdAPI, const std::string& ARecurso);
    bool localizarTransportadora(std::int64_t AIdAPI, const std::string& ARecurso);
    bool enviarVeiculoRavex(std::int64_t AIdAPI, const std::string& ARecurso);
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

    // Manifest number as the log rows' key.
    std::string chaveRomaneio() const;
    std::int64_t romaneio() const { return static_cast<std::int64_t>(estado.vSequencialRomaneio); }

    db::Session& session() { return s_.session; }
    const ui::LocalClock& clock() const { return s_.clock; }
    // The resource last loaded by Q_ParametrosIntegracao (upper-cased name).
    const std::string& ultimoRecursoCarregado() const { return ultimoRecurso_; }
    // Q_Romaneio as last opened.
    const db::DataSet& qRomaneio() const { return qRomaneio_; }
    void abrirRomaneio();

private:
    // Configuration check of authentication and of the request pattern:
    // the resource row, or nothing after the failure was recorded.
    std::optional<sql::RecursoIntegracao> verificarConfiguracao(std::int64_t api, const std::string& recurso,
                                                                const std::string& rotulo);
    bool solicitarToken(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r);
    Resultado falhar(const Operacao& op, Resposta resposta, const std::string& erro, std::int64_t api);
    // Runs `gravar` (a failure's row); a database error there is shown in
    // red instead of escaping.
    void gravarRegistroDaFalha(const std::function<void()>& gravar);
    // Whether the action's failure row (written when an abort reaches it)
    // will land on a configured resource.
    bool acaoRegistraFalha(const Operacao& op);
    void registrar(const RegistroLog& r, const Operacao& op, const Resposta& resposta, std::int64_t api);
    std::string agora() const;

    // Provider flows (PathFind here; Trafegus and Ravex in their own files).
    void enviaPathFind(std::int64_t api);
    void resolvePathFind(std::int64_t api);
    void cancelaPathFind(std::int64_t api);
    void enviaTrafegus(std::int64_t api);
    // What the manifest lacks for the Trafegus lookups (empty when nothing).
    std::vector<std::string> faltasTrafegus();
    void resolveTrafegus(std::int64_t api);
    void cancelaTrafegus(std::int64_t api);
    void enviaRavex(std::int64_t api);
    void resolveRavex(std::int64_t api);
    void cancelaRavex(std::int64_t api);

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

    // The Ravex invoiced trip's lists as last read, with the current row of
    // each (the delivery and invoice loops move them).
    db::DataSet qViagemFaturada_, qEntregas_, qNotasFiscais_, qItensNotasFiscais_;
    void abrirViagemFaturada();
    void enviarEntregasRavex(std::int64_t api);
    void enviarNotasFiscaisRavex(std::int64_t api);
    // The invoice's items that have no id yet; false when one failed.
    bool enviarItensPendentesNota(std::int64_t api);
    // The order send's and the vehicle load's queries as last opened.
    db::DataSet qPedido_, qItemPedido_, qTipoVeiculo_, qVeiculo_;
    void gravarPedidoIntegrado();

    Servicos s_;
    settings::CompanySettings parametros_;
    CabecalhoRomaneio cabecalho_;
    db::DataSet qRomaneio_;
    std::vector<EntradaLog> log_;
    std::string ultimoRecurso_;
    // The current exchange's row is written (a failure adds none); the
    // action's failure was logged by its exchange (the action adds none).
    bool registroDaFalhaFeito_ = false;
    bool falhaRegistrada_ = false;
    // The route fetch's window moves only with the row of a fetch that
    // imported it to its end.
    bool fimDaBusca_ = false;
    // Every secret of the calls made (passwords, the Basic value, tokens):
    // hidden by value in whatever is shown, logged or stored.
    Segredos segredos_;
    void conhecerSegredo(const std::string& segredo);
    int statusRomaneio_ = 0; // S read by the last validation

    // Authenticators attached to the client (kept for the form's lifetime).
    std::string basicUsuario_, basicSenha_;
    bool bearer_ = false;
};

} // namespace monitoring

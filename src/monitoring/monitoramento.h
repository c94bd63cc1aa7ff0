#pragma once
// TF_IntegracaoMonitoramentoViagens without widgets: one action at a time
// against the company's trip-monitoring provider, with the coloured progress
// log, the exchange log rows and the failure record. The Qt window and the
// command line bind to it; tests drive it headless. The provider's own calls
// live in its client (ClientePathFind, ClienteTrafegus, ClienteRavex), which
// sends them through this window's request routine.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "monitoring/json_fields.h"
#include "monitoring/monitoring_sql.h"
#include "monitoring/requisicao.h"
#include "monitoring/servicos.h"
#include "monitoring/state.h"
#include "settings/company_settings.h"

namespace net {
struct HttpResponse;
}

namespace monitoring {

class ClienteProvedor;
class ClienteRavex;

class Monitoramento {
public:
    explicit Monitoramento(Servicos servicos);
    ~Monitoramento();
    Monitoramento(const Monitoramento&) = delete;
    Monitoramento& operator=(const Monitoramento&) = delete;

    // The window's fields as the flows left them (the error flag, the
    // failure record, the token in use…).
    const EstadoMonitoramento& estado() const { return estado_; }

    // Console mode hides both panels; manifest mode shows both.
    bool pnlRomaneioVisivel = true;
    bool pnlOperacoesVisivel = true;
    void modoConsole() { pnlRomaneioVisivel = pnlOperacoesVisivel = false; }

    // Form show for the company: the parameter row, the API id and the
    // client of its provider and, when it applies, the manifest (0 when
    // opened for orders or routes) with its panel texts. `form` names the
    // calling screen ("Faturamento" makes a Ravex window load the manifest).
    void formShow(std::int64_t empresa, std::int64_t romaneio = 0, const std::string& form = {});
    const settings::CompanySettings& parametros() const { return parametros_; }
    const CabecalhoRomaneio& cabecalho() const { return cabecalho_; }

    // Actions of the buttons. btnCancelaClick asks first and tells whether
    // the cancellation was confirmed (and so ran).
    void btn_EnviaClick();
    void btnCorrigeClick();
    bool btnCancelaClick();
    // Console mode, planner layout 4: "Envia Carga" for the vehicle on the
    // current row (column CODIGO) of the console's vehicle list, "Envia
    // Pedidos" for one order, "Processa Retorno" for the router's routes.
    void btnEnviaCargaClick(const db::DataSet& veiculos);
    void btnEnviaPedidosClick(std::int64_t pedido);
    void btnProcessaRetornoClick();
    // The frame every action runs in: sets actionButton, clears the failure
    // record, runs the flow and turns any escaping error into a black log
    // entry and one log row.
    void executarAcao(const std::string& acao, const std::function<void()>& fluxo);

    // Flows of the actions.
    void OperacaoEnvia(std::int64_t AIdAPI);
    void OperacaoResolve(std::int64_t AIdAPI);
    void OperacaoCancela(std::int64_t AIdAPI);
    void OperacaoEnviaCarga(std::int64_t AIdAPI, const db::DataSet* veiculos);
    void OperacaoEnviaPedido(std::int64_t AIdAPI, std::int64_t pedido);
    void OperacaoRoteirizadorRetorno(std::int64_t AIdAPI);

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
    // The one way a request of the window reaches the provider: the common
    // defaults, then the client's header and credentials unless it is the
    // login that obtains them. Every operation and the token request go
    // through it.
    net::HttpResponse requisitar(const Chamada& chamada);

    // The client of the company's provider (a basic one for any other layout).
    ClienteProvedor& cliente() { return *cliente_; }
    // The Ravex operations of the console mode; a window of another provider
    // still runs them over its own client's credentials.
    ClienteRavex& ravex();

    // Manifest number as the log rows' key.
    std::string chaveRomaneio() const;
    std::int64_t romaneio() const { return estado_.vSequencialRomaneio; }

    db::Session& session() { return s_.session; }
    const ui::LocalClock& clock() const { return s_.clock; }
    // The resource last loaded by Q_ParametrosIntegracao (upper-cased name).
    const std::string& ultimoRecursoCarregado() const { return ultimoRecurso_; }
    // Q_Romaneio as last opened.
    const db::DataSet& qRomaneio() const { return qRomaneio_; }
    void abrirRomaneio();

private:
    friend class ClienteProvedor;

    // Configuration check of authentication and of the request pattern:
    // the resource row, or nothing after the failure was recorded.
    std::optional<sql::RecursoIntegracao> verificarConfiguracao(std::int64_t api, const std::string& recurso,
                                                                const std::string& rotulo);
    Resultado falhar(const Operacao& op, Resposta resposta, const std::string& erro, std::int64_t api);
    // Runs `gravar` (a failure's row); a database error there is shown in
    // red instead of escaping.
    void gravarRegistroDaFalha(const std::function<void()>& gravar);
    // Whether the action's failure row (written when an abort reaches it)
    // will land on a configured resource.
    bool acaoRegistraFalha(const Operacao& op);
    void registrar(const RegistroLog& r, const Operacao& op, const Resposta& resposta, std::int64_t api);
    std::string agora() const;
    void conhecerSegredo(const std::string& segredo);

    Servicos s_;
    EstadoMonitoramento estado_;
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
    int statusRomaneio_ = 0; // S read by the last validation

    // The provider's client (kept for the window's lifetime, with its
    // credentials) and the console mode's Ravex one when the provider is
    // another.
    std::unique_ptr<ClienteProvedor> cliente_;
    settings::MonitoringProvider provedorDoCliente_ = settings::MonitoringProvider::None;
    std::unique_ptr<ClienteRavex> ravexAvulso_;
};

} // namespace monitoring

#include "monitoring/monitoramento.h"

#include <exception>

#include "monitoring/json_fields.h"
#include "monitoring/linha_log.h"
#include "monitoring/pathfind_cliente.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/texts.h"
#include "monitoring/trafegus_cliente.h"
#include "ui/clock.h"
#include "ui/dialogs.h"

namespace monitoring {
namespace {

constexpr const char* kRecursoRotasMaiusculo = "OBTERROTAS";

} // namespace

const char* nomeCor(Cor cor) {
    switch (cor) {
    case Cor::Verde: return "verde";
    case Cor::Vermelho: return "vermelho";
    case Cor::Destaque: return "destaque";
    default: return "preto";
    }
}

Monitoramento::Monitoramento(Servicos servicos)
    : s_(std::move(servicos)), cliente_(std::make_unique<ClienteBasico>(*this)) {}

Monitoramento::~Monitoramento() = default;

void Monitoramento::formShow(std::int64_t empresa, std::int64_t romaneio, const std::string& form) {
    estado_.vCodigoEmpresa = empresa;
    estado_.vSequencialRomaneio = romaneio;
    estado_.vForm = form;
    parametros_ = settings::readCompanySettings(s_.session, estado_.vCodigoEmpresa);
    switch (parametros_.provider) {
    case settings::MonitoringProvider::PathFind:
    case settings::MonitoringProvider::Trafegus:
    case settings::MonitoringProvider::Ravex: estado_.vIdApi = parametros_.idApiMonitoramento().value_or(0); break;
    default: break;
    }
    // The client keeps its credentials for the window's lifetime; a new
    // one comes only with another provider.
    if (!cliente_ || provedorDoCliente_ != parametros_.provider) {
        switch (parametros_.provider) {
        case settings::MonitoringProvider::PathFind: cliente_ = std::make_unique<ClientePathFind>(*this); break;
        case settings::MonitoringProvider::Trafegus: cliente_ = std::make_unique<ClienteTrafegus>(*this); break;
        case settings::MonitoringProvider::Ravex: cliente_ = std::make_unique<ClienteRavex>(*this); break;
        default: cliente_ = std::make_unique<ClienteBasico>(*this); break;
        }
        provedorDoCliente_ = parametros_.provider;
    }
    if (parametros_.provider != settings::MonitoringProvider::Ravex || estado_.vForm == "Faturamento") abrirRomaneio();
}

void Monitoramento::abrirRomaneio() {
    qRomaneio_ = sql::Q_Romaneio(s_.session, estado_.vCodigoEmpresa, romaneio());
    cabecalho_ = CabecalhoRomaneio{};
    if (qRomaneio_.empty()) return;
    cabecalho_.carregado = true;
    cabecalho_.romaneio = qRomaneio_.at(0, "SEQUENCIAL_ROMANEIO").asString();
    // PathFind shows the driver's employee code; the others the entity code.
    const bool pathfind = parametros_.provider == settings::MonitoringProvider::PathFind;
    cabecalho_.codigoTransportador =
        qRomaneio_.at(0, pathfind ? "CODIGO_MOTORISTA" : "ID_ENTIDADE_MOTORISTA").asString();
    cabecalho_.nomeTransportador = qRomaneio_.at(0, "NOME").asString();
    cabecalho_.placa = qRomaneio_.at(0, "PLACA_VEICULO").asString();
}

ClienteRavex& Monitoramento::ravex() {
    if (auto* ravex = dynamic_cast<ClienteRavex*>(cliente_.get())) return *ravex;
    if (!ravexAvulso_) ravexAvulso_ = std::make_unique<ClienteRavex>(*this);
    return *ravexAvulso_;
}

void Monitoramento::btn_EnviaClick() {
    executarAcao(textos::kEnvia, [this] { OperacaoEnvia(estado_.vIdApi); });
}

void Monitoramento::btnCorrigeClick() {
    executarAcao(textos::kResolve, [this] { OperacaoResolve(estado_.vIdApi); });
}

bool Monitoramento::btnCancelaClick() {
    if (!s_.dialogs.confirm(textos::kPerguntaCancelamento)) return false;
    executarAcao(textos::kCancela, [this] { OperacaoCancela(estado_.vIdApi); });
    return true;
}

void Monitoramento::btnEnviaCargaClick(const db::DataSet& veiculos) {
    executarAcao(textos::kEnviaCarga, [this, &veiculos] { OperacaoEnviaCarga(estado_.vIdApi, &veiculos); });
}

void Monitoramento::btnEnviaPedidosClick(std::int64_t pedido) {
    executarAcao(textos::kEnviaPedido, [this, pedido] { OperacaoEnviaPedido(estado_.vIdApi, pedido); });
}

void Monitoramento::btnProcessaRetornoClick() {
    executarAcao(textos::kProcessaRetorno, [this] { OperacaoRoteirizadorRetorno(estado_.vIdApi); });
}

void Monitoramento::executarAcao(const std::string& acao, const std::function<void()>& fluxo) {
    estado_.actionButton = acao;
    estado_.vRecurso.clear();
    estado_.vJsonEnvio.clear();
    estado_.vJsonRetorno.clear();
    estado_.vIdentificador.clear();
    falhaRegistrada_ = false;
    try {
        fluxo();
    } catch (const std::exception& e) {
        // The action failed: the flag tells the caller (the command line's
        // exit status) what the log already shows.
        estado_.vErro = true;
        estado_.vJsonRetorno = e.what();
        exibirLog(estado_.vJsonRetorno, Cor::Preto);
        // A failed exchange has written its own row already.
        if (falhaRegistrada_) return;
        const std::string recurso = acao == textos::kEnvia ? estado_.vRecurso : ultimoRecurso_;
        gravarRegistroDaFalha([&] {
            GravarLogIntegracao(recurso, 0, estado_.vIdentificador, estado_.vJsonRetorno, estado_.vJsonEnvio,
                                chaveRomaneio(), estado_.vStatusCode, estado_.vIdApi);
        });
    }
}

void Monitoramento::gravarRegistroDaFalha(const std::function<void()>& gravar) {
    // The failure is already on screen; a database that cannot take its
    // row either (a full disk stays full) is told as well, and the action
    // still ends as failed rather than with the program.
    try {
        gravar();
    } catch (const std::exception& e) {
        exibirLog(textoDaFalhaAo(textos::kGravarLogFalha, e), Cor::Vermelho);
    }
}

void Monitoramento::conhecerSegredo(const std::string& segredo) { segredos_.adicionar(segredo); }

std::string Monitoramento::mascarar(const std::string& texto) const { return mascararSegredos(texto, segredos_); }

void Monitoramento::exibirLog(const std::string& texto, Cor cor) {
    log_.push_back({mascarar(texto), cor});
    if (aoExibirLog) aoExibirLog(log_.back());
    if (s_.progress) s_.progress->processEvents();
}

std::string Monitoramento::getCamposJsonString(const std::string& json, const std::string& value) const {
    return monitoring::getCamposJsonString(json, value);
}

std::string Monitoramento::agora() const { return s_.clock.now().toBrazilianDateTime(); }

std::string Monitoramento::chaveRomaneio() const { return std::to_string(estado_.vSequencialRomaneio); }

void Monitoramento::GravarLogIntegracao(const std::string& nomeRecurso, int tipo, const std::string& prefixo,
                                        const std::string& retorno, const std::string& envio, const std::string& chave,
                                        int statusCode, std::int64_t idApi) {
    // A label that is not a configured resource writes nothing.
    auto recurso = sql::Q_ParametrosIntegracao(s_.session, nomeRecurso, idApi);
    if (!recurso) return;
    const std::string momento = agora();
    sql::LinhaLog linha = linhaDoLog(tipo, prefixo, retorno, envio, chave, statusCode, segredos_);
    linha.idIntegracaoRecurso = recurso->idIntegracaoRecurso;
    linha.timestamp = momento;
    sql::inserirLog(s_.session, linha);
    // The route fetch's pointer is the start of its next window: only a
    // window fetched and imported to its end moves it, so no failure can
    // skip the routes between the old pointer and now.
    if (recurso->nomeRecurso == kRecursoRotasMaiusculo && !fimDaBusca_) return;
    sql::atualizarPonteiro(s_.session, recurso->idIntegracaoRecurso, momento);
}

} // namespace monitoring

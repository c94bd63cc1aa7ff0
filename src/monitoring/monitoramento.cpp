#include "monitoring/monitoramento.h"

#include <cstdlib>
#include <exception>

#include "database/value.h"
#include "monitoring/json_fields.h"
#include "monitoring/linha_log.h"
#include "monitoring/texts.h"
#include "net/http_client.h"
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

std::string appTrafegusDaInstalacao() {
    const char* v = std::getenv("ROTEIRIZACAO_APP_TRAFEGUS");
    return v ? v : "";
}

Monitoramento::Monitoramento(Servicos servicos) : s_(std::move(servicos)) {}

void Monitoramento::formShow() {
    parametros_ = settings::readCompanySettings(s_.session, estado.vCodigoEmpresa);
    switch (parametros_.provider) {
    case settings::MonitoringProvider::PathFind:
    case settings::MonitoringProvider::Trafegus:
    case settings::MonitoringProvider::Ravex: estado.vIdApi = parametros_.idApiMonitoramento().value_or(0); break;
    default: break;
    }
    if (parametros_.provider != settings::MonitoringProvider::Ravex || estado.vForm == "Faturamento") abrirRomaneio();
}

void Monitoramento::abrirRomaneio() {
    qRomaneio_ = sql::Q_Romaneio(s_.session, estado.vCodigoEmpresa, romaneio());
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

void Monitoramento::btn_EnviaClick() {
    executarAcao(textos::kEnvia, [this] { OperacaoEnvia(estado.vIdApi); });
}

void Monitoramento::btnCorrigeClick() {
    executarAcao(textos::kResolve, [this] { OperacaoResolve(estado.vIdApi); });
}

bool Monitoramento::btnCancelaClick() {
    if (!s_.dialogs.confirm(textos::kPerguntaCancelamento)) return false;
    executarAcao(textos::kCancela, [this] { OperacaoCancela(estado.vIdApi); });
    return true;
}

void Monitoramento::executarAcao(const std::string& acao, const std::function<void()>& fluxo) {
    estado.actionButton = acao;
    estado.vRecurso.clear();
    estado.vJsonEnvio.clear();
    estado.vJsonRetorno.clear();
    estado.vIdentificador.clear();
    falhaRegistrada_ = false;
    try {
        fluxo();
    } catch (const std::exception& e) {
        // The action failed: the flag tells the caller (the command line's
        // exit status) what the log already shows.
        estado.vErro = true;
        estado.vJsonRetorno = e.what();
        exibirLog(estado.vJsonRetorno, Cor::Preto);
        // A failed exchange has written its own row already.
        if (falhaRegistrada_) return;
        const std::string recurso = acao == textos::kEnvia ? estado.vRecurso : ultimoRecurso_;
        gravarRegistroDaFalha([&] {
            GravarLogIntegracao(recurso, 0, estado.vIdentificador, estado.vJsonRetorno, estado.vJsonEnvio,
                                chaveRomaneio(), estado.vStatusCode, estado.vIdApi);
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

std::string Monitoramento::chaveRomaneio() const { return db::formatPlainNumber(estado.vSequencialRomaneio); }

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

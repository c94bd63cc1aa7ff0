// PathFind trips: loading confirmation, trip release, release status and
// its reversal, moving the manifest through 0 -> 1 -> 2 -> 3 -> 0.
#include <nlohmann/json.hpp>

#include "monitoring/monitoramento.h"
#include "monitoring/pathfind_cliente.h"
#include "monitoring/texts.h"

namespace monitoring {
namespace {

// Label recorded in vRecurso by every PathFind trip operation.
constexpr const char* kRotulo = "confirmarCarregamento";

// Fills what the four trip operations have in common. Each operation then sets its own success
// test, status write and messages before it hands the result to executarOperacao.
Operacao operacaoPathFind(const std::string& recurso, const char* inicio, Metodo metodo) {
    Operacao op;
    op.rotulo = kRotulo;
    op.recurso = recurso;
    op.mensagemInicio = inicio;
    op.metodo = metodo;
    return op;
}

// Text recorded as the request when a release or a release query fails: the address that was
// called, in place of a body.
std::string apenasUrl(const Resposta& r) { return "Apenas url: " + r.endereco; }

} // namespace

// The release is attempted only after the loading confirmation succeeds, so a failed confirmation
// does not reach the second call.
void ClientePathFind::envia(std::int64_t api) {
    exibirLog("Integração Monitoramento de Viagens..", Cor::Preto);
    if (ConfirmarCarregamento(api, "confirmarCarregamento")) LiberarViagem(api, "consultarliberacaoViagem");
}

// Picks up where the manifest stopped: status 1 (loading confirmed) asks for the release, and
// status 2 (release requested) asks whether it is done. For any other status, such as 0 or 3, it
// does nothing.
void ClientePathFind::resolve(std::int64_t api) {
    if (statusRomaneio_ == 1)
        LiberarViagem(api, "liberarViagem");
    else if (statusRomaneio_ == 2)
        ConsultarLiberacaoViagem(api, "consultaliberacaoViagem");
}

void ClientePathFind::cancela(std::int64_t api) { ReverterLiberacaoViagem(api, "reverterliberacaoViagem"); }

// First step of the trip, which writes status 1 on success. The route id comes from the first row
// and the points from all rows. A manifest without points still sends a body, with an empty
// idRoute and an empty list.
bool ClientePathFind::ConfirmarCarregamento(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet pois = sql::Q_ValidaRotaMonitoramentoPOI(s_.session, estado_.vCodigoEmpresa, romaneio());
    nlohmann::ordered_json rota;
    rota["idRoute"] = pois.empty() ? std::string() : pois.at(0, "ROTA_MONITORAMENTO_ID").asString();
    rota["pois"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < pois.size(); ++i)
        rota["pois"].push_back(pois.at(i, "ROTA_MONITORAMENTO_POI").asString());

    Operacao op = operacaoPathFind(ARecurso, "Enviando Carregamento dos Pedidos", Metodo::Post);
    // The body is an array even for a single route, for example
    // [{"idRoute":"7","pois":["A","B"]}]. ordered_json keeps idRoute ahead of pois, as they were
    // added.
    op.corpo = nlohmann::ordered_json::array({rota}).dump();
    // Only 200 counts as confirmed; another 2xx answer does not move the manifest to status 1.
    op.sucesso = [](const Resposta& r) { return r.status == 200; };
    op.recusaEhErro = true;
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 1); };
    op.mensagemSucesso = "Carregamento de Pedidos confirmado";
    op.logSucesso = RegistroLog{"Confirmação de Careregamento Concluído", 0, chaveRomaneio(), {}, false, {}};
    op.identificadorPendente = "Confirmação de Careregamento Pendente";
    op.textoFalha = "Atenção! Falha na Confirmação do Carregamento de Pedidos - ";
    op.complementoFalha = textos::kVeriqueConsole;
    return executarOperacao(AIdAPI, op).ok;
}

// Second step, which writes status 2. That means the release was requested, not that it was
// granted; ConsultarLiberacaoViagem settles that later.
bool ClientePathFind::LiberarViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    // Comes first because the route id is read from qRomaneio_ on the next line. With no rows the
    // id falls back to "0".
    abrirRomaneio();
    const std::string rota = qRomaneio_.empty() ? "0" : qRomaneio_.at(0, "ROTA_MONITORAMENTO_ID").asString();
    Operacao op = operacaoPathFind(ARecurso, "Enviando Liberação de Viagem", Metodo::Post);
    op.marcadores = {{":idRoute", rota}};
    op.corpo = "{}";
    // HTTP 202 means accepted but not finished, which is why the success message sends the user to
    // the Resolve button.
    op.sucesso = [](const Resposta& r) { return r.status == 202; };
    op.recusaEhErro = true;
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 2); };
    op.mensagemSucesso = "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                         "Liberada pelo sistema de monitoramento";
    op.corSucesso = Cor::Destaque;
    op.logSucesso = RegistroLog{"Liberação de Viagem Concluído", 0, chaveRomaneio(), {}, true, {}};
    op.identificadorPendente = "Liberação de Viagem Pendente";
    op.textoFalha = "Atenção! Falha na Liberação da Viagem - ";
    op.envioNaFalha = apenasUrl;
    return executarOperacao(AIdAPI, op).ok;
}

// Third step, a read-only query that can be repeated: status 3 is written only once the answer
// says DONE, so until then the manifest stays at 2 and resolve comes back here.
bool ClientePathFind::ConsultarLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string rota = qRomaneio_.empty() ? "0" : qRomaneio_.at(0, "ROTA_MONITORAMENTO_ID").asString();
    Operacao op = operacaoPathFind(ARecurso, "Consultando Liberação de Viagem", Metodo::Get);
    op.marcadores = {{":idRoute", rota}};
    // A query that failed says nothing about the release: no "pending".
    op.exige2xx = true;
    // The decision rests on the status field of the answer, because a release still in progress
    // can also come with a successful HTTP code.
    op.sucesso = [](const Resposta& r) { return r.campo("status") == "DONE"; };
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 3); };
    op.mensagemSucesso = "Processo de Liberação de Viagem Concluído";
    op.logSucesso = RegistroLog{"Processo de Liberação de Viagem Concluído", 0, chaveRomaneio(), {}, true, {}};
    // Not released yet: a notice, the state stays.
    op.aoRecusar = [this](const Resposta&) {
        exibirLog("Processo de Liberação Viagem pendente no Pathfind", Cor::Destaque);
    };
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Processo de Liberação de Viagem Pendente";
    op.textoFalha = "Atenção! Falha na Liberação da Viagem - ";
    op.envioNaFalha = apenasUrl;
    return executarOperacao(AIdAPI, op).ok;
}

// Takes the manifest back to status 0, from which the trip can be sent again. This operation does
// not look at the current status, so the answer from PathFind decides whether there was anything
// to reverse.
bool ClientePathFind::ReverterLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string rota = qRomaneio_.empty() ? "0" : qRomaneio_.at(0, "ROTA_MONITORAMENTO_ID").asString();
    Operacao op = operacaoPathFind(ARecurso, "Cancelando Liberação de Viagem", Metodo::Post);
    op.marcadores = {{":idRoute", rota}};
    op.corpo = "{}";
    // Success is judged by the answer's status field, not by the HTTP code. Unless it reads
    // REVERTED, status 0 is not written.
    op.sucesso = [](const Resposta& r) { return r.campo("status") == "REVERTED"; };
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 0); };
    op.mensagemSucesso = "Liberação de Viagem Cancelada";
    op.logSucesso =
        RegistroLog{"Processo de Cancelamento da Liberação de Viagem Concluído", 0, chaveRomaneio(), {}, false, {}};
    op.aoRecusar = [this](const Resposta& r) {
        // Shows both the HTTP code and the answer text, since a refusal can arrive with a code
        // that looks successful.
        exibirLog("statuscode: " + std::to_string(r.status) + " error: " + r.texto, Cor::Vermelho);
    };
    // A refused cancellation is a failed action (the release stays).
    op.recusaMarcaErro = true;
    op.identificadorPendente = "Processo de Cancelamento da Liberação de Viagem Pendente";
    op.textoFalha = "Atenção! Falha no Cancelamento da Liberação da Viagem - ";
    // The only one of the four operations that turns abortaErro off.
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

} // namespace monitoring

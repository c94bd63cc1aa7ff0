// Trafegus trips: master data, then the trip insert and its status change
// in one Envia (0 -> 1 -> 2); Resolve retries the status change from 1;
// Cancela from 1 or 2 -> 3.
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "monitoring/monitoramento.h"
#include "monitoring/trafegus_cliente.h"
#include "monitoring/texts.h"
#include "monitoring/trafegus_documento.h"
#include "monitoring/trafegus_sql.h"
#include "ui/clock.h"

namespace monitoring {
namespace {

// The status-change bodies, as the service has always received them.
constexpr const char* kCorpoEfetivar = " {\"status_viagem\": {\"id_novo_status\": 1}}";
// The numbers in these bodies are the service's statuses, not the manifest's: cancelling sends 2
// but stores 3, and the manifest's own 2 stands for an effective trip.
constexpr const char* kCorpoCancelar = " {\"status_viagem\": {\"id_novo_status\": 2}}";
// What the exchange log records as their request.
constexpr const char* kEnvioRegistrado = "{}";

// Parsing runs with exceptions off, so a reply that is not JSON becomes a discarded value, fails
// is_object and yields empty text. dump returns JSON text: a string error keeps its quotes, and an
// object comes out whole.
std::string erroDaResposta(const std::string& resposta) {
    const nlohmann::json j = nlohmann::json::parse(resposta, nullptr, false);
    if (!j.is_object() || !j.contains("error")) return {};
    return j["error"].dump();
}

} // namespace

// The keys the lookups go out with: a lookup with an empty key would ask
// for the whole collection and the creations would register empty records.
std::vector<std::string> ClienteTrafegus::faltasTrafegus() {
    // Must come first, as the checks below read qRomaneio_. The gaps are collected without an
    // early return, so the operator sees them all in one message.
    abrirRomaneio();
    std::vector<std::string> faltas;
    // No row, null and blanks all count as missing. The empty() test has to stay in front, because
    // the others read row 0.
    auto vazio = [](const db::DataSet& d, const char* coluna) {
        return d.empty() || d.at(0, coluna).isNull() || common::trim(d.at(0, coluna).asString()).empty();
    };
    if (vazio(qRomaneio_, "PLACA_VEICULO")) faltas.push_back("veículo sem placa");
    if (vazio(qRomaneio_, "CPF_CNPJ_MOTORISTA")) faltas.push_back("motorista sem CPF");
    const db::DataSet ajudante = sql::Q_BuscaAjudanteRomaneio(s_.session, estado_.vCodigoEmpresa, romaneio());
    // A CPF is demanded only when the manifest names a helper; a flag that cannot be read as a
    // number counts as 0, no helper.
    if (!ajudante.empty() && ajudante.at(0, "POSSUI_ENTREGADOR").tryInt().value_or(0) == 1 &&
        vazio(ajudante, "CPF_CNPJ_ENTREGADOR"))
        faltas.push_back("ajudante sem CPF");
    const db::DataSet viagem = sql::Q_InserirViagemTrafegus(s_.session, estado_.vCodigoEmpresa, romaneio());
    // Tested apart from the blank document because vazio would report both cases alike, and the
    // operator has to correct different records.
    if (viagem.empty())
        faltas.push_back("nenhuma nota fiscal de saída, sem documento do transportador");
    else if (vazio(viagem, "DOCUMENTO_TRANSPORTADOR"))
        faltas.push_back("transportador sem CNPJ");
    return faltas;
}

// Master data goes before the trip: vehicle, driver, helper if there is one, carrier, then the
// insert and the status change. A step must return true and also leave vErro unset for the next
// one to run. Nothing is undone on a stop; what earlier steps registered stays.
void ClienteTrafegus::envia(std::int64_t api) {
    // Checked before the first request, so a manifest with gaps sends nothing at all.
    const std::vector<std::string> faltas = faltasTrafegus();
    if (!faltas.empty()) {
        std::string texto = "Atenção, o romaneio " + chaveRomaneio() + " não pode ser enviado: ";
        // The separator goes before each item except the first: two gaps read "veículo sem placa;
        // motorista sem CPF", and the full stop is added when logging.
        for (std::size_t i = 0; i < faltas.size(); ++i) texto += (i ? "; " : "") + faltas[i];
        exibirLog(texto + ".", Cor::Vermelho);
        estado_.vErro = true;
        return;
    }
    if (!BuscarVeiculoTrafegus(api, "BuscarVeiculo") || estado_.vErro) return;
    if (!BuscarMotorista(api, "BuscarMotorista") || estado_.vErro) return;
    const db::DataSet ajudante = sql::Q_BuscaAjudanteRomaneio(s_.session, estado_.vCodigoEmpresa, romaneio());
    if (!ajudante.empty() && ajudante.at(0, "POSSUI_ENTREGADOR").tryInt().value_or(0) == 1)
        if (!BuscarAjudante(api, "BuscarAjudante") || estado_.vErro) return;
    if (!BuscarTransportador(api, "BuscarTransportador") || estado_.vErro) return;
    if (!InserirViagem(api, "InserirViagem") || estado_.vErro) return;
    // The result is not tested, as no step follows. If this fails the trip already exists and the
    // manifest keeps status 1, from which resolve can repeat this step alone, without a second
    // insert.
    AtualizarViagem(api, "AtualizarViagem");
}

// Acts on statusRomaneio_ as loaded beforehand, without querying it again; in any status but 1 it
// does nothing.
void ClienteTrafegus::resolve(std::int64_t api) {
    if (statusRomaneio_ == 1) AtualizarViagem(api, "AtualizarViagem");
}

void ClienteTrafegus::cancela(std::int64_t api) {
    if (statusRomaneio_ == 1 || statusRomaneio_ == 2) CancelarViagem(api, "cancelarViagem");
}

// Gathers all inputs of the trip document and leaves the text to documentoViagem, which does no
// database work of its own except through the callback set below.
std::string ClienteTrafegus::documentoViagemTrafegus() {
    abrirRomaneio();
    db::Session& s = s_.session;
    const std::int64_t empresa = estado_.vCodigoEmpresa, rom = romaneio();
    trafegus::DadosViagem d;
    d.viagem = sql::Q_InserirViagemTrafegus(s, empresa, rom);
    d.veiculo = sql::Q_VeiculoTrafegus(s, empresa, rom);
    d.motorista = sql::Q_MotoristaTrafegus(s, empresa, rom);
    d.origem = sql::Q_OrigemEmpresaTrafegus(s, empresa, rom);
    d.locais = sql::Q_LocalEntregaTrafegus(s, empresa, rom);
    d.destino = sql::Q_ClienteUltimaEntregaTrafegus(s, empresa, rom);
    // A missing row or a null route leaves coordenadas empty.
    if (!qRomaneio_.empty() && !qRomaneio_.at(0, "POLYLINE_ROTEIRIZADOR").isNull())
        d.coordenadas = qRomaneio_.at(0, "POLYLINE_ROTEIRIZADOR").asString();
    // Adds to each CT-e row its invoices, at one query per CT-e. The rows must carry ID_CTE, which
    // both kConhecimentos queries select; nulls in number or value become empty text.
    auto comNotas = [&s, empresa, rom](const db::DataSet& ctes) {
        std::vector<trafegus::Conhecimento> out;
        for (std::size_t i = 0; i < ctes.size(); ++i) {
            trafegus::Conhecimento c;
            c.numero = ctes.at(i, "NUMERO_DOCUMENTO").isNull() ? "" : ctes.at(i, "NUMERO_DOCUMENTO").asString();
            const db::Value& valor = ctes.at(i, "VALOR_PRESTACAO_SERVICO_TOTAL");
            c.valor = valor.isNull() ? "" : valor.asString();
            c.notas = sql::Q_NFeConhecimentosTrafegus(s, empresa, rom, ctes.at(i, "ID_CTE").tryInt().value_or(0));
            out.push_back(std::move(c));
        }
        return out;
    };
    // Stored in d and run later, once per customer asked for, while the destination's CT-es are
    // read at once below. comNotas is captured by copy, so the callback does not depend on that
    // local variable.
    d.conhecimentosDoCliente = [&s, empresa, rom, comNotas](std::int64_t cliente) {
        return comNotas(sql::Q_ConhecimentosTrafegus(s, empresa, rom, cliente));
    };
    d.conhecimentosDestino = comNotas(sql::Q_ConhecimentoUltimaEntregaTrafegus(s, empresa, rom));
    // One reading of the clock serves both fields: the offset is worked out for that very moment,
    // so time and offset agree across a daylight-saving change. Three hours behind UTC is -180.
    d.agora = s_.clock.now();
    d.deslocamentoUtcMinutos = trafegus::deslocamentoUtcLocal(d.agora);
    return trafegus::documentoViagem(d);
}

// Success is judged by a non-empty cod_viagem in the reply, not by the HTTP status, because later
// calls cannot address the trip without that id.
bool ClienteTrafegus::InserirViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::string identificador = "InserirViagem Romaneio: " + chaveRomaneio();
    Operacao op;
    op.rotulo = "enviarViagem";
    op.recurso = ARecurso;
    op.mensagemInicio = "Enviando Viagem";
    op.metodo = Metodo::Post;
    op.corpo = documentoViagemTrafegus();
    op.sucesso = [](const Resposta& r) { return !r.campo("cod_viagem").empty(); };
    // Stores the id and moves the manifest to status 1, the state that the status change starts
    // from.
    op.gravarRetorno = [this](const Resposta& r) {
        sql::atualizarViagemTrafegus(s_.session, romaneio(), r.campo("cod_viagem"));
        estado_.vViagemFaturada = true;
    };
    op.mensagemSucesso = "Viagem enviado com sucesso!";
    op.logSucesso = RegistroLog{identificador, 0, chaveRomaneio(), {}, false, {}};
    // Shows the service's own error, which is empty text when the reply has no "error" field.
    op.aoRecusar = [this](const Resposta& r) { exibirLog(erroDaResposta(r.texto), Cor::Vermelho); };
    op.recusaMarcaErro = true;
    op.logRecusa = RegistroLog{identificador, 0, chaveRomaneio(), {}, false, 999};
    op.identificadorPendente = identificador;
    op.textoFalha = "Atenção! Falha no Envio de Viagem - ";
    op.complementoFalha = textos::kVeriqueConsole;
    return executarOperacao(AIdAPI, op).ok;
}

// The trip id comes from the manifest row. Within envia, InserirViagem has only just written it,
// so the row read here must be newer than that write. Without a row the id sent is "0".
bool ClienteTrafegus::AtualizarViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string viagem = qRomaneio_.empty() ? "0" : qRomaneio_.at(0, "ID_VIAGEM_TRAFEGUS").asString();
    Operacao op;
    op.rotulo = "efetivarviagem";
    op.recurso = ARecurso;
    op.mensagemInicio = "Efetivando Viagem";
    op.metodo = Metodo::Put;
    op.marcadores = {{":id_viagem", viagem}};
    op.corpo = kCorpoEfetivar;
    // Only 201 counts; any other reply, 200 included, is not a success.
    op.sucesso = [](const Resposta& r) { return r.status == 201; };
    // Status 2 takes the manifest out of reach of resolve; cancela still accepts it.
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 2); };
    op.mensagemSucesso = "Viagem Efetivada com sucesso!";
    op.logSucesso = RegistroLog{"Efetivando viagem", 0, chaveRomaneio(), std::string(kEnvioRegistrado), false, {}};
    // Copies the finished success entry, so it has to stay after the line that fills logSucesso.
    op.logRecusa = op.logSucesso;
    // A trip the service did not make effective is a failed action, not a
    // silent success for the command line.
    op.recusaMarcaErro = true;
    op.identificadorPendente = "Efetivando viagem Pendente";
    op.textoFalha = "Atenção! Falha na efetivação da viagem - ";
    op.complementoFalha = textos::kVeriqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string(kEnvioRegistrado); };
    return executarOperacao(AIdAPI, op).ok;
}

// Built like AtualizarViagem, but cancela discards the result, so a refusal reaches the caller
// through the error mark that recusaMarcaErro asks for.
bool ClienteTrafegus::CancelarViagem(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string viagem = qRomaneio_.empty() ? "0" : qRomaneio_.at(0, "ID_VIAGEM_TRAFEGUS").asString();
    Operacao op;
    op.rotulo = "cancelarViagem";
    op.recurso = ARecurso;
    op.mensagemInicio = "CancelarViagem";
    op.metodo = Metodo::Put;
    op.marcadores = {{":id_viagem", viagem}};
    op.corpo = kCorpoCancelar;
    op.sucesso = [](const Resposta& r) { return r.status == 201; };
    // Status 3 is final for Trafegus: ValidaParametrizacao then rejects Envia, Resolve and
    // Cancela.
    op.gravarRetorno = [this](const Resposta&) { sql::atualizarStatusMonitoramento(s_.session, romaneio(), 3); };
    op.mensagemSucesso = "Viagem Cancelada com sucesso!";
    op.logSucesso = RegistroLog{"Cancelamento viagem", 0, chaveRomaneio(), std::string(kEnvioRegistrado), false, {}};
    op.recusaMarcaErro = true;
    op.identificadorPendente = "Cancelamento viagem Pendente";
    op.textoFalha = "Atenção! Falha no cancelamento da viagem - ";
    op.complementoFalha = textos::kVeriqueConsole;
    op.envioNaFalha = [](const Resposta&) { return std::string(kEnvioRegistrado); };
    op.abortaErro = false;
    return executarOperacao(AIdAPI, op).ok;
}

} // namespace monitoring

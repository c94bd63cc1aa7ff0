// "Envia Carga" of the console mode: one vehicle of the console's list goes
// to Ravex with its fleet type; a vehicle owned by a carrier Ravex already
// knows is the carrier's to register and is not sent.
#include <nlohmann/json.hpp>

#include "database/value.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/ravex_envio.h"
#include "monitoring/ravex_json.h"
#include "monitoring/ravex_veiculo_sql.h"
#include "monitoring/texts.h"

namespace monitoring {
namespace {

using Json = nlohmann::ordered_json;
using ravex::texto;

} // namespace

// Each step leaves its result for the next in qTipoVeiculo_, qVeiculo_ and estado_. Type, carrier
// and vehicle are handled in that order, and a failed step ends the run; ids stored by then stay,
// so a later run skips what they cover.
void ClienteRavex::OperacaoEnviaCarga(std::int64_t AIdAPI, const db::DataSet* veiculos) {
    estado_.vErro = false;
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado_.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado_.vErro) return;

    // A list can hold rows and still have its cursor past the last one, which leaves no current
    // row for field() to read; eof covers that case. The pointer is tested first because the other
    // two tests use it.
    if (!veiculos || veiculos->empty() || veiculos->eof()) {
        exibirLog("Atenção! Nenhum veículo escolhido na lista de veículos.", Cor::Vermelho);
        estado_.vErro = true;
        return;
    }
    const db::Value veiculo = veiculos->field("CODIGO");

    // Empty also for a vehicle code that is null or not found, so the message below covers those
    // cases as well as a missing fleet type.
    qTipoVeiculo_ = sql::Q_TipoVeiculo(s_.session, veiculo);
    if (qTipoVeiculo_.empty()) {
        exibirLog("Atenção! Veículo " + veiculo.asString() + " sem tipo de frota, verifique o cadastro do veículo.",
                  Cor::Vermelho);
        estado_.vErro = true;
        return;
    }
    // The type's id has to exist before the vehicle goes out, as the vehicle's body refers to it.
    // A type that already has one is not sent again.
    if (texto(qTipoVeiculo_, "ID_INTEGRACAO_RAVEX").empty()) {
        if (!enviarTipoVeiculo(AIdAPI, "enviarTipoVeiculo") || estado_.vErro) return;
    }

    // Opened only after the type step: an id just stored by enviarTipoVeiculo shows up here as
    // TIPOVEICULOID, whereas qTipoVeiculo_ still holds the row read before it.
    qVeiculo_ = sql::Q_Veiculo(s_.session, veiculo);
    // Cleared by hand because a vehicle without an owner's document skips the lookup, and a value
    // left from an earlier vehicle would stop this one from being sent.
    estado_.vExisteTransportadora = false;
    if (!texto(qVeiculo_, "CNPJ_CPF").empty()) {
        if (!localizarTransportadora(AIdAPI, "localizarTransportadora") || estado_.vErro) return;
        if (!estado_.vExisteTransportadora) exibirLog("Transportadora não localizada", Cor::Destaque);
    }
    // Ends without setting vErro: leaving the vehicle to its carrier is a normal outcome, as is
    // finding it already integrated below.
    if (estado_.vExisteTransportadora) return;
    if (!texto(qVeiculo_, "EQUIPAMENTOID").empty()) {
        exibirLog("Veículo: " + texto(qVeiculo_, "PLACA") + " já está integrado com Ravex", Cor::Destaque);
        return;
    }
    enviarVeiculoRavex(AIdAPI, "enviarVeiculo");
}

// Reads the row OperacaoEnviaCarga left in qTipoVeiculo_ and hands the request to ravex::enviar as
// a filled Envio; the lambdas supply what depends on the reply.
bool ClienteRavex::enviarTipoVeiculo(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet& t = qTipoVeiculo_;
    Json corpo;
    corpo["nome"] = texto(t, "NOME");
    corpo["peso"] = texto(t, "PESO");
    corpo["cubagem"] = texto(t, "CUBAGEM");
    corpo["tara"] = texto(t, "TARA");
    corpo["descricao"] = "";
    corpo["ehCavalo"] = false;

    // Taken as a value and captured by copy, so the lambdas keep the right key whatever happens to
    // qTipoVeiculo_.
    const db::Value tipo = t.field("CODIGO_TIPO");
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Tipo Veículo...";
    e.corpo = corpo.dump();
    e.gravar = [this, tipo](const std::string& id) { sql::gravarIdTipoFrota(s_.session, tipo, id); };
    e.mensagemSucesso = "Tipo Veículo enviado com sucesso...";
    e.identificador = [](const std::string&) { return std::string("Envio de Tipo Veículo Concluído"); };
    e.chave = [tipo](const std::string&) { return tipo.asString(); };
    e.identificadorPendente = "Envio de Tipo Veículo Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Tipo Veículo - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    return ravex::enviar(janela_, AIdAPI, e);
}

// The result tells whether the lookup was carried through, not whether the carrier exists; that
// answer is in estado_.vExisteTransportadora. The key comes from qVeiculo_ and the document from
// qTipoVeiculo_, which agree because both were opened for the same vehicle and join the owner the
// same way.
bool ClienteRavex::localizarTransportadora(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::Value proprietario = qVeiculo_.field("CODIGO_PROPRIETARIO");
    Operacao op;
    op.rotulo = ARecurso;
    op.recurso = ARecurso;
    op.mensagemInicio = "Localizando Transportadora...";
    op.metodo = Metodo::Get;
    // The owner's document goes into the address encoded, like every value.
    op.chaveAnexada = texto(qTipoVeiculo_, "CNPJ_CPF");
    op.exige2xx = true;
    op.aceita404 = true;
    // The id is required besides the status, since gravarRetorno stores it on the owner; a reply
    // without one must not pass as a carrier found.
    op.sucesso = [](const Resposta& r) { return ravex::sucesso(r) && !r.campo("id").empty(); };
    op.gravarRetorno = [this, proprietario](const Resposta& r) {
        estado_.vExisteTransportadora = true;
        sql::gravarIdProprietario(s_.session, proprietario, r.campo("id"));
    };
    op.mensagemSucesso = "Atualização Transportadora enviado com sucesso...";
    // Not a carrier Ravex knows: the vehicle is sent as the company's own.
    op.aoRecusar = [this](const Resposta&) { estado_.vExisteTransportadora = false; };
    // Lets an unknown carrier come back as ok, so the caller goes on to the vehicle instead of
    // stopping.
    op.resultadoNaRecusa = true;
    op.identificadorPendente = "Consulta de Transportadora Pendente";
    op.textoFalha = "Atenção! Falha na Consulta da Transportadora - ";
    op.complementoFalha = textos::kVerifiqueConsole;
    const Resultado r = executarOperacao(AIdAPI, op);
    // A refusal can also be ok, so the outcome itself is tested: this entry is written for a
    // carrier found and carries its id.
    if (r.desfecho == Desfecho::Sucesso)
        GravarLogIntegracao(ARecurso, 2, r.resposta.campo("id"), r.resposta.texto, r.resposta.endereco,
                            proprietario.asString(), r.resposta.status, AIdAPI);
    return r.ok;
}

// Needs qVeiculo_ opened after the type has its id, because tipoVeiculoId is taken from that row.
bool ClienteRavex::enviarVeiculoRavex(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet& v = qVeiculo_;
    Json corpo;
    corpo["transportadoraId"] = texto(v, "TRANSPORTADORID");
    corpo["tipoVeiculoId"] = texto(v, "TIPOVEICULOID");
    corpo["frota"] = texto(v, "FROTA");
    corpo["placa"] = texto(v, "PLACA");
    corpo["peso"] = ravex::pontoDecimal(texto(v, "PESO"));
    corpo["cubagem"] = texto(v, "CUBAGEM");
    corpo["tara"] = ravex::pontoDecimal(texto(v, "TARA"));
    // Already an axle count at this point: Q_Veiculo turns the TIPO_RODADO code into 2 or 3.
    corpo["eixos"] = texto(v, "TIPO_RODADO");
    corpo["spot"] = false;
    corpo["estrangeiro"] = false;

    const db::Value equipamento = v.field("CODIGO_EQUIPAMENTO");
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Veículo";
    e.corpo = corpo.dump();
    // The stored id comes back as EQUIPAMENTOID on the next run, where it keeps the vehicle from
    // being sent twice.
    e.gravar = [this, equipamento](const std::string& id) { sql::gravarIdEquipamento(s_.session, equipamento, id); };
    e.mensagemSucesso = "Veículo enviado com sucesso...";
    // Here the service's id serves as the identifier, where the type send uses a fixed text.
    e.identificador = [](const std::string& id) { return id; };
    e.chave = [equipamento](const std::string&) { return equipamento.asString(); };
    e.identificadorPendente = "Envio de Veículo Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Veículo - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    return ravex::enviar(janela_, AIdAPI, e);
}

} // namespace monitoring

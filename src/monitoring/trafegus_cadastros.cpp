// Trafegus master data: vehicle, driver, helper and carrier are looked up
// by their key and created when the service does not know them; the ids the
// service gives are kept on the vehicle and the employee.
#include <nlohmann/json.hpp>

#include "monitoring/monitoramento.h"
#include "monitoring/trafegus_cliente.h"
#include "monitoring/trafegus_sql.h"

namespace monitoring {
namespace {

using Json = nlohmann::ordered_json;

// Reads row 0 only. An empty result, an absent column and a null all become empty text, so callers
// can build keys and bodies without checking each column, but cannot tell the three cases apart.
std::string texto(const db::DataSet& d, const char* coluna) {
    if (d.empty() || !d.hasColumn(coluna)) return {};
    const db::Value& v = d.at(0, coluna);
    return v.isNull() ? std::string() : v.asString();
}

// Same tolerance as texto, with 0 standing for a missing, null or non-integer value. The result is
// used as the record key when an id is written back.
std::int64_t inteiro(const db::DataSet& d, const char* coluna) {
    if (d.empty() || !d.hasColumn(coluna)) return 0;
    return d.at(0, coluna).tryInt().value_or(0);
}

// The service's "error" array of a refused creation: whole, or its first
// value, as text.
std::string erroDaResposta(const std::string& resposta, bool soPrimeiro) {
    // The false argument turns parse exceptions off: text that is not JSON gives a discarded
    // value, which fails is_object, so a refusal with an unreadable answer is still reported, just
    // without detail.
    const Json j = Json::parse(resposta, nullptr, false);
    if (!j.is_object() || !j.contains("error")) return {};
    const Json& erro = j["error"];
    if (!soPrimeiro) return erro.dump();
    // With {"error":["CPF inválido","Nome vazio"]} the first value is CPF inválido, while the
    // whole form above gives the array with brackets and quotes. An "error" that is not an array
    // is taken as it is, and an empty array becomes a JSON null, shown as the word null.
    const Json& primeiro = erro.is_array() ? (erro.empty() ? Json() : erro.front()) : erro;
    // A string is taken without its JSON quotes; a number or object has no plain text form and is
    // dumped.
    return primeiro.is_string() ? primeiro.get<std::string>() : primeiro.dump();
}

// A lookup: GET to the address + key; its row (kind 2, the address as the
// request) is written before the answer is examined.
struct Consulta {
    // Callers fill this by position and every field is a string, so two swapped values compile
    // without complaint. chaveEndereco is what the service is asked for, while chaveLog is the
    // local key the log row is filed under; for a driver they are the CPF and the entity id.
    std::string rotulo, recurso, inicio, chaveEndereco, identificador, chaveLog, textoFalha;
};

// Translates a Consulta into the Operacao that executarOperacao runs and hands back the whole
// Resultado, because the caller needs the answer's fields and not just success or failure.
Resultado consultar(Monitoramento& m, std::int64_t api, const Consulta& c) {
    Operacao op;
    op.rotulo = c.rotulo;
    op.recurso = c.recurso;
    op.mensagemInicio = c.inicio;
    op.metodo = Metodo::Get;
    op.chaveAnexada = c.chaveEndereco;
    // Only an answer of the service tells "not found": a refused or failed
    // call ends the action, or an outage would create duplicates there.
    op.exige2xx = true;
    // Without this, exige2xx would turn the service's "not found" into a failed call and the
    // creation branch of the callers would not be reached for a 404.
    op.aceita404 = true;
    // Every answer that gets this far counts as success, including "not found"; the callers tell
    // the two apart by whether "codigo" has a value.
    op.sucesso = [](const Resposta&) { return true; };
    // The positional values are identifier, kind 2, key, no explicit request text, the address
    // recorded as the request, and no explicit status, so the row carries the HTTP status
    // received.
    op.logAntes = RegistroLog{c.identificador, 2, c.chaveLog, {}, true, {}};
    op.identificadorPendente = c.identificador;
    op.textoFalha = c.textoFalha;
    // A GET has no body to record, so the failure record's request text is set empty explicitly
    // instead of falling back to the default.
    op.envioNaFalha = [](const Resposta&) { return std::string(); };
    op.tipoFalha = 2;
    // Files a failure row under the same key as the lookup row; left unset, it would go under the
    // manifest number.
    op.chaveFalha = c.chaveLog;
    return m.executarOperacao(api, op);
}

// A creation: POST of the wrapped object; the new id is written back.
struct Criacao {
    // Filled by position like Consulta, so the order of the fields is part of the contract with
    // the five-argument-style lists below. campoId names the answer field that holds the new id,
    // and its presence decides between success and refusal.
    std::string rotulo, recurso, inicio, corpo, campoId, identificador, chaveLog, mensagemSucesso, textoFalha;
    bool soPrimeiroErro = false;
    std::function<void(const std::string&)> gravar;
};

// Returns true only when the operation reports ok. A refusal also sets the window's error flag,
// which is how it reaches the flow when a caller ignores this result.
bool criar(Monitoramento& m, std::int64_t api, const Criacao& c) {
    Operacao op;
    op.rotulo = c.rotulo;
    op.recurso = c.recurso;
    op.mensagemInicio = c.inicio;
    op.metodo = Metodo::Post;
    op.corpo = c.corpo;
    const std::string campo = c.campoId;
    // The id is the proof of creation, not the HTTP status: a 200 answer to a vehicle creation
    // that lacks codigo_veiculo is handled as a refusal.
    op.sucesso = [campo](const Resposta& r) { return !r.campo(campo).empty(); };
    const auto gravar = c.gravar;
    op.gravarRetorno = [gravar, campo](const Resposta& r) {
        // gravar may be empty, as for the carrier, whose id is not stored; calling an empty
        // std::function would throw.
        if (gravar) gravar(r.campo(campo));
    };
    op.mensagemSucesso = c.mensagemSucesso;
    op.logSucesso = RegistroLog{c.identificador, 0, c.chaveLog, {}, false, {}};
    const bool primeiro = c.soPrimeiroErro;
    op.aoRecusar = [&m, primeiro](const Resposta& r) {
        m.exibirLog("Falha! " + erroDaResposta(r.texto, primeiro), Cor::Vermelho);
    };
    // A refused creation ends the trip send before the trip is inserted.
    op.recusaMarcaErro = true;
    // The fixed 999 replaces the HTTP status, since a refusal that came with a 200 would otherwise
    // read in the log as a concluded integration.
    op.logRecusa = RegistroLog{c.identificador, 0, c.chaveLog, {}, false, 999};
    op.identificadorPendente = c.identificador;
    op.textoFalha = c.textoFalha;
    return m.executarOperacao(api, op).ok;
}

// "{\"motorista\":[" + object + "]}": the wrapper is literal text.
std::string embrulhar(const char* nome, const Json& objeto) {
    // For a plate ABC1D23 the result is {"veiculo":[{"placa":"ABC1D23"}]}. The name is inserted
    // without escaping, so it must be a plain literal; the object's values are escaped by dump.
    return std::string("{\"") + nome + "\":[" + objeto.dump() + "]}";
}

} // namespace

// Looks the vehicle up by plate and either stores the service's code or creates the vehicle. Both
// branches return true, so a refused creation shows in the error flag and not in this result.
bool ClienteTrafegus::BuscarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string placa = texto(qRomaneio_, "PLACA_VEICULO");
    const Resultado r = consultar(janela_, AIdAPI,
                                  {"BuscarVeiculo", ARecurso, "Buscando veículo", placa, "BuscarVeiculo Placa: " + placa,
                                   texto(qRomaneio_, "CODIGO_VEICULO"), "Atenção! Falha na Busca de Veículo - "});
    const std::string codigo = r.resposta.campo("codigo");
    if (!codigo.empty()) {
        exibirLog("Veículo encontrado, iniciando atualização do veículo", Cor::Verde);
        // The lookup goes by plate, but the write goes by the local vehicle code, so the service's
        // id lands on the record this manifest points to.
        sql::atualizarVeiculoTrafegus(s_.session, inteiro(qRomaneio_, "CODIGO_VEICULO"), codigo);
        return true;
    }
    exibirLog("Veículo não encontrado, iniciando inclusão do veículo", Cor::Preto);
    EnviarVeiculoTrafegus(AIdAPI, "EnviarVeiculo");
    return true;
}

// Reads qRomaneio_ without opening it, so it relies on the manifest already being open, as
// BuscarVeiculoTrafegus ensures before calling it.
bool ClienteTrafegus::EnviarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::string placa = texto(qRomaneio_, "PLACA_VEICULO");
    Json veiculo;
    veiculo["placa"] = placa;
    // The row is checked first because at is called directly here, without the guard texto has. A
    // missing row or null type is sent as a JSON null, which texto would have turned into an empty
    // string.
    const db::Value tipo = qRomaneio_.empty() ? db::Value() : qRomaneio_.at(0, "TIPO_RODADO");
    // A query column's value goes as the column's text, as every other one.
    veiculo["tipo_veiculo"] = tipo.isNull() ? Json() : Json(tipo.asString());
    // Taken before the request and captured by value, so the new id is written to the vehicle that
    // was sent even if the query moves on meanwhile.
    const std::int64_t equipamento = inteiro(qRomaneio_, "CODIGO_VEICULO");
    return criar(janela_, AIdAPI,
                 {"BuscarVeiculo", ARecurso, "Enviando veículo", embrulhar("veiculo", veiculo), "codigo_veiculo",
                  "EnviarVeiculo Placa: " + placa, texto(qRomaneio_, "CODIGO_VEICULO"), "Veículo enviado com sucesso!",
                  "Atenção! Falha no Envio de Veículo - ", false,
                  [this, equipamento](const std::string& id) {
                      sql::atualizarVeiculoTrafegus(s_.session, equipamento, id);
                  }});
}

// Same path as the vehicle: the CPF/CNPJ goes in the address, while the entity id keys the log row
// and the write-back. It opens the manifest itself, so it does not depend on the vehicle lookup
// having run.
bool ClienteTrafegus::BuscarMotorista(std::int64_t AIdAPI, const std::string& ARecurso) {
    abrirRomaneio();
    const std::string entidade = texto(qRomaneio_, "ID_ENTIDADE_MOTORISTA");
    const Resultado r = consultar(
        janela_, AIdAPI,
        {"BuscarMotorista", ARecurso, "Buscando motorista", texto(qRomaneio_, "CPF_CNPJ_MOTORISTA"),
         "BuscarMotorista Romaneio: " + chaveRomaneio(), entidade, "Atenção! Falha na Busca de Motorista - "});
    const std::string codigo = r.resposta.campo("codigo");
    if (!codigo.empty()) {
        exibirLog("Motorista encontrado, iniciando atualização do motorista", Cor::Verde);
        sql::atualizarMotoristaTrafegus(s_.session, inteiro(qRomaneio_, "ID_ENTIDADE_MOTORISTA"), codigo);
        return true;
    }
    exibirLog("Motorista não encontrado, iniciando inclusão do motorista", Cor::Preto);
    EnviarMotorista(AIdAPI, "EnviarMotorista");
    return true;
}

// Needs the manifest open, as BuscarMotorista leaves it. The lookup can only find this driver next
// time if the same CPF_CNPJ_MOTORISTA column feeds both calls.
bool ClienteTrafegus::EnviarMotorista(std::int64_t AIdAPI, const std::string& ARecurso) {
    Json motorista;
    motorista["cpf_motorista"] = texto(qRomaneio_, "CPF_CNPJ_MOTORISTA");
    motorista["nome"] = texto(qRomaneio_, "NOME");
    const std::int64_t entidade = inteiro(qRomaneio_, "ID_ENTIDADE_MOTORISTA");
    return criar(janela_, AIdAPI,
                 {"EnviarMotorista", ARecurso, "Enviando Motorista", embrulhar("motorista", motorista),
                  "codigo_motorista", "EnviarMotorista Romaneio: " + chaveRomaneio(),
                  texto(qRomaneio_, "ID_ENTIDADE_MOTORISTA"), "Motorista enviado com sucesso!",
                  "Atenção! Falha no Envio do Motorista - ", false,
                  [this, entidade](const std::string& id) { sql::atualizarMotoristaTrafegus(s_.session, entidade, id); }});
}

// Only the first helper of the manifest is known to Trafegus.
bool ClienteTrafegus::BuscarAjudante(std::int64_t AIdAPI, const std::string& ARecurso) {
    // Helpers come from their own query rather than qRomaneio_, and texto and inteiro read its row
    // 0, which is what limits the exchange to one helper.
    const db::DataSet ajudante = sql::Q_BuscaAjudanteRomaneio(s_.session, estado_.vCodigoEmpresa, romaneio());
    const std::string entidade = texto(ajudante, "ID_ENTIDADE_ENTREGADOR");
    const Resultado r = consultar(janela_, AIdAPI,
                                  {"BuscarAjudante", ARecurso, "Buscando Ajudante", texto(ajudante, "CPF_CNPJ_ENTREGADOR"),
                                   "BuscarAjudante Romaneio:" + chaveRomaneio(), entidade,
                                   "Atenção! Falha na Busca do Ajudante - "});
    const std::string codigo = r.resposta.campo("codigo");
    if (!codigo.empty()) {
        exibirLog("Ajudante encontrado, iniciando atualização do ajudante", Cor::Preto);
        // Uses the same update as the driver, because both are stored by entity id on the
        // employee.
        sql::atualizarMotoristaTrafegus(s_.session, inteiro(ajudante, "ID_ENTIDADE_ENTREGADOR"), codigo);
        return true;
    }
    exibirLog("Ajudante não encontrado, iniciando inclusão do ajudante", Cor::Verde);
    EnviarAjudante(AIdAPI, "EnviarAjudante");
    return true;
}

// Runs the helper query again, since the lookup's result is local to BuscarAjudante; both must use
// the same company and manifest to speak of the same person.
bool ClienteTrafegus::EnviarAjudante(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet ajudante = sql::Q_BuscaAjudanteRomaneio(s_.session, estado_.vCodigoEmpresa, romaneio());
    Json corpo;
    corpo["cpf_ajudante"] = texto(ajudante, "CPF_CNPJ_ENTREGADOR");
    corpo["nome"] = texto(ajudante, "ENTREGADOR_NOME");
    const std::int64_t entidade = inteiro(ajudante, "ID_ENTIDADE_ENTREGADOR");
    // The true after the failure text selects only the first value of the service's "error" array
    // for the message; the vehicle and driver creations show the whole array.
    return criar(janela_, AIdAPI,
                 {"EnviarAjudante", ARecurso, "Enviando ajudante", embrulhar("ajudante", corpo), "codigo_embarcador",
                  "EnviarAjudante Romaneio: " + chaveRomaneio(), texto(ajudante, "ID_ENTIDADE_ENTREGADOR"),
                  "Ajudante enviado com sucesso!", "Atenção! Falha no Envio do Ajudante - ", true,
                  [this, entidade](const std::string& id) { sql::atualizarMotoristaTrafegus(s_.session, entidade, id); }});
}

// The carrier's document comes from the trip query, the same one EnviarTransportador reads. Its
// log rows are keyed by the manifest, as no local carrier id is used here.
bool ClienteTrafegus::BuscarTransportador(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet viagem = sql::Q_InserirViagemTrafegus(s_.session, estado_.vCodigoEmpresa, romaneio());
    const Resultado r = consultar(janela_, AIdAPI,
                                  {"BuscarTransportador", ARecurso, "Buscando Transportador",
                                   texto(viagem, "DOCUMENTO_TRANSPORTADOR"),
                                   "BuscarTransportador Romaneio: " + chaveRomaneio(), chaveRomaneio(),
                                   "Atenção! Falha na Busca do Transportador - "});
    // Only the presence of the code matters: it is not stored, so the carrier is looked up again
    // on each call.
    if (!r.resposta.campo("codigo").empty()) {
        exibirLog("Transportador encontrado", Cor::Verde);
        return true;
    }
    exibirLog("Transportador não encontrado, iniciando inclusão do transportador", Cor::Verde);
    EnviarTransportador(AIdAPI, "EnviarTransportador");
    return true;
}

bool ClienteTrafegus::EnviarTransportador(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet viagem = sql::Q_InserirViagemTrafegus(s_.session, estado_.vCodigoEmpresa, romaneio());
    Json corpo;
    corpo["documento_transportador"] = texto(viagem, "DOCUMENTO_TRANSPORTADOR");
    corpo["tipo_pessoa"] = "pjur";
    corpo["nome"] = texto(viagem, "RAZAO_SOCIAL");
    // The same RAZAO_SOCIAL column fills both name keys, so a change to one source column affects
    // both.
    corpo["razao_social"] = texto(viagem, "RAZAO_SOCIAL");
    // The empty braces at the end leave gravar unset, and criar then skips the write-back while
    // still requiring codigo_transportador for success.
    return criar(janela_, AIdAPI,
                 {"EnviarTransportador", ARecurso, "Enviando Transportador", embrulhar("transportador", corpo),
                  "codigo_transportador", "EnviarTransportador Romaneio: " + chaveRomaneio(), chaveRomaneio(),
                  "Transportador enviado com sucesso!", "Atenção! Falha no Envio do Transportador - ", true, {}});
}

} // namespace monitoring

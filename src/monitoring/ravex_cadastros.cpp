// Ravex master data of the order send: the customer's type (reference
// group), the customer (reference point) with the state and city lookups its
// address needs, and the products. Each id the service gives is kept on the
// ERP's record, which is then never sent again.
#include <nlohmann/json.hpp>

#include "database/value.h"
#include "monitoring/monitoramento.h"
#include "monitoring/ravex_cliente.h"
#include "monitoring/ravex_envio.h"
#include "monitoring/ravex_json.h"
#include "monitoring/ravex_pedido_sql.h"
#include "monitoring/texts.h"

namespace monitoring {
namespace {

using Json = nlohmann::ordered_json;
using ravex::texto;

std::string numero(std::int64_t v) { return std::to_string(v); }

// The record a state or city id is kept on: the delivery place when the
// order's state came from it, else the customer.
struct Lugar {
    bool localEntrega = false;
    db::Value chave;
};

Lugar lugarDoPedido(const db::DataSet& pedido) {
    const bool local = texto(pedido, "IDENTIFICAUF") == sql::kIdentificaLocalEntrega &&
                       !texto(pedido, "SEQUENCIAL_LOCAL_ENTREGA").empty();
    return {local, pedido.field(local ? "SEQUENCIAL_LOCAL_ENTREGA" : "CODIGO_CLIENTE")};
}

// A state or city lookup: GET with the values in the address; found when
// the service answers with an "id".
struct Consulta {
    std::string recurso, inicio, mensagemSucesso, naoEncontrado, identificador, chave;
    std::vector<std::pair<std::string, std::string>> marcadores;
    std::function<void(const std::string&)> gravar;
    std::string identificadorPendente, textoFalha;
    bool abortaErro = false;
};

bool consultar(Monitoramento& m, std::int64_t api, const Consulta& c) {
    Operacao op;
    op.rotulo = c.recurso;
    op.recurso = c.recurso;
    op.mensagemInicio = c.inicio;
    op.metodo = Metodo::Get;
    op.marcadores = c.marcadores;
    // A lookup that cannot be made ends the order send without an abort;
    // so does one that failed (it is no "not found").
    op.abortaConfiguracao = false;
    op.exige2xx = true;
    op.aceita404 = true;
    op.sucesso = [](const Resposta& r) { return ravex::sucesso(r) && !r.campo("id").empty(); };
    op.gravarRetorno = [&c](const Resposta& r) { c.gravar(r.campo("id")); };
    op.mensagemSucesso = c.mensagemSucesso;
    op.logSucesso = RegistroLog{c.identificador, 2, c.chave, {}, true, {}};
    // Not found: noted, and the send goes on without the id.
    op.aoRecusar = [&m, &c](const Resposta&) { m.exibirLog(c.naoEncontrado, Cor::Destaque); };
    op.resultadoNaRecusa = true;
    op.identificadorPendente = c.identificadorPendente;
    op.textoFalha = c.textoFalha;
    op.complementoFalha = textos::kVerifiqueConsole;
    op.abortaErro = c.abortaErro;
    return m.executarOperacao(api, op).ok;
}

} // namespace

bool ClienteRavex::enviarGrupoReferencia(std::int64_t AIdAPI, const std::string& ARecurso) {
    const std::int64_t tipo = estado_.vSequencialTipoCliente;
    Json corpo;
    // The type being sent names itself (the console's row shows the same
    // description of the same type).
    corpo["nome"] = sql::descricaoTipoCliente(s_.session, tipo);
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Tipo de Cliente...";
    e.corpo = corpo.dump();
    e.gravar = [this, tipo](const std::string& id) { sql::gravarIdTipoCliente(s_.session, tipo, id); };
    e.mensagemSucesso = "Tipo de Cliente enviado com sucesso...";
    e.identificador = [](const std::string&) { return std::string("Confirmação de Envio do Grupo de Referência Concluído"); };
    e.identificadorPendente = "Envio de Grupo de Referência Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Grupo de Referência - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    return ravex::enviar(janela_, AIdAPI, e);
}

bool ClienteRavex::enviarPontoReferencia(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet& p = qPedido_;
    Json corpo;
    corpo["codigo"] = texto(p, "CODIGO_CLIENTE");
    corpo["tipoPessoa"] = "F";
    corpo["cnPjCpf"] = texto(p, "CGC");
    corpo["numeroIdentificacao"] = texto(p, "INSCRICAO_ESTADUAL");
    corpo["nome"] = texto(p, "RAZAO_SOCIAL");
    corpo["telefone"] = texto(p, "TELEFONE");
    corpo["email"] = texto(p, "E_MAIL");
    corpo["contato"] = texto(p, "CONTATO");
    corpo["endereco"] = texto(p, "ENDERECO");
    corpo["complemento"] = "";
    corpo["bairro"] = texto(p, "BAIRRO");
    corpo["cep"] = texto(p, "CEP");
    corpo["latitude"] = texto(p, "LATITUDE");
    corpo["longitude"] = texto(p, "LONGITUDE");
    corpo["grupoReferenciaId"] = texto(p, "GRUPOREFERENCIAID");
    corpo["cidadeId"] = texto(p, "ID_CIDADE_RAVEX");

    const std::int64_t cliente = estado_.vCodigoCliente;
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Ponto de Referencia...";
    e.corpo = corpo.dump();
    e.gravar = [this, cliente](const std::string& id) { sql::gravarIdCliente(s_.session, cliente, id); };
    e.mensagemSucesso = "Ponto de Referência enviado com sucesso...";
    e.identificador = [](const std::string&) { return std::string("Envio de Ponto de Referência Concluído"); };
    e.chave = [](const std::string& id) { return id; };
    e.identificadorPendente = "Envio de Ponto de Referência Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Ponto de Referência - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    return ravex::enviar(janela_, AIdAPI, e);
}

bool ClienteRavex::ObterEstado(std::int64_t AIdAPI, const std::string& ARecurso) {
    const Lugar lugar = lugarDoPedido(qPedido_);
    Consulta c;
    c.recurso = ARecurso;
    c.inicio = "Buscando Estado...";
    c.mensagemSucesso = "Estado encontrado com sucesso...";
    c.naoEncontrado = "Estado não encontrada";
    c.identificador = "ObterEstado";
    c.chave = numero(estado_.vSequencialPedido);
    c.marcadores = {{":sigla", texto(qPedido_, "UF")}, {":pais", "Brasil"}};
    c.gravar = [this, lugar](const std::string& id) { sql::gravarIdUf(s_.session, lugar.localEntrega, lugar.chave, id); };
    c.identificadorPendente = "Localiza ObterEstado Pendente";
    c.textoFalha = "Atenção! Falha no ObterEstado - ";
    return consultar(janela_, AIdAPI, c);
}

bool ClienteRavex::ObterCidade(std::int64_t AIdAPI, const std::string& ARecurso) {
    const Lugar lugar = lugarDoPedido(qPedido_);
    Consulta c;
    c.recurso = ARecurso;
    c.inicio = "Buscando Cidade...";
    c.mensagemSucesso = "Cidade encontrado com sucesso...";
    c.naoEncontrado = "Cidade não encontrada";
    c.identificador = "ObterCidade";
    c.chave = numero(estado_.vSequencialPedido);
    // The state id is the one the state lookup of this run just stored.
    c.marcadores = {{":estadoId", texto(qPedido_, "ID_UF_RAVEX")}, {":nome", texto(qPedido_, "CIDADE")}};
    c.gravar = [this, lugar](const std::string& id) {
        sql::gravarIdCidade(s_.session, lugar.localEntrega, lugar.chave, id);
    };
    c.identificadorPendente = "Localiza ObterCidade Pendente";
    c.textoFalha = "Atenção! Falha no ObterCidade - ";
    c.abortaErro = true;
    return consultar(janela_, AIdAPI, c);
}

bool ClienteRavex::enviarProdutos(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet& item = qItemPedido_;
    Json corpo;
    corpo["codigo"] = texto(item, "CODIGO_PRODUTO");
    corpo["descricao"] = texto(item, "DESCRICAO");
    corpo["unidade"] = texto(item, "UNIDADE_MEDIDA_INDEA");
    corpo["pesoLiquido"] = texto(item, "PESO_LIQUIDO");
    corpo["pesoBruto"] = texto(item, "PESO_BRUTO");

    const std::int64_t produto = estado_.vSequencialProduto;
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Produto: " + numero(produto);
    e.corpo = corpo.dump();
    e.gravar = [this, produto](const std::string& id) { sql::gravarIdProduto(s_.session, produto, id); };
    e.mensagemSucesso = "Produto: " + numero(produto) + " enviado com sucesso!";
    e.identificador = [](const std::string&) { return std::string("Envio de Produto Concluído"); };
    e.chave = [produto](const std::string&) { return numero(produto); };
    e.identificadorPendente = "Envio de Produto Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Produto - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    e.aborta = false;
    return ravex::enviar(janela_, AIdAPI, e);
}

} // namespace monitoring

// "Envia Pedido" of the console mode: one order goes to Ravex with what it
// hangs from (customer type, customer, products) and then its items; the
// order is recorded as sent ('E') only when all of them carry their ids.
// A run stopped by a refusal or an error keeps the ids already stored, and
// the next run continues from there.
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

// A date column as the service reads it; null when the order has none.
Json data(const db::DataSet& d, const char* coluna) {
    if (d.empty() || d.eof()) return Json();
    const auto iso = ravex::iso8601(d.field(coluna));
    return iso ? Json(*iso) : Json();
}

} // namespace

bool ClienteRavex::reabrirPedidoRavex() {
    qPedido_ = sql::Q_Pedido(s_.session, estado_.vCodigoEmpresa, estado_.vSequencialPedido);
    if (qPedido_.empty()) {
        exibirLog("Atenção! Pedido " + numero(estado_.vSequencialPedido) + " não encontrado na empresa " +
                      std::to_string(estado_.vCodigoEmpresa) + ".",
                  Cor::Vermelho);
        estado_.vErro = true;
        return false;
    }
    const db::DataSet cliente = sql::Q_ValidaClienteRavex(s_.session, qPedido_.field("CODIGO_CLIENTE"));
    estado_.vCodigoCliente = cliente.empty() ? 0 : sql::chaveDe(cliente.field("CODIGO_CLIENTE"));
    estado_.vSequencialTipoCliente =
        cliente.empty() ? 0 : sql::chaveDe(cliente.field("SEQUENCIAL_TIPO_CLIENTE"));
    if (estado_.vSequencialTipoCliente == 0) {
        // Without a type there is no reference group to hang the customer on.
        exibirLog("Atenção! Cliente " + numero(estado_.vCodigoCliente) +
                      " sem tipo de cliente, verifique o cadastro do cliente.",
                  Cor::Vermelho);
        estado_.vErro = true;
        return false;
    }
    return true;
}

void ClienteRavex::OperacaoEnviaPedido(std::int64_t AIdAPI) {
    estado_.vErro = false;
    // 1. Validation and authentication.
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado_.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado_.vErro) return;

    // 2. The customer's type.
    if (!reabrirPedidoRavex()) return;
    if (texto(qPedido_, "GRUPOREFERENCIAID").empty()) {
        if (!enviarGrupoReferencia(AIdAPI, "enviarGrupoReferencia") || estado_.vErro) return;
    }

    // 3 to 5. The customer, with the state and city of its address.
    if (!reabrirPedidoRavex()) return;
    if (texto(qPedido_, "PONTOREFERENCIAID").empty()) {
        if (!texto(qPedido_, "ID_CIDADE_RAVEX").empty()) {
            exibirLog("Cidade e Estado já parametrizados...", Cor::Preto);
        } else {
            if (texto(qPedido_, "ID_UF_RAVEX").empty()) {
                if (!ObterEstado(AIdAPI, "obterEstado") || estado_.vErro) return;
                if (!reabrirPedidoRavex()) return;
            }
            if (texto(qPedido_, "ID_CIDADE_RAVEX").empty()) {
                if (!ObterCidade(AIdAPI, "obterCidade") || estado_.vErro) return;
            }
        }
        if (!reabrirPedidoRavex()) return;
        if (!enviarPontoReferencia(AIdAPI, "enviarPontoReferencia") || estado_.vErro) return;
    }

    // 6. The products. The items are read again after each product sent, so
    // a product on two items is sent once.
    qItemPedido_ = sql::Q_ItemPedido(s_.session, estado_.vCodigoEmpresa, estado_.vSequencialPedido);
    for (std::size_t i = 0; i < qItemPedido_.size(); ++i) {
        qItemPedido_.moveTo(i);
        estado_.vSequencialProduto = sql::chaveDe(qItemPedido_.field("SEQUENCIAL_PRODUTO"));
        if (!texto(qItemPedido_, "PROD_INTEGRACAO_RAVEX").empty()) continue;
        if (!enviarProdutos(AIdAPI, "enviarProdutos") || estado_.vErro) return;
        qItemPedido_ = sql::Q_ItemPedido(s_.session, estado_.vCodigoEmpresa, estado_.vSequencialPedido);
    }

    // 7. The order.
    if (!reabrirPedidoRavex()) return;
    if (texto(qPedido_, "PED_INTEGRACAO_RAVEX").empty()) {
        if (!enviarPedido(AIdAPI, "enviarPedido") || estado_.vErro) return;
    }

    // 8. The items, each under the order's id.
    qItemPedido_ = sql::Q_ItemPedido(s_.session, estado_.vCodigoEmpresa, estado_.vSequencialPedido);
    for (std::size_t i = 0; i < qItemPedido_.size(); ++i) {
        qItemPedido_.moveTo(i);
        estado_.vSequencialItemPedido = sql::chaveDe(qItemPedido_.field("SEQUENCIAL_ITEM_PEDIDO"));
        if (!texto(qItemPedido_, "ITEM_INTEGRACAO_RAVEX").empty()) continue;
        if (!enviarItensPedido(AIdAPI, "enviarItensPedido") || estado_.vErro) return;
    }

    // 9. The integration record moves the order to the console's sent list.
    gravarPedidoIntegrado();
    exibirLog("Pedido integrado com sucesso...", Cor::Verde);
}

void ClienteRavex::gravarPedidoIntegrado() {
    const db::DataSet registro = sql::Q_PedidoIntegracao(s_.session, estado_.vSequencialPedido);
    if (registro.empty())
        sql::inserirPedidoIntegrado(s_.session, estado_.vSequencialPedido);
    else if (texto(registro, "SITUACAO_INTEGRACAO") != "E")
        sql::marcarPedidoIntegrado(s_.session, registro.field("ID_PEDIDO_INTEGRACAO"));
}

bool ClienteRavex::enviarPedido(std::int64_t AIdAPI, const std::string& ARecurso) {
    // Both weights are the gross weight of the first product in code order;
    // an order without items weighs nothing.
    const db::DataSet peso = sql::Q_Peso(s_.session, estado_.vCodigoEmpresa, estado_.vSequencialPedido);
    const std::string pesoBruto = peso.empty() ? std::string("0.00") : ravex::pontoDecimal(texto(peso, "PESO_BRUTO"));
    const db::DataSet& p = qPedido_;
    Json corpo;
    corpo["numero"] = texto(p, "SEQUENCIAL_PEDIDO");
    corpo["estimativaEntrega"] = data(p, "DATA_ENTREGA");
    corpo["dataPedido"] = data(p, "DATA_EMISSAO");
    corpo["pesoBruto"] = pesoBruto;
    corpo["pesoLiquido"] = pesoBruto;
    corpo["valorPedido"] = ravex::pontoDecimal(texto(p, "VALOR"));
    corpo["observacoes"] = texto(p, "OBSERVACAO");
    corpo["unidadeId"] = parametros_.idEmpresaRavex.value_or("");
    corpo["pontoReferenciaId"] = texto(p, "PONTOREFERENCIAID");

    const std::int64_t pedido = estado_.vSequencialPedido;
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Pedido";
    e.corpo = corpo.dump();
    e.gravar = [this, pedido](const std::string& id) { sql::gravarIdPedido(s_.session, pedido, id); };
    e.identificador = [](const std::string&) { return std::string("Confirmação de Envio do Pedido Concluído"); };
    e.chave = [](const std::string& id) { return id; };
    e.identificadorPendente = "Envio de Pedido Pendente";
    e.textoFalha = "Atenção! Falha no Envio do Pedido - ";
    e.complementoFalha = textos::kVeriqueConsole;
    e.aborta = false;
    return ravex::enviar(janela_, AIdAPI, e);
}

bool ClienteRavex::enviarItensPedido(std::int64_t AIdAPI, const std::string& ARecurso) {
    const db::DataSet& item = qItemPedido_;
    Json corpo;
    corpo["quantidade"] = texto(item, "QUANTIDADE");
    corpo["valorUnitario"] = ravex::pontoDecimal(texto(item, "VALOR_UNITARIO"));
    corpo["produtoId"] = texto(item, "PROD_INTEGRACAO_RAVEX");

    const std::int64_t chaveItem = estado_.vSequencialItemPedido;
    ravex::Envio e;
    e.rotulo = ARecurso;
    e.recurso = ARecurso;
    e.mensagemInicio = "Enviando Item: " + numero(chaveItem);
    e.marcadores = {{":id_pedido", texto(item, "PED_INTEGRACAO_RAVEX")}};
    e.corpo = corpo.dump();
    e.gravar = [this, chaveItem](const std::string& id) { sql::gravarIdItemPedido(s_.session, chaveItem, id); };
    e.mensagemSucesso = "Itens do Pedido: " + numero(chaveItem) + " enviado com sucesso...";
    e.identificador = [](const std::string&) {
        return std::string("Confirmação de Envio de Itens do Pedido Concluído");
    };
    e.chave = [chaveItem](const std::string&) { return numero(chaveItem); };
    // A refused item is told like a failed one: the order stays pending and
    // the log says why.
    e.identificadorPendente = "Envio de Itens do Pedido Pendente";
    e.textoFalha = "Atenção! Falha no Envio de Itens do Pedido - ";
    e.complementoFalha = textos::kVerifiqueConsole;
    e.aborta = false;
    return ravex::enviar(janela_, AIdAPI, e);
}

} // namespace monitoring

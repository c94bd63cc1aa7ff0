/*
 * Builds the transfer records of both layouts from one row of an order list. Text, number and date
 * readers share one cell lookup, so a missing column behaves just like a null cell and the
 * builders need no checks of their own. Layout 1 customers are padded to column widths, while
 * Visilog records have their longer texts cut to a maximum. Fields without a source column keep
 * the defaults of their struct.
 */
#include "dispatch/generic/transferencia.h"

#include "common/text.h"
#include "common/utf8.h"

namespace dispatch::generic {
namespace {

// A cell of the row, or null when the list has no such column (the sent
// list has no NUMERO).
const db::Value& celula(const db::DataSet& lista, std::size_t linha, std::string_view coluna) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const db::Value nulo;
    int indice = lista.columnIndex(coluna);
    return indice < 0 ? nulo : lista.at(linha, indice);
}

std::string texto(const db::DataSet& lista, std::size_t linha, std::string_view coluna) {
    const db::Value& v = celula(lista, linha, coluna);
    return v.isNull() ? std::string() : v.asString();
}

double numero(const db::DataSet& lista, std::size_t linha, std::string_view coluna) {
    const db::Value& v = celula(lista, linha, coluna);
    if (v.isNull()) return 0;
    // Text that does not convert counts as 0, the same as a null cell, so the caller cannot tell
    // the two apart.
    auto d = v.tryDouble();
    return d ? *d : 0;
}

std::optional<db::DateTime> data(const db::DataSet& lista, std::size_t linha, std::string_view coluna) {
    const db::Value& v = celula(lista, linha, coluna);
    if (v.isNull()) return std::nullopt;
    // A date value is taken directly; other values go through their text as an ISO date, and text
    // that does not parse gives no date rather than an error.
    if (v.isDate()) return v.asDateTime();
    if (auto iso = db::DateTime::parseIso(v.asString())) return iso;
    return std::nullopt;
}

} // namespace

// Kept unpadded because the dispatch uses it to drop repeated customers and to look up their
// integration state; only the layout 1 record pads its copy.
std::string codigoCliente(const db::DataSet& lista, std::size_t linha) { return texto(lista, linha, "CODIGO_CLIENTE"); }

TClienteRoteirizador clienteRoteirizador(const db::DataSet& lista, std::size_t linha) {
    TClienteRoteirizador c;
    // Codes, postal code and phone numbers are filled on the left, descriptive texts on the right:
    // code "123" becomes twelve spaces followed by 123.
    c.id = common::completarEsquerda(codigoCliente(lista, linha), 15);
    c.nome = common::completarDireita(texto(lista, linha, "RAZAO_SOCIAL"), 60);
    c.endereco = common::completarDireita(texto(lista, linha, "ENDERECO"), 50);
    c.cidade = common::completarDireita(texto(lista, linha, "CIDADE"), 30);
    c.estado = common::completarDireita(texto(lista, linha, "ESTADO"), 20);
    c.cep = common::completarEsquerda(texto(lista, linha, "CEP"), 10);
    c.telefone = common::completarEsquerda(texto(lista, linha, "TELEFONE"), 20);
    c.fax = common::completarEsquerda(texto(lista, linha, "FAX"), 20);
    return c;
}

TPedidoRastreador pedidoRastreador(const db::DataSet& lista, std::size_t linha, bool enviados) {
    TPedidoRastreador p;
    p.Documento = texto(lista, linha, "SEQUENCIAL_PEDIDO");
    p.CNPJCliente = codigoCliente(lista, linha);
    // The order carries NOME_FANTAZIA while the customer record takes RAZAO_SOCIAL, so the two
    // names can differ for the same code.
    p.Nome = common::firstChars(texto(lista, linha, "NOME_FANTAZIA"), 50);
    p.DTPrevistaOperacao = data(lista, linha, "DATA_ENTREGA");
    p.Peso = numero(lista, linha, "TOTAL_PESO");
    p.Volume = numero(lista, linha, "TOTAL_QTDE");
    p.Valor = numero(lista, linha, "VALOR_TOTAL");
    p.TempoServico = numero(lista, linha, "TEMPO_SERVICO");
    p.Endereco = common::firstChars(texto(lista, linha, "ENDERECO"), 50);
    // Empty when the list lacks the column; the cut below then leaves it empty.
    p.Numero = texto(lista, linha, "NUMERO");
    if (enviados) p.Numero = common::firstChars(p.Numero, 15);
    p.Bairro = common::firstChars(texto(lista, linha, "BAIRRO"), 30);
    p.Cidade = common::firstChars(texto(lista, linha, "CIDADE"), 30);
    p.EstadoUF = texto(lista, linha, "UF");
    p.CEP = texto(lista, linha, "CEP");
    p.situacaoPedido = texto(lista, linha, "SITUACAO");
    return p;
}

TClienteRastreador clienteRastreador(const db::DataSet& lista, std::size_t linha, bool enviados,
                                     const std::string& idEntrada) {
    // situacaoIntegracao is not set here and stays "E", the state that gravarIntegracaoClientes
    // then stores for the customer.
    TClienteRastreador c;
    c.IDEntrada = idEntrada;
    c.CNPJ = codigoCliente(lista, linha);
    c.Nome = common::firstChars(texto(lista, linha, "RAZAO_SOCIAL"), 50);
    c.Endereco = common::firstChars(texto(lista, linha, "ENDERECO"), 50);
    c.Numero = texto(lista, linha, "NUMERO");
    if (enviados) c.Numero = common::firstChars(c.Numero, 15);
    c.Bairro = common::firstChars(texto(lista, linha, "BAIRRO"), 30);
    c.Cidade = common::firstChars(texto(lista, linha, "CIDADE"), 30);
    c.EstadoUF = texto(lista, linha, "UF");
    c.CEP = texto(lista, linha, "CEP");
    c.CodRegiao = texto(lista, linha, "SEQUENCIAL_REGIAO_VENDA");
    // The region's description comes from the column called NOME, not from a customer name.
    c.DescRegiao = common::firstChars(texto(lista, linha, "NOME"), 30);
    return c;
}

} // namespace dispatch::generic

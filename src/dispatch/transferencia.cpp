/*
 * Copies one row of an order list into the records the dispatch carries. texto and numero put up
 * with a column the list lacks, which lets lists with different columns share these builders. Both
 * records get the same sent mark, kEnviado, while the order's own situation is copied from the
 * row.
 */
#include "dispatch/transferencia.h"

#include "dispatch/number_masks.h"
#include "common/text.h"

namespace dispatch {
namespace {

std::string texto(const db::DataSet& d, std::size_t row, const char* col) {
    if (!d.hasColumn(col)) return {};
    return d.at(row, col).asString();
}

double numero(const db::DataSet& d, std::size_t row, const char* col) {
    if (!d.hasColumn(col)) return 0;
    const auto& v = d.at(row, col);
    return v.isNull() ? 0 : v.asDouble();
}

// The integration situation of a sent order. Copied from a string: assigning
// the literal draws a false -Wrestrict from GCC 12 at -O3.
const std::string kEnviado = "E";

} // namespace

TPedidoRoteirizador criarPedidoRoteirizador(const db::DataSet& d, std::size_t row) {
    TPedidoRoteirizador p;
    p.idCliente = common::completarEsquerda(texto(d, row, "CODIGO_CLIENTE"), 15);
    p.numeroPedido = common::completarEsquerda(texto(d, row, "SEQUENCIAL_PEDIDO"), 15);
    p.pedidoInativo = common::completarDireita(texto(d, row, "PEDIDO_INATIVO"), 1);
    p.peso = mascaraPesoRoteirizador(numero(d, row, "TOTAL_PESO"));
    p.volume = mascaraPesoRoteirizador(numero(d, row, "TOTAL_QTDE"));
    p.situacaoPedido = texto(d, row, "SITUACAO");
    p.situacaoIntegracao = kEnviado;
    return p;
}

PedidoEnviado pedidoEnviado(const db::DataSet& d, std::size_t row) {
    // The order number is the record's key and is read without the hasColumn check, so the list
    // must have SEQUENCIAL_PEDIDO; a missing SITUACAO just reads as empty.
    return {d.at(row, "SEQUENCIAL_PEDIDO").asInt(), texto(d, row, "SITUACAO"), kEnviado};
}

} // namespace dispatch

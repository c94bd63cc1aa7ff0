#pragma once
// Transfer records: what the dispatch carries from a ticked grid row to the
// writers and to the integration records, for one run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/dataset.h"

namespace dispatch {

// Layouts 1 and 3 (and every code without a planner of its own): the PathFind
// dispatch records it, the generic planner also writes it as its order line.
struct TPedidoRoteirizador {
    std::string idCliente;          // CODIGO_CLIENTE, spaces on the left to 15
    std::string numeroPedido;       // SEQUENCIAL_PEDIDO, spaces on the left to 15
    std::string pedidoInativo;      // PEDIDO_INATIVO ('S' or a space)
    std::string peso;               // TOTAL_PESO, "000000000.000000"
    std::string volume;             // TOTAL_QTDE, same mask
    std::string situacaoPedido;     // SITUACAO
    std::string situacaoIntegracao; // 'E'
};

// The integration record of one sent order, whatever the layout (for
// layout 5 all the Roadnet run takes of its transfer record, the files being
// read from the database): what gravarIntegracaoPedidos writes to
// PEDIDO_INTEGRACAO, keyed by the order number as a number.
struct PedidoEnviado {
    std::int64_t pedido = 0; // SEQUENCIAL_PEDIDO
    std::string situacaoPedido;
    std::string situacaoIntegracao;
};

// Built from row `row` of an order list. Null cells (and columns the list
// lacks) read as empty text, null totals as 0.
TPedidoRoteirizador criarPedidoRoteirizador(const db::DataSet& lista, std::size_t row);
// SEQUENCIAL_PEDIDO, SITUACAO and 'E'.
PedidoEnviado pedidoEnviado(const db::DataSet& lista, std::size_t row);

} // namespace dispatch

#pragma once
// The layout-1 (generic planner) and layout-2 (Visilog) branches of "&Gerar":
// the ticked rows of an order list, as its grid shows them, become transfer
// records, files in the export folder and integration records.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "database/session.h"
#include "dispatch/generic/arquivo_roteirizador.h"
#include "dispatch/transferencia.h"

namespace dispatch::generic {

struct RemessaGenerica {
    db::Session& session;
    ContextoArquivo arquivo;
    // gravarIntegracaoPedidos of the dispatch: records the orders under the
    // name of the order file (and refreshes the console as it goes).
    std::function<void(const std::vector<PedidoEnviado>&, const std::string& nomeArquivo)> gravarPedidos;
};

enum class ResultadoEnvio {
    Enviado,          // files written, orders recorded, success shown
    NadaSelecionado,  // no ticked row among those shown: nothing written or shown
    NaoGerado,        // a file was not written (its message shown); no order recorded
};

// Layout 1: customer text file (when there are customers), order text file,
// order records, then "Arquivo gerado com sucesso!". `linhas` are the rows of
// `lista` as the grid shows them; a row is sent when its SELECIONADO is 1.
// A file that could not be written stops the dispatch before any order
// record.
ResultadoEnvio enviarLayoutRoteirizador(RemessaGenerica& remessa, const db::DataSet& lista,
                              const std::vector<std::size_t>& linhas);

// Layout 2: customer workbook with the customers the planner must receive
// and their CLIENTE_INTEGRACAO records, order workbook, order records, then
// "Arquivo gerado com sucesso!". From the pending list a customer is sent
// when it has no CLIENTE_INTEGRACAO row ('I') or its row is 'P' ('A'); from
// the sent list (`enviados`) every customer is sent as 'A'.
ResultadoEnvio enviarLayoutVisilog(RemessaGenerica& remessa, const db::DataSet& lista, const std::vector<std::size_t>& linhas,
                         bool enviados);

inline constexpr const char* kArquivoGerado = "Arquivo gerado com sucesso!";
inline constexpr const char* kArquivoNaoGerado =
    "Arquivo não gerado. Os pedidos selecionados não foram registrados como enviados.";

} // namespace dispatch::generic

#pragma once
// Data access of the console: the company list, the company's parameter row
// and the three order lists, each one statement with bound values.
#include <cstdint>
#include <optional>
#include <string>

#include "database/dataset.h"
#include "database/session.h"

namespace console::queries {

enum class Lista { Pendentes, Inconsistentes, Enviados };

// Q_Empresa: the companies the session's user may see, labelled
// " 05 - NAME" and ordered by that label.
db::DataSet empresas(db::Session& session);

struct Periodo {
    std::int64_t codigoEmpresa = 0;
    db::DateTime dataInicial; // bound as given: callers cut them to the day
    db::DateTime dataFinal;
};

// Statement text of a list for the company's date filter ('F', 'E' or 'T').
// Any other filter gives a statement that lists nothing. Parameters:
// CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, FILTRO.
std::string listaSql(const db::Dialect& dialect, Lista lista, char filtro);

// Opens a list: Q_Pedidos, Q_PedidosInconsistente or Q_PedidosEnviados,
// for the company's date filter (ROTEIRIZAR_PEDIDOS_FILTRO of its settings).
// Date columns come back as dates; SELECIONADO is 0 on every row. An engine
// error (an item whose weight cannot divide) goes on to the caller.
db::DataSet abrirLista(db::Session& session, Lista lista, const Periodo& periodo, const std::string& filtroData);
// The same, reading the company's settings first (tools and tests).
db::DataSet abrirLista(db::Session& session, Lista lista, const Periodo& periodo);

} // namespace console::queries

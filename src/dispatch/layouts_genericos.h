#pragma once
// Layouts 1 (generic planner text files) and 2 (Visilog workbooks) build
// their own transfer lists and files (src/dispatch/generic/). The dispatch
// flow hands them the whole run after the confirmation question; they
// record the sent orders with gravarIntegracaoPedidos.
#include "dispatch/gerar_flow.h"

namespace dispatch {

// Layout 1 or 2 on the "Pendentes" or "Enviados" list: the branches of
// src/dispatch/generic/ with the console's list, its visible rows and
// gravarIntegracaoPedidos. Falhou when a file was not written (nothing
// recorded then).
ResultadoGerar gerarRemessaLayoutGenerico(const ContextoGerar& contexto, console::OrderPage pagina,
                                          settings::PlannerLayout layout, const DependenciasGerar& deps);

} // namespace dispatch

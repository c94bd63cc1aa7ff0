#pragma once
// The narrow contexts the flows take, cut from a console: each flow sees the
// session, the dialogs and progress, the selected company's settings and the
// lists it reads, never the console itself; and of the outside things
// (Ambiente) only those it reaches.
#include "console/console.h"
#include "dispatch/carga_inicial.h"
#include "dispatch/gerar_flow.h"
#include "registry/batch_check.h"
#include "returns/return_flow.h"
#include "wiring/ambiente.h"

namespace wiring {

// "&Gerar" on the console's active page; the search is the console's own.
dispatch::ContextoGerar contextoGerar(console::Console& console);
// "Carga Inicial": the settings and the customers' period stay the console's,
// so a later company or period change is seen at the next click.
dispatch::ContextoCarga contextoCarga(console::Console& console);
// The registry check on the pending list; blocked orders repaint its grid.
registry::ContextoVerificacao contextoVerificacao(console::Console& console, const Ambiente& ambiente);
// "&Processar Retorno" for the selected company.
returns::ReturnFlowContext contextoRetorno(console::Console& console, const Ambiente& ambiente);

} // namespace wiring

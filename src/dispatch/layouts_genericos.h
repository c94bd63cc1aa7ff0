#pragma once
// Layouts 1 (generic planner text files) and 2 (Visilog workbooks) build
// their own transfer lists and files (src/dispatch/generic/). The dispatch
// flow hands them the whole run after the confirmation question; they
// record the sent orders with gravarIntegracaoPedidos.
#include "console/console.h"
#include "dispatch/gerar_flow.h"

namespace dispatch {

// Placeholder until the generic-planner and Visilog writers are wired in:
// refuses with a message. Replace the body (or point it at the writers).
ResultadoGerar gerarRemessaLayoutGenerico(console::Console& console, console::OrderPage pagina, int layout,
                                          const DependenciasGerar& deps);

inline constexpr const char* kLayoutGenericoIndisponivel =
    "OPERAÇÃO NÃO PERMITIDA! A remessa para o layout de exportação configurado (roteirizador genérico ou Visilog) "
    "não está disponível nesta versão.";

} // namespace dispatch

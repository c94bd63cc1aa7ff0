#pragma once
// The batch registry check as the console window runs it before a dispatch
// from "Pendentes": the "Consulta Cliente Sefaz" window owned by `owner`,
// the libcurl client, and the window released before returning.
#include "registry/batch_check.h"

class QWidget;

namespace registry {

BatchSummary verificarClientesSelecionadosNaTela(const ContextoVerificacao& contexto, QWidget* owner);

} // namespace registry

/*
 * Runs the batch check in a dialog that lives only for the call and returns its summary.
 */
#include "registry/qt/verificar_clientes.h"

#include "registry/qt/consulta_cliente_sefaz_dialog.h"

namespace registry {

BatchSummary verificarClientesSelecionadosNaTela(const ContextoVerificacao& contexto, QWidget* owner) {
    ConsultaClienteSefazDialog window(owner);
    return verificarClientesSelecionados(contexto, window);
}

} // namespace registry

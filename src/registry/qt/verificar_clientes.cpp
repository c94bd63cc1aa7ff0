#include "registry/qt/verificar_clientes.h"

#include "registry/qt/consulta_cliente_sefaz_dialog.h"

namespace registry {

BatchSummary verificarClientesSelecionadosNaTela(const ContextoVerificacao& contexto, QWidget* owner) {
    ConsultaClienteSefazDialog window(owner);
    net::CurlHttpClient http;
    return verificarClientesSelecionados(contexto, window, http);
}

} // namespace registry

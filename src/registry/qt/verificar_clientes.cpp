#include "registry/qt/verificar_clientes.h"

#include "registry/qt/consulta_cliente_sefaz_dialog.h"

namespace registry {

BatchSummary verificarClientesSelecionadosNaTela(console::Console& console, QWidget* owner) {
    ConsultaClienteSefazDialog window(owner);
    net::CurlHttpClient http;
    return verificarClientesSelecionados(console, window, http);
}

} // namespace registry

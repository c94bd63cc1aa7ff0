#pragma once
// The lists and selection buttons of the console's "Carga Inicial" pages:
// binds a dispatch::CargaInicial to the window's three sub-pages.
#include <memory>

class TF_IntegracaoPedidosRoteirizacao;

namespace dispatch {
class CargaInicial;
}

namespace dispatch::qt {

// Fills "Produtos", "Veículos" and "Clientes" of the window with the lists
// of `carga`, the object the console's hooks run (see src/wiring/).
void installCargaInicialPages(TF_IntegracaoPedidosRoteirizacao& window, const std::shared_ptr<CargaInicial>& carga);

} // namespace dispatch::qt

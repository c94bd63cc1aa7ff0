#pragma once
// The lists and selection buttons of the console's "Carga Inicial" pages:
// binds a dispatch::CargaInicial to the window's three sub-pages and makes
// it the one the page's buttons run.
#include <memory>

class TF_IntegracaoPedidosRoteirizacao;

namespace dispatch {
class CargaInicial;
}

namespace dispatch::qt {

// Fills "Produtos", "Veículos" and "Clientes" of the window and installs
// the object the pages show into the console's hooks.
std::shared_ptr<CargaInicial> installCargaInicialPages(TF_IntegracaoPedidosRoteirizacao& window);

} // namespace dispatch::qt

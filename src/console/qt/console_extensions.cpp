// Where the other subsystems' window parts join a new console window: the
// routed-loads page ("Roteirizados"), the initial-load pages and any
// window-side hook. Each adds its call here.
#include <QLayout>

#include "console/qt/console_window.h"
#include "console/qt/routed_page.h"
#include "dispatch/gerar_flow.h"
#include "dispatch/qt/carga_inicial_page.h"
#include "registry/qt/verificar_clientes.h"
#include "returns/qt/console_hook.h"

namespace console::qt {

void installExtensions(TF_IntegracaoPedidosRoteirizacao& window) {
    auto* roteirizados = window.paginaRoteirizados();
    roteirizados->layout()->addWidget(new routed::qt::RoutedPage(window.console(), roteirizados));
    returns::qt::installReturnWindow(window);
    dispatch::qt::installCargaInicialPages(window);
    // "&Gerar": the dispatch, with the registry check window before a
    // dispatch from "Pendentes".
    auto* w = &window;
    window.console().hooks.gerar = [w] {
        dispatch::DependenciasGerar deps;
        deps.verificarCadastro = [w](console::Console& c) { registry::verificarClientesSelecionadosNaTela(c, w); };
        dispatch::B_GerarClick(w->console(), deps);
    };
}

} // namespace console::qt

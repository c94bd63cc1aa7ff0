#include "console/routed/routed_install.h"

#include <memory>

#include "console/console.h"
#include "console/routed/routed_loads.h"

namespace routed {

namespace {

// Without a desktop there is nothing to open a file with.
class NoOpener : public FileOpener {
public:
    bool open(const std::filesystem::path&) override { return false; }
};

} // namespace

void install(console::Console& console) {
    static NoOpener noOpener;
    auto lista = std::make_shared<RoutedLoads>(console, noOpener);
    console.hooks.atualizarRoteirizados = [lista] { lista->reabrir(); };
    console.hooks.roteirizados = [lista]() -> const db::DataSet* { return lista->isOpen ? &lista->qryRetorno : nullptr; };
}

void install(console::Console& console, RoutedLoads& lista) {
    RoutedLoads* l = &lista;
    console.hooks.atualizarRoteirizados = [l] { l->reabrir(); };
    console.hooks.roteirizados = [l]() -> const db::DataSet* { return l->isOpen ? &l->qryRetorno : nullptr; };
}

} // namespace routed

/*
 * Connects a routed-loads list to the console's three hooks: reopen, close and fetch the dataset.
 * The two overloads differ in who keeps the list alive, the hooks themselves or an outside owner.
 */
#include "console/routed/routed_install.h"

#include "console/console.h"
#include "console/routed/routed_loads.h"

namespace routed {

namespace {

// Without a desktop there is nothing to open a file with.
class NoOpener : public FileOpener {
public:
    // False makes the list warn with the path of the file it wrote.
    bool open(const std::filesystem::path&) override { return false; }
};

} // namespace

void install(console::Console& console) {
    // Static because the list goes on using the opener after this function returns.
    static NoOpener noOpener;
    // The three hooks share ownership, so the list lives as long as one of them holds it.
    auto lista = std::make_shared<RoutedLoads>(console, noOpener);
    console.hooks.atualizarRoteirizados = [lista] { lista->reabrir(); };
    console.hooks.fecharRoteirizados = [lista] { lista->fechar(); };
    console.hooks.roteirizados = [lista]() -> const db::DataSet* {
        return lista->isOpen ? &lista->qryRetorno : nullptr;
    };
}

void install(console::Console& console, const std::shared_ptr<RoutedLoads>& lista) {
    // Weak, so the hooks do not prolong the list's life.
    std::weak_ptr<RoutedLoads> fraca = lista;
    console.hooks.atualizarRoteirizados = [fraca] {
        if (auto l = fraca.lock()) l->reabrir();
    };
    console.hooks.fecharRoteirizados = [fraca] {
        if (auto l = fraca.lock()) l->fechar();
    };
    console.hooks.roteirizados = [fraca]() -> const db::DataSet* {
        auto l = fraca.lock();
        // A closed or vanished list gives null. The pointer itself keeps nothing alive, so it is
        // good only while the owner holds the list.
        return l && l->isOpen ? &l->qryRetorno : nullptr;
    };
}

} // namespace routed

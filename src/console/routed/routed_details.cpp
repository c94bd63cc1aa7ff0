/*
 * Holds the manifests and orders of one import and applies cross-docking changes to them. mostrar
 * must run first: it fixes the import id and loads both datasets, and later reopenings use that id
 * even if the list moves to another row. Changes go through marcar, which updates the manifest row
 * in memory and calls the database routine; the orders are then reopened and onPedidosAbertos
 * tells the listener. Manifests are not reloaded along the way, so their marks come from the rows
 * in memory.
 */
#include "console/routed/routed_details.h"

#include "console/routed/messages.h"
#include "console/routed/routed_loads.h"
#include "console/routed/routed_queries.h"

namespace routed {

RoutedDetails::RoutedDetails(RoutedLoads& lista) : lista_(lista) {}

void RoutedDetails::mostrar() {
    auto& console = lista_.console();
    idRetorno_ = lista_.idAtual();
    // The detail opens before the master, as the window does, so the first
    // manifest row finds its orders already there.
    qryPedidos = abrirPedidos(console.session(), idRetorno_);
    qryRomaneios = abrirRomaneios(console.session(), idRetorno_);
    qryRomaneios.first();
    mostrarIdRavex_ = console.layout() == settings::PlannerLayout::Ravex;
    mostrarCrossDocking_ = console.parametros().crossDocking;
    // Called last, so the listener finds both datasets and both display flags already set.
    if (onPedidosAbertos) onPedidosAbertos();
}

std::optional<std::int64_t> RoutedDetails::romaneioAtual() const {
    if (qryRomaneios.empty() || qryRomaneios.eof()) return std::nullopt;
    return qryRomaneios.field("SEQUENCIAL_ROMANEIO").asInt();
}

bool RoutedDetails::selecionarRomaneio(std::int64_t romaneio) {
    return qryRomaneios.locate("SEQUENCIAL_ROMANEIO", db::Value(romaneio));
}

std::vector<std::size_t> RoutedDetails::pedidosDoRomaneio() const {
    std::vector<std::size_t> rows;
    auto romaneio = romaneioAtual();
    if (!romaneio) return rows;
    // Scans by index without moving the current order. Orders with no manifest number are skipped,
    // and the indices returned hold only until qryPedidos is next reopened.
    for (std::size_t r = 0; r < qryPedidos.size(); ++r) {
        auto v = qryPedidos.at(r, "SEQUENCIAL_ROMANEIO").tryInt();
        if (v && *v == *romaneio) rows.push_back(r);
    }
    return rows;
}

bool RoutedDetails::carregamentoIniciado(std::size_t row) const {
    // A flag without a value counts as not started.
    return qryRomaneios.at(row, "CARREGAMENTO_INICIADO").tryInt().value_or(0) != 0;
}

void RoutedDetails::reabrirPedidos() {
    qryPedidos = abrirPedidos(lista_.console().session(), idRetorno_);
    if (onPedidosAbertos) onPedidosAbertos();
}

void RoutedDetails::ativarCrossDocking(std::int64_t romaneio) {
    // The routed:: prefix selects the free function; without it the name would resolve to this
    // member. This path does not touch the CROSS_DOCKING mark held in qryRomaneios.
    routed::ativarCrossDocking(lista_.console().session(), romaneio);
    reabrirPedidos();
}

void RoutedDetails::desativarCrossDocking(std::int64_t romaneio) {
    routed::desativarCrossDocking(lista_.console().session(), romaneio);
    reabrirPedidos();
}

// Does not reopen the orders; callers do that once they have finished, so a pass over many
// manifests reloads them a single time. Any value other than 1 runs the deactivating routine.
void RoutedDetails::marcar(std::size_t row, int valor) {
    qryRomaneios.set(row, "CROSS_DOCKING", db::Value(valor));
    auto romaneio = qryRomaneios.at(row, "SEQUENCIAL_ROMANEIO").asInt();
    if (valor == 1)
        routed::ativarCrossDocking(lista_.console().session(), romaneio);
    else
        routed::desativarCrossDocking(lista_.console().session(), romaneio);
}

bool RoutedDetails::alterarCrossDocking(std::size_t row, bool marcado) {
    if (carregamentoIniciado(row)) {
        // The box goes back to what the database holds for the manifest;
        // nothing is written.
        lista_.console().dialogs().warning(msg::kCarregamentoIniciado);
        // The row in memory was not changed either, so a caller that redraws it shows the earlier
        // mark.
        return false;
    }
    marcar(row, marcado ? 1 : 0);
    reabrirPedidos();
    return true;
}

void RoutedDetails::definirCrossDockingTodos(int valor) {
    // Unmarking runs on manifests that were already unmarked too: each
    // press reverses their loading order again.
    for (std::size_t r = 0; r < qryRomaneios.size(); ++r) {
        if (carregamentoIniciado(r)) continue;
        // The current manifest follows the loop, so afterwards it is the last one processed rather
        // than the one selected before.
        qryRomaneios.moveTo(r);
        marcar(r, valor);
    }
    reabrirPedidos();
}

void RoutedDetails::inverterCrossDocking() {
    for (std::size_t r = 0; r < qryRomaneios.size(); ++r) {
        if (carregamentoIniciado(r)) continue;
        qryRomaneios.moveTo(r);
        // Only 1 counts as marked, so a row without a value is switched on.
        bool marcado = qryRomaneios.at(r, "CROSS_DOCKING").tryInt().value_or(0) == 1;
        marcar(r, marcado ? 0 : 1);
    }
    reabrirPedidos();
}

void RoutedDetails::selecionarTodos() { definirCrossDockingTodos(1); }
void RoutedDetails::desmarcarTodos() { definirCrossDockingTodos(0); }
void RoutedDetails::inverterSelecao() { inverterCrossDocking(); }

RouteMap RoutedDetails::mapaAtual() const {
    auto romaneio = romaneioAtual();
    // With no current manifest the result has no stops and no line; otherwise the map is loaded
    // afresh on each call.
    if (!romaneio) return {};
    return carregarMapa(lista_.console().session(), *romaneio);
}

} // namespace routed

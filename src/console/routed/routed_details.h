#pragma once
// The routed-load details window (TF_RoteirizadosDetalhes, "Pedidos
// Detalhes") without its widgets: the manifests of one import (qryRomaneios)
// with their cross-docking marks, the import's orders (qryPedidos) linked to
// the current manifest, and the current manifest's route map.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/routed/route_map.h"
#include "database/dataset.h"

namespace routed {

class RoutedLoads;

class RoutedDetails {
public:
    explicit RoutedDetails(RoutedLoads& lista);
    RoutedLoads& lista() { return lista_; }

    db::DataSet qryRomaneios;
    db::DataSet qryPedidos;

    // The import shown (the list's current row when the window was shown).
    std::optional<std::int64_t> idRetorno() const { return idRetorno_; }

    // FormShow: reopens both levels for the list's current import and
    // decides the layout-dependent columns and buttons.
    void mostrar();
    // Both "ID Ravex" columns: layout 4 only.
    bool mostrarIdRavex() const { return mostrarIdRavex_; }
    // "Cross Docking" column and the three selection buttons:
    // ROTEIRIZACAO_CROSSDOCKING = 1 only.
    bool mostrarCrossDocking() const { return mostrarCrossDocking_; }

    // Master level: current manifest (row of qryRomaneios).
    std::optional<std::int64_t> romaneioAtual() const;
    bool selecionarRomaneio(std::int64_t romaneio);
    // Detail level: the rows of qryPedidos on the current manifest, in order.
    std::vector<std::size_t> pedidosDoRomaneio() const;
    bool carregamentoIniciado(std::size_t row) const;

    // The check box of one manifest row changed to `marcado`. A manifest
    // whose loading has started gets its box put back to 0, the warning, and
    // nothing is written; returns false then.
    bool alterarCrossDocking(std::size_t row, bool marcado);

    // b_SelecionarTodosClick, b_DesmarcarTodosClick, b_InverterSelecaoClick:
    // over every manifest row, skipping those whose loading has started.
    void selecionarTodos();
    void desmarcarTodos();
    void inverterSelecao();

    // The four routines of the window, one manifest each (or all rows).
    void ativarCrossDocking(std::int64_t romaneio);
    void desativarCrossDocking(std::int64_t romaneio);
    void definirCrossDockingTodos(int valor);
    void inverterCrossDocking();

    // Map of the current manifest (empty map when there is none).
    RouteMap mapaAtual() const;

    // Called after qryPedidos (or both levels) reopen.
    std::function<void()> onPedidosAbertos;

private:
    void reabrirPedidos();
    void marcar(std::size_t row, int valor);

    RoutedLoads& lista_;
    std::optional<std::int64_t> idRetorno_;
    bool mostrarIdRavex_ = false;
    bool mostrarCrossDocking_ = false;
};

} // namespace routed

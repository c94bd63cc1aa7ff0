#pragma once
// The console's state without any window: what the Qt window shows and what
// the flows (dispatch, registry check, return import) read and drive through
// the console reference. The Qt window (console/qt/) binds widgets to this.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "ui/dialogs.h"

namespace console {

// One order list (Q_Pedidos, Q_PedidosInconsistente, Q_PedidosEnviados…):
// its rows in memory, including the tick column SELECIONADO that lives only
// here, and the grid's filter row, so "the rows as the grid shows them" is
// the same in the window, on the command line and in tests.
class OrderList {
public:
    db::DataSet data;
    // The grid's filter: a row passes when it returns true. Empty: all rows.
    std::function<bool(const db::DataSet&, std::size_t row)> filter;
    bool isOpen = false;

    // Indexes of the rows the grid shows (filter applied), in grid order.
    std::vector<std::size_t> visibleRows() const;
};

enum class OrderPage { Pendentes, Inconsistentes, Enviados, Roteirizados };
enum class MainPage { Pedidos, CargaInicial };

class Console {
public:
    Console(db::Connection& connection, ui::Dialogs& dialogs, ui::Progress& progress);
    virtual ~Console();

    db::Connection& connection() { return connection_; }
    db::Session& session() { return connection_.session(); }
    ui::Dialogs& dialogs() { return dialogs_; }
    ui::Progress& progress() { return progress_; }

    // Q_Empresa and the company box; Q_Parametros of the selected company.
    db::DataSet& empresas() { return empresas_; }
    db::DataSet& parametros() { return parametros_; }
    std::int64_t empresa() const { return empresa_; }
    // Planner layout of the parameter row (0 when absent or null).
    int layout() const;

    // Period (edtDataInicial … edtDataFinal).
    db::DateTime dataInicial;
    db::DateTime dataFinal;

    OrderPage orderPage = OrderPage::Pendentes;
    MainPage mainPage = MainPage::Pedidos;

    OrderList pedidos;                // Q_Pedidos ("Pendentes")
    OrderList pedidosInconsistentes;  // Q_PedidosInconsistente
    OrderList pedidosEnviados;        // Q_PedidosEnviados

    // Opens the company list, selects the session's company, opens its
    // parameter row and sets the default periods (the show step).
    virtual void show();
    // Company box close-up: reopens the parameter row.
    virtual void selecionarEmpresa(std::int64_t codigoEmpresa);
    // "&Localizar": refreshes the list of the active page.
    virtual void localizar();
    // Reopens one list for the selected company and period.
    virtual void reabrir(OrderPage page);

    // Called after the parameter row opens (layout visibility rules); the
    // window overrides to apply them to widgets.
    std::function<void()> onParametrosAbertos;
    // Called after a list is reopened so views can refresh.
    std::function<void(OrderPage)> onListaAberta;

protected:
    db::Connection& connection_;
    ui::Dialogs& dialogs_;
    ui::Progress& progress_;
    db::DataSet empresas_;
    db::DataSet parametros_;
    std::int64_t empresa_ = 0;
};

} // namespace console

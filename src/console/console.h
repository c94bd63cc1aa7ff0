#pragma once
// The console's state without any window: what the Qt window shows and what
// the flows (dispatch, registry check, return import) read and drive. The Qt
// window (console/qt/) binds widgets to this.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fluxos.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "settings/company_settings.h"
#include "ui/dialogs.h"

namespace routed {
class RoutedLoads;
}

namespace console {

// Name of the in-memory tick column of the pending and sent lists.
inline constexpr const char* kSelecionado = "SELECIONADO";

// One column of a grid: the dataset column it shows, its caption and the
// display mask of its values.
struct GridColumn {
    std::string field;
    std::string caption;
    std::string format;    // display mask ("##,##0.00"); empty: plain
    bool tick = false;     // the check-box column (SELECIONADO)
    bool editable = false; // edits stay in memory
};

// One order list (Q_Pedidos, Q_PedidosInconsistente, Q_PedidosEnviados…):
// its rows in memory, including the tick column SELECIONADO that lives only
// here, and the grid's filter row, so "the rows as the grid shows them" is
// the same in the window, on the command line and in tests.
class OrderList {
public:
    OrderList() = default;
    OrderList(std::string name, std::vector<GridColumn> columns);

    std::string name; // dataset name ("Q_Pedidos")
    db::DataSet data;
    // The grid's filter: a row passes when it returns true. Empty: all rows.
    // setColumnFilter() builds it from the filter row's texts.
    std::function<bool(const db::DataSet&, std::size_t row)> filter;
    bool isOpen = false;
    // The company and period the list was opened with: a list belongs to
    // them, and no action may take its rows for another company or period.
    std::int64_t empresaAberta = 0;
    db::DateTime inicioAberto;
    db::DateTime fimAberto;

    // Grid columns in display order, and the display masks set at each open
    // (by dataset column).
    std::vector<GridColumn> columns;
    std::map<std::string, std::string> displayFormats;
    // Rows whose data cells show red text; empty: none.
    std::function<bool(const db::DataSet&, std::size_t row)> redRow;

    // Indexes of the rows the grid shows (filter applied), in grid order:
    // the list's own order, or the sort the user chose by a column heading.
    std::vector<std::size_t> visibleRows() const;
    // Sort by one column (empty field: the list's own order). Kept across
    // reopenings, as the grid keeps its sorted column.
    void setSort(const std::string& field, bool descending);
    const std::string& sortField() const { return sortField_; }
    bool sortDescending() const { return sortDescending_; }
    // The status line under the grid: rows shown (and of how many), and for
    // the ticked rows their count, weight and volumes.
    std::string resumo() const;
    // Rows when open, 0 when closed.
    std::size_t count() const { return isOpen ? data.size() : 0; }
    void close();

    // Filter row: one text per column; a row passes when every column's shown
    // text contains its filter text (case and accents ignored). Empty text
    // clears it.
    void setColumnFilter(const std::string& field, const std::string& text);
    const std::map<std::string, std::string>& columnFilters() const { return columnFilters_; }
    void clearFilters();

    // Ticks. A row is ticked when SELECIONADO is 1.
    bool hasTick() const { return data.hasColumn(kSelecionado); }
    bool ticked(std::size_t row) const;
    void setTicked(std::size_t row, bool on);
    std::vector<std::size_t> tickedRows() const;
    // Over the rows the grid shows, in display order; the current row ends on
    // the last one walked, as focusing each row leaves it.
    void selectAll();
    void clearAll();
    void invert();

    // What a cell shows: the column's display mask on Brazilian settings.
    std::string displayText(std::size_t row, std::string_view field) const;
    bool isRed(std::size_t row, std::string_view field) const;
    const GridColumn* column(std::string_view field) const;

private:
    void setAllVisible(int mode); // 1 tick, 0 clear, -1 invert
    void rebuildFilter();
    std::map<std::string, std::string> columnFilters_;
    std::string sortField_;
    bool sortDescending_ = false;
};

enum class OrderPage { Pendentes, Inconsistentes, Enviados, Roteirizados };
enum class MainPage { Pedidos, CargaInicial };
enum class CargaPage { Produtos, Veiculos, Clientes };

// What the window shows, decided by the company's layout (the window applies
// it to its widgets after every change; tests read it directly).
struct ConsoleView {
    std::string caption;                // window caption
    bool processarRetorno = false;      // B_ProcessarRetorno
    bool roteirizados = false;          // tab "Roteirizados"
    bool cargaInicial = false;          // tab "Carga Inicial"
    bool produtos = true;               // tab "Produtos"
    bool veiculos = true;               // tab "Veículos"
    bool clientes = true;               // tab "Clientes"
    bool idRavex = false;               // vehicles' "ID Ravex" column
    std::string gerarCaption;           // B_Gerar
    std::string gerarCargaVeiculosCaption; // btnCargaVeiculos
};

// Every action is joined to its flow by the wiring layer when the console is
// built (wiring::ligarFluxos); a console built without it says so instead of
// doing nothing.
inline constexpr const char* kAcaoSemFluxo =
    "Esta ação não está ligada ao seu fluxo: o console foi aberto sem a instalação completa do módulo de "
    "roteirização. Reinstale o módulo e tente novamente.";

class Console {
public:
    Console(db::Connection& connection, ui::Dialogs& dialogs, ui::Progress& progress);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    db::Connection& connection() { return connection_; }
    db::Session& session() { return connection_.session(); }
    ui::Dialogs& dialogs() { return *dialogs_; }
    ui::Progress& progress() { return *progress_; }
    void setProgress(ui::Progress& progress) { progress_ = &progress; }
    void setDialogs(ui::Dialogs& dialogs) { dialogs_ = &dialogs; }

    // Q_Empresa and the company box; Q_Parametros: the selected company's
    // settings, read once when the company is selected and handed to flows.
    db::DataSet& empresas() { return empresas_; }
    const settings::CompanySettings& parametros() const { return parametros_; }
    std::int64_t empresa() const { return empresa_; }
    // Planner layout of the settings (Other when absent or null).
    settings::PlannerLayout layout() const { return parametros_.layout; }

    // Period (edtDataInicial … edtDataFinal) and the customers' billing
    // period of "Carga Inicial" (cxDtInicialCargaDados … cxDtFinalCargaDados).
    db::DateTime dataInicial;
    db::DateTime dataFinal;
    db::DateTime dataInicialCarga;
    db::DateTime dataFinalCarga;

    OrderPage orderPage = OrderPage::Pendentes;
    MainPage mainPage = MainPage::Pedidos;
    CargaPage cargaPage = CargaPage::Produtos;

    OrderList pedidos;                // Q_Pedidos ("Pendentes")
    OrderList pedidosInconsistentes;  // Q_PedidosInconsistente
    OrderList pedidosEnviados;        // Q_PedidosEnviados
    OrderList& lista(OrderPage page);

    ConsoleView view;

    // The flows behind the buttons, joined by the wiring layer
    // (wiring::ligarFluxos); none: each button says it is not available.
    void ligarFluxos(std::unique_ptr<FluxosConsole> fluxos) { fluxos_ = std::move(fluxos); }
    FluxosConsole* fluxos() { return fluxos_.get(); }

    // The "Roteirizados" page's list of route imports: the console's own
    // until a window's page gives the one it shows. The page's list is held
    // weakly: once the page is gone the console leaves it alone.
    void usarRoteirizados(const std::shared_ptr<routed::RoutedLoads>& lista);
    // Reopens the list in use (the console's "Localizar", the return import,
    // the command line).
    void atualizarRoteirizados();
    // The list in use as last opened; nothing when it is not open or gone.
    const db::DataSet* roteirizados();

    // Opens the company list, selects the session's company, opens its
    // parameter row and sets the default periods (the show step).
    virtual void show();
    // Company box close-up: reopens the parameter row. The lists of the
    // company shown until then are emptied: they belong to it.
    virtual void selecionarEmpresa(std::int64_t codigoEmpresa);
    // Whether a list is open for the selected company and the period now in
    // the console's fields (a later change of either leaves it stale).
    bool listaAtual(OrderPage page);
    // "&Localizar": refreshes the list of the active page.
    virtual void localizar();
    // Reopens one list for the selected company and period. On an error the
    // list stays closed and the error goes on to the caller.
    virtual void reabrir(OrderPage page);
    // The user brings a main page or an initial-load sub-page to the front.
    virtual void mudarPagina(MainPage page);
    virtual void mudarPaginaCarga(CargaPage page);
    // "&Gerar", "&Processar Retorno" and the "Gerar Carga" buttons of
    // "Carga Inicial": each runs its flow, or says the function is not
    // available when no flows were joined.
    void gerar();
    void processarRetorno();
    void cargaProdutos();
    void cargaVeiculos();
    void cargaClientes();

    // Called after the parameter row opens (layout visibility rules); the
    // window overrides to apply them to widgets.
    std::function<void()> onParametrosAbertos;
    // Called after a list is reopened (or closed by an error) so views can
    // refresh.
    std::function<void(OrderPage)> onListaAberta;
    // Called whenever `view` changes.
    std::function<void()> onViewChanged;

protected:
    void abrirParametros();
    void viewChanged();

    db::Connection& connection_;
    ui::Dialogs* dialogs_;
    ui::Progress* progress_;
    db::DataSet empresas_;
    settings::CompanySettings parametros_;
    std::int64_t empresa_ = 0;

private:
    routed::RoutedLoads* listaRoteirizados();
    void executarFluxo(void (FluxosConsole::*acao)());

    std::unique_ptr<FluxosConsole> fluxos_;
    std::shared_ptr<routed::RoutedLoads> roteirizadosProprios_;
    std::weak_ptr<routed::RoutedLoads> roteirizadosDaTela_;
    bool usaRoteirizadosDaTela_ = false;
};

} // namespace console

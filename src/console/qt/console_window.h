#pragma once
// TF_IntegracaoPedidosRoteirizacao: the routing-integration console window.
// The state lives in console::Console; this window binds widgets to it.
// Every widget's objectName is its component name (B_Gerar, cmbEmpresa,
// cxGridPendentes…), so tests and other windows find it by name.
#include <memory>

#include "console/console.h"
#include "console/qt/console_print.h"
#include "ui/dialogs.h"
#include "ui/qt/base_window.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QAction;
class QPrinter;

namespace wiring {
struct Ambiente;
}

namespace ui::qt {
class QtProgress;
}

namespace console::qt {
class OrderGrid;
}

class TF_IntegracaoPedidosRoteirizacao : public ui::qt::BaseWindow {
    Q_OBJECT
public:
    // dialogs: how the window talks to the user; null: message boxes.
    // ambiente: the services' HTTP client and the clock its flows use; null:
    // the process's own (wiring::ambienteDoSistema). Errors that escape a
    // button go to the application-wide handler.
    explicit TF_IntegracaoPedidosRoteirizacao(db::Connection& connection, ui::Dialogs* dialogs = nullptr,
                                              QWidget* parent = nullptr, const wiring::Ambiente* ambiente = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    console::Console& console() { return *console_; }
    ui::Dialogs& dialogs() { return console_->dialogs(); }

    // The show step of the console (company list, parameter row, periods,
    // layout). Runs once, the first time the window is shown; tests may call
    // it directly.
    void prepararExibicao();

    // Buttons, as the toolbar runs them (other windows refresh the console
    // by clicking "&Localizar").
    void localizar();
    void gerar();
    void processarRetorno();
    // Company box close-up.
    void selecionarEmpresa(std::int64_t codigoEmpresa);

    // The grids of the order pages.
    console::qt::OrderGrid* gridPendentes() const { return gridPendentes_; }
    console::qt::OrderGrid* gridInconsistentes() const { return gridInconsistentes_; }
    console::qt::OrderGrid* gridEnviados() const { return gridEnviados_; }
    // Pages other subsystems fill: "Roteirizados" and the three pages of
    // "Carga Inicial" (empty until they do).
    QWidget* paginaRoteirizados() const { return tabPedidoRoteirizado_; }
    QWidget* paginaProdutos() const { return tbProdutos_; }
    QWidget* paginaVeiculos() const { return tbVeiculos_; }
    QWidget* paginaClientes() const { return tbCargaClientes_; }

    // Selection buttons and the held-back print (what the page buttons run).
    void selecionarTodos(console::OrderPage page);
    void desmarcarTodos(console::OrderPage page);
    void inverterSelecao(console::OrderPage page);
    void exportarExcel(console::OrderPage page);
    void imprimirInconsistentes();
    // Paints the held-back list on a printer (what the preview shows) and
    // tells what went where.
    console::qt::Impressao pintarInconsistentes(QPrinter* printer);

    // The progress panel at the bottom (pnlProgressBar, cxProgressBar,
    // cxLblProgressBar), as the flows drive it.
    ui::Progress& progress();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construir();
    QWidget* construirPaginaPedidos();
    QWidget* construirPaginaCarga();
    QWidget* barraSelecao(console::OrderPage page, const QString& sufixo, const QString& exportName);
    void aplicarView();
    void recarregarLista(console::OrderPage page);
    void paginaPrincipalMudou(int index);
    void paginaPedidosMudou(int index);
    void paginaCargaMudou(int index);
    void lerPeriodo();
    // The status lines' warning on lists opened for another company or
    // period, and B_Gerar enabled only where it acts.
    void atualizarAvisos();
    void atualizarBotaoGerar();
    void escreverPeriodo();
    // Runs a handler the way the host's message loop does: an escaping error
    // goes to the error dialog, the silent abort to nobody.
    template <class F>
    static void executar(F&& f);

    std::unique_ptr<ui::Dialogs> ownDialogs_;
    std::unique_ptr<ui::qt::QtProgress> progress_;
    std::unique_ptr<console::Console> console_;
    bool exibido_ = false;
    bool programatico_ = false;

    QToolButton* bLocalizar_ = nullptr;
    QToolButton* bGerar_ = nullptr;
    QToolButton* bProcessarRetorno_ = nullptr;
    QAction* aProcessarRetorno_ = nullptr;
    QTabWidget* pgPrincipal_ = nullptr;
    QWidget* tabPedidos_ = nullptr;
    QWidget* tbCargaInicial_ = nullptr;
    QComboBox* cmbEmpresa_ = nullptr;
    QDateEdit* edtDataInicial_ = nullptr;
    QDateEdit* edtDataFinal_ = nullptr;
    QTabWidget* pgPedidos_ = nullptr;
    QWidget* tabPedidoPendente_ = nullptr;
    QWidget* tabPedidosInconsistente_ = nullptr;
    QWidget* tabPedidoEnviado_ = nullptr;
    QWidget* tabPedidoRoteirizado_ = nullptr;
    QTabWidget* pgCargaInicial_ = nullptr;
    QWidget* tbProdutos_ = nullptr;
    QWidget* tbVeiculos_ = nullptr;
    QWidget* tbCargaClientes_ = nullptr;
    QDateEdit* cxDtInicialCargaDados_ = nullptr;
    QDateEdit* cxDtFinalCargaDados_ = nullptr;
    QToolButton* btnCargaVeiculos_ = nullptr;
    console::qt::OrderGrid* gridPendentes_ = nullptr;
    console::qt::OrderGrid* gridInconsistentes_ = nullptr;
    console::qt::OrderGrid* gridEnviados_ = nullptr;
};

// The console reference: the most recently created console window.
extern TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao;

namespace console::qt {
// Lets the other subsystems fill their pages of a new console window and
// join the console's flows with their window-side pieces
// (src/wiring/qt/console_window_hooks.cpp).
void installExtensions(TF_IntegracaoPedidosRoteirizacao& window, const wiring::Ambiente* ambiente);
} // namespace console::qt

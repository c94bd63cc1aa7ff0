/*
 * Builds the console's main window and keeps its widgets in step with a console::Console, which
 * holds the lists, the period and the current pages. Searching, generating and processing returns
 * first copy the date fields into the console, then run its operation inside errors::guarded. The
 * console answers through two callbacks: one reapplies captions and visible pages, the other
 * reloads the grid of a list. programatico_ is raised while code moves pages or dates, so that
 * change handlers do not take this for the user's doing.
 */
#include "console/qt/console_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/text.h"
#include "console/grid_export.h"
#include "console/layout.h"
#include "console/qt/order_grid.h"
#include "errors/handler.h"
#include "ui/qt/qt_dialogs.h"

// Points to the window created last, and is null again once that window is destroyed.
TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao = nullptr;

using console::OrderPage;

namespace {

// Drops the time of day; fromQDate builds its value from year, month and day alone.
QDate toQDate(const db::DateTime& d) {
    auto p = d.parts();
    return QDate(p.year, p.month, p.day);
}

db::DateTime fromQDate(const QDate& d) { return db::DateTime::fromParts(d.year(), d.month(), d.day()); }

// The display format is fixed to day first and does not follow the system locale. The parent owns
// the widget.
QDateEdit* dateEdit(const char* name, QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat("dd/MM/yyyy");
    e->setCalendarPopup(true);
    return e;
}

QToolButton* toolButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(db::Connection& connection, ui::Dialogs* dialogs,
                                                                   QWidget* parent, const wiring::Ambiente* ambiente)
    : ui::qt::BaseWindow(parent) {
    // Without dialogs from the caller the window makes its own and owns them; those passed in stay
    // the caller's.
    if (!dialogs) {
        ownDialogs_ = std::make_unique<ui::qt::QtDialogs>(this);
        dialogs = ownDialogs_.get();
    }
    // Order matters: the console takes the dialogs and the progress object, and construir() uses
    // both progress_ (its panel) and console_ (its lists for the grids).
    progress_ = std::make_unique<ui::qt::QtProgress>(this);
    console_ = std::make_unique<console::Console>(connection, *dialogs, *progress_);
    construir();
    // Set only after construir(), because both callbacks touch widgets built there.
    console_->onViewChanged = [this] { aplicarView(); };
    console_->onListaAberta = [this](OrderPage page) { recarregarLista(page); };
    // Create: the order pages start on "Pendentes".
    programatico_ = true;
    pgPedidos_->setCurrentWidget(tabPedidoPendente_);
    programatico_ = false;
    F_IntegracaoPedidosRoteirizacao = this;
    console::qt::installExtensions(*this, ambiente);
}

TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() {
    // A newer window may have taken the global pointer; then it must stay as it is.
    if (F_IntegracaoPedidosRoteirizacao == this) F_IntegracaoPedidosRoteirizacao = nullptr;
    // The callbacks capture this window, so they are removed before its members go and the console
    // cannot call into a half-destroyed object.
    console_->onViewChanged = nullptr;
    console_->onListaAberta = nullptr;
}

ui::Progress& TF_IntegracaoPedidosRoteirizacao::progress() { return *progress_; }

// Runs a handler's work through errors::guarded, because Qt does not support exceptions leaving a
// slot through its event loop. New handlers that call the console should go through here too.
template <class F>
void TF_IntegracaoPedidosRoteirizacao::executar(F&& f) {
    errors::guarded(std::forward<F>(f));
}

void TF_IntegracaoPedidosRoteirizacao::construir() {
    setObjectName("F_IntegracaoPedidosRoteirizacao");
    setWindowTitle(console::kDesignCaption);
    resize(1200, 720);
    setWindowState(Qt::WindowMaximized);

    bLocalizar_ = addToolButton("B_Localizar", "&Localizar", "Localizar Pedidos");
    bGerar_ = addToolButton("B_Gerar", console::kGerarCaption, QString::fromUtf8("Gerar Arquivo Exportação"));
    bProcessarRetorno_ = addToolButton("B_ProcessarRetorno", "&Processar Retorno", "Processar Arquivo de Retorno");
    bLocalizar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    bGerar_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    bProcessarRetorno_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    // A toolbar shows and hides a widget through the action that holds it, so the action of this
    // button is looked up and kept. aplicarView uses the pointer without a null check.
    for (auto* a : toolBar()->actions())
        if (toolBar()->widgetForAction(a) == bProcessarRetorno_) aProcessarRetorno_ = a;
    connect(bLocalizar_, &QToolButton::clicked, this, [this] { localizar(); });
    connect(bGerar_, &QToolButton::clicked, this, [this] { gerar(); });
    connect(bProcessarRetorno_, &QToolButton::clicked, this, [this] { processarRetorno(); });

    auto* central = content();
    auto* layout = contentLayout();
    layout->setContentsMargins(4, 4, 4, 4);
    pgPrincipal_ = new QTabWidget(central);
    pgPrincipal_->setObjectName("pgPrincipal");
    tabPedidos_ = construirPaginaPedidos();
    tbCargaInicial_ = construirPaginaCarga();
    pgPrincipal_->addTab(tabPedidos_, "Pedidos");
    pgPrincipal_->addTab(tbCargaInicial_, "Carga Inicial");
    layout->addWidget(pgPrincipal_, 1);

    layout->addWidget(progress_->panel());

    // Connected only now, after the tabs were added: the first tab added to an empty QTabWidget
    // becomes current and emits currentChanged, which would run handlers while the window is half
    // built.
    connect(pgPrincipal_, &QTabWidget::currentChanged, this, [this](int i) { paginaPrincipalMudou(i); });
    connect(pgPedidos_, &QTabWidget::currentChanged, this, [this](int i) { paginaPedidosMudou(i); });
    connect(pgCargaInicial_, &QTabWidget::currentChanged, this, [this](int i) { paginaCargaMudou(i); });
}

// Selection and export buttons for one list. `sufixo` keeps the object names distinct between
// pages: "Enviados" gives b_SelecionarTodosEnviados, while \"Pendentes\" passes an empty suffix
// and keeps the plain names.
QWidget* TF_IntegracaoPedidosRoteirizacao::barraSelecao(OrderPage page, const QString& sufixo,
                                                        const QString& exportName) {
    auto* bar = new QWidget;
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
        // The method each button runs; it gets the page of its bar, so both bars share the same
        // three methods.
        void (TF_IntegracaoPedidosRoteirizacao::*run)(OrderPage);
    };
    const B buttons[] = {
        {"b_SelecionarTodos", "Selecionar Todos", "Selecionar Todos", &TF_IntegracaoPedidosRoteirizacao::selecionarTodos},
        {"b_DesmarcarTodos", "Desmarcar Todos", "Desmarcar Todos", &TF_IntegracaoPedidosRoteirizacao::desmarcarTodos},
        {"b_InverterSelecao", "Inverter Seleção", "Inverter Seleção", &TF_IntegracaoPedidosRoteirizacao::inverterSelecao},
    };
    for (const auto& b : buttons) {
        auto* tb = toolButton("", QString::fromUtf8(b.text), QString::fromUtf8(b.hint), bar);
        tb->setObjectName(QString(b.name) + sufixo);
        // Copied out of the local table, which is gone by the time the button is clicked.
        auto run = b.run;
        connect(tb, &QToolButton::clicked, this, [this, run, page] { executar([&] { (this->*run)(page); }); });
        h->addWidget(tb);
    }
    auto* exp = toolButton("", "Excel", QString::fromUtf8("Gerar arquivo de Conferência no Excel"), bar);
    exp->setObjectName(exportName);
    connect(exp, &QToolButton::clicked, this, [this, page] { executar([&] { exportarExcel(page); }); });
    h->addWidget(exp);
    h->addStretch(1);
    return bar;
}

// Builds the filter row and the four order pages. Three pages get a grid tied to one of the
// console's lists; the routed page is left empty for installExtensions.
QWidget* TF_IntegracaoPedidosRoteirizacao::construirPaginaPedidos() {
    auto* page = new QWidget;
    page->setObjectName("tabPedidos");
    auto* v = new QVBoxLayout(page);

    auto* top = new QWidget(page);
    top->setObjectName("pnlFiltro");
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    auto* lblEmpresa = new QLabel("Empresa", top);
    cmbEmpresa_ = new QComboBox(top);
    cmbEmpresa_->setObjectName("cmbEmpresa");
    cmbEmpresa_->setMinimumWidth(320);
    lblEmpresa->setBuddy(cmbEmpresa_);
    auto* lblPeriodo = new QLabel(QString::fromUtf8("Período"), top);
    edtDataInicial_ = dateEdit("edtDataInicial", top);
    edtDataFinal_ = dateEdit("edtDataFinal", top);
    lblPeriodo->setBuddy(edtDataInicial_);
    h->addWidget(lblEmpresa);
    h->addWidget(cmbEmpresa_);
    h->addSpacing(16);
    h->addWidget(lblPeriodo);
    h->addWidget(edtDataInicial_);
    h->addWidget(new QLabel("a", top));
    h->addWidget(edtDataFinal_);
    h->addStretch(1);
    v->addWidget(top);
    // activated fires only for a choice made by the user, not for setCurrentIndex, so filling the
    // box or selecting from code does not select the company a second time.
    connect(cmbEmpresa_, &QComboBox::activated, this, [this](int index) {
        auto code = cmbEmpresa_->itemData(index).toLongLong();
        executar([&] { selecionarEmpresa(code); });
    });
    // Enter in the period searches; a changed period marks the lists opened
    // for another one.
    for (auto* edit : {edtDataInicial_, edtDataFinal_}) {
        edit->setProperty(ui::qt::BaseWindow::kEnterProprio, true);
        // While escreverPeriodo sets the fields one by one this must do nothing, or a half-written
        // period would be read back into the console.
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (programatico_) return;
            lerPeriodo();
            atualizarAvisos();
        });
    }

    pgPedidos_ = new QTabWidget(page);
    pgPedidos_->setObjectName("pgPedidos");

    auto& c = *console_;
    tabPedidoPendente_ = new QWidget;
    tabPedidoPendente_->setObjectName("tabPedidoPendente");
    {
        auto* l = new QVBoxLayout(tabPedidoPendente_);
        l->addWidget(barraSelecao(OrderPage::Pendentes, "", "btnExportaExcel"));
        gridPendentes_ = new console::qt::OrderGrid(c.pedidos, "cxGridPendentes", tabPedidoPendente_);
        l->addWidget(gridPendentes_, 1);
    }
    tabPedidosInconsistente_ = new QWidget;
    tabPedidosInconsistente_->setObjectName("tabPedidosInconsistente");
    {
        auto* l = new QVBoxLayout(tabPedidosInconsistente_);
        auto* bar = new QHBoxLayout;
        // This page offers printing only: it has no selection buttons and no Excel export.
        auto* imprimir = toolButton("SpeedButton3", "Imprimir", "Imprimir", tabPedidosInconsistente_);
        connect(imprimir, &QToolButton::clicked, this, [this] { executar([&] { imprimirInconsistentes(); }); });
        bar->addWidget(imprimir);
        bar->addStretch(1);
        l->addLayout(bar);
        gridInconsistentes_ =
            new console::qt::OrderGrid(c.pedidosInconsistentes, "cxGridInconsistentes", tabPedidosInconsistente_);
        l->addWidget(gridInconsistentes_, 1);
    }
    tabPedidoEnviado_ = new QWidget;
    tabPedidoEnviado_->setObjectName("tabPedidoEnviado");
    {
        auto* l = new QVBoxLayout(tabPedidoEnviado_);
        l->addWidget(barraSelecao(OrderPage::Enviados, "Enviados", "SpeedButton1"));
        gridEnviados_ = new console::qt::OrderGrid(c.pedidosEnviados, "cxGridEnviados", tabPedidoEnviado_);
        l->addWidget(gridEnviados_, 1);
    }
    tabPedidoRoteirizado_ = new QWidget;
    tabPedidoRoteirizado_->setObjectName("tabPedidoRoteirizado");
    // The layout looks unused but is needed: installExtensions adds the routed page through the
    // layout of this widget.
    new QVBoxLayout(tabPedidoRoteirizado_);

    pgPedidos_->addTab(tabPedidoPendente_, "Pendentes");
    pgPedidos_->addTab(tabPedidosInconsistente_, "Inconsistentes");
    pgPedidos_->addTab(tabPedidoEnviado_, "Enviados");
    pgPedidos_->addTab(tabPedidoRoteirizado_, "Roteirizados");
    v->addWidget(pgPedidos_, 1);
    return page;
}

// Builds the three initial-load pages from one template and then adds the date range that only the
// customer page has.
QWidget* TF_IntegracaoPedidosRoteirizacao::construirPaginaCarga() {
    auto* page = new QWidget;
    page->setObjectName("tbCargaInicial");
    auto* v = new QVBoxLayout(page);
    pgCargaInicial_ = new QTabWidget(page);
    pgCargaInicial_->setObjectName("pgCargaInicial");

    // `acao` is the console operation the page's button runs. `button` may be null; when given, it
    // receives the button created.
    auto carga = [this](const char* pageName, const char* buttonName, void (console::Console::*acao)(),
                        QToolButton** button) {
        auto* p = new QWidget;
        p->setObjectName(pageName);
        auto* l = new QVBoxLayout(p);
        auto* bar = new QHBoxLayout;
        // Named after its page, for example tbProdutosBotoes.
        bar->setObjectName(QString(pageName) + "Botoes");
        auto* b = toolButton(buttonName, "Gerar Carga", "Gerar Carga", p);
        connect(b, &QToolButton::clicked, this,
                [this, acao] {
                    // The dates on screen go to the console before the load runs, as they do for
                    // the toolbar actions.
                    executar([&] {
                        lerPeriodo();
                        (console_.get()->*acao)();
                    });
                });
        bar->addWidget(b);
        bar->addStretch(1);
        l->addLayout(bar);
        if (button) *button = b;
        return p;
    };
    tbProdutos_ = carga("tbProdutos", "btnCargaProdutos", &console::Console::cargaProdutos, nullptr);
    // Only this button is kept in a member, because aplicarView changes its caption later.
    tbVeiculos_ = carga("tbVeiculos", "btnCargaVeiculos", &console::Console::cargaVeiculos, &btnCargaVeiculos_);
    tbCargaClientes_ = carga("tbCargaClientes", "SpeedButton2", &console::Console::cargaClientes, nullptr);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel("Clientes com Fatramento entre", tbCargaClientes_));
        cxDtInicialCargaDados_ = dateEdit("cxDtInicialCargaDados", tbCargaClientes_);
        cxDtFinalCargaDados_ = dateEdit("cxDtFinalCargaDados", tbCargaClientes_);
        h->addWidget(cxDtInicialCargaDados_);
        h->addWidget(new QLabel("e", tbCargaClientes_));
        h->addWidget(cxDtFinalCargaDados_);
        h->addStretch(1);
        // Position 0 puts the date row above the button bar. The cast holds because `carga` gives
        // each page a QVBoxLayout.
        static_cast<QVBoxLayout*>(tbCargaClientes_->layout())->insertLayout(0, h);
    }
    pgCargaInicial_->addTab(tbProdutos_, "Produtos");
    pgCargaInicial_->addTab(tbVeiculos_, QString::fromUtf8("Veículos"));
    pgCargaInicial_->addTab(tbCargaClientes_, "Clientes");
    v->addWidget(pgCargaInicial_, 1);
    return page;
}

bool TF_IntegracaoPedidosRoteirizacao::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key first (key preview): Enter in either period
    // field, or in its text box, searches.
    auto* w = qobject_cast<QWidget*>(watched);
    // The parent is tested as well because the text box inside a date field is a child widget and
    // receives the keys itself. The null test covers widgets without a parent.
    const auto periodo = [this](QWidget* x) { return x && (x == edtDataInicial_ || x == edtDataFinal_); };
    if (event->type() == QEvent::KeyPress && w && (periodo(w) || periodo(w->parentWidget()))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. Enter
        // with Shift, Ctrl or Alt goes on to the base class. Returning true keeps a handled key
        // from reaching the field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            localizar();
            return true;
        }
    }
    return ui::qt::BaseWindow::eventFilter(watched, event);
}

// Puts a notice on each grid whose list was opened for another company or period, and clears it
// from the others.
void TF_IntegracaoPedidosRoteirizacao::atualizarAvisos() {
    static const QString aviso =
        QString::fromUtf8("Lista de outra empresa ou período: clique em \"Localizar\"");
    const std::pair<OrderPage, console::qt::OrderGrid*> grids[] = {{OrderPage::Pendentes, gridPendentes_},
                                                                   {OrderPage::Inconsistentes, gridInconsistentes_},
                                                                   {OrderPage::Enviados, gridEnviados_}};
    for (const auto& [page, grid] : grids) {
        // A list that was never opened is not out of date, so it gets no notice.
        const bool velha = console_->lista(page).isOpen && !console_->listaAtual(page);
        grid->setAviso(velha ? aviso : QString());
    }
}

void TF_IntegracaoPedidosRoteirizacao::atualizarBotaoGerar() {
    // "&Gerar" sends from "Pendentes" or "Enviados": on the held-back and
    // routed lists it would do nothing.
    const auto page = console_->orderPage;
    const bool pedidos = console_->mainPage == console::MainPage::Pedidos;
    // Outside the orders page the button stays enabled whatever order page was last in front: with
    // the initial load showing, a remembered \"Inconsistentes\" does not disable it.
    bGerar_->setEnabled(!pedidos || page == OrderPage::Pendentes || page == OrderPage::Enviados);
}

void TF_IntegracaoPedidosRoteirizacao::showEvent(QShowEvent* event) {
    ui::qt::BaseWindow::showEvent(event);
    // Qt sends show events again later, for example after the window was hidden, but preparation
    // runs on the first only. The flag is set before the work, so a show event arriving during it
    // does not start it again.
    if (!exibido_) {
        exibido_ = true;
        executar([&] { prepararExibicao(); });
    }
}

void TF_IntegracaoPedidosRoteirizacao::prepararExibicao() {
    // Set here as well, so that a direct call before the window is shown keeps showEvent from
    // preparing a second time.
    exibido_ = true;
    auto& c = *console_;
    // Runs first: the company box, the dates and the view below are all copied from the console as
    // it stands after this call.
    c.show();
    cmbEmpresa_->clear();
    auto& e = c.empresas();
    for (std::size_t r = 0; r < e.size(); ++r)
        cmbEmpresa_->addItem(QString::fromStdString(e.at(r, "RAZAO_SOCIAL").asString()),
                             QVariant::fromValue<qlonglong>(e.at(r, "CODIGO_EMPRESA").asInt()));
    // If the console's company is not in the list, findData gives -1 and the box shows no
    // selection.
    cmbEmpresa_->setCurrentIndex(cmbEmpresa_->findData(QVariant::fromValue<qlonglong>(c.empresa())));
    escreverPeriodo();
    // Pedidos / Pendentes in front, then each page once (no page-change
    // handlers run: the user has not changed pages).
    programatico_ = true;
    pgPrincipal_->setCurrentWidget(tabPedidos_);
    pgPedidos_->setCurrentWidget(tabPedidoPendente_);
    progress_->setVisible(false);
    pgPrincipal_->setCurrentWidget(tbCargaInicial_);
    pgPrincipal_->setCurrentWidget(tabPedidos_);
    programatico_ = false;
    // Set directly because currentChanged is not emitted for a page that is already in front, so
    // the handlers cannot be relied on to record these two.
    c.mainPage = console::MainPage::Pedidos;
    c.orderPage = OrderPage::Pendentes;
    aplicarView();
}

// Copies the console's view to the widgets. Hiding the tab in front makes Qt move to another one,
// so programatico_ is raised to have the handlers record the new page without running the
// console's page change.
void TF_IntegracaoPedidosRoteirizacao::aplicarView() {
    const auto& v = console_->view;
    bool was = programatico_;
    programatico_ = true;
    setWindowTitle(QString::fromStdString(v.caption));
    aProcessarRetorno_->setVisible(v.processarRetorno);
    bProcessarRetorno_->setVisible(v.processarRetorno);
    // Tabs are hidden, not removed, so indexOf still finds them when the view changes back.
    pgPedidos_->setTabVisible(pgPedidos_->indexOf(tabPedidoRoteirizado_), v.roteirizados);
    pgPrincipal_->setTabVisible(pgPrincipal_->indexOf(tbCargaInicial_), v.cargaInicial);
    pgCargaInicial_->setTabVisible(pgCargaInicial_->indexOf(tbProdutos_), v.produtos);
    pgCargaInicial_->setTabVisible(pgCargaInicial_->indexOf(tbVeiculos_), v.veiculos);
    pgCargaInicial_->setTabVisible(pgCargaInicial_->indexOf(tbCargaClientes_), v.clientes);
    bGerar_->setText(QString::fromStdString(v.gerarCaption));
    btnCargaVeiculos_->setText(QString::fromStdString(v.gerarCargaVeiculosCaption));
    // Restores the earlier value instead of false, so a call made while the flag was already up
    // does not lower it for the caller.
    programatico_ = was;
}

// Called when the console opens a list and after each selection command. The notices are refreshed
// for all three grids, but only the grid of `page` is reloaded; the routed page has no grid here.
void TF_IntegracaoPedidosRoteirizacao::recarregarLista(OrderPage page) {
    atualizarAvisos();
    switch (page) {
    case OrderPage::Pendentes: gridPendentes_->reload(); break;
    case OrderPage::Inconsistentes: gridInconsistentes_->reload(); break;
    case OrderPage::Enviados: gridEnviados_->reload(); break;
    default: break;
    }
}

void TF_IntegracaoPedidosRoteirizacao::paginaPrincipalMudou(int index) {
    auto page = pgPrincipal_->widget(index) == tbCargaInicial_ ? console::MainPage::CargaInicial
                                                                : console::MainPage::Pedidos;
    if (page == console::MainPage::Pedidos) {
        // Page "Pedidos" always comes back on "Pendentes".
        bool was = programatico_;
        // Raised just for the inner page change. The old value must be back before the test below,
        // or a change made by the user would be taken for one made by code and mudarPagina would
        // not run.
        programatico_ = true;
        pgPedidos_->setCurrentWidget(tabPedidoPendente_);
        programatico_ = was;
    }
    // A change made by code only records the page and updates the button.
    if (programatico_) {
        console_->mainPage = page;
        atualizarBotaoGerar();
        return;
    }
    executar([&] { console_->mudarPagina(page); });
    atualizarBotaoGerar();
}

// Only records the page and updates the button, so it needs no programatico_ test. A widget that
// matches none of the three, including null for index -1, counts as \"Pendentes\".
void TF_IntegracaoPedidosRoteirizacao::paginaPedidosMudou(int index) {
    QWidget* w = pgPedidos_->widget(index);
    console_->orderPage = w == tabPedidosInconsistente_ ? OrderPage::Inconsistentes
                          : w == tabPedidoEnviado_      ? OrderPage::Enviados
                          : w == tabPedidoRoteirizado_  ? OrderPage::Roteirizados
                                                        : OrderPage::Pendentes;
    atualizarBotaoGerar();
}

void TF_IntegracaoPedidosRoteirizacao::paginaCargaMudou(int index) {
    QWidget* w = pgCargaInicial_->widget(index);
    auto page = w == tbVeiculos_        ? console::CargaPage::Veiculos
                : w == tbCargaClientes_ ? console::CargaPage::Clientes
                                        : console::CargaPage::Produtos;
    // Reached when aplicarView hides the tab in front: the page is recorded, but the console's
    // page change is left to the user's own clicks.
    if (programatico_) {
        console_->cargaPage = page;
        return;
    }
    executar([&] { console_->mudarPaginaCarga(page); });
}

// Copies all four dates, the order period and the customer load range, so the console has the
// values on screen before an operation runs.
void TF_IntegracaoPedidosRoteirizacao::lerPeriodo() {
    auto& c = *console_;
    c.dataInicial = fromQDate(edtDataInicial_->date());
    c.dataFinal = fromQDate(edtDataFinal_->date());
    c.dataInicialCarga = fromQDate(cxDtInicialCargaDados_->date());
    c.dataFinalCarga = fromQDate(cxDtFinalCargaDados_->date());
}

// The reverse of lerPeriodo. Without the flag, the first setDate would trigger it too early: with
// the fields at days 5 to 10 and the console at 1 to 31, it would read back 1 to 10 and the 31
// would be lost.
void TF_IntegracaoPedidosRoteirizacao::escreverPeriodo() {
    auto& c = *console_;
    const bool was = programatico_;
    programatico_ = true;
    edtDataInicial_->setDate(toQDate(c.dataInicial));
    edtDataFinal_->setDate(toQDate(c.dataFinal));
    cxDtInicialCargaDados_->setDate(toQDate(c.dataInicialCarga));
    cxDtFinalCargaDados_->setDate(toQDate(c.dataFinalCarga));
    programatico_ = was;
}

// Shared by the toolbar button and Enter in the period fields. The grids are not touched here;
// they reload through onListaAberta.
void TF_IntegracaoPedidosRoteirizacao::localizar() {
    executar([&] {
        lerPeriodo();
        console_->localizar();
    });
}

void TF_IntegracaoPedidosRoteirizacao::gerar() {
    executar([&] {
        lerPeriodo();
        console_->gerar();
    });
}

void TF_IntegracaoPedidosRoteirizacao::processarRetorno() {
    executar([&] {
        lerPeriodo();
        console_->processarRetorno();
    });
}

// Brings the box in line when the call comes from code; setCurrentIndex does not emit activated,
// so this does not call itself again. A code missing from the box leaves it as it was but still
// goes to the console. There is no executar here: the caller provides it, as the box's handler
// does.
void TF_IntegracaoPedidosRoteirizacao::selecionarEmpresa(std::int64_t codigoEmpresa) {
    int i = cmbEmpresa_->findData(QVariant::fromValue<qlonglong>(codigoEmpresa));
    if (i >= 0 && cmbEmpresa_->currentIndex() != i) cmbEmpresa_->setCurrentIndex(i);
    console_->selecionarEmpresa(codigoEmpresa);
}

// The command changes the list in the console, not the grid, so the grid is reloaded afterwards.
// The same holds for the two methods below.
void TF_IntegracaoPedidosRoteirizacao::selecionarTodos(OrderPage page) {
    console_->lista(page).selectAll();
    recarregarLista(page);
}

void TF_IntegracaoPedidosRoteirizacao::desmarcarTodos(OrderPage page) {
    console_->lista(page).clearAll();
    recarregarLista(page);
}

void TF_IntegracaoPedidosRoteirizacao::inverterSelecao(OrderPage page) {
    console_->lista(page).invert();
    recarregarLista(page);
}

// Exports the list as the console holds it, without reading the period or searching again, so a
// list marked as out of date is exported with its old rows.
void TF_IntegracaoPedidosRoteirizacao::exportarExcel(OrderPage page) {
    auto& list = console_->lista(page);
    // An empty or closed list exports nothing.
    if (list.count() == 0) return;
    // The dialog opens in the company's export folder (or the last one used).
    console::ExportaGridExcel(console::exportGrid(list), dialogs(),
                              common::trim(console_->parametros().pastaExportacao));
}

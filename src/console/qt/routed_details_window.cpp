/*
 * Builds a window with two stacked grids, manifests above and orders below, beside a map, and
 * keeps all three on one current manifest. The constructor only lays out widgets and hooks; the
 * data arrives when prepararExibicao runs. Refreshes go downwards: prepararExibicao reopens the
 * data and ends in atualizarMaster, which refills the upper grid and ends in atualizarDetalhe,
 * which refills the orders and the map. A row change in the upper grid moves the cursor of
 * qryRomaneios first, because the lower level is read from the shared details_ object and not from
 * the grid.
 */
#include "console/qt/routed_details_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "console/qt/routed_guard.h"
#include "console/routed/messages.h"
#include "console/routed/routed_loads.h"
#include "console/qt/routed_map_widget.h"
#include "console/qt/routed_table_model.h"
#include "console/routed/messages.h"

namespace routed::qt {

namespace {

using K = ColumnSpec::Kind;

// Common setup of both grids: one whole row selected at a time, no cell editor opened by click or
// key, and no sorting by heading. The parent owns the returned view.
QTableView* novaGrade(const char* nome, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(nome);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSortingEnabled(false);
    v->setAlternatingRowColors(true);
    v->verticalHeader()->setVisible(false);
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

} // namespace

// Keeps a reference to details, which therefore has to outlive the window.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(RoutedDetails& details, QWidget* parent)
    : ui::qt::BaseWindow(parent), details_(details) {
    setObjectName("TF_RoteirizadosDetalhes");
    setWindowTitle(QString::fromUtf8(msg::kCaptionDetalhes));
    resize(1200, 760);

    auto* layout = contentLayout();
    header_ = new QLabel(content());
    header_->setObjectName("lblRetorno");
    QFont f = header_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    header_->setFont(f);
    layout->addWidget(header_);

    auto* split = new QSplitter(Qt::Horizontal, content());
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* grids = new QSplitter(Qt::Vertical, left);

    master_ = novaGrade("cxGridPedidosDBTableView", grids);
    masterModel_ = new RoutedTableModel({{"SEQUENCIAL_ROMANEIO", "Romaneio", K::Number},
                                         {"CROSS_DOCKING", "Cross Docking", K::Check},
                                         {"ID_INTEGRACAO_RAVEX", "ID Ravex", K::Text},
                                         {"DATA_SAIDA", "Data Saída", K::Date},
                                         {"HORA_SAIDA", "Hora Saída", K::Text},
                                         {"NUMERO_PLACA", "Placa", K::Text},
                                         {"MODELO", "Modelo", K::Text},
                                         {"PROPRIETARIO", "Proprietário", K::Text},
                                         {"CARREGAMENTO_INICIADO", "Carregamento Iniciado", K::Number}},
                                        this);
    // Runs inside guardado, so a failure while storing the mark ends in the error dialog and does
    // not escape into Qt's event dispatch.
    masterModel_->onCheckToggled = [this](std::size_t row, bool checked) {
        guardado([&] { details_.alterarCrossDocking(row, checked); });
    };
    master_->setModel(masterModel_);
    // Hidden by field name through columnOf, so inserting a column in the list above does not
    // shift which one is hidden.
    master_->setColumnHidden(masterModel_->columnOf("CARREGAMENTO_INICIADO"), true);
    // The selection model exists only once setModel has run, so this connection has to follow it.
    // Setting another model later would bring a new selection model without this connection.
    connect(master_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { masterAtualMudou(); });

    detail_ = novaGrade("cxGridPedidosDBTableViewPedidos", grids);
    detailModel_ = new RoutedTableModel({{"SEQUENCIAL_PEDIDO", "Pedido", K::Number},
                                         {"ID_INTEGRACAO_RAVEX", "ID Ravex", K::Text},
                                         {"DATA_EMISSAO", "Emissão", K::Date},
                                         {"RAZAO_SOCIAL", "Cliente", K::Text},
                                         {"VALOR", "Valor", K::Money},
                                         {"ORDEM_CARREGAMENTO", "Ordem", K::Number}},
                                        this);
    detail_->setModel(detailModel_);
    grids->addWidget(master_);
    grids->addWidget(detail_);
    // The indexes follow the order of the addWidget calls: 0 is the manifests grid, 1 the orders
    // grid, which gets the larger share of the height.
    grids->setStretchFactor(0, 1);
    grids->setStretchFactor(1, 2);
    leftLayout->addWidget(grids, 1);

    auto* botoes = new QHBoxLayout;
    // Appends each button to the row as it is created, so the order of the calls below is the
    // order on screen. It captures locals by reference and must not be kept after the constructor.
    auto botao = [&](const char* nome, const char* texto, const char* dica) {
        auto* b = new QPushButton(QString::fromUtf8(texto), left);
        b->setObjectName(nome);
        b->setToolTip(QString::fromUtf8(dica));
        botoes->addWidget(b);
        return b;
    };
    selecionarTodos_ = botao("b_SelecionarTodos", msg::kMarcarTodos, "Selecionar Todos");
    desmarcarTodos_ = botao("b_DesmarcarTodos", msg::kDesmarcarTodos, "Desmarcar Todos");
    inverterSelecao_ = botao("b_InverterSelecao", msg::kInverterTodos, "Inverter Seleção");
    botoes->addStretch(1);
    leftLayout->addLayout(botoes);
    // Each rewrites every listed manifest's loading order: asked first, with
    // No as the default.
    auto todos = [this](void (RoutedDetails::*acao)()) {
        // Answering No returns from this inner lambda only, so atualizarMaster below still runs
        // after a refusal or a failure and shows what the dataset really holds.
        guardado([this, acao] {
            if (!details_.lista().console().dialogs().confirmDefaultNo(msg::kPerguntaCrossDocking)) return;
            (details_.*acao)();
        });
        atualizarMaster();
    };
    connect(selecionarTodos_, &QPushButton::clicked, this, [todos] { todos(&RoutedDetails::selecionarTodos); });
    connect(desmarcarTodos_, &QPushButton::clicked, this, [todos] { todos(&RoutedDetails::desmarcarTodos); });
    connect(inverterSelecao_, &QPushButton::clicked, this, [todos] { todos(&RoutedDetails::inverterSelecao); });

    mapa_ = new RouteMapWidget(split);
    split->addWidget(left);
    split->addWidget(mapa_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // Every reopening of the orders (a mark changed, loading order rewritten)
    // redraws the detail level and the map of the current manifest.
    details_.onPedidosAbertos = [this] { atualizarDetalhe(); };
}

// The template can be defined in this source file because it is private and used only here.
template <class F>
void TF_RoteirizadosDetalhes::guardado(F&& f) {
    routed::qt::guarded(std::forward<F>(f));
}

// mostrar runs first, since the header, the columns and the buttons are set from what details_
// answers afterwards. Its errors stop at guardado, so the remaining steps run even then. Without
// an import id the header shows its prefix alone.
void TF_RoteirizadosDetalhes::prepararExibicao() {
    guardado([&] { details_.mostrar(); });
    auto id = details_.idRetorno();
    header_->setText(QString::fromUtf8(msg::kRetornoHeader) + (id ? QString::number(*id) : QString()));
    master_->setColumnHidden(masterModel_->columnOf("ID_INTEGRACAO_RAVEX"), !details_.mostrarIdRavex());
    detail_->setColumnHidden(detailModel_->columnOf("ID_INTEGRACAO_RAVEX"), !details_.mostrarIdRavex());
    master_->setColumnHidden(masterModel_->columnOf("CROSS_DOCKING"), !details_.mostrarCrossDocking());
    selecionarTodos_->setVisible(details_.mostrarCrossDocking());
    desmarcarTodos_->setVisible(details_.mostrarCrossDocking());
    inverterSelecao_->setVisible(details_.mostrarCrossDocking());
    atualizarMaster();
}

// The data is prepared anew at each opening, as the same window is reused. The maximized flag is
// added to the other window states, and exec blocks until the window closes.
void TF_RoteirizadosDetalhes::exibir() {
    prepararExibicao();
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// The current manifest is remembered before the reset and selected again after it, so a refill
// keeps the user's place.
void TF_RoteirizadosDetalhes::atualizarMaster() {
    auto atual = details_.romaneioAtual();
    masterModel_->reset(&details_.qryRomaneios);
    if (atual) details_.selecionarRomaneio(*atual);
    if (!details_.qryRomaneios.empty()) {
        // A negative viewRow falls back to the first grid row: -1 becomes 0.
        int row = masterModel_->viewRow(details_.qryRomaneios.recNo());
        master_->selectionModel()->setCurrentIndex(masterModel_->index(std::max(row, 0), 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    }
    master_->resizeColumnsToContents();
    // With no manifests no row gets selected and no change signal comes, so the lower level has to
    // be refreshed from here.
    atualizarDetalhe();
}

// Grid rows and dataset rows may differ, hence the translation through datasetRow before the
// cursor moves.
void TF_RoteirizadosDetalhes::masterAtualMudou() {
    auto idx = master_->selectionModel()->currentIndex();
    if (idx.isValid()) details_.qryRomaneios.moveTo(masterModel_->datasetRow(idx.row()));
    atualizarDetalhe();
}

void TF_RoteirizadosDetalhes::atualizarDetalhe() {
    detailModel_->reset(&details_.qryPedidos, details_.pedidosDoRomaneio());
    detail_->resizeColumnsToContents();
    // The map starts out empty outside the guard: if mapaAtual fails, the widget receives this
    // empty map and does not keep the route of the previous manifest.
    RouteMap map;
    guardado([&] { map = details_.mapaAtual(); });
    mapa_->setMap(std::move(map));
}

} // namespace routed::qt

/*
 * Shows the route imports in a grid with a column of buttons and owns the list and details objects
 * behind them. The grid only mirrors the dataset: selecting a row moves the cursor of qryRetorno,
 * and the buttons and the memo pop-up work on that cursor. Reopening the list reaches the grid
 * through the onAberto hook, which ends in atualizarGrade. The list is also shared with the
 * console, so the page has to detach its hook when it goes.
 */
#include "console/qt/routed_page.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "console/qt/routed_details_window.h"
#include "console/qt/routed_file_opener.h"
#include "console/qt/routed_guard.h"
#include "console/qt/routed_table_model.h"

namespace routed::qt {

namespace {

using K = ColumnSpec::Kind;

constexpr int kPopupWidth = 800;
// Used for painting the button, for its hit test and for telling a double click on it from one on
// the row, so the three agree.
constexpr int kDropButton = 16;

// The memo column: its first line in the cell and a drop-down button at the
// right edge that opens the whole text.
class MemoDelegate : public QStyledItemDelegate {
public:
    // abrir receives no index: the callback works on the current row.
    MemoDelegate(std::function<void()> abrir, QObject* parent) : QStyledItemDelegate(parent), abrir_(std::move(abrir)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text = opt.text.section('\n', 0, 0);
        // Narrowing the cell keeps the text clear of the button. The arrow below is placed from
        // the untouched option.rect, since opt.rect is now 16 pixels shorter.
        opt.rect.adjust(0, 0, -kDropButton, 0);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // An empty memo gets no arrow, matching editorEvent, which ignores clicks on it.
        if (index.data().toString().isEmpty()) return;
        QStyleOption arrow;
        arrow.rect = botao(option.rect);
        arrow.palette = option.palette;
        arrow.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, opt.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Acts on the release: the press before it has already made this row current, and the
        // pop-up reads the current row.
        if (event->type() == QEvent::MouseButtonRelease && !index.data().toString().isEmpty()) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (botao(option.rect).contains(me->position().toPoint())) {
                abrir_();
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    static QRect botao(const QRect& cell) {
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: a cell covering 0
        // to 99 gets a button from 84 to 99.
        return QRect(cell.right() - kDropButton + 1, cell.top(), kDropButton, cell.height());
    }
    std::function<void()> abrir_;
};

// The parent supplies the style for the icon, so it must not be null. The hint doubles as the
// caption under the icon.
QToolButton* novoBotao(const char* nome, const QString& dica, QStyle::StandardPixmap icone, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setText(dica);
    b->setIcon(parent->style()->standardIcon(icone));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

// The order follows the dependencies: the opener goes into the list, the list into the details
// data, and those into the window. An opener passed in stays the caller's; only the default one is
// owned by the page.
RoutedPage::RoutedPage(console::Console& console, QWidget* parent, FileOpener* opener) : QWidget(parent) {
    setObjectName("pnlRoteirizados");
    if (!opener) {
        desktopOpener_ = std::make_unique<DesktopFileOpener>();
        opener = desktopOpener_.get();
    }
    lista_ = std::make_shared<RoutedLoads>(console, *opener);
    console.usarRoteirizados(lista_);
    detalhesDados_ = std::make_unique<RoutedDetails>(*lista_);
    janelaDetalhes_ = new TF_RoteirizadosDetalhes(*detalhesDados_, this);

    auto* layout = new QHBoxLayout(this);
    grid_ = new QTableView(this);
    grid_->setObjectName("cxGridRotaDBTableView1");
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setWordWrap(false);
    model_ = new RoutedTableModel({{"ID_RETORNO_ROTEIRIZADOR", "Código", K::Number},
                                   {"DATA_IMPORTACAO", "Data Importação", K::DateTime},
                                   {"INCONSISTENCIAS", "Inconsistências", K::Text},
                                   {"SITUACAODESC", "Situação", K::Text},
                                   {"SITUACAO", "Situação", K::Text},
                                   {"CODIGO_EMPRESA", "Empresa", K::Number},
                                   {"ARQUIVO", "ARQUIVO", K::Text}},
                                  this);
    grid_->setModel(model_);
    // These fields stay in the model but out of sight. Hiding has to wait for setModel, which
    // gives the view its columns.
    for (const char* oculta : {"SITUACAODESC", "SITUACAO", "CODIGO_EMPRESA", "ARQUIVO"})
        grid_->setColumnHidden(model_->columnOf(oculta), true);
    // The view does not take ownership of a column delegate; the grid as its parent is what
    // deletes it.
    grid_->setItemDelegateForColumn(model_->columnOf("INCONSISTENCIAS"),
                                    new MemoDelegate([this] { mostrarInconsistencias(); }, grid_));
    grid_->installEventFilter(this);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { linhaAtualMudou(); });
    // visualRect is in viewport coordinates, so the mouse position is mapped to them first. With
    // the memo's right edge at 400, a double click at 390 is 10 pixels away and counts as the
    // button, while one at 380 is 20 away and opens the details.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& idx) {
        // The memo's drop-down button is not a double click on the row.
        if (idx.column() != model_->columnOf("INCONSISTENCIAS") ||
            grid_->visualRect(idx).right() - grid_->viewport()->mapFromGlobal(QCursor::pos()).x() > kDropButton)
            btnDetalhesRotaClick();
    });
    layout->addWidget(grid_, 1);

    auto* botoes = new QVBoxLayout;
    btnDetalhes_ = novoBotao("btnDetalhesRota", "Visualizar Detalhes", QStyle::SP_FileDialogDetailedView, this);
    btnExcluir_ = novoBotao("btnExcluirRota", "Excluir Rota", QStyle::SP_TrashIcon, this);
    btnArquivo_ = novoBotao("btnVisualizarArq", "Visualizar Arquivo de Retorno", QStyle::SP_FileIcon, this);
    for (auto* b : {btnDetalhes_, btnExcluir_, btnArquivo_}) botoes->addWidget(b);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(btnDetalhes_, &QToolButton::clicked, this, [this] { btnDetalhesRotaClick(); });
    connect(btnExcluir_, &QToolButton::clicked, this, [this] { btnExcluirRotaClick(); });
    connect(btnArquivo_, &QToolButton::clicked, this, [this] { btnVisualizarArqClick(); });

    // Hooked up only now that the grid, the model and the buttons used by atualizarGrade exist.
    lista_->onAberto = [this] { atualizarGrade(); };
    atualizarBotoes();
}

RoutedPage::~RoutedPage() {
    // The window and the grid's model read datasets this page owns: both let
    // go before the datasets do.
    delete janelaDetalhes_;
    // Members are destroyed before the QWidget base deletes its children, so leaving the window to
    // its parent would be too late. The explicit delete also takes it off the list of children, so
    // it is not deleted twice.
    janelaDetalhes_ = nullptr;
    model_->reset(nullptr);
    // The console may still hold the shared list after the page is gone, and the hook captures
    // this page.
    lista_->onAberto = nullptr;
}

// Does not touch the grid itself; the refill comes through onAberto.
void RoutedPage::atualizar() {
    guarded([&] { lista_->reabrir(); });
}

void RoutedPage::atualizarGrade() {
    model_->reset(&lista_->qryRetorno);
    if (!lista_->qryRetorno.empty()) {
        // Puts the selection on the dataset's current record; a negative viewRow falls back to the
        // first row.
        int row = model_->viewRow(lista_->qryRetorno.recNo());
        grid_->selectionModel()->setCurrentIndex(model_->index(std::max(row, 0), 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    grid_->resizeColumnToContents(0);
    // Only the code and the date are fitted to their contents; the memo is the last visible column
    // and stretches over the rest.
    grid_->resizeColumnToContents(1);
    // Also needed for an empty list, where no selection change would update the button.
    atualizarBotoes();
}

// The cursor moves before the buttons are refreshed, so that temArquivo is asked after the move.
void RoutedPage::linhaAtualMudou() {
    auto idx = grid_->selectionModel()->currentIndex();
    if (idx.isValid()) lista_->qryRetorno.moveTo(model_->datasetRow(idx.row()));
    atualizarBotoes();
}

bool RoutedPage::eventFilter(QObject* watched, QEvent* event) {
    // F4 or Alt+Down on the memo column drops its pop-up, as the drop-down
    // button does.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool drop = key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (drop && grid_->currentIndex().column() == model_->columnOf("INCONSISTENCIAS")) {
            mostrarInconsistencias();
            // Consuming the key keeps the grid from also handling it, for instance by moving down
            // a row on Alt+Down.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RoutedPage::atualizarBotoes() { btnArquivo_->setEnabled(lista_->temArquivo()); }

// Blocks until the modal window is closed.
void RoutedPage::btnDetalhesRotaClick() { janelaDetalhes_->exibir(); }

void RoutedPage::btnExcluirRotaClick() {
    guarded([&] { lista_->excluirRota(); });
    // Outside the guard, so the grid is brought in line with the dataset even when the undo
    // failed.
    atualizarGrade();
}

void RoutedPage::btnVisualizarArqClick() {
    guarded([&] { lista_->visualizarArquivo(); });
}

void RoutedPage::mostrarInconsistencias() {
    // Without a current record there is no memo to read.
    if (lista_->empty() || lista_->qryRetorno.eof()) return;
    auto texto = QString::fromStdString(lista_->qryRetorno.field("INCONSISTENCIAS").asString());
    QDialog popup(this, Qt::Popup);
    popup.setObjectName("popupInconsistencias");
    auto* l = new QVBoxLayout(&popup);
    l->setContentsMargins(1, 1, 1, 1);
    auto* memo = new QPlainTextEdit(texto, &popup);
    memo->setObjectName("memoInconsistencias");
    memo->setReadOnly(true);
    // Long lines are not broken but reached with the horizontal bar, so each line of the memo
    // stays one line.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(memo);
    popup.resize(kPopupWidth, 240);
    auto idx = grid_->selectionModel()->currentIndex();
    // The current cell may be in another column, so the memo cell of the same row is looked up.
    // Its lower left corner, mapped from the viewport to the screen, is where the pop-up opens.
    QRect cell = grid_->visualRect(idx.siblingAtColumn(model_->columnOf("INCONSISTENCIAS")));
    popup.move(grid_->viewport()->mapToGlobal(cell.bottomLeft()));
    // Blocks until the pop-up closes, which is why it and its layout can live on the stack frame
    // of this call.
    popup.exec();
}

} // namespace routed::qt

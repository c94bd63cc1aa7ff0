#include "console/qt/order_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace console::qt {
namespace {

// Widest a column opens with; the user may widen it further.
constexpr int kMaxOpeningWidth = 360;

// Cells: file paths are cut in the middle (the folder's start and the file
// name stay readable); a cut cell tells its whole text in a tooltip.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(OrderListModel::PathRole).toBool()) option->textElideMode = Qt::ElideMiddle;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int room = option.rect.width() - 8; // the cell's text margins
        if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > room) {
            QToolTip::showText(event->globalPos(), text, view);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
};

} // namespace

OrderGrid::OrderGrid(OrderList& list, const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name + "Painel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    filterRow_ = new QWidget(this);
    filterRow_->setObjectName(name + "FilterRow");
    view_ = new QTableView(this);
    view_->setObjectName(name);
    model_ = new OrderListModel(list, this);
    view_->setModel(model_);
    view_->setItemDelegate(new CellDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    auto* header = view_->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->setDefaultSectionSize(100);
    // No sort until the user clicks a heading: the list's own order first.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    view_->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setObjectName(name + "Resumo");
    status_->setContentsMargins(4, 2, 4, 2);

    int height = 0;
    for (const auto& col : list.columns) {
        QLineEdit* box = nullptr;
        // The tick column takes no part in filtering.
        if (!col.tick) {
            box = new QLineEdit(filterRow_);
            box->setObjectName(name + "Filtro" + QString::fromStdString(col.field));
            box->setPlaceholderText(QString::fromUtf8("filtrar"));
            box->setClearButtonEnabled(true);
            box->installEventFilter(this);
            height = box->sizeHint().height();
            std::string field = col.field;
            connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
                this->list().setColumnFilter(field, text.toStdString());
                reload();
            });
        }
        filters_.push_back(box);
    }
    filterRow_->setFixedHeight(height);
    layout->addWidget(filterRow_);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);

    connect(header, &QHeaderView::sectionResized, this, [this] { placeFilters(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeFilters(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFilters(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateStatus(); });
    connect(model_, &OrderListModel::sorted, this, [this] { syncCurrentRow(); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) return;
                remembered_ = model_->datasetRow(current.row());
                this->list().data.moveTo(remembered_);
            });
    filterRow_->installEventFilter(this);
    updateStatus();
}

QLineEdit* OrderGrid::filterBox(const std::string& field) const {
    const auto& cols = model_->list().columns;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].field == field) return filters_[i];
    return nullptr;
}

void OrderGrid::reload() {
    model_->reload();
    if (!list().isOpen || list().data.empty()) sized_ = false;
    else if (!sized_) sizeColumns();
    syncCurrentRow();
    placeFilters();
    updateStatus();
}

void OrderGrid::setAviso(const QString& aviso) {
    aviso_ = aviso;
    updateStatus();
}

void OrderGrid::sizeColumns() {
    sized_ = true;
    view_->resizeColumnsToContents();
    auto* header = view_->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (header->sectionSize(c) > kMaxOpeningWidth) header->resizeSection(c, kMaxOpeningWidth);
}

void OrderGrid::syncCurrentRow() {
    // The grid's current row is the list's: the one a one-order action takes
    // is the one the user sees highlighted. A current row the filter hides
    // moves to the first row shown; with none shown there is no current row.
    // A walk over the whole list (the registry check) leaves the cursor past
    // the end: the row the user had stays current then.
    auto& data = list().data;
    const std::size_t wanted = data.eof() ? remembered_ : data.recNo();
    int gridRow = -1;
    for (int r = 0; r < model_->rowCount() && gridRow < 0; ++r)
        if (model_->datasetRow(r) == wanted) gridRow = r;
    if (gridRow < 0 && model_->rowCount() > 0) gridRow = 0;
    if (gridRow < 0) {
        if (list().isOpen) data.moveTo(data.size());
        return;
    }
    const QModelIndex current = view_->currentIndex();
    const int column = current.isValid() ? current.column() : (list().hasTick() ? 1 : 0);
    view_->setCurrentIndex(model_->index(gridRow, std::min(column, model_->columnCount() - 1)));
    remembered_ = model_->datasetRow(gridRow);
    data.moveTo(remembered_);
}

void OrderGrid::updateStatus() {
    QString text = QString::fromStdString(list().resumo());
    if (!aviso_.isEmpty()) text = aviso_ + " | " + text;
    status_->setText(text);
}

bool OrderGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterRow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) placeFilters();
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        // Esc in a filter box clears it and never reaches the window (whose
        // Esc closes it, losing the ticks).
        const bool esc = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (esc) {
            event->accept();
            if (event->type() == QEvent::KeyPress) box->clear();
            return event->type() == QEvent::KeyPress;
        }
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space ticks the current row whatever column has the focus.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && list().hasTick() &&
            view_->currentIndex().isValid()) {
            const QModelIndex tick = model_->index(view_->currentIndex().row(), 0);
            const bool on = tick.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model_->setData(tick, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrderGrid::placeFilters() {
    auto* header = view_->horizontalHeader();
    int offset = view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0;
    offset += view_->frameWidth();
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        auto* box = filters_[i];
        if (!box) continue;
        int section = static_cast<int>(i);
        int x = header->sectionViewportPosition(section) + offset;
        box->setGeometry(x, 0, header->sectionSize(section), filterRow_->height());
    }
}

} // namespace console::qt

#include "console/qt/order_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace console::qt {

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
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->horizontalHeader()->setHighlightSections(false);

    int height = 0;
    for (const auto& col : list.columns) {
        QLineEdit* box = nullptr;
        // The tick column takes no part in filtering.
        if (!col.tick) {
            box = new QLineEdit(filterRow_);
            box->setObjectName(name + "Filtro" + QString::fromStdString(col.field));
            box->setPlaceholderText(QString::fromUtf8("filtrar"));
            box->setClearButtonEnabled(true);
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
    layout->addWidget(view_);

    auto* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { placeFilters(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeFilters(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFilters(); });
    filterRow_->installEventFilter(this);
}

QLineEdit* OrderGrid::filterBox(const std::string& field) const {
    const auto& cols = model_->list().columns;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].field == field) return filters_[i];
    return nullptr;
}

void OrderGrid::reload() {
    model_->reload();
    placeFilters();
}

bool OrderGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterRow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) placeFilters();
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

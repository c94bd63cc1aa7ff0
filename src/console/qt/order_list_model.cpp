/*
 * Presents an order list to a Qt table view through rows_, which maps each grid row to a dataset
 * row. Filtering and sorting stay in the list: a change there shows only after reload() takes the
 * visible rows again. Reads and edits translate the grid row through rows_ first, then go straight
 * to the list's data.
 */
#include "console/qt/order_list_model.h"

#include <QBrush>
#include <QColor>

namespace console::qt {

OrderListModel::OrderListModel(OrderList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    reload();
}

// The reset makes attached views drop their selection and current index, so whoever calls this
// must set the current row again.
void OrderListModel::reload() {
    beginResetModel();
    rows_ = list_.visibleRows();
    endResetModel();
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.columns.size());
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    // A closed list yields no cell data, whatever rows_ still holds.
    if (!index.isValid() || !list_.isOpen) return {};
    const auto& col = list_.columns.at(static_cast<std::size_t>(index.column()));
    std::size_t row = rows_.at(static_cast<std::size_t>(index.row()));
    if (!list_.data.hasColumn(col.field)) return {};
    if (col.tick) {
        if (role == Qt::CheckStateRole) return list_.ticked(row) ? Qt::Checked : Qt::Unchecked;
        // Other roles stay empty, so the tick column shows a check box and no text.
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return QString::fromStdString(list_.displayText(row, col.field));
    case Qt::ForegroundRole:
        if (list_.isRed(row, col.field)) return QBrush(QColor(Qt::red));
        return {};
    case PathRole: return col.field == "NOME_ARQUIVO";
    case Qt::TextAlignmentRole: {
        const auto& v = list_.data.at(row, col.field);
        if (v.isNumber()) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default: return {};
    }
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& col = list_.columns.at(static_cast<std::size_t>(section));
    return col.tick ? QString() : QString::fromStdString(col.caption);
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto& col = list_.columns.at(static_cast<std::size_t>(index.column()));
    if (col.tick) f |= Qt::ItemIsUserCheckable;
    if (col.editable) f |= Qt::ItemIsEditable;
    return f;
}

bool OrderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !list_.isOpen) return false;
    const auto& col = list_.columns.at(static_cast<std::size_t>(index.column()));
    std::size_t row = rows_.at(static_cast<std::size_t>(index.row()));
    if (col.tick && role == Qt::CheckStateRole) {
        // Posted at once, in memory only.
        list_.setTicked(row, value.toInt() == Qt::Checked);
        // Ticking also moves the list's cursor to that row, while a text edit leaves the cursor
        // alone.
        list_.data.moveTo(row);
    } else if (col.editable && role == Qt::EditRole) {
        list_.data.set(row, col.field, db::Value(value.toString().toStdString()));
    } else {
        return false;
    }
    // rows_ is not rebuilt here, so an edited row keeps its place until the next reload even if
    // the sort or filter would now treat it differently.
    emit dataChanged(index, index, {role});
    return true;
}

void OrderListModel::sort(int column, Qt::SortOrder order) {
    const auto& cols = list_.columns;
    // A negative column passes on, with an empty field name, while the tick column or one out of
    // range leaves the current sort untouched.
    if (column >= 0 && (column >= static_cast<int>(cols.size()) || cols[static_cast<std::size_t>(column)].tick))
        return;
    list_.setSort(column < 0 ? std::string() : cols[static_cast<std::size_t>(column)].field,
                  order == Qt::DescendingOrder);
    reload();
    // Emitted after the reset, because OrderGrid answers by finding its current row in the new
    // order.
    emit sorted();
}

} // namespace console::qt

/*
 * Shows a dataset as a read-only table. Views call data and headerData, and data gets each cell's
 * string from text, which looks the value up by the column's field name and applies its formatter
 * if it has one. The dataset is pointed to, not copied, so it must outlive the model.
 */
#include "ui/qt/dataset_model.h"

namespace ui::qt {

DataSetModel::DataSetModel(const db::DataSet* data, std::vector<ModelColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), data_(data), columns_(std::move(columns)) {}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means the children of a cell, which a flat table does not have. Without a
    // dataset there are no rows, though the captions still show.
    return parent.isValid() || !data_ ? 0 : static_cast<int>(data_->size());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString DataSetModel::text(int row, int column) const {
    const auto& c = columns_.at(static_cast<std::size_t>(column));
    // A field the dataset lacks shows as empty cells instead of failing the lookup below.
    if (!data_ || !data_->hasColumn(c.field)) return {};
    const db::Value& v = data_->at(static_cast<std::size_t>(row), c.field);
    return QString::fromStdString(c.format ? c.format(v) : v.asString());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(columns_.at(static_cast<std::size_t>(index.column())).alignment);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns_.size()))
        return QString::fromStdString(columns_[static_cast<std::size_t>(section)].caption);
    if (orientation == Qt::Vertical) return section + 1;
    return {};
}

// Has the signature of ModelColumn::format, so it can serve as a column's formatter. A value that
// does not convert to a date shows its own text.
std::string shortDate(const db::Value& v) {
    if (v.isNull()) return {};
    try {
        return v.asDateTime().toBrazilianDate();
    } catch (const std::exception&) {
        return v.asString();
    }
}

} // namespace ui::qt

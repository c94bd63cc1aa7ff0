/*
 * Presents rows of a borrowed dataset to Qt views as a flat table. A view row is looked up in
 * rows_ to get the dataset row, the column gives the field name, and the value found there is
 * turned into text, a tick or an alignment according to the column's kind. Both reset overloads
 * end in the same place, which swaps dataset and row list together. Ticks travel the other way:
 * setData hands the dataset row to onCheckToggled and then asks the views to repaint that row.
 */
#include "console/qt/routed_table_model.h"

#include <cmath>
#include <numeric>

namespace routed::qt {

namespace {

// "##,##0.00" on Brazilian settings: full stops between thousands, decimal
// comma.
QString money(double v) {
    bool negative = v < 0;
    // Rounding to whole cents before splitting lets a carry reach the whole part: 1.999 becomes
    // 200 cents and shows as 2,00.
    auto cents = static_cast<long long>(std::llround(std::abs(v) * 100));
    QString whole = QString::number(cents / 100);
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        // A stop goes in wherever a multiple of three digits remains; i > 0 keeps it off the
        // front. "123456" has 6 left at i = 0 (skipped) and 3 left at i = 3, giving 123.456.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
        grouped += whole[i];
    }
    // The sign depends on the rounded cents, so -0.001 shows as 0,00 without a minus. Cents are
    // padded to two digits: 5 becomes 05.
    return QString("%1%2,%3").arg(negative && cents > 0 ? "-" : "").arg(grouped).arg(cents % 100, 2, 10, QChar('0'));
}

} // namespace

RoutedTableModel::RoutedTableModel(std::vector<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// A null dataset gives an empty row list, so the table has columns but no rows.
void RoutedTableModel::reset(const db::DataSet* data) {
    std::vector<std::size_t> rows(data ? data->size() : 0);
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    reset(data, std::move(rows));
}

void RoutedTableModel::reset(const db::DataSet* data, std::vector<std::size_t> rows) {
    // Dataset and row list must change inside one begin/end pair; a view reading between the two
    // would apply old row numbers to new data.
    beginResetModel();
    data_ = data;
    rows_ = std::move(rows);
    endResetModel();
}

// Throws std::out_of_range for a row outside the list; a negative row wraps to a huge index and
// throws as well.
std::size_t RoutedTableModel::datasetRow(int viewRow) const { return rows_.at(static_cast<std::size_t>(viewRow)); }

int RoutedTableModel::viewRow(std::size_t datasetRow) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == datasetRow) return static_cast<int>(i);
    return -1;
}

int RoutedTableModel::columnOf(const std::string& field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return static_cast<int>(i);
    return -1;
}

int RoutedTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RoutedTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString RoutedTableModel::displayText(const db::Value& v, ColumnSpec::Kind kind) {
    if (v.isNull()) return {};
    using K = ColumnSpec::Kind;
    switch (kind) {
    case K::Money:
        return money(v.asDouble());
    case K::Date:
    case K::DateTime: {
        db::DateTime d;
        try {
            d = v.asDateTime();
        } catch (const std::exception&) {
            // A value that does not read as a date is shown as its plain text, so the exception
            // does not escape into the view's painting.
            return QString::fromStdString(v.asString());
        }
        return QString::fromStdString(kind == K::Date ? d.toBrazilianDate() : d.toBrazilianDateTime());
    }
    case K::Check:
        return {};
    case K::Number:
    case K::Text:
        break;
    }
    return QString::fromStdString(v.asString());
}

QVariant RoutedTableModel::data(const QModelIndex& index, int role) const {
    if (!data_ || !index.isValid()) return {};
    const auto& spec = columns_.at(static_cast<std::size_t>(index.column()));
    const db::Value& v = data_->at(datasetRow(index.row()), spec.field);
    if (spec.kind == ColumnSpec::Kind::Check) {
        // Only 1 ticks the box; a value with no integer reading counts as 0.
        if (role == Qt::CheckStateRole) return v.tryInt().value_or(0) == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return displayText(v, spec.kind);
    if (role == Qt::TextAlignmentRole &&
        (spec.kind == ColumnSpec::Kind::Money || spec.kind == ColumnSpec::Kind::Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RoutedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(columns_.size()))
        return columns_[static_cast<std::size_t>(section)].caption;
    // The base class supplies the rest, including the row numbers of the vertical header, counted
    // from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RoutedTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // With no handler set the box still shows its state but cannot be clicked.
    if (spec(index.column()).kind == ColumnSpec::Kind::Check && onCheckToggled) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RoutedTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !onCheckToggled) return false;
    bool checked = value.toInt() == Qt::Checked;
    onCheckToggled(datasetRow(index.row()), checked);
    // The whole row is announced because the handler decides what really changes, and a refused
    // tick has to be redrawn from the dataset. True means the request was passed on, not that it
    // was accepted.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

} // namespace routed::qt

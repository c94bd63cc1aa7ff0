#pragma once
// A read-mostly table model over one in-memory dataset of the routed-loads
// screens: chosen columns with captions and display kinds, an optional row
// subset (the detail level shows the current manifest's orders only) and an
// optional check-box column.
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "database/dataset.h"

namespace routed::qt {

struct ColumnSpec {
    enum class Kind { Text, Number, Money, Date, DateTime, Check };
    std::string field;
    QString caption;
    Kind kind = Kind::Text;
};

class RoutedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RoutedTableModel(std::vector<ColumnSpec> columns, QObject* parent = nullptr);

    // Shows the dataset (not owned; it must outlive the next reset) with all
    // its rows, or only the given rows in the given order.
    void reset(const db::DataSet* data);
    void reset(const db::DataSet* data, std::vector<std::size_t> rows);

    std::size_t datasetRow(int viewRow) const;
    int viewRow(std::size_t datasetRow) const; // -1 when not shown
    int columnOf(const std::string& field) const;
    const ColumnSpec& spec(int column) const { return columns_.at(static_cast<std::size_t>(column)); }

    // A click on a check box asks this; the model never writes the dataset.
    std::function<void(std::size_t datasetRow, bool checked)> onCheckToggled;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The text a cell shows (Brazilian settings).
    static QString displayText(const db::Value& v, ColumnSpec::Kind kind);

private:
    std::vector<ColumnSpec> columns_;
    const db::DataSet* data_ = nullptr;
    std::vector<std::size_t> rows_;
};

} // namespace routed::qt

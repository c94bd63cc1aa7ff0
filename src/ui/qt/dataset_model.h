#pragma once
// A read-only table model over an in-memory dataset: one column per field
// given, with its caption and an optional display formatter.
#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

#include "database/dataset.h"

namespace ui::qt {

struct ModelColumn {
    std::string field;
    std::string caption;
    std::function<std::string(const db::Value&)> format; // empty: the value's text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(const db::DataSet* data, std::vector<ModelColumn> columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString text(int row, int column) const;

private:
    const db::DataSet* data_;
    std::vector<ModelColumn> columns_;
};

// "dd/mm/yyyy" of a date field, empty for null.
std::string shortDate(const db::Value& v);

} // namespace ui::qt

#pragma once
// A table model over one order list: the grid's columns, the rows it shows
// after the filter row, the tick column as a check box and the red text.
#include <QAbstractTableModel>
#include <vector>

#include "console/console.h"

namespace console::qt {

class OrderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderListModel(OrderList& list, QObject* parent = nullptr);

    OrderList& list() { return list_; }
    // Dataset row of a grid row.
    std::size_t datasetRow(int gridRow) const { return rows_.at(static_cast<std::size_t>(gridRow)); }
    // Re-reads the list (after an open, a filter change or a bulk tick).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    OrderList& list_;
    std::vector<std::size_t> rows_;
};

} // namespace console::qt

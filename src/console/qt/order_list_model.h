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
    // Whether a cell holds a file path (cut in the middle when too long).
    static constexpr int PathRole = Qt::UserRole + 1;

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
    // A heading click: sorts the list's rows by that column (the tick
    // column does not sort; -1: the list's own order).
    void sort(int column, Qt::SortOrder order) override;

signals:
    void sorted();

private:
    OrderList& list_;
    std::vector<std::size_t> rows_;
};

} // namespace console::qt

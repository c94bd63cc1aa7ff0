#pragma once
// One order grid: a filter row (one text box per column, above the column it
// filters) over a table view of an order list.
#include <QTableView>
#include <QWidget>
#include <vector>

#include "console/console.h"
#include "console/qt/order_list_model.h"

class QLineEdit;

namespace console::qt {

class OrderGrid : public QWidget {
    Q_OBJECT
public:
    // name: the grid's component name (cxGridPendentes…); the table view
    // takes it, the filter boxes are named name + "Filtro" + field.
    OrderGrid(OrderList& list, const QString& name, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    OrderListModel* model() const { return model_; }
    OrderList& list() { return model_->list(); }
    // The filter box of a column (by dataset field), or null.
    QLineEdit* filterBox(const std::string& field) const;
    // Re-reads the list into the view.
    void reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFilters();

    QTableView* view_;
    OrderListModel* model_;
    QWidget* filterRow_;
    std::vector<QLineEdit*> filters_;
};

} // namespace console::qt

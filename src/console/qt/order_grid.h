#pragma once
// One order grid: a filter row (one text box per column, above the column it
// filters) over a table view of an order list, and a status line under it.
// Headings sort (the sort survives a refresh), columns open sized to their
// contents, a cut cell shows its whole text as a tooltip, Space ticks the
// current row and Esc in a filter box clears that box.
#include <QTableView>
#include <QWidget>
#include <vector>

#include "console/console.h"
#include "console/qt/order_list_model.h"

class QLabel;
class QLineEdit;

namespace console::qt {

class OrderGrid : public QWidget {
    Q_OBJECT
public:
    // name: the grid's component name (cxGridPendentes…); the table view
    // takes it, the filter boxes are named name + "Filtro" + field and the
    // status line name + "Resumo".
    OrderGrid(OrderList& list, const QString& name, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    OrderListModel* model() const { return model_; }
    OrderList& list() { return model_->list(); }
    // The filter box of a column (by dataset field), or null.
    QLineEdit* filterBox(const std::string& field) const;
    QLabel* statusLine() const { return status_; }
    // Re-reads the list into the view; the list's current row stays the
    // grid's current row (the row a one-order action takes).
    void reload();
    // A warning shown in the status line (the list no longer matches the
    // company or period chosen); empty: none.
    void setAviso(const QString& aviso);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFilters();
    void updateStatus();
    void syncCurrentRow();
    void sizeColumns();

    QTableView* view_;
    OrderListModel* model_;
    QWidget* filterRow_;
    QLabel* status_;
    std::vector<QLineEdit*> filters_;
    QString aviso_;
    bool sized_ = false;
    std::size_t remembered_ = 0; // dataset row last current in the grid
};

} // namespace console::qt

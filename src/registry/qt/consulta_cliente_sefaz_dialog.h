#pragma once
// TF_ConsultaClienteSefazMultiSelecao's window: "Consulta Cliente Sefaz",
// modal, with the label and progress bar on top and the read-only result
// grid (green and red text) below. The check runs while it is shown.
#include "ui/qt/base_window.h"

#include <exception>
#include <functional>

#include "registry/result_window.h"

class QLabel;
class QProgressBar;
class QStandardItemModel;
class QTableView;

namespace registry {

class ConsultaClienteSefazDialog : public ui::qt::BaseWindow, public ResultWindow {
    Q_OBJECT
public:
    // Columns of memPedidos.
    // Columns of memPedidos, and the reason a row was not consulted.
    enum Column { ColPedido, ColCliente, ColSituacao, ColBloqueado, ColMotivo, ColCor, ColumnCount };

    explicit ConsultaClienteSefazDialog(QWidget* parent = nullptr);

    void showModal(const std::function<void()>& check) override;
    void clearRows() override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setLabel(const std::string& text) override;
    void addRow(const ResultRow& row) override;
    void setSummary(const std::string& text) override;
    void processEvents() override;

    // Closes by itself once the check has run (unattended runs, tests).
    void setCloseWhenDone(bool on) { closeWhenDone_ = on; }

    QStandardItemModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label_;
    QLabel* summary_;
    QProgressBar* progress_;
    QTableView* grid_;
    QStandardItemModel* model_;
    bool running_ = false;
    bool closeWhenDone_ = false;
};

} // namespace registry

#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the accounting inconsistencies
// of a failed online-accounting operation, with a printable report.
#include <QDateTime>

#include "errors/translate.h"
#include "ui/qt/base_window.h"

class QTableView;
class QLabel;
class QToolButton;
class QPagedPaintDevice;
class QPrinter;

namespace ui::qt {
class DataSetModel;
}

namespace errors::qt {

class TF_ProcessarContabilizacaoInconsistencia : public ui::qt::BaseWindow {
    Q_OBJECT
public:
    TF_ProcessarContabilizacaoInconsistencia(const InconsistencyReport& report, QWidget* parent = nullptr);

    QToolButton* B_Imprime() const { return imprime_; }
    QTableView* grid() const { return grid_; }
    QLabel* footer() const { return footer_; }

    // Relatorio: A4, header with "Empresa:" and "Período:", detail rows,
    // footer with the product line, "Emissão:" and "Pag.:". Returns pages.
    int printReport(QPrinter& printer, const QDateTime& printedAt) const;

private:
    void imprimir();

    InconsistencyReport report_;
    QToolButton* imprime_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* footer_ = nullptr;
    ui::qt::DataSetModel* model_ = nullptr;
};

} // namespace errors::qt

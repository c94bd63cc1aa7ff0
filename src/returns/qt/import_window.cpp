/*
 * Shows a copy of the import's inconsistencies in a read-only grid and passes that same copy to
 * the workbook export. The constructor wires dataset, model, view and button together; nothing
 * here changes the rows afterwards. showImportWindow builds the window, runs it and drops it once
 * it closes.
 */
#include "returns/qt/import_window.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "returns/inconsistency_export.h"
#include "ui/qt/dataset_model.h"

namespace returns::qt {

ImportWindow::ImportWindow(const std::string& caption, const db::DataSet& grid, ui::Dialogs& dialogs,
                           QWidget* parent)
    : BaseWindow(parent), data_(grid), dialogs_(dialogs) {
    setObjectName("TF_ImportacaoInconsistencias");
    setWindowTitle(QString::fromStdString(caption));
    resize(900, 500);

    export_ = addToolButton("btnExportar", "Exportar", "Exportar");
    view_ = new QTableView(content());
    view_->setObjectName("cxGridInconsistencias");
    // The model gets the address of the member copy, not of the `grid` argument, so the rows do
    // not depend on how long the caller keeps its own dataset.
    model_ = new ui::qt::DataSetModel(&data_,
                                      {{"SEQUENCIAL_PEDIDO", "Pedido", {}, Qt::AlignRight | Qt::AlignVCenter},
                                       {"PLACA", "Placa", {}},
                                       {"DESCRICAO_INCONSISTENCIA", "Mensagem", {}}},
                                      view_);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    contentLayout()->addWidget(view_);

    connect(export_, &QToolButton::clicked, this, [this] {
        // An exception must not leave a slot and pass through Qt's event loop, so a failed export
        // ends as an error dialog.
        try {
            exportarInconsistencias(data_, dialogs_);
        } catch (const std::exception& e) {
            dialogs_.error(e.what());
        }
    });
}

ImportWindow::~ImportWindow() = default;

void showImportWindow(const std::string& caption, const db::DataSet& grid, ui::Dialogs& dialogs, QWidget* parent) {
    ImportWindow window(caption, grid, dialogs, parent);
    window.exec();
}

} // namespace returns::qt

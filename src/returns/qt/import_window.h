#pragma once
// The import window of the PathFind and Roadnet readers: the inconsistencies
// of the running import in a grid (Pedido, Placa, Mensagem) and the
// "Exportar" button that saves the grid as a workbook.
#include <memory>
#include <string>

#include "database/dataset.h"
#include "ui/dialogs.h"
#include "ui/qt/base_window.h"

class QTableView;
class QToolButton;

namespace ui::qt {
class DataSetModel;
}

namespace returns::qt {

class ImportWindow : public ui::qt::BaseWindow {
    Q_OBJECT
public:
    ImportWindow(const std::string& caption, const db::DataSet& grid, ui::Dialogs& dialogs,
                 QWidget* parent = nullptr);
    ~ImportWindow() override;

    QTableView* grid() const { return view_; }
    QToolButton* exportButton() const { return export_; }
    ui::qt::DataSetModel* model() const { return model_; }

private:
    db::DataSet data_;
    ui::Dialogs& dialogs_;
    QTableView* view_ = nullptr;
    QToolButton* export_ = nullptr;
    ui::qt::DataSetModel* model_ = nullptr;
};

// The flow's showInconsistencies for a window: opens the import window
// modally over `parent`.
void showImportWindow(const std::string& caption, const db::DataSet& grid, ui::Dialogs& dialogs, QWidget* parent);

} // namespace returns::qt

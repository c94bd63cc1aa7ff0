#pragma once
// The console's "Roteirizados" page: the route imports of the company and
// period, the memo pop-up of their inconsistencies and the buttons that show
// an import's details, undo it and open its stored file. The console window
// places this widget in its tab tabPedidoRoteirizado.
#include <QWidget>
#include <memory>

#include "console/routed/routed_details.h"
#include "console/routed/routed_loads.h"

class QTableView;
class QToolButton;
class QPlainTextEdit;

namespace routed::qt {

class RoutedTableModel;
class TF_RoteirizadosDetalhes;
class DesktopFileOpener;

class RoutedPage : public QWidget {
    Q_OBJECT
public:
    // The console's routed-loads hooks point at this page's list.
    // opener: how stored files are opened (null: the desktop's launcher).
    explicit RoutedPage(console::Console& console, QWidget* parent = nullptr, FileOpener* opener = nullptr);
    ~RoutedPage() override;

    RoutedLoads& lista() { return *lista_; }
    TF_RoteirizadosDetalhes& detalhes() { return *janelaDetalhes_; }
    QTableView* grid() const { return grid_; }

    // Reopens the list (the console's "Localizar", an import, an undo).
    void atualizar();

    // The three buttons.
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
    // The memo pop-up of the current row's "Inconsistências".
    void mostrarInconsistencias();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void atualizarGrade();
    void linhaAtualMudou();
    void atualizarBotoes();

    std::unique_ptr<DesktopFileOpener> desktopOpener_;
    std::shared_ptr<RoutedLoads> lista_;
    std::unique_ptr<RoutedDetails> detalhesDados_;
    TF_RoteirizadosDetalhes* janelaDetalhes_ = nullptr;
    QTableView* grid_ = nullptr;
    RoutedTableModel* model_ = nullptr;
    QToolButton* btnDetalhes_ = nullptr;
    QToolButton* btnExcluir_ = nullptr;
    QToolButton* btnArquivo_ = nullptr;
};

} // namespace routed::qt

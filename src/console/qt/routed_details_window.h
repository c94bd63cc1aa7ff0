#pragma once
// TF_RoteirizadosDetalhes ("Pedidos Detalhes"): the manifests of one route
// import over their orders, the cross-docking marks and the route map of the
// current manifest. Created once by the routed-loads page and reused.
#include "ui/qt/base_window.h"

#include "console/routed/routed_details.h"

class QLabel;
class QTableView;
class QToolButton;
class QPushButton;

namespace routed::qt {

class RoutedTableModel;
class RouteMapWidget;

class TF_RoteirizadosDetalhes : public ui::qt::BaseWindow {
    Q_OBJECT
public:
    TF_RoteirizadosDetalhes(RoutedDetails& details, QWidget* parent = nullptr);

    RoutedDetails& details() { return details_; }

    // FormShow: reopens both levels for the list's current import and
    // applies the layout's columns and buttons; the window is not shown.
    void prepararExibicao();
    // btnDetalhesRotaClick: prepares and shows the window modally, maximized.
    void exibir();

    QTableView* masterView() const { return master_; }
    QTableView* detailView() const { return detail_; }
    RouteMapWidget* mapa() const { return mapa_; }

private:
    void atualizarMaster();
    void atualizarDetalhe();
    void masterAtualMudou();
    template <class F>
    void guardado(F&& f);

    RoutedDetails& details_;
    QLabel* header_ = nullptr;
    QTableView* master_ = nullptr;
    QTableView* detail_ = nullptr;
    RoutedTableModel* masterModel_ = nullptr;
    RoutedTableModel* detailModel_ = nullptr;
    RouteMapWidget* mapa_ = nullptr;
    QPushButton* selecionarTodos_ = nullptr;
    QPushButton* desmarcarTodos_ = nullptr;
    QPushButton* inverterSelecao_ = nullptr;
};

} // namespace routed::qt

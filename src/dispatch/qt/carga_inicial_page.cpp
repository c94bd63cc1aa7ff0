/*
 * Fills the three pages with grids over the lists of a CargaInicial and gives products and
 * vehicles their selection buttons. A click calls selecionarRegistros on that object, and its
 * onListaMudou callback reloads the grid of the list that changed. The grids refer to the lists
 * directly, so the object's lifetime is tied to a page as well as to its other owners.
 */
#include "dispatch/qt/carga_inicial_page.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "console/qt/console_window.h"
#include "console/qt/order_grid.h"
#include "dispatch/carga_inicial.h"
#include "errors/handler.h"

namespace dispatch::qt {
namespace {

struct Botao {
    const char* prefixo;
    const char* hint;
    AcaoSelecao acao;
};

const Botao kBotoes[] = {
    {"btnSelecionarTodos", "Selecionar Todos", AcaoSelecao::Selecionar},
    {"btnDesmarcarTodos", "Desmarcar Todos", AcaoSelecao::Desmarcar},
    {"btnInverterSelecao", "Inverter Seleção", AcaoSelecao::Inverter},
};

// The six selection buttons go in front of the page's "Gerar Carga".
void botoesSelecao(QWidget* pagina, const QString& sufixo, TipoLista tipo, const std::shared_ptr<CargaInicial>& carga) {
    // The bar is found by the page's object name plus "Botoes". Without it the buttons still exist
    // as children of the page but join no layout.
    auto* barra = pagina->findChild<QHBoxLayout*>(pagina->objectName() + "Botoes");
    int posicao = 0;
    for (const auto& b : kBotoes) {
        auto* botao = new QToolButton(pagina);
        botao->setObjectName(QString(b.prefixo) + sufixo);
        botao->setText(QString::fromUtf8(b.hint));
        botao->setToolTip(QString::fromUtf8(b.hint));
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A weak pointer keeps the connection from prolonging the object's life; a click after it
        // is gone does nothing.
        std::weak_ptr<CargaInicial> fraca = carga;
        const AcaoSelecao acao = b.acao;
        QObject::connect(botao, &QToolButton::clicked, pagina, [fraca, tipo, acao] {
            if (auto c = fraca.lock()) errors::guarded([&] { c->selecionarRegistros(tipo, acao); });
        });
        // The rising position keeps the order of kBotoes, ahead of what the bar already held.
        if (barra) barra->insertWidget(posicao++, botao);
    }
}

console::qt::OrderGrid* grade(QWidget* pagina, console::OrderList& lista, const char* nome) {
    auto* g = new console::qt::OrderGrid(lista, nome, pagina);
    // The cast is unchecked: the page must already have a box layout. Stretch 1 lets the grid take
    // the spare height or width.
    static_cast<QBoxLayout*>(pagina->layout())->addWidget(g, 1);
    return g;
}

} // namespace

void installCargaInicialPages(TF_IntegracaoPedidosRoteirizacao& window, const std::shared_ptr<CargaInicial>& carga) {
    botoesSelecao(window.paginaProdutos(), "Produtos", TipoLista::Produtos, carga);
    botoesSelecao(window.paginaVeiculos(), "Veiculos", TipoLista::Veiculos, carga);
    auto* produtos = grade(window.paginaProdutos(), carga->produtos, "cxGridProdutos");
    auto* veiculos = grade(window.paginaVeiculos(), carga->veiculos, "cxGridVeiculos");
    auto* clientes = grade(window.paginaClientes(), carga->clientes, "cxGridCargaClientes");

    auto* console = &window.console();
    auto colunaRavex = [veiculos, console] {
        int c = 0;
        for (const auto& col : veiculos->list().columns) {
            // c is the position in the list's columns, so the view must show its columns in that
            // same order.
            if (col.field == "ID_INTEGRACAO_RAVEX") veiculos->view()->setColumnHidden(c, !console->view.idRavex);
            ++c;
        }
    };
    colunaRavex();
    // The raw pointer is deliberate: a shared one stored in the object's own callback would form a
    // cycle and never be freed. Lists are told apart by address.
    carga->onListaMudou = [carga = carga.get(), produtos, veiculos, clientes, colunaRavex](console::OrderList& l) {
        if (&l == &carga->produtos) produtos->reload();
        if (&l == &carga->veiculos) {
            veiculos->reload();
            colunaRavex();
        }
        if (&l == &carga->clientes) clientes->reload();
    };
    // The grids keep references to the lists and outlive the console's
    // hooks when the window closes: the page holds the object too.
    auto guardada = new std::shared_ptr<CargaInicial>(carga);
    // The heap copy counts as an owner until the products page is destroyed, when this handler
    // deletes it.
    QObject::connect(window.paginaProdutos(), &QObject::destroyed, [guardada] { delete guardada; });
}

} // namespace dispatch::qt

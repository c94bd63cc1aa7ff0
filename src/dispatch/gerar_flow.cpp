#include "dispatch/gerar_flow.h"

#include <exception>
#include <string>
#include <vector>

#include "common/text.h"
#include "database/dataset.h"
#include "dispatch/escritores.h"
#include "dispatch/layouts_genericos.h"
#include "dispatch/mensagens.h"
#include "dispatch/transferencia.h"
#include "dispatch/unidade_remessa.h"
#include "errors/abort.h"

namespace dispatch {
namespace {

using settings::PlannerLayout;

[[noreturn]] void recusar(const ContextoGerar& c, const char* mensagem) {
    c.dialogs.error(mensagem);
    c.progress.setVisible(false);
    throw errors::SilentAbort();
}

// The shared body of both dispatches for layout 3, layout 5 (from
// "Pendentes" only) and every other code.
ResultadoGerar remessa(const ContextoGerar& c, console::OrderPage pagina, const DependenciasGerar& deps) {
    const bool enviados = pagina == console::OrderPage::Enviados;
    console::OrderList& lista = enviados ? c.pedidosEnviados : c.pedidos;
    // Every ticked row, also one the grid's filter hides, read once: the
    // question counts them, key list 1 holds them (so their lines go into
    // the files), the claim takes them and each is recorded as sent, or an
    // order the planner received would stay pending and be sent again.
    const std::vector<std::int64_t> marcados = lista.tickedOrders();
    if (!c.dialogs.confirm(perguntaComQuantidade(enviados ? kPerguntaEnviados : kPerguntaPendentes, marcados.size())))
        return ResultadoGerar::Cancelado;

    const PlannerLayout layout = c.parametros.layout;
    if (layout == PlannerLayout::Generic || layout == PlannerLayout::Visilog)
        return gerarRemessaLayoutGenerico(c, pagina, layout, deps);

    const std::string pasta = pastaExportacao(c.parametros);
    if (pasta.empty()) recusar(c, kSemPasta);

    // The repeated dispatch writes the plain-text files for every code.
    const bool roadnet = !enviados && layout == PlannerLayout::Roadnet;

    // The records carry each order's situation, read from its row now: the
    // records refresh the list as they go.
    std::vector<PedidoEnviado> pedidos;
    for (auto row : lista.tickedRows()) pedidos.push_back(pedidoEnviado(lista.data, row));

    const int naLista = montarListaPedidosSelecionados(c.session, marcados);
    // Where the walk that fills the key list has always left the list.
    if (lista.isOpen && !lista.data.empty()) lista.data.moveTo(lista.data.size());
    if (naLista < 1) recusar(c, kSemPedido);

    // Claimed before any file is written; files, records and the writers'
    // success messages stand or fall together.
    UnidadeRemessa unidade(c, deps, marcados, !enviados, pasta);
    ContextoRemessa ctx{c.session, unidade.dialogs(), c.progress, deps.dataServidor, &unidade.lote()};
    const db::Dialect& d = c.session.dialect();
    const std::int64_t empresa = c.parametros.codigoEmpresa;
    bool completos = false;
    std::string arquivoPedidos;
    if (roadnet) {
        auto clientes = gerarRemessaClientesRoadnet(ctx, pasta, empresa, qryRemessaCliente(d));
        auto ped = gerarRemessaPedidosRoadnet(ctx, pasta, empresa, qryRemessaPedido(d), qryRemessaItensPedido(d));
        completos = clientes.ok && ped.ok;
        arquivoPedidos = ped.caminho;
    } else {
        auto clientes = gerarRemessaClientes(ctx, pasta, empresa, qryRemessaCliente(d));
        auto produtos = gerarRemessaProdutos(ctx, pasta, empresa, ModoArquivo::Remessa, qryRemessaProduto(d));
        auto ped = gerarRemessaPedidos(ctx, pasta, empresa, qryRemessaPedido(d), qryRemessaItensPedido(d));
        completos = clientes.ok && produtos.ok && ped.ok;
        arquivoPedidos = ped.caminho;
    }
    // Orders whose files failed stay pending: recording them would show
    // them as sent although the planner never received them.
    if (!completos) return ResultadoGerar::Falhou;

    unidade.concluir([&] {
        gravarIntegracaoPedidos(c.session, pedidos, arquivoPedidos, [&c] { if (c.localizar) c.localizar(); },
                                deps.relogio);
    });
    return ResultadoGerar::Concluido;
}

// "Enviar" of layout 4: the current order of the pending list goes to the
// monitoring integration (whatever order page is active), then the lists are
// refreshed so that a sent order shows under "Enviados".
ResultadoGerar enviarPedidoRavex(const ContextoGerar& c, const DependenciasGerar& deps) {
    ui::Progress& progresso = c.progress;
    if (!deps.enviarPedidoMonitoramento) {
        c.dialogs.error(kEnviarIndisponivel);
        progresso.setVisible(false);
        return ResultadoGerar::Recusado;
    }
    const db::DataSet& lista = c.pedidos.data;
    // A list never opened, or without rows, has no order to send: say so
    // rather than end the click without a word.
    if (!c.pedidos.isOpen || lista.empty() || lista.eof()) {
        c.dialogs.error(kSemPedidoCorrente);
        progresso.setVisible(false);
        return ResultadoGerar::Recusado;
    }
    try {
        const std::int64_t pedido = lista.field("SEQUENCIAL_PEDIDO").asInt();
        const bool falhou = deps.enviarPedidoMonitoramento(c.parametros.codigoEmpresa, pedido);
        if (c.localizar) c.localizar();
        progresso.setVisible(false);
        return falhou ? ResultadoGerar::Falhou : ResultadoGerar::Concluido;
    } catch (const errors::SilentAbort&) {
        progresso.setVisible(false);
        return ResultadoGerar::Recusado;
    } catch (const std::exception& e) {
        progresso.setVisible(false);
        c.dialogs.error(e.what());
        return ResultadoGerar::Falhou;
    }
}

} // namespace

std::string pastaExportacao(const settings::CompanySettings& parametros) {
    return common::trim(parametros.pastaExportacao);
}

ResultadoGerar gerarRemessaPendentes(const ContextoGerar& contexto, const DependenciasGerar& deps) {
    return remessa(contexto, console::OrderPage::Pendentes, deps);
}

ResultadoGerar gerarRemessaEnviados(const ContextoGerar& contexto, const DependenciasGerar& deps) {
    return remessa(contexto, console::OrderPage::Enviados, deps);
}

ResultadoGerar B_GerarClick(const ContextoGerar& console, const DependenciasGerar& deps) {
    ui::Progress& progresso = console.progress;
    progresso.setVisible(true);
    progresso.setPosition(0);
    progresso.setText("");
    progresso.processEvents();

    if (console.parametros.layout == PlannerLayout::Ravex) return enviarPedidoRavex(console, deps);

    ResultadoGerar resultado = ResultadoGerar::Concluido;
    try {
        if (console.pagina == console::OrderPage::Pendentes) {
            if (deps.verificarCadastro) deps.verificarCadastro(console);
            // The records end with a refresh after their last order, so the
            // lists already show the dispatch then; a search right after it
            // would read the same rows again. Without records (answer No,
            // a refusal, a failed file) the search here shows the check's work.
            bool atualizadas = false;
            ContextoGerar contexto = console;
            if (console.localizar)
                contexto.localizar = [&console, &atualizadas] {
                    atualizadas = true;
                    console.localizar();
                };
            resultado = gerarRemessaPendentes(contexto, deps);
            if (!atualizadas && console.localizar) console.localizar();
        } else if (console.pagina == console::OrderPage::Enviados) {
            resultado = gerarRemessaEnviados(console, deps);
        }
        progresso.setVisible(false);
    } catch (const errors::SilentAbort&) {
        progresso.setVisible(false);
        return ResultadoGerar::Recusado;
    } catch (const std::exception& e) {
        // The click ends here; the error is shown rather than dropped, so a
        // run stopped half-way through the records is never taken for done.
        progresso.setVisible(false);
        console.dialogs.error(e.what());
        return ResultadoGerar::Falhou;
    }
    return resultado;
}

} // namespace dispatch

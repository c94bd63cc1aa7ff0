#include "dispatch/layouts_genericos.h"

#include "database/shared_routines.h"
#include "dispatch/generic/remessa_generica.h"
#include "dispatch/integracao.h"

namespace dispatch {

ResultadoGerar gerarRemessaLayoutGenerico(const ContextoGerar& console, console::OrderPage pagina,
                                          settings::PlannerLayout layout, const DependenciasGerar& deps) {
    const bool enviados = pagina == console::OrderPage::Enviados;
    console::OrderList& lista = enviados ? console.pedidosEnviados : console.pedidos;
    if (!lista.isOpen) return ResultadoGerar::Concluido;

    // As stored: the generic writers trim and check the folder themselves.
    const std::string pasta = console.parametros.pastaExportacao;
    std::function<db::DateTime()> agora = deps.dataServidor;
    if (!agora) agora = [&console] { return db::DataHoraServidor(console.session); };

    generic::RemessaGenerica remessa{
        console.session, generic::ContextoArquivo{console.dialogs, console.progress, pasta, agora},
        [&](const std::vector<PedidoEnviado>& pedidos, const std::string& nomeArquivo) {
            gravarIntegracaoPedidos(console.session, pedidos, nomeArquivo, [&console] {
                if (console.localizar) console.localizar();
            }, deps.relogio);
        }};
    // The rows are copied: recording refreshes the console's lists.
    const db::DataSet linhas = lista.data;
    const std::vector<std::size_t> visiveis = lista.visibleRows();
    auto resultado = layout == settings::PlannerLayout::Generic ? generic::enviarLayoutRoteirizador(remessa, linhas, visiveis)
                                 : generic::enviarLayoutVisilog(remessa, linhas, visiveis, enviados);
    return resultado == generic::ResultadoRemessa::NaoGerado ? ResultadoGerar::Falhou : ResultadoGerar::Concluido;
}

} // namespace dispatch

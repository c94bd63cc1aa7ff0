#include "dispatch/layouts_genericos.h"

#include <cstdint>
#include <vector>

#include "database/shared_routines.h"
#include "dispatch/generic/remessa_generica.h"
#include "dispatch/integracao.h"
#include "dispatch/unidade_remessa.h"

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

    // The rows are copied: recording refreshes the console's lists.
    const db::DataSet linhas = lista.data;
    const std::vector<std::size_t> visiveis = lista.visibleRows();
    // Nothing ticked among the rows shown: the branches write and say
    // nothing, and there is nothing to claim.
    std::vector<std::int64_t> numeros;
    for (std::size_t r : visiveis)
        if (console::isTicked(linhas, r)) numeros.push_back(linhas.at(r, "SEQUENCIAL_PEDIDO").asInt());
    if (numeros.empty()) return ResultadoGerar::Concluido;

    // Claimed before any file is written; files, records and the success
    // message stand or fall together.
    UnidadeRemessa unidade(console, deps, numeros, !enviados, pasta);
    generic::ContextoArquivo arquivo{unidade.dialogs(), console.progress, pasta, agora, &unidade.lote()};
    std::function<void()> gravar;
    generic::RemessaGenerica remessa{
        console.session, arquivo,
        [&](const std::vector<PedidoEnviado>& pedidos, const std::string& nomeArquivo) {
            // Recorded with the commit, once every file is written.
            gravar = [&console, &deps, pedidos, nomeArquivo] {
                gravarIntegracaoPedidos(console.session, pedidos, nomeArquivo, [&console] {
                    if (console.localizar) console.localizar();
                }, deps.relogio);
            };
        }};
    auto resultado = layout == settings::PlannerLayout::Generic ? generic::enviarLayoutRoteirizador(remessa, linhas, visiveis)
                                 : generic::enviarLayoutVisilog(remessa, linhas, visiveis, enviados);
    if (resultado == generic::ResultadoEnvio::NaoGerado) return ResultadoGerar::Falhou;
    if (gravar) unidade.concluir(gravar);
    return ResultadoGerar::Concluido;
}

} // namespace dispatch

/*
 * Turns the ticked rows of an order list into planner files, one function per layout. Each walks
 * the given rows once, collecting an order and its integration record per ticked row and the
 * customers without repeats. The customer file is written before the order file, and orders are
 * recorded under the order file's name only after both steps succeeded. The Visilog branch also
 * consults and updates the stored customer state, which decides who goes into the customer file.
 */
#include "dispatch/generic/remessa_generica.h"

#include <map>
#include <set>

#include "console/console.h"
#include "dispatch/generic/integracao_clientes.h"
#include "dispatch/mensagens.h"

namespace dispatch::generic {
namespace {

// After a file that was not written: a declined overwrite has shown nothing
// yet, so say what became of the dispatch.
ResultadoEnvio naoGerado(RemessaGenerica& remessa, const std::string& nome) {
    if (nome.empty()) remessa.arquivo.dialogs.warning(kArquivoNaoGerado);
    return ResultadoEnvio::NaoGerado;
}

} // namespace

ResultadoEnvio enviarLayoutRoteirizador(RemessaGenerica& remessa, const db::DataSet& lista,
                              const std::vector<std::size_t>& linhas) {
    std::vector<TPedidoRoteirizador> pedidos;
    std::vector<PedidoEnviado> enviados;
    std::vector<TClienteRoteirizador> clientes;
    std::set<std::string> vistos;
    for (std::size_t linha : linhas) {
        if (!console::isTicked(lista, linha)) continue;
        pedidos.push_back(criarPedidoRoteirizador(lista, linha));
        enviados.push_back(pedidoEnviado(lista, linha));
        // insert().second is true only for a code not seen before, so the customer's data come
        // from its first ticked row. Ticked rows with codes 7, 9 and 7 give three orders but two
        // customers.
        if (vistos.insert(codigoCliente(lista, linha)).second) clientes.push_back(clienteRoteirizador(lista, linha));
    }
    if (pedidos.empty()) return ResultadoEnvio::NadaSelecionado;

    std::string nomeClientes, nomePedidos;
    if (!clientes.empty() && !gerarArquivoRoteirizador(remessa.arquivo, clientes, nomeClientes))
        return ResultadoEnvio::NaoGerado;
    if (!gerarArquivoRoteirizador(remessa.arquivo, pedidos, nomePedidos)) return ResultadoEnvio::NaoGerado;

    // Must stay after both files: an early return above leaves the orders unrecorded.
    remessa.gravarPedidos(enviados, nomePedidos);
    remessa.arquivo.dialogs.information(
        sucessoComResumo(kArquivoGerado, pedidos.size(), naPasta(remessa.arquivo.pastaExportacao)));
    return ResultadoEnvio::Enviado;
}

ResultadoEnvio enviarLayoutVisilog(RemessaGenerica& remessa, const db::DataSet& lista, const std::vector<std::size_t>& linhas,
                         bool enviados) {
    std::vector<TPedidoRastreador> pedidos;
    std::vector<PedidoEnviado> registros;
    std::vector<TClienteRastreador> clientes;
    std::set<std::string> decididos; // customers looked at in this run, sent or not
    for (std::size_t linha : linhas) {
        if (!console::isTicked(lista, linha)) continue;
        pedidos.push_back(pedidoRastreador(lista, linha, enviados));
        registros.push_back(pedidoEnviado(lista, linha));
        std::string codigo = codigoCliente(lista, linha);
        // The order was already added above, so this skip and the one below drop only the
        // customer. Marking the code before the lookup also limits the query to one per customer.
        if (!decididos.insert(codigo).second) continue;
        // "A" stands for every customer of the sent list. From the pending list, no row gives "I",
        // state "P" keeps "A", and another state, such as "E" or empty text, leaves the customer
        // out.
        const char* idEntrada = "A";
        if (!enviados) {
            auto situacao = situacaoClienteIntegrado(remessa.session, codigo);
            if (!situacao)
                idEntrada = "I";
            else if (*situacao != "P")
                continue; // already with the planner
        }
        clientes.push_back(clienteRastreador(lista, linha, enviados, idEntrada));
    }
    if (pedidos.empty()) return ResultadoEnvio::NadaSelecionado;

    // The list can be empty here although there are orders, when the planner already has each
    // customer; then only the order file is written.
    if (!clientes.empty()) {
        std::string nomeClientes;
        if (!gerarArquivoRoteirizador(remessa.arquivo, clientes, nomeClientes)) return naoGerado(remessa, nomeClientes);
        gravarIntegracaoClientes(remessa.session, clientes, nomeClientes);
    }
    std::string nomePedidos;
    if (!gerarArquivoRoteirizador(remessa.arquivo, pedidos, nomePedidos)) return naoGerado(remessa, nomePedidos);

    remessa.gravarPedidos(registros, nomePedidos);
    remessa.arquivo.dialogs.information(
        sucessoComResumo(kArquivoGerado, pedidos.size(), naPasta(remessa.arquivo.pastaExportacao)));
    return ResultadoEnvio::Enviado;
}

} // namespace dispatch::generic

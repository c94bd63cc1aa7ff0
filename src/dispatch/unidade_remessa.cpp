/*
 * Runs one dispatch as a transaction plus a batch of files. The constructor opens the transaction,
 * locks the order rows and, for a pending dispatch, refuses orders already recorded. The caller
 * then writes its files through lote() and calls concluir, which commits the records before it
 * publishes the files and releases the held messages. Leaving without concluir discards both.
 */
#include "dispatch/unidade_remessa.h"

#include "common/text.h"
#include "database/file_publication.h"
#include "database/ocupado.h"
#include "database/row_locks.h"
#include "dispatch/integracao.h"
#include "dispatch/tabelas.h"
#include "errors/abort.h"

namespace dispatch {
namespace {

constexpr const char* kOperacaoReservar = "reservar os pedidos da remessa";
constexpr const char* kOperacaoGravar = "gravar os pedidos enviados";

} // namespace

void DialogosAdiados::liberar() {
    while (!adiadas_.empty()) {
        // The message leaves the queue before it is shown, so it is not shown again if information
        // throws and liberar is called later.
        std::string texto = std::move(adiadas_.front());
        adiadas_.pop_front();
        destino_.information(texto);
    }
}

std::string mensagemPedidosJaEnviados(const std::vector<std::int64_t>& pedidos) {
    std::string lista;
    for (auto n : pedidos) lista += (lista.empty() ? "" : ", ") + std::to_string(n);
    return "OPERAÇÃO NÃO PERMITIDA! Pedido(s) " + lista +
           " já enviado(s) ao roteirizador por outra remessa. Nenhum arquivo foi gerado; atualize a lista e "
           "verifique.";
}

UnidadeRemessa::UnidadeRemessa(const ContextoGerar& contexto, const DependenciasGerar& deps,
                               const std::vector<std::int64_t>& numeros, bool pendentes, const std::string& pasta)
    : session_(contexto.session),
      lote_(deps.arquivos ? *deps.arquivos : sistemaArquivosLocal()),
      dialogos_(contexto.dialogs) {
    db::naOperacao(kOperacaoReservar, [&] {
        // The folder is registered before the transaction opens, so it is not part of what a
        // rollback undoes.
        db::registerTemporaryFolder(session_, common::trim(pasta));
        transacao_.emplace(session_);
        // On a server database the order rows are what two dispatches of
        // the same orders queue on: the second reads the records only once
        // the first has committed or given up.
        db::lockRows(session_, tabela::PEDIDO, "SEQUENCIAL_PEDIDO", numeros);
    });
    if (!pendentes) return;
    const auto enviados = db::naOperacao(kOperacaoReservar, [&] { return pedidosJaRegistrados(session_, numeros); });
    if (enviados.empty()) return;
    // Rolling back first releases the order rows, so other dispatches do not wait while the user
    // reads the message. The destructor does not run when a constructor throws.
    transacao_->rollback();
    contexto.dialogs.error(mensagemPedidosJaEnviados(enviados));
    contexto.progress.setVisible(false);
    throw errors::SilentAbort();
}

UnidadeRemessa::~UnidadeRemessa() {
    lote_.descartar();
    // The transaction rolls back as it ends.
}

void UnidadeRemessa::concluir(const std::function<void()>& gravar) {
    db::naOperacao(kOperacaoGravar, [&] {
        gravar();
        // The file names are recorded in the same transaction as the orders, so a commit covers
        // both or neither.
        db::recordPublication(session_, lote_.pendentes());
        transacao_->commit();
    });
    lote_.confirmado();
    try {
        lote_.publicar();
    } catch (const std::exception& e) {
        // This exit skips publicationDone and the held messages, so no success is announced for
        // files that are not yet in place.
        throw errors::UserError(kPublicacaoPendente + std::string(e.what()));
    }
    db::publicationDone(session_, lote_.pendentes());
    dialogos_.liberar();
}

} // namespace dispatch

#pragma once
// One dispatch as one unit of work. Two dispatches of the same ticked orders
// (two dispatchers, or a scheduled run and a person) must not both send
// them, and a dispatch that fails half-way must leave the planner nothing:
//  - the orders are claimed before any file is written: the dispatch's
//    transaction is an immediate one on the embedded engine and locks the
//    order rows on a server, so another dispatch of any of them waits at
//    its own claim until this one ends, and then finds the orders recorded;
//  - the files are written whole under temporary names and held in a batch
//    (arquivos.h); the integration records and the set's file names are
//    written in that transaction, and the files get their planner names
//    only after it commits. A dispatch stopped anywhere (killed, a failed
//    rename) is finished or cleared by the next opening of the database:
//    either every file of the set is published and its orders recorded, or
//    no file is published and the orders are pending;
//  - the writers' success messages wait until the files are published.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/transaction.h"
#include "dispatch/arquivos.h"
#include "dispatch/gerar_flow.h"
#include "ui/dialogs.h"

namespace dispatch {

// Dialogs whose information messages wait until the dispatch is recorded;
// questions, warnings and errors pass at once.
class DialogosAdiados : public ui::Dialogs {
public:
    explicit DialogosAdiados(ui::Dialogs& destino) : destino_(destino) {}
    void information(const std::string& text) override { adiadas_.push_back(text); }
    void warning(const std::string& text) override { destino_.warning(text); }
    void error(const std::string& text) override { destino_.error(text); }
    bool confirm(const std::string& text) override { return destino_.confirm(text); }
    std::optional<std::string> openFile(const ui::FileDialogSpec& spec) override { return destino_.openFile(spec); }
    std::optional<std::string> saveFile(const ui::FileDialogSpec& spec) override { return destino_.saveFile(spec); }
    // Shows the held messages, in order.
    void liberar();

private:
    ui::Dialogs& destino_;
    std::deque<std::string> adiadas_;
};

class UnidadeRemessa {
public:
    // Claims the orders (numbers). `pendentes`: a dispatch from the pending
    // list, which refuses orders another dispatch has recorded since the
    // list was read: the message names them, nothing is written, and the
    // dispatch ends with errors::SilentAbort. The repeated dispatch from
    // the sent list sends recorded orders again by design.
    // `pasta`: the export folder, remembered so that the next opening of
    // the database removes temporaries a killed dispatch left there.
    UnidadeRemessa(const ContextoGerar& contexto, const DependenciasGerar& deps,
                   const std::vector<std::int64_t>& numeros, bool pendentes, const std::string& pasta);
    UnidadeRemessa(const UnidadeRemessa&) = delete;
    UnidadeRemessa& operator=(const UnidadeRemessa&) = delete;
    // Without concluir(): the files of this dispatch are removed and its
    // records rolled back.
    ~UnidadeRemessa();

    LoteArquivos& lote() { return lote_; }
    // The console's dialogs with the success messages held back.
    ui::Dialogs& dialogs() { return dialogos_; }

    // Writes the records (`gravar`) with the set's file names and commits;
    // then publishes the files and shows the held messages. Throws when the
    // records or the commit fail (a busy database or a full disk as their
    // messages), leaving no file and no record; when the publication fails
    // after the commit, throws saying the orders are recorded and the files
    // will be published by the next opening of the database.
    void concluir(const std::function<void()>& gravar);

private:
    db::Session& session_;
    std::optional<db::Transaction> transacao_;
    LoteArquivos lote_;
    DialogosAdiados dialogos_;
};

// Said when the files of a committed dispatch could not be given their
// names; the error follows.
inline constexpr const char* kPublicacaoPendente =
    "Os pedidos foram registrados como enviados, mas os arquivos de remessa não puderam ser publicados na pasta de "
    "exportação; a publicação será concluída na próxima abertura do banco de dados. Erro: ";

// Message of a claim that found orders already recorded by another dispatch.
std::string mensagemPedidosJaEnviados(const std::vector<std::int64_t>& pedidos);

} // namespace dispatch

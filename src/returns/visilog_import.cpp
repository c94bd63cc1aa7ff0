/*
 * Writes the routes of one Visilog answer as load manifests inside a single transaction and
 * collects what was refused. processaRetorno reads the answer, creates the return record and calls
 * importRoute for each route, which places or skips the orders one by one. The record's number in
 * retorno_ ties manifests and links to this run. Each refusal recorded by recordInconsistency is a
 * table row plus its number under key 1, from which stored_ is loaded after the commit. The growth
 * of the inconsistency count decides which result is returned.
 */
#include "returns/visilog_import.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "database/query.h"
#include "database/shared_routines.h"
#include "database/transaction.h"
#include "returns/return_sql.h"
#include "returns/statement_cache.h"
#include "returns/visilog_sql.h"

namespace returns {
namespace {

// std::int64_t is long on some platforms; the cast hands db::Value the same type on all of them.
db::Value whole(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

// Also used to build the empty list, so the window finds its columns before an import and after a
// failed one.
const std::vector<std::string> kStoredColumns{"ID_INCONSISTENCIA", "SEQUENCIAL_PEDIDO", "PLACA",
                                              "DESCRICAO_INCONSISTENCIA"};

} // namespace

VisilogImport::VisilogImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress,
                             std::int64_t codigoEmpresa, std::string fretePadrao)
    : ReturnImport(session, dialogs, progress, kCaptionVisilog, PlateRule::NoHyphensNorBlanksUntrimmed),
      fretePadrao_(std::move(fretePadrao)), stored_(kStoredColumns) {
    // A member of the base class, so it cannot stand in the initializer list above.
    empresa_ = codigoEmpresa;
}

void VisilogImport::recordInconsistency(std::int64_t romaneio, const db::Value& pedido, const std::string& mensagem,
                                        const std::string& placa) {
    // Drawn first because the number is needed twice: in the row and in the key list below.
    const std::int64_t id = db::ProximoValorSequencia(session_, sql::kSeqInconsistencia);
    (*sql_)(sql::kInsereInconsistencia)
        .bind("ID_INCONSISTENCIA", whole(id))
        .bind("SEQUENCIAL_ROMANEIO", whole(romaneio))
        .bind("SEQUENCIAL_PEDIDO", pedido)
        .bind("DESCRICAO_INCONSISTENCIA", db::Value(mensagem))
        .bind("CODIGO_EMPRESA", whole(empresa_))
        .bind("DATA_IMPORTACAO", db::Value(db::DataHoraServidor(session_).startOfDay()))
        .bind("PLACA", db::Value(placa))
        .execute();
    // The list shown after the import is selected through key 1; a row whose number is not added
    // here would be stored but not listed.
    db::InsereClausulaIn(session_, 1, static_cast<double>(id));
}

// Null when no carrier matches the vehicle's owner. With several, the statement's sort makes it
// the lowest SEQUENCIAL_TRANSPORTADORA.
db::Value VisilogImport::carrierOf(std::int64_t veiculo) {
    auto rows = (*sql_)(sql::kBuscaProprietario).bind("CODIGO_EQUIPAMENTO", whole(veiculo)).open();
    return rows.empty() ? db::Value() : rows.at(0, "SEQUENCIAL_TRANSPORTADORA");
}

void VisilogImport::importRoute(const VisilogRoute& route) {
    // Drawn before the plate check because an inconsistency row carries a manifest number even
    // when no manifest is written. Unused numbers leave gaps.
    const std::int64_t romaneio = db::ProximoValorSequencia(session_, sql::kSeqRomaneio);
    // Without a plate, none of the route's orders is looked at: one inconsistency with order 0
    // stands for the whole route.
    if (route.placa.empty()) {
        recordInconsistency(romaneio, db::Value(0), kMsgRoutePlateMissing + route.codRota, route.placa);
        // recordInconsistency only stores the row. Without this separate count the run would be
        // reported as a success.
        addInconsistency();
        return;
    }
    // An unknown plate is listed but does not stop the route: its orders
    // still go on a manifest with vehicle 0.
    const std::int64_t veiculo = codigoVeiculo(route.placa, empresa_, romaneio);
    (*sql_)(sql::insertManifestVisilog(session_))
        .bind("SEQUENCIAL_ROMANEIO", whole(romaneio))
        .bind("CODIGO_EMPRESA", whole(empresa_))
        .bind("CODIGO_MODALIDADE_FRETE", fretePadrao_.empty() ? db::Value() : db::Value(fretePadrao_))
        .bind("CODIGO_VEICULO", whole(veiculo))
        .bind("SEQUENCIAL_TRANSPORTADORA", carrierOf(veiculo))
        .bind("PLACA_VEICULO", db::Value(route.placa))
        .bind("ID_RETORNO_ROTEIRIZADOR", whole(retorno_))
        .execute();

    std::size_t placed = 0;
    for (const auto& stop : route.stops) {
        // Only this order is left out; the following ones are still tried.
        if (orderRefused(route.placa, empresa_, stop.pedido, romaneio)) continue;
        // With 5 stops, sequence 1 gets 5 - 1 + 1 = 5 and sequence 5 gets 1. Refused orders still
        // count in the total, so of 3 stops with the second refused, the others keep 3 and 1.
        const db::Value loading = numberValue(route.loadingOrder(stop));
        (*sql_)(sql::insertLink(session_))
            .bind("ID_RETORNO_ROTEIRIZADOR", whole(retorno_))
            .bind("CODIGO_EMPRESA", whole(empresa_))
            .bind("PLACA", db::Value(route.placa))
            .bind("ORDEM_CARREGAMENTO", loading)
            .bind("SEQUENCIAL_PEDIDO", stop.pedido)
            .bind("CODIGO_ROTA_VISILOG", stop.rota)
            .execute();
        (*sql_)(sql::updateOrder(session_, {"ORDEM_CARREGAMENTO"}))
            .bind("SEQUENCIAL_PEDIDO", stop.pedido)
            .bind("SEQUENCIAL_ROMANEIO", whole(romaneio))
            .bind("ORDEM_CARREGAMENTO", loading)
            .execute();
        ++placed;
    }
    // The manifest is inserted before its orders are checked, so a route with no stops, or with
    // every order refused, leaves an empty one to remove.
    if (placed == 0) (*sql_)(sql::kExcluiRomaneio).bind("SEQUENCIAL_ROMANEIO", whole(romaneio)).execute();
}

double VisilogImport::processaRetorno(const std::string& arquivoJSon) {
    // The count is not reset here, so this run is judged by the difference from its starting
    // value.
    const int countBefore = inconsistencyCount();
    retorno_ = 0;
    stored_ = db::DataSet(kStoredColumns);
    // The destructor hides the panel on every way out, exceptions included.
    struct ProgressPanel {
        ui::Progress& p;
        ~ProgressPanel() { p.setVisible(false); }
    } panel{progress_};

    // Stays empty until the answer has been read, so a parse error never opens a transaction.
    std::optional<db::Transaction> tx;
    try {
        // Numbers left under key 1 by an earlier run would otherwise show up in this run's list.
        db::LimpaClausulaIn(session_, 1);
        // The whole answer is read before anything is written: a malformed
        // route or stop ends the import with nothing of it in the database.
        const std::vector<VisilogRoute> routes = parseVisilogRoutes(arquivoJSon);
        progress_.setText("Importando rotas do Visilog");
        // The cap keeps the conversion to int in range: a 32-bit int ends at 2147483647.
        progress_.setRange(static_cast<int>(std::min<std::size_t>(routes.size(), 2000000000)));
        progress_.setPosition(0);
        progress_.setVisible(true);

        tx.emplace(session_);
        // Must be set before the first route, since importRoute writes it into each manifest and
        // link.
        retorno_ = db::ProximoValorSequencia(session_, sql::kSeqRetorno);
        importTime_ = db::DataHoraServidor(session_);
        (*sql_)(sql::kInsereRetorno)
            .bind("ID_RETORNO_ROTEIRIZADOR", whole(retorno_))
            .bind("CODIGO_EMPRESA", whole(empresa_))
            .bind("DATA_IMPORTACAO", db::Value(importTime_))
            .bind("NOME_ARQUIVO", db::Value(sql::kNomeArquivoVisilog))
            .execute();

        for (std::size_t i = 0; i < routes.size(); ++i) {
            importRoute(routes[i]);
            progress_.setPosition(static_cast<int>(std::min<std::size_t>(i + 1, 2000000000)));
            progress_.processEvents();
        }

        // Committed whatever the count: the orders that passed stay placed.
        tx->commit();
        tx.reset();
        stored_ = db::selectAll(session_, sql::inconsistenciasVisilog(session_));

        if (inconsistencyCount() == countBefore) {
            dialogs_.information(mensagemSucesso());
            return static_cast<double>(retorno_);
        }
        dialogs_.error(kMsgImportInconsistent);
        // Returned although the transaction is already committed: the orders that passed remain
        // placed.
        return kImportRefused;
    } catch (const std::exception& e) {
        // Ends the transaction before the error dialog, so that none stays open while the message
        // is shown.
        tx.reset();
        stored_ = db::DataSet(kStoredColumns);
        dialogs_.error(std::string(kMsgImportErrorPrefix) + e.what());
        return kImportFailed;
    }
}

} // namespace returns

/*
 * Carries an import from the file's bytes to a committed set of manifests, or to a list of reasons
 * why nothing was kept. runFileImport prepares the state, opens the transaction, writes the return
 * record and calls the reader's line callback. The protected and public helpers serve that
 * callback: openManifest starts a route, orderRefused checks a stop, linkOrder and updateOrder
 * place it. They depend on empresa_, retorno_ and freteModalidade_, which runFileImport sets
 * first. count_ decides between commit and rollback, and three numbered key lists in the database
 * hold inconsistencies (1), manifests (2) and orders (3).
 */
#include "returns/return_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <sstream>

#include "database/error.h"
#include "database/query.h"
#include "database/shared_routines.h"
#include "database/transaction.h"
#include "returns/file_errors.h"
#include "returns/return_file.h"
#include "returns/return_sql.h"
#include "returns/statement_cache.h"

namespace returns {
namespace {

constexpr std::size_t kGridMessageChars = 250;

// First n characters of UTF-8 text.
std::string firstChars(const std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // before a lead byte. With "ção" and n = 2, the third lead byte is at index 4 and the
        // first four bytes, "çã", are returned.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

} // namespace

db::Value numberValue(double v) {
    // 12.0 becomes the integer 12 and 12.5 stays a double. The bound lies under 2^53, where a
    // double still holds whole numbers exactly, and keeps the cast in range; infinity fails it and
    // NaN fails the first test, so both pass through as doubles.
    if (std::nearbyint(v) == v && std::fabs(v) < 9.0e15) return db::Value(static_cast<long long>(v));
    return db::Value(v);
}

ReturnImport::ReturnImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress, std::string caption,
                           PlateRule plateRule)
    : session_(session), dialogs_(dialogs), progress_(progress), sql_(std::make_unique<StatementCache>(session)),
      estadoDoPedido_(sql::estadoDoPedidoTravando(session.dialect())), caption_(std::move(caption)),
      plateRule_(plateRule),
      grid_({"ID_INCONSISTENCIA", "SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA", "SEQUENCIAL_ROMANEIO",
             "CODIGO_EMPRESA", "DATA_IMPORTACAO"}) {}

ReturnImport::~ReturnImport() = default;

void ReturnImport::recordInconsistency(std::int64_t romaneio, const db::Value& pedido, const std::string& mensagem,
                                       const std::string& placa) {
    const std::int64_t id = db::ProximoValorSequencia(session_, sql::kSeqInconsistencia);
    // Values go in by position and must follow the column order given to grid_ in the constructor.
    // count_ is not raised here: listing a line does not by itself stop the import, the caller
    // decides that.
    grid_.appendRow({db::Value(static_cast<long long>(id)), pedido, db::Value(placa),
                     db::Value(firstChars(mensagem, kGridMessageChars)), db::Value(static_cast<long long>(romaneio)),
                     db::Value(static_cast<long long>(empresa_)), db::Value(db::DataHoraServidor(session_))});
    db::InsereClausulaIn(session_, 1, static_cast<double>(id));
}

void ReturnImport::limpaInconsistenciaPedido(const db::Value& pedido) {
    (*sql_)(sql::kLimpaInconsistenciaPedido).bind("SEQUENCIAL_PEDIDO", pedido).execute();
}

bool ReturnImport::orderRefused(const std::string& placa, std::int64_t codigoEmpresa, const db::Value& pedido,
                                std::int64_t romaneio) {
    // One look-up per stop answers the three checks. On a server database
    // it locks the order's row: two imports placing the same order, the
    // second waits here until the first ends.
    std::string mensagem;
    // Cleared first, so that a refused order does not leave the delivery place of the stop before
    // it.
    localEntrega_ = db::Value();
    {
        const db::Value empresa(static_cast<long long>(codigoEmpresa));
        auto& q = (*sql_)(estadoDoPedido_);
        q.bind("SEQUENCIAL_PEDIDO", pedido).bind("CODIGO_EMPRESA", empresa);
        // The columns are manifest number, situation, delivery place and a fourth one used just to
        // tell whether the manifest must be read again. They are copied out because the statement
        // is reset before the values are judged.
        std::optional<std::array<db::Value, 4>> linha;
        if (q.step()) linha = std::array<db::Value, 4>{q.column(0), q.column(1), q.column(2), q.column(3)};
        q.reset();
        // After waiting for the lock the server hands out the order row as
        // the other import left it, but not the manifest that import
        // created: a statement of its own reads it.
        if (linha && (*linha)[0].isNull() && !(*linha)[3].isNull()) {
            auto& releitura = (*sql_)(sql::kEstadoDoPedido);
            releitura.bind("SEQUENCIAL_PEDIDO", pedido).bind("CODIGO_EMPRESA", empresa);
            if (releitura.step()) (*linha)[0] = releitura.column(0);
            releitura.reset();
        }
        // No row for this order and company together gives the first message. The order of the
        // branches matters: an order both on a manifest and cancelled is reported as being on the
        // manifest.
        if (!linha) {
            mensagem = kMsgOrderOtherCompany;
        } else if (const db::Value& manifesto = (*linha)[0]; !manifesto.isNull()) {
            mensagem = kMsgOrderOnManifest + manifesto.asString() + ".";
        } else if (const db::Value& situacao = (*linha)[1]; !situacao.isNull() &&
                                                            (situacao.asString() == "C" || situacao.asString() == "R")) {
            // A null situation passes, as does any code other than "C" and "R".
            mensagem = kMsgOrderCancelled;
        } else {
            localEntrega_ = (*linha)[2];
        }
    }
    if (mensagem.empty()) return false;
    // The clearing comes before the new entry is recorded. It is an SQL statement by order number
    // and leaves the grid in memory alone.
    limpaInconsistenciaPedido(pedido);
    recordInconsistency(romaneio, pedido, mensagem, placa);
    ++count_;
    return true;
}

// The company argument is unnamed and unused: the search goes by plate alone. The plate is bound
// as the file gave it, and the statement picked by plateRule_ does the matching.
std::int64_t ReturnImport::codigoVeiculo(const std::string& placa, std::int64_t, std::int64_t romaneio) {
    const char* text = plateRule_ == PlateRule::HyphenAsBlank ? sql::kVeiculoPathFind
                       : plateRule_ == PlateRule::NoHyphensNorBlanks ? sql::kVeiculoRoadnet
                                                                     : sql::kVeiculoVisilog;
    auto rows = (*sql_)(text).bind("PLACA", db::Value(placa)).open();
    if (!rows.empty() && !rows.at(0, "CODIGO_EQUIPAMENTO").isNull()) return rows.at(0, "CODIGO_EQUIPAMENTO").asInt();
    // The plate is listed but count_ stays as it was, so this alone does not refuse the import;
    // openManifest then writes the manifest with a null vehicle.
    recordInconsistency(romaneio, db::Value(0), kMsgVehicleUnknown, placa);
    return 0;
}

void ReturnImport::AjustaOrdemPedidos() {
    // The numbers are collected first, so the query on the key list is finished before procedures
    // are called on the same session.
    std::vector<double> manifests;
    {
        db::Query q(session_, sql::keyListNumbers(session_));
        q.bind("CHAVE", db::Value(2));
        while (q.step()) manifests.push_back(q.column(0).asDouble());
    }
    for (double m : manifests) {
        std::vector<db::Value> args;
        args.push_back(numberValue(m));
        session_.callProcedure(sql::kAjustaSequencia, args);
    }
}

std::string ReturnImport::mensagemSucesso() {
    // The import is committed: a failure to list its manifests must not
    // turn its success into an error, so the plain message stands then.
    try {
        db::Query q(session_, sql::kRomaneiosDaImportacao);
        q.bind("ID_RETORNO_ROTEIRIZADOR", db::Value(static_cast<long long>(retorno_)));
        std::string lista;
        std::size_t n = 0;
        // One manifest 15 gives "Romaneio criado: 15."; two give "Romaneios criados: 15, 16.".
        while (q.step()) {
            if (n++ > 0) lista += ", ";
            lista += std::to_string(q.column(0).asInt());
        }
        // An import that created no manifest gets the plain message, without an empty list.
        if (n == 0) return kMsgImportSucceeded;
        return std::string(kMsgImportSucceeded) + (n == 1 ? "\nRomaneio criado: " : "\nRomaneios criados: ") + lista +
               ".";
    } catch (const std::exception&) {
        return kMsgImportSucceeded;
    }
}

ReturnImport::Manifest ReturnImport::openManifest(const std::string& placa, double distance, double toll) {
    chave3_.clear();
    Manifest m;
    m.number = db::ProximoValorSequencia(session_, sql::kSeqRomaneio);
    // The number has to be drawn before the look-up, because an unknown plate is recorded against
    // this manifest number.
    m.vehicle = codigoVeiculo(placa, empresa_, m.number);
    (*sql_)(sql::insertManifest(session_))
        .bind("SEQUENCIAL_ROMANEIO", db::Value(static_cast<long long>(m.number)))
        .bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_)))
        .bind("CODIGO_MODALIDADE_FRETE", db::Value(freteModalidade_))
        .bind("KM_FINAL", numberValue(distance))
        .bind("CODIGO_VEICULO", m.vehicle == 0 ? db::Value() : db::Value(static_cast<long long>(m.vehicle)))
        .bind("VALOR_PEDAGIO", numberValue(toll))
        // Undo finds every manifest of the import by it, also one that
        // placed no order.
        .bind("ID_RETORNO_ROTEIRIZADOR", db::Value(static_cast<long long>(retorno_)))
        .execute();
    // AjustaOrdemPedidos works from key 2, so a manifest left out here would not get its stops
    // sequenced.
    db::InsereClausulaIn(session_, 2, static_cast<double>(m.number));
    return m;
}

void ReturnImport::linkOrder(const std::string& placa, double loadingOrder, const db::Value& pedido,
                             const db::Value& codigoRota) {
    // The pointer refers to a statement kept in sql_. Since it is reused from stop to stop, all
    // its parameters are bound again, a null route code included.
    if (!link_) link_ = &(*sql_)(sql::insertLink(session_));
    link_->bind("ID_RETORNO_ROTEIRIZADOR", db::Value(static_cast<long long>(retorno_)))
        .bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_)))
        .bind("PLACA", db::Value(placa))
        .bind("ORDEM_CARREGAMENTO", numberValue(loadingOrder))
        .bind("SEQUENCIAL_PEDIDO", pedido)
        .bind("CODIGO_ROTA_VISILOG", codigoRota)
        .execute();
}

void ReturnImport::updateOrder(const db::Value& pedido, std::int64_t romaneio,
                               const std::vector<std::pair<std::string, db::Value>>& extra) {
    // Integer order numbers wait in chave3_ for one bulk insert at the end; a number of another
    // type is written to the key list at once.
    if (pedido.isInt()) chave3_.push_back(pedido.asInt());
    else db::InsereClausulaIn(session_, 3, pedido.asDouble());
    db::Query* update = nullptr;
    if (extra.empty()) {
        if (!updateOrder_) updateOrder_ = &(*sql_)(sql::updateOrder(session_, {}));
        update = updateOrder_;
    } else {
        // The statement text depends on which extra columns the reader sets. The same names serve
        // as parameter names when the values are bound below, so both must come from the same
        // `extra`.
        std::vector<std::string> columns;
        for (const auto& [c, v] : extra) columns.push_back(c);
        update = &(*sql_)(sql::updateOrder(session_, columns));
    }
    auto& q = *update;
    q.bind("SEQUENCIAL_PEDIDO", pedido).bind("SEQUENCIAL_ROMANEIO", db::Value(static_cast<long long>(romaneio)));
    for (const auto& [c, v] : extra) q.bind(c, v);
    q.execute();
}

void ReturnImport::progressLine(std::size_t line) {
    if (line % 200 != 0) return;
    progress_.setPosition(static_cast<int>(std::min<std::size_t>(line, totalLines_)));
    progress_.processEvents();
}

double ReturnImport::runFileImport(const std::string& caminho, std::int64_t codigoEmpresa,
                                   const std::string* preloaded,
                                   const std::function<void(std::string_view bytes)>& readLines,
                                   const std::function<std::optional<std::string>()>& closing) {
    // The counters and grid are reset so that a second run on the same reader does not start with
    // the results of the first.
    empresa_ = codigoEmpresa;
    retorno_ = 0;
    count_ = 0;
    grid_.clear();
    // Hides the panel on return and on an exception alike.
    struct ProgressPanel {
        ui::Progress& p;
        ~ProgressPanel() { p.setVisible(false); }
    } panel{progress_};

    std::string bytes;
    // Optional, so that it can start after the file has been read and be ended before a dialog
    // opens.
    std::optional<db::Transaction> tx;
    try {
        // Numbers left in the three key lists by an earlier run would otherwise be taken for this
        // import's, for instance by the stop sequencing.
        db::LimpaClausulaIn(session_, 1);
        db::LimpaClausulaIn(session_, 2);
        db::LimpaClausulaIn(session_, 3);
        chave3_.clear();
        // Read before the transaction starts, so a missing or oversized file fails without a
        // return record or locks. With preloaded text, `caminho` merely supplies the file name
        // shown and stored.
        bytes = preloaded ? *preloaded : readReturnFile(caminho);
        // Line feeds plus one: "a\nb" counts 2 and an empty file 1, so the range is at least 1. A
        // trailing line feed adds one to the count, which does no harm to a progress bar.
        totalLines_ = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        progress_.setText("Importando " + std::filesystem::path(caminho).filename().string());
        progress_.setRange(static_cast<int>(std::min<std::size_t>(totalLines_, 2000000000)));
        progress_.setPosition(0);
        progress_.setVisible(true);

        tx.emplace(session_);
        // Two different absences: an unset fretePadrao makes the reader query the company's row,
        // while one that is set but null counts as empty. Either way an empty result becomes "0"
        // below.
        if (fretePadrao) {
            freteModalidade_ = fretePadrao->isNull() ? std::string() : fretePadrao->asString();
        } else {
            auto row = (*sql_)(sql::kFretePadrao).bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_))).open();
            freteModalidade_ = row.empty() ? std::string() : row.at(0, "FRETE_PADRAO").asString();
        }
        // Assigning the bare literal draws a false -Wrestrict from GCC 12 at -O3.
        if (freteModalidade_.empty()) freteModalidade_ = std::string("0");

        // The return record is written before the lines are read because manifests and links carry
        // its number.
        retorno_ = db::ProximoValorSequencia(session_, sql::kSeqRetorno);
        importTime_ = db::DataHoraServidor(session_);
        (*sql_)(sql::kInsereRetorno)
            .bind("ID_RETORNO_ROTEIRIZADOR", db::Value(static_cast<long long>(retorno_)))
            .bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_)))
            .bind("DATA_IMPORTACAO", db::Value(importTime_))
            .bind("NOME_ARQUIVO", db::Value(std::filesystem::path(caminho).filename().string()))
            .execute();

        // The callback gets a view into `bytes`. On success that buffer is moved into the stored
        // file afterwards, so the view must not be kept past this call.
        readLines(bytes);
        // Key 3 ends holding the orders of the last route, as if each route
        // had cleared and filled it stop by stop; nothing reads it in
        // between, and one statement per stop costs a round trip to a
        // server.
        db::InsereNumerosClausulaIn(session_, 3, chave3_);

        // One counted inconsistency undoes everything: with 40 good stops and 1 refused, the
        // return record, manifests, links and order updates all go. The grid lives in memory, so
        // the reasons are still there to show.
        if (count_ > 0) {
            tx->rollback();
        } else {
            // The stored file and the stop sequencing belong to the import:
            // committed with it, a kill or a full disk cannot leave an import
            // without its file or its orders without a loading order.
            (*sql_)(sql::kGravaArquivo)
                .bind("ID_RETORNO_ROTEIRIZADOR", db::Value(static_cast<long long>(retorno_)))
                .bind("ARQUIVO", db::Value(db::Blob{std::move(bytes)}))
                .execute();
            // Needs key 2 complete, hence after the lines have been read, and runs before the
            // commit so that a failing procedure undoes the import too.
            AjustaOrdemPedidos();
            tx->commit();
        }
        // Ended before any dialog opens, so order rows do not stay locked while the user reads a
        // message.
        tx.reset();

        if (count_ == 0) {
            dialogs_.information(mensagemSucesso());
            return static_cast<double>(retorno_);
        }
        if (closing) {
            // A message from `closing` turns the refusal into -1, and the return flow then does
            // not open the inconsistency window, which it does for 0. An empty optional leaves the
            // usual message and result.
            if (auto message = closing()) {
                dialogs_.error(*message);
                return kImportFailed;
            }
        }
        dialogs_.error(kMsgImportInconsistent);
        return kImportRefused;
    } catch (const FirstLineRejected& e) {
        // A rejected first line is shown as information with its own text and without the error
        // prefix, yet the result is -1 like other failures.
        tx.reset();
        dialogs_.information(e.what());
        return kImportFailed;
    } catch (const std::exception& e) {
        // Leaving the transaction uncommitted discards what was written, and this happens before
        // the message waits for the user.
        tx.reset();
        dialogs_.error(std::string(kMsgImportErrorPrefix) + e.what());
        return kImportFailed;
    }
}

} // namespace returns

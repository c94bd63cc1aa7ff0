// The commit of the server engine and the witness that tells what a commit
// whose answer never came back did (docs/DATABASE.md). When the connection
// breaks during COMMIT the server may have committed or not; only the
// database can say, and only once the server process of the broken
// connection has ended.
#include <chrono>
#include <random>

#include "database/odbc/bookkeeping.h"
#include "database/odbc/engine.h"
#include "database/odbc/statement.h"

namespace db::odbc {
namespace {

// Rows of sessions silent for a day go with the next commit of anyone.
constexpr std::int64_t kWitnessKeptSeconds = 24 * 60 * 60;
// How long the check waits for the broken connection's server process to
// end (its commit, if it got there, finishes first).
constexpr int kEndOfOldProcessMs = 10000;

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t randomSessionKey() {
    std::random_device rd;
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return static_cast<std::int64_t>(v >> 1) + 1;
}

void runAll(OdbcStatement& st) {
    while (st.step()) {
    }
}

constexpr const char* kUnknown = "Não foi possível saber se a gravação no banco de dados foi concluída";

Error outcomeUnknown(const Error& commitError, const std::string& why) {
    return Error(std::string(kUnknown) + ": a confirmação falhou (" +
                     std::string(commitError.what()) + ") e a verificação também (" + why +
                     "). Verifique os dados antes de repetir a operação.",
                 commitError.engineMessage(), commitError.code(), commitError.nativeCode());
}

} // namespace

void Engine::prepareWitness() {
    witness_ = {};
    try {
        OdbcStatement probe(dbc_->get(), std::string("SELECT COUNT(*) N FROM ") + kConfirmacaoTransacao +
                                             " WHERE SESSAO = 0");
        runAll(probe);
    } catch (const Error& e) {
        // A database without the plug-in's tables (made before them, or a
        // test's few tables): commits go without a witness.
        if (e.code() == ErrorCode::NotFound) return;
        throw;
    }
    witness_.present = true;
    witness_.session = randomSessionKey();
    if (postgres_) {
        OdbcStatement pid(dbc_->get(), "SELECT PG_BACKEND_PID() P");
        if (pid.step()) witness_.serverProcess = pid.column(0).asInt();
    }
}

std::optional<std::int64_t> Engine::writeWitness() {
    if (!witness_.present) return std::nullopt;
    const std::int64_t number = witness_.commits + 1;
    const std::int64_t now = unixNow();
    OdbcStatement update(dbc_->get(), std::string("UPDATE ") + kConfirmacaoTransacao +
                                          " SET NUMERO = :NUMERO, MOMENTO = :MOMENTO WHERE SESSAO = :SESSAO");
    update.bind("NUMERO", Value(number));
    update.bind("MOMENTO", Value(now));
    update.bind("SESSAO", Value(witness_.session));
    runAll(update);
    if (update.changes() == 0) {
        OdbcStatement insert(dbc_->get(), std::string("INSERT INTO ") + kConfirmacaoTransacao +
                                              " (SESSAO, NUMERO, MOMENTO) VALUES (:SESSAO, :NUMERO, :MOMENTO)");
        insert.bind("SESSAO", Value(witness_.session));
        insert.bind("NUMERO", Value(number));
        insert.bind("MOMENTO", Value(now));
        runAll(insert);
    }
    OdbcStatement old(dbc_->get(), std::string("DELETE FROM ") + kConfirmacaoTransacao + " WHERE MOMENTO < :LIMITE");
    old.bind("LIMITE", Value(now - kWitnessKeptSeconds));
    runAll(old);
    witness_.commits = number;
    return number;
}

std::optional<std::int64_t> Engine::readWitness(SQLHDBC connection) const {
    OdbcStatement st(connection, std::string("SELECT NUMERO FROM ") + kConfirmacaoTransacao + " WHERE SESSAO = :SESSAO");
    st.bind("SESSAO", Value(witness_.session));
    if (!st.step()) return std::nullopt;
    return st.column(0).asInt();
}

// After COMMIT failed. While the connection answers, the server's answer
// was a refusal and the transaction is rolled back: the witness holds the
// previous number. A broken connection leaves the outcome to the server
// process that held it; a new connection ends that process (PostgreSQL
// finishes a commit it started before it obeys) and then reads the witness.
bool Engine::committedAnyway(std::int64_t number, const Error& commitError) {
    try {
        return readWitness(dbc_->get()) == number;
    } catch (const Error&) {
        // The connection is gone: ask on a new one.
    }
    try {
        Engine other;
        SessionOptions options = options_;
        other.open(options);
        if (postgres_ && witness_.serverProcess > 0) {
            OdbcStatement end(other.dbc_->get(), "SELECT PG_TERMINATE_BACKEND(CAST(:PID AS INTEGER), :ESPERA) T");
            end.bind("PID", Value(witness_.serverProcess));
            end.bind("ESPERA", Value(static_cast<std::int64_t>(kEndOfOldProcessMs)));
            runAll(end);
            OdbcStatement alive(other.dbc_->get(),
                                "SELECT COUNT(*) N FROM PG_STAT_ACTIVITY WHERE PID = CAST(:PID AS INTEGER)");
            alive.bind("PID", Value(witness_.serverProcess));
            if (alive.step() && alive.column(0).asInt() != 0)
                throw outcomeUnknown(commitError, "o processo da conexão perdida ainda está ativo no servidor");
        }
        const auto found = readWitness(other.dbc_->get());
        if (found == number) return true;
        // Oracle's server process of the lost connection may still be
        // committing: only a witness found is an answer there.
        if (!postgres_) throw outcomeUnknown(commitError, "a confirmação ainda não aparece no banco de dados");
        return false;
    } catch (const Error& e) {
        if (std::string_view(e.what()).rfind(kUnknown, 0) == 0) throw;
        throw outcomeUnknown(commitError, e.what());
    }
}

void Engine::commit() {
    const std::optional<std::int64_t> witness = writeWitness();
    try {
        endTransaction(SQL_COMMIT);
    } catch (const Error& e) {
        if (witness && committedAnyway(*witness, e)) return;
        throw;
    }
}

} // namespace db::odbc

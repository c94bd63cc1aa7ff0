#include "database/embedded/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "common/text.h"
#include "database/embedded/journal.h"
#include "database/embedded/routines.h"
#include "database/embedded/sqlite_util.h"
#include "database/embedded/statement.h"
#include "database/file_publication.h"
#include "database/schema/ddl.h"
#include "database/session.h"

namespace db {

void registerCoreFunctions(Session& session); // core_functions.cpp

namespace embedded {
namespace {

// Rollback journal, deleted at commit: with a file-backed main database and
// sync on, the mode in which SQLite commits several schema files all or none.
constexpr const char* kJournalMode = "DELETE";

// Largest block of sequence values one reservation takes.
constexpr std::int64_t kMaxSequenceBlock = 128;

// Distinct statement texts are code constants, so the pool stays small; the
// cap only bounds a program that would build many.
constexpr std::size_t kPooledStatements = 512;

std::string upper(std::string s) { return common::upperAscii(s); }

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw sqlite::errorFromCode(sqlite3_extended_errcode(db), msg);
    }
}

// First column of the first row, as text (a pragma's answer).
std::string firstText(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
    std::string out;
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqlite::lastError(db);
    return out;
}

// The data folder must exist with every schema file unless the session
// creates what is missing; checked before anything is opened, so a refused
// folder is left untouched.
void checkDataFolder(const SessionOptions& options) {
    namespace fs = std::filesystem;
    if (options.dataFolder.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(options.dataFolder, ec)) {
        if (!options.createMissing)
            throw Error("pasta do banco de dados do ERP não encontrada: " + options.dataFolder.string(), ErrorCode::NotFound);
        // The files hold the services' passwords: the folder is its owner's
        // alone (its parents are ordinary folders).
        const fs::path parent = options.dataFolder.parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (::mkdir(options.dataFolder.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("não foi possível criar a pasta do banco de dados do ERP " + options.dataFolder.string() + ": " +
                        std::strerror(errno));
    }
    if (options.createMissing) {
        // Files the session creates are its owner's alone, and so are their
        // journals, which SQLite creates with the file's own mode.
        std::vector<std::string> names{kMainDatabaseFile, "SEQUENCES.db"};
        for (const auto& schema : erpSchemas()) names.push_back(schema + ".db");
        for (const auto& name : names) {
            const fs::path p = options.dataFolder / name;
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        return;
    }
    for (const auto& schema : erpSchemas()) {
        fs::path p = options.dataFolder / (schema + ".db");
        if (!fs::exists(p, ec)) throw Error("arquivo do banco de dados do ERP não encontrado: " + p.string(), ErrorCode::NotFound);
    }
}

// The main database's own tables: the commit witness (commit_witness.cpp)
// and the files due to go out with committed transactions
// (file_publication.h). Created only when missing, so that opening a folder
// written before takes no write lock.
void createBookkeeping(sqlite3* db) {
    const std::string present = firstText(
        db, "SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name IN "
            "('CONFIRMACAO_TRANSACAO', 'PUBLICACAO_PENDENTE', 'PASTA_TEMPORARIOS')");
    if (present == "3") return;
    // A folder only read (a copy on a read-only disk) has nothing to commit
    // and nothing to publish: it opens without them.
    if (sqlite3_db_readonly(db, "main") == 1) return;
    exec(db,
         "CREATE TABLE IF NOT EXISTS main.CONFIRMACAO_TRANSACAO (SESSAO INTEGER PRIMARY KEY, NUMERO INTEGER NOT "
         "NULL, MOMENTO INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS main.PUBLICACAO_PENDENTE (TEMPORARIO TEXT PRIMARY KEY, DEFINITIVO TEXT NOT NULL, "
         "SUBSTITUIR INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS main.PASTA_TEMPORARIOS (PASTA TEXT PRIMARY KEY);");
}

std::int64_t randomSessionKey() {
    std::random_device rd;
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return static_cast<std::int64_t>(v >> 1) + 1;
}

} // namespace

Engine::Engine() = default;

Engine::~Engine() {
    giveBackReservedValues();
    // The pooled statements go before the connection they belong to.
    pool_.clear();
    spareNodes_.clear();
    if (sequences_) sqlite3_close_v2(sequences_);
    if (db_) sqlite3_close_v2(db_);
}

Engine& Engine::of(const Session& session) {
    auto* engine = dynamic_cast<Engine*>(&session.backend());
    if (!engine) throw Error("a sessão não usa o banco de dados embutido");
    return *engine;
}

const SessionOptions& Engine::options() const { return session_->options(); }

void Engine::open(Session& session) {
    session_ = &session;
    const SessionOptions& opts = session.options();
    checkDataFolder(opts);
    // On files the main database is a file too (journal.h): an in-memory one
    // would make SQLite commit the schema files one by one.
    const std::string main =
        opts.dataFolder.empty() ? std::string(":memory:") : (opts.dataFolder / kMainDatabaseFile).string();
    int rc = sqlite3_open_v2(main.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) throw db_ ? sqlite::lastError(db_) : sqlite::errorFromCode(rc, sqlite3_errstr(rc));
    sqlite3_busy_timeout(db_, opts.busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 0);
    attachSchemas();
    restoreJournalMode(session);
    openSequences();
    // Session-private objects: the one-row DUAL and the key lists.
    exec(db_, "CREATE TEMP TABLE DUAL (DUMMY TEXT); INSERT INTO temp.DUAL VALUES ('X');");
    for (const auto& statement : schema::keyListStatements(schema::Target::Embedded)) exec(db_, statement);
    registerCoreFunctions(session);
    installEmbeddedRoutines(session);
    createBookkeeping(db_);
    witness_.session = randomSessionKey();
    if (!opts.dataFolder.empty()) {
        removeStaleSuperJournals(session);
        finishPendingPublications(session);
    }
}

void Engine::attachSchemas() {
    const SessionOptions& opts = options();
    const bool inMemory = opts.dataFolder.empty();
    for (const auto& schema : erpSchemas()) {
        const std::string file = inMemory ? std::string(":memory:") : (opts.dataFolder / (schema + ".db")).string();
        sqlite3_stmt* st = nullptr;
        // Schema names are constants of the code; the file name is bound.
        std::string sql = "ATTACH DATABASE ?1 AS " + schema;
        sqlite::check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr));
        sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw sqlite::lastError(db_);
    }
}

void Engine::openSequences() {
    const SessionOptions& opts = options();
    std::string file = opts.dataFolder.empty() ? ":memory:" : (opts.dataFolder / "SEQUENCES.db").string();
    int rc = sqlite3_open_v2(file.c_str(), &sequences_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw sequences_ ? sqlite::lastError(sequences_) : sqlite::errorFromCode(rc, sqlite3_errstr(rc));
    sqlite3_busy_timeout(sequences_, opts.busyTimeoutMs);
    // The sequences stay in the write-ahead log: each draw commits on its own
    // (outside the session's transactions), one per imported stop, and must
    // not wait for a journal and a sync each time.
    if (!opts.dataFolder.empty()) exec(sequences_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec(sequences_, "CREATE TABLE IF NOT EXISTS SEQUENCES (NAME TEXT PRIMARY KEY, VALUE INTEGER NOT NULL)");
}

std::unique_ptr<BackendStatement> Engine::prepare(const std::string& sql) {
    auto it = pool_.find(sql);
    if (it != pool_.end()) {
        // The entry's node (with its copy of the text) is kept for the
        // statement's return, which then allocates nothing.
        auto node = pool_.extract(it);
        std::unique_ptr<SqliteStatement> kept = std::move(node.mapped());
        spareNodes_.push_back(std::move(node));
        // A schema change on this connection since the statement was kept (a
        // table altered or dropped) leaves its column list stale until it
        // runs again; a reader that asks for its columns first must see the
        // new ones.
        if (!kept->expired()) return kept;
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        Error error = sqlite::lastError(db_);
        sqlite3_finalize(stmt);
        throw error;
    }
    return std::make_unique<SqliteStatement>(db_, stmt);
}

void Engine::giveBack(const std::string& sql, std::unique_ptr<BackendStatement> statement) {
    auto* own = dynamic_cast<SqliteStatement*>(statement.get());
    if (!own || pool_.size() >= kPooledStatements) return;
    own->clear();
    statement.release();
    std::unique_ptr<SqliteStatement> kept(own);
    if (spareNodes_.empty()) {
        pool_.emplace(sql, std::move(kept));
        return;
    }
    auto node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = sql; // most often the same text: no allocation
    node.mapped() = std::move(kept);
    pool_.insert(std::move(node));
}

void Engine::executeScript(const std::string& sql) { exec(db_, sql); }

void Engine::begin() {
    // Takes the write lock of the main database and of every schema file at
    // once, so two writers queue instead of deadlocking when both would
    // upgrade a read lock.
    exec(db_, "BEGIN IMMEDIATE");
}

void Engine::rollback() { exec(db_, "ROLLBACK"); }

bool Engine::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Engine::giveBackReservedValues() noexcept {
    // Values reserved and never handed out go back when no other session
    // reserved after them, so a session that closes leaves no gap.
    if (!sequences_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(sequences_, "UPDATE SEQUENCES SET VALUE = ?1 WHERE NAME = ?2 AND VALUE = ?3", -1, &st,
                           nullptr) != SQLITE_OK)
        return;
    for (const auto& [name, r] : reserved_) {
        if (r.next > r.last) continue;
        sqlite3_bind_int64(st, 1, r.next - 1);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, r.last);
        sqlite3_step(st); // a destructor cannot report; the values stay a gap
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

std::int64_t Engine::nextSequenceValue(const std::string& qualifiedName) {
    const std::string name = upper(common::trim(qualifiedName));
    auto reserved = reserved_.find(name);
    if (reserved != reserved_.end() && reserved->second.next <= reserved->second.last) return reserved->second.next++;
    // Reserved on a connection of its own so that no transaction of the
    // session can give the values back. The block grows with use (1, 2, 4…
    // up to kMaxSequenceBlock), so a session that draws once takes one value
    // and a flow that draws thousands opens a few dozen transactions.
    const std::int64_t block = reserved == reserved_.end()
                                   ? 1
                                   : std::min(kMaxSequenceBlock, std::max<std::int64_t>(1, 2 * reserved->second.block));
    exec(sequences_, "BEGIN IMMEDIATE");
    try {
        sqlite3_stmt* st = nullptr;
        sqlite::check(sequences_, sqlite3_prepare_v2(sequences_,
                                                     "UPDATE SEQUENCES SET VALUE = VALUE + ?2 WHERE NAME = ?1 "
                                                     "RETURNING VALUE",
                                                     -1, &st, nullptr));
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, block);
        int rc = sqlite3_step(st);
        std::int64_t v = 0;
        bool found = rc == SQLITE_ROW;
        if (found) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (!found) throw Error("ORA-02289: sequence does not exist: " + name, ErrorCode::NotFound);
        exec(sequences_, "COMMIT");
        Reserved& r = reserved_[name];
        r.block = block;
        r.last = v;
        r.next = v - block + 1;
        return r.next++;
    } catch (...) {
        sqlite3_exec(sequences_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Engine::createSequence(const std::string& qualifiedName, std::int64_t start) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(sequences_, sqlite3_prepare_v2(sequences_,
                                                 "INSERT INTO SEQUENCES (NAME, VALUE) VALUES (?1, ?2) "
                                                 "ON CONFLICT(NAME) DO NOTHING",
                                                 -1, &st, nullptr));
    std::string name = upper(common::trim(qualifiedName));
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, start - 1);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw sqlite::lastError(sequences_);
}

DateTime Engine::now() const {
    if (auto o = Session::clockOverride()) return *o;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void Engine::callProcedure(Session&, const std::string& qualifiedName, const std::vector<Value>&) {
    // Every procedure of the embedded engine is registered on the session.
    const std::string name = upper(common::trim(qualifiedName));
    throw Error("PLS-00201: identifier '" + name + "' must be declared", ErrorCode::NotFound);
}

void Engine::registerFunction(const std::string& name, int nargs, ScalarFunction fn, void* userData,
                              bool deterministic) {
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite::check(db_, sqlite3_create_function_v2(db_, name.c_str(), nargs, flags, userData, fn, nullptr, nullptr,
                                                  nullptr));
}

} // namespace embedded

void restoreJournalMode(Session& session) {
    if (session.options().dataFolder.empty()) return;
    sqlite3* db = embedded::Engine::of(session).handle();
    for (const auto& schema : erpSchemas()) {
        // Files written before in write-ahead-log mode are switched back here
        // (SQLite checkpoints the log into the file first); a file another
        // process still holds in that mode cannot be switched, and a session
        // on it would commit file by file, so the opening fails instead.
        const std::string got = embedded::upper(embedded::firstText(db, "PRAGMA " + schema + ".journal_mode=" + embedded::kJournalMode));
        if (got != embedded::kJournalMode)
            throw Error("o arquivo " + schema + ".db do banco de dados do ERP não pode voltar ao diário " + embedded::kJournalMode +
                        " (está no modo " + got + ", provavelmente aberto por um programa de versão anterior)");
        embedded::exec(db, "PRAGMA " + schema + ".synchronous=FULL");
    }
}

} // namespace db

#include "database/session.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "common/text.h"
#include "database/embedded_engine.h"
#include "database/embedded_routines.h"
#include "database/error.h"
#include "database/file_publication.h"
#include "database/journal.h"
#include "database/ocupado.h"
#include "database/sqlite_util.h"
#include "database/transaction_state.h"

namespace db {
namespace {

// Rollback journal, deleted at commit: with a file-backed main database and
// sync on, the mode in which SQLite commits several schema files all or none.
constexpr const char* kJournalMode = "DELETE";

// Largest block of sequence values one reservation takes.
constexpr std::int64_t kMaxSequenceBlock = 128;

std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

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

} // namespace

void registerCoreFunctions(Session& session); // core_functions.cpp

Session::Session(SessionOptions options)
    : options_(std::move(options)), engine_(std::make_unique<embedded::Engine>()) {}

Session::~Session() {
    // Values reserved and never handed out go back when no other session
    // reserved after them, so a session that closes leaves no gap.
    if (!engine_ || !engine_->sequences_) return;
    sqlite3* seq = engine_->sequences_;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(seq, "UPDATE SEQUENCES SET VALUE = ?1 WHERE NAME = ?2 AND VALUE = ?3", -1, &st, nullptr) !=
        SQLITE_OK)
        return;
    for (const auto& [name, r] : engine_->reserved_) {
        if (r.next > r.last) continue;
        sqlite3_bind_int64(st, 1, r.next - 1);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, r.last);
        sqlite3_step(st); // a destructor cannot report; the values stay a gap
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

embedded::Engine& embedded::Engine::of(const Session& session) { return *session.engine_; }

namespace {

// The main database's own tables: the commit witness (transaction.cpp) and
// the files due to go out with committed transactions (file_publication.h).
// Created only when missing, so that opening a folder written before takes
// no write lock.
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

// An opening that fails says so in Portuguese, with the engine's text after.
Error openingError(const SessionOptions& options, const Error& e) {
    const std::string folder = options.dataFolder.empty() ? std::string("(memória)") : options.dataFolder.string();
    switch (e.code()) {
    case ErrorCode::Busy:
        return Error(mensagemBancoOcupado("abrir o banco de dados " + folder) + " (" + e.engineMessage() + ")",
                     e.engineMessage(), e.code(), e.nativeCode());
    case ErrorCode::DiskFull:
        return Error(mensagemDiscoCheioAo("abrir o banco de dados " + folder, e.engineMessage()), e.engineMessage(),
                     e.code(), e.nativeCode());
    default:
        return Error("Não foi possível abrir o banco de dados " + folder + ": " + e.what(), e.engineMessage(),
                     e.code(), e.nativeCode());
    }
}

} // namespace

std::unique_ptr<Session> Session::open(const SessionOptions& options) {
    try {
        return openSession(options);
    } catch (const Error& e) {
        throw openingError(options, e);
    }
}

std::unique_ptr<Session> Session::openSession(const SessionOptions& options) {
    std::unique_ptr<Session> s(new Session(options));
    checkDataFolder(options);
    // On files the main database is a file too (journal.h): an in-memory one
    // would make SQLite commit the schema files one by one.
    const std::string main =
        options.dataFolder.empty() ? std::string(":memory:") : (options.dataFolder / kMainDatabaseFile).string();
    sqlite3*& db = s->engine_->db_;
    int rc = sqlite3_open_v2(main.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) throw db ? sqlite::lastError(db) : sqlite::errorFromCode(rc, sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, s->options_.busyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);
    s->engine_->statements_ = std::make_shared<embedded::StatementPool>(db);
    s->attachSchemas();
    s->openSequences();
    // Session-private objects: the one-row DUAL and the key lists.
    exec(db,
         "CREATE TEMP TABLE DUAL (DUMMY TEXT); INSERT INTO temp.DUAL VALUES ('X');"
         "CREATE TEMP TABLE CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMERIC, DATA TEXT, CARACTER TEXT);"
         "CREATE INDEX temp.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, NUMERO);");
    registerCoreFunctions(*s);
    installEmbeddedRoutines(*s);
    createBookkeeping(db);
    s->engine_->witness().session = randomSessionKey();
    if (!options.dataFolder.empty()) {
        removeStaleSuperJournals(*s);
        finishPendingPublications(*s);
    }
    return s;
}

void Session::attachSchemas() {
    sqlite3* db = engine_->db_;
    const bool inMemory = options_.dataFolder.empty();
    for (const auto& schema : erpSchemas()) {
        const std::string file = inMemory ? std::string(":memory:") : (options_.dataFolder / (schema + ".db")).string();
        sqlite3_stmt* st = nullptr;
        // Schema names are constants of the code; the file name is bound.
        std::string sql = "ATTACH DATABASE ?1 AS " + schema;
        sqlite::check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
        sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw sqlite::lastError(db);
    }
    restoreJournalMode(*this);
}

void restoreJournalMode(Session& session) {
    if (session.options().dataFolder.empty()) return;
    sqlite3* db = embedded::Engine::of(session).handle();
    for (const auto& schema : erpSchemas()) {
        // Files written before in write-ahead-log mode are switched back here
        // (SQLite checkpoints the log into the file first); a file another
        // process still holds in that mode cannot be switched, and a session
        // on it would commit file by file, so the opening fails instead.
        const std::string got = upper(firstText(db, "PRAGMA " + schema + ".journal_mode=" + kJournalMode));
        if (got != kJournalMode)
            throw Error("o arquivo " + schema + ".db do banco de dados do ERP não pode voltar ao diário " + kJournalMode +
                        " (está no modo " + got + ", provavelmente aberto por um programa de versão anterior)");
        exec(db, "PRAGMA " + schema + ".synchronous=FULL");
    }
}

void Session::openSequences() {
    sqlite3*& seq = engine_->sequences_;
    std::string file = options_.dataFolder.empty() ? ":memory:" : (options_.dataFolder / "SEQUENCES.db").string();
    int rc = sqlite3_open_v2(file.c_str(), &seq, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw seq ? sqlite::lastError(seq) : sqlite::errorFromCode(rc, sqlite3_errstr(rc));
    sqlite3_busy_timeout(seq, options_.busyTimeoutMs);
    // The sequences stay in the write-ahead log: each draw commits on its own
    // (outside the session's transactions), one per imported stop, and must
    // not wait for a journal and a sync each time.
    if (!options_.dataFolder.empty()) exec(seq, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec(seq, "CREATE TABLE IF NOT EXISTS SEQUENCES (NAME TEXT PRIMARY KEY, VALUE INTEGER NOT NULL)");
}

void Session::executeScript(const std::string& sql) {
    refuseWriteAfterLostTransaction(*this);
    exec(engine_->db_, sql);
}

std::int64_t Session::nextSequenceValue(const std::string& qualifiedName) {
    sqlite3* seq = engine_->sequences_;
    const std::string name = upper(common::trim(qualifiedName));
    auto reserved = engine_->reserved_.find(name);
    if (reserved != engine_->reserved_.end() && reserved->second.next <= reserved->second.last)
        return reserved->second.next++;
    // Reserved on a connection of its own so that no transaction of the
    // session can give the values back. The block grows with use (1, 2, 4…
    // up to kMaxSequenceBlock), so a session that draws once takes one value
    // and a flow that draws thousands opens a few dozen transactions.
    const std::int64_t block = reserved == engine_->reserved_.end()
                                   ? 1
                                   : std::min(kMaxSequenceBlock, std::max<std::int64_t>(1, 2 * reserved->second.block));
    exec(seq, "BEGIN IMMEDIATE");
    try {
        sqlite3_stmt* st = nullptr;
        sqlite::check(seq, sqlite3_prepare_v2(seq,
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
        exec(seq, "COMMIT");
        embedded::Engine::Reserved& r = engine_->reserved_[name];
        r.block = block;
        r.last = v;
        r.next = v - block + 1;
        return r.next++;
    } catch (...) {
        sqlite3_exec(seq, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Session::createSequence(const std::string& qualifiedName, std::int64_t start) {
    sqlite3* seq = engine_->sequences_;
    sqlite3_stmt* st = nullptr;
    sqlite::check(seq, sqlite3_prepare_v2(seq,
                                                 "INSERT INTO SEQUENCES (NAME, VALUE) VALUES (?1, ?2) "
                                                 "ON CONFLICT(NAME) DO NOTHING",
                                                 -1, &st, nullptr));
    std::string name = upper(common::trim(qualifiedName));
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, start - 1);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw sqlite::lastError(seq);
}

std::optional<DateTime> Session::clockOverride() {
    const char* env = std::getenv("ERP_SERVER_CLOCK");
    if (!env || !*env) return std::nullopt;
    return DateTime::parseIso(env);
}

DateTime Session::now() const {
    if (auto o = clockOverride()) return *o;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void Session::registerProcedure(const std::string& qualifiedName, Procedure proc) {
    procedures_[upper(qualifiedName)] = std::move(proc);
}

void Session::callProcedure(const std::string& qualifiedName, const std::vector<Value>& args) {
    auto it = procedures_.find(upper(common::trim(qualifiedName)));
    if (it == procedures_.end())
        throw Error("PLS-00201: identifier '" + upper(common::trim(qualifiedName)) + "' must be declared",
                    ErrorCode::NotFound);
    it->second(*this, args);
}

bool Session::hasProcedure(const std::string& qualifiedName) const {
    return procedures_.count(upper(common::trim(qualifiedName))) > 0;
}

bool Session::inTransaction() const { return sqlite3_get_autocommit(engine_->db_) == 0; }

} // namespace db

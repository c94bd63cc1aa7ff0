#include "database/embedded_engine.h"

#include "database/sqlite_util.h"

namespace db::embedded {

namespace {

// Distinct statement texts are code constants, so the pool stays small; the
// cap only bounds a program that would build many.
constexpr std::size_t kPooledStatements = 512;

} // namespace

StatementPool::~StatementPool() {
    for (auto& [sql, stmt] : free_) sqlite3_finalize(stmt);
}

sqlite3_stmt* StatementPool::take(const std::string& sql) {
    auto it = free_.find(sql);
    if (it == free_.end()) return nullptr;
    sqlite3_stmt* stmt = it->second;
    free_.erase(it);
    // A schema change on this connection since the statement was kept (a
    // table altered or dropped) leaves its column list stale until it runs
    // again; a reader that asks for its columns first must see the new ones.
    if (sqlite3_expired(stmt)) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void StatementPool::giveBack(const std::string& sql, sqlite3_stmt* stmt) {
    if (!stmt) return;
    // A failed statement reports its error again on reset: nothing to keep
    // from that, the next run starts clean.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (free_.size() >= kPooledStatements || sqlite3_db_handle(stmt) != db_) {
        sqlite3_finalize(stmt);
        return;
    }
    free_.emplace(sql, stmt);
}

Engine::~Engine() {
    // The pooled statements go before the connection they belong to.
    statements_.reset();
    if (sequences_) sqlite3_close_v2(sequences_);
    if (db_) sqlite3_close_v2(db_);
}

void Engine::registerFunction(const std::string& name, int nargs, ScalarFunction fn, void* userData,
                              bool deterministic) {
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite::check(db_, sqlite3_create_function_v2(db_, name.c_str(), nargs, flags, userData, fn, nullptr, nullptr,
                                                  nullptr));
}

} // namespace db::embedded

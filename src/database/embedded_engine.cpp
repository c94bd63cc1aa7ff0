#include "database/embedded_engine.h"

#include "database/sqlite_util.h"

namespace db::embedded {

Engine::~Engine() {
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

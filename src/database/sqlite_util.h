#pragma once
// Small bridges between SQLite's C interface and our Value type.
#include <sqlite3.h>

#include "database/value.h"

namespace db::sqlite {

Value readColumn(sqlite3_stmt* stmt, int index);
Value readArg(sqlite3_value* arg);
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);
void resultValue(sqlite3_context* ctx, const Value& v);
// Throws db::Error with the connection's message when rc is an error code.
void check(sqlite3* db, int rc);

} // namespace db::sqlite

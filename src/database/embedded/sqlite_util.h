#pragma once
// Small bridges between SQLite's C interface and our Value type.
#include <sqlite3.h>

#include <string>

#include "database/error.h"
#include "database/value.h"

namespace db::sqlite {

Value readColumn(sqlite3_stmt* stmt, int index);
Value readArg(sqlite3_value* arg);
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);
void resultValue(sqlite3_context* ctx, const Value& v);
// Throws db::Error with the connection's message when rc is an error code.
void check(sqlite3* db, int rc);
// The connection's last error as a db::Error: its message, what kind of
// error it is and SQLite's extended result code.
Error lastError(sqlite3* db);
// An error with its own message whose kind and code come from rc.
Error errorFromCode(int rc, const std::string& message);
// The SQLite result code that carries the error's kind through a statement
// (its own code when it came from SQLite).
int nativeCodeOf(const Error& e);

} // namespace db::sqlite

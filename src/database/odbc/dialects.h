#pragma once
// What PostgreSQL (with orafce) and Oracle write differently from the
// common subset; the server engine picks one by the database's name.
#include "database/dialect.h"

namespace db::odbc {

const Dialect& postgresDialect();
const Dialect& oracleDialect();

} // namespace db::odbc

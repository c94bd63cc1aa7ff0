#pragma once
// The DDL of each engine, written from the one description of the schemas
// (description.h): the embedded engine (SQLite, one attached file per
// schema), PostgreSQL 15 and Oracle.
#include <string>
#include <vector>

#include "database/schema/description.h"

namespace db {
class Session;
}

namespace db::schema {

enum class Target { Embedded, Postgres, Oracle };

// Which DDL the session's engine takes.
Target targetOf(const Session& session);

// Statements creating the schema's tables and views and its starting rows
// (on a server also the schema itself). Embedded and PostgreSQL statements
// leave what already exists alone; Oracle's are for an empty schema.
std::vector<std::string> tableStatements(const Schema& schema, Target target);
std::vector<std::string> indexStatements(const Schema& schema, Target target);
// Statements dropping the schema's views, tables and sequences, those that
// exist (on Oracle each fails for one that does not).
std::vector<std::string> dropStatements(const Schema& schema, Target target);

// Statements creating the session's private key list (keyList()) on the
// embedded engine and PostgreSQL, or the schema's global temporary one on
// Oracle.
std::vector<std::string> keyListStatements(Target target);

// A native sequence whose first value is `start` (the embedded engine keeps
// its sequences apart: Session::createSequence).
std::string sequenceStatement(std::string_view qualifiedName, std::int64_t start, Target target);

// The whole definition as one script for a database administrator: every
// schema's tables, sequences and indexes; on Oracle also the schema's key
// list NORVA.CLAUSULA_IN as a global temporary table.
std::string script(Target target);

} // namespace db::schema

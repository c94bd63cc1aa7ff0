#pragma once
// Creating the ERP schemas the routing integration reads or writes on a
// session, whatever its engine: the DDL comes from the one description
// (description.h) through the engine's generator (ddl.h).
namespace db {

class Session;

// Creates every table, view, index and sequence on the session (embedded,
// in memory or on files, or a server database). Safe to run on a database
// that already has them: what exists is kept, sequences keep their value.
void createSchema(Session& s);

// The same in parts, so a bulk load can fill the tables before the indexes
// exist (createSchema = tables, sequences, indexes).
void createTables(Session& s);
void createIndexes(Session& s);
void createSequences(Session& s);

// Whether the session's database already holds the ERP's tables (a new
// database is created only where none is).
bool holdsSchema(Session& s);

// Takes away every view, table and sequence of the description that exists
// (a creation that failed halfway, before anything else used them).
void dropSchema(Session& s);

} // namespace db

#pragma once
// The ERP database's stored routines on a server database. On PostgreSQL
// they are PL/pgSQL functions (rotinas_postgresql.sql, compiled in); Oracle
// takes the PL/SQL packages of rotinas_oracle.sql, which its administrator
// runs; the embedded engine registers its own on every session.
#include <string_view>

namespace db {
class Session;
namespace server {

// Creates or replaces every routine on a PostgreSQL session, all or nothing;
// running it again changes no data. Nothing to do on the embedded engine.
// On Oracle it refuses with a message naming the script to run.
void installRoutines(Session& session);

// The PL/pgSQL text installRoutines runs.
std::string_view postgresRoutinesScript();

} // namespace server
} // namespace db

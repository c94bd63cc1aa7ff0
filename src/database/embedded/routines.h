#pragma once
// The ERP database's stored routines, provided on the embedded engine as SQL
// functions and C++ procedures registered on every new session.
namespace db {
class Session;
void installEmbeddedRoutines(Session& session);
} // namespace db

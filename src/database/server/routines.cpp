/*
 * Picks what to do from the session's dialect and, on PostgreSQL alone, runs the compiled-in
 * script in one transaction.
 */
#include "database/server/routines.h"

#include <string>

#include "database/error.h"
#include "database/odbc/dialects.h"
#include "database/session.h"
#include "database/transaction.h"

namespace db::server {

void installRoutines(Session& session) {
    const Dialect& dialect = session.dialect();
    // Dialects are told apart by address, so this test needs session.dialect() to return the very
    // object oracleDialect() returns, not a copy.
    if (&dialect == &odbc::oracleDialect())
        throw Error("As rotinas do banco Oracle são instaladas pelo administrador do banco com o script "
                    "oracle/rotinas.sql da instalação (share/roteirizacao), não pelo programa.");
    if (&dialect != &odbc::postgresDialect()) return;
    // PostgreSQL's DDL is transactional: a failure leaves the routines as
    // they were.
    Transaction transaction(session);
    session.executeScript(std::string(postgresRoutinesScript()));
    transaction.commit();
}

} // namespace db::server

/*
 * Gives a session two procedures as C++ lambdas: one sets its current company, 0 when called
 * without arguments, the other does nothing.
 */
#include "database/embedded_routines.h"

#include "database/session.h"

namespace db {

void installEmbeddedRoutines(Session& session) {
    // Company context of the session.
    session.registerProcedure("NORVA.PKG_NORVA.SET_EMPRESA", [](Session& s, const std::vector<Value>& args) {
        s.setCurrentCompany(args.empty() ? 0 : args[0].asInt());
    });
    session.registerProcedure("NORVA.SET_NLS_PARAMETERS", [](Session&, const std::vector<Value>&) {});
}

} // namespace db

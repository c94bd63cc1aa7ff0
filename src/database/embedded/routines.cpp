#include "database/embedded/routines.h"

#include "database/embedded/routines_internal.h"
#include "database/session.h"

namespace db {

namespace routines {

void installSessionProcedures(Session& session) {
    // Company context of the session.
    session.registerProcedure("NORVA.PKG_NORVA.SET_EMPRESA", [](Session& s, const std::vector<Value>& args) {
        s.setCurrentCompany(args.empty() || args[0].isNull() ? 0 : args[0].asInt());
    });
    // Dates travel as ISO text and numbers as numbers on the embedded engine,
    // so there is no national-language setting to change.
    session.registerProcedure("NORVA.SET_NLS_PARAMETERS", [](Session&, const std::vector<Value>&) {});
}

} // namespace routines

void installEmbeddedRoutines(Session& session) {
    routines::installSessionProcedures(session);
    routines::installFunctions(session);
    routines::installAccounting(session);
    routines::installManifestPackage(session);
}

} // namespace db

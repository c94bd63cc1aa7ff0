// Where the console's buttons meet the flows of the other subsystems: each
// subsystem that runs from a console button installs its hook here, so the
// window, the command line and the tests all get the same wiring.
#include "console/console.h"
#include "console/routed/routed_install.h"
#include "dispatch/carga_inicial.h"
#include "returns/console_hook.h"

namespace console {

void installFlows(Console& console) {
    routed::install(console);
    returns::installReturnFlow(console);
    dispatch::instalarCargaInicial(console, std::make_shared<dispatch::CargaInicial>(console));
}

} // namespace console

#include "dispatch/layouts_genericos.h"

namespace dispatch {

ResultadoGerar gerarRemessaLayoutGenerico(console::Console& console, console::OrderPage, int,
                                          const DependenciasGerar&) {
    console.dialogs().error(kLayoutGenericoIndisponivel);
    console.progress().setVisible(false);
    return ResultadoGerar::Recusado;
}

} // namespace dispatch

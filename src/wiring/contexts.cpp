/*
 * Cuts from the console the context each flow works with. The braces are positional, so their
 * order must follow the fields of each context type. The closures made here refer to the console,
 * which must outlive the contexts.
 */
#include "wiring/contexts.h"

namespace wiring {

dispatch::ContextoGerar contextoGerar(console::Console& console) {
    return dispatch::ContextoGerar{console.session(),  console.dialogs(), console.progress(),
                                   console.parametros(), console.orderPage, console.pedidos,
                                   console.pedidosEnviados, [&console] { console.localizar(); }};
}

dispatch::ContextoCarga contextoCarga(console::Console& console) {
    return dispatch::ContextoCarga{console.session(),    console.dialogs(),       console.progress(),
                                   console.parametros(), console.dataInicialCarga, console.dataFinalCarga};
}

registry::ContextoVerificacao contextoVerificacao(console::Console& console, const Ambiente& ambiente) {
    // The callback is tested at each call, so a console with no listener attached is accepted, and
    // one attached later is still notified.
    auto listaMudou = [&console] {
        if (console.onListaAberta) console.onListaAberta(console::OrderPage::Pendentes);
    };
    return registry::ContextoVerificacao{console.session(), console.pedidos, listaMudou, ambiente.http,
                                         ambiente.relogio};
}

returns::ReturnFlowContext contextoRetorno(console::Console& console, const Ambiente& ambiente) {
    // The company is read here and the period just below, so a context should be built per click,
    // not kept across a change of selection.
    returns::ReturnFlowContext contexto{console.session(),    console.dialogs(), console.progress(),
                                        console.empresa(),    console.parametros(), ambiente.http,
                                        ambiente.relogio};
    // Visilog fetches the routes of the period the console's fields show.
    contexto.dataInicial = console.dataInicial.toBrazilianDate();
    contexto.dataFinal = console.dataFinal.toBrazilianDate();
    return contexto;
}

} // namespace wiring

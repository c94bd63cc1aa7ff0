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

registry::ContextoVerificacao contextoVerificacao(console::Console& console) {
    return registry::ContextoVerificacao{console.session(), console.pedidos, [&console] {
                                             if (console.onListaAberta)
                                                 console.onListaAberta(console::OrderPage::Pendentes);
                                         }};
}

returns::ReturnFlowContext contextoRetorno(console::Console& console) {
    returns::ReturnFlowContext contexto{console.session(), console.dialogs(), console.progress(), console.empresa(),
                                        console.parametros()};
    // Visilog fetches the routes of the period the console's fields show.
    contexto.dataInicial = console.dataInicial.toBrazilianDate();
    contexto.dataFinal = console.dataFinal.toBrazilianDate();
    return contexto;
}

} // namespace wiring

/*
 * Hands out one shared Ambiente whose references point at statics declared before it.
 */
#include "wiring/ambiente.h"

namespace wiring {

const Ambiente& ambienteDoSistema() {
    static net::CurlHttpClient http;
    static const ui::SystemClock relogio;
    static const Ambiente ambiente{http, relogio};
    return ambiente;
}

} // namespace wiring

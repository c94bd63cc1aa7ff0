#include "monitoring/trafegus_cliente.h"

#include <cstdlib>

#include "net/http_client.h"

namespace monitoring {

std::string appTrafegusDaInstalacao() {
    const char* v = std::getenv("ROTEIRIZACAO_APP_TRAFEGUS");
    return v ? v : "";
}

void ClienteTrafegus::identificar(net::HttpRequest& req) const {
    // The integrator's application identifier goes with every call, before
    // the body's type, as the service has always received it.
    req.headers.push_back({"X-App-Trafegus", s_.appTrafegus});
    ClienteBasico::identificar(req);
}

} // namespace monitoring

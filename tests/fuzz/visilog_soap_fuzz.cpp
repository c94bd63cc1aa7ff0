// The Visilog route service's whole answer: the status, the SOAP envelope
// or fault, and the routes text inside it, as the fetch reads them. An
// answer with a first line of three digits has that status; any other is a
// 200. An error never shows the service password, however the answer
// spells it.
#include <string>

#include "fuzz_target.h"
#include "fuzz_http.h"
#include "net/soap_client.h"
#include "returns/visilog_answer.h"
#include "returns/visilog_service.h"

namespace {

settings::VisilogService service() {
    settings::VisilogService s;
    s.url = "127.0.0.1:9";
    s.namespaceWs = "http://tempuri.org/";
    s.conta = 41;
    s.contaTexto = "41";
    s.local = "1";
    s.usuario = "visi.user";
    s.senha = "vl-Senha&9";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const settings::VisilogService account = service();
    static const std::vector<std::string> forms = net::secretForms({account.senha});
    static fuzz::SequencedHttpClient http;
    http.load(fuzz::asText(data, size));
    http.answers.resize(1);

    std::string routes;
    try {
        routes = returns::buscarRotasVisilog(http, account, {"01/12/2026", "15/12/2026"});
        http.clear();
    } catch (const net::SoapError& e) {
        http.clear();
        const std::string message = e.what();
        for (const auto& f : forms) fuzz::require(message.find(f) == std::string::npos);
        return 0;
    }
    try {
        (void)returns::parseVisilogRoutes(routes);
    } catch (const returns::VisilogAnswerUnreadable&) {
    } catch (const returns::VisilogAnswerMalformed&) {
    }
    return 0;
}

/*
 * Fetches the routes of a period from the Visilog service with the settings of one company.
 * buscarRotasVisilog builds the SOAP call from visilogEndpoint, the namespace and the account text
 * of seacAut, then hands it to net::callSoap. The required settings are checked while the call is
 * being built, so a missing one raises an error naming its column before any request goes out.
 */
#include "returns/visilog_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "common/text.h"
#include "net/soap_client.h"

namespace returns {
namespace {

constexpr const char* kServiceName = "Serviço de rotas do Visilog: ";

[[noreturn]] void notConfigured(const char* what, const char* column) {
    throw std::runtime_error(std::string(kServiceName) + what + " não está configurado nos parâmetros da empresa (" +
                             column + ").");
}

// An empty text does not count as digits. The plain range test does not depend on the locale.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The password, hidden wherever the service quotes it (raw, escaped as it
// travels inside SeacAut, encoded: every form net::hideTheseSecrets knows).
std::vector<std::string> secretsOf(const settings::VisilogService& service) { return {service.senha}; }

} // namespace

std::string seacAut(const settings::VisilogService& service) {
    // An account that is null and one that could not be read as a number both arrive here as
    // empty; contaTexto tells them apart.
    if (!service.conta) {
        // A value that is there but no whole number is a typing error, not
        // a missing setting.
        if (!common::trim(service.contaTexto).empty())
            throw std::runtime_error(std::string(kServiceName) + "o número da conta nos parâmetros da empresa "
                                     "(CONTA_WS_VISILOG) não é um número: \"" + common::trim(service.contaTexto) +
                                     "\".");
        notConfigured("o número da conta", "CONTA_WS_VISILOG");
    }
    std::string local = common::trim(service.local);
    if (local.empty()) notConfigured("o código do local", "LOCAL_WS_VISILOG");
    // "7" becomes "007" and "12" becomes "012"; "1234" and "A1" stay as they are.
    if (allDigits(local) && local.size() < 3) local.insert(0, 3 - local.size(), '0');

    nlohmann::ordered_json account;
    account["AUT_CONTA"] = *service.conta;
    account["AUT_LOCAL"] = local;
    account["AUT_SENHA"] = service.senha;
    account["AUT_USUARIO"] = service.usuario;
    try {
        // The service gets a list holding one account. dump throws when a text is not valid UTF-8,
        // which the handler below replaces with its own message.
        return nlohmann::ordered_json::array({account}).dump();
    } catch (const nlohmann::json::exception&) {
        // The library's own text would point into the password.
        throw std::runtime_error(std::string(kServiceName) +
                                 "o usuário ou a senha do serviço não é um texto UTF-8 válido.");
    }
}

std::string visilogEndpoint(const settings::VisilogService& service) {
    std::string host = common::trim(service.url);
    if (host.empty()) notConfigured("o endereço do serviço", "URL_WS_VISILOG");
    // Any scheme already present is kept, https included.
    if (host.find("://") == std::string::npos) host = "http://" + host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + kVisilogServicePath;
}

std::string buscarRotasVisilog(net::HttpClient& http, const settings::VisilogService& service,
                               const VisilogFetch& fetch) {
    net::SoapCall call;
    call.endpoint = visilogEndpoint(service);
    call.ns = common::trim(service.namespaceWs);
    if (call.ns.empty()) notConfigured("o namespace do serviço", "NAMESPACE_WS_VISILOG");
    call.operation = kVisilogOperation;
    call.arguments = {{"SeacAut", seacAut(service)}, {"Lote", ""},           {"status", ""},
                      {"codRota", ""},               {"dateI", fetch.dateI}, {"dateF", fetch.dateF}};
    // Has to be filled before the call, since callSoap receives the texts to mask only through
    // this field.
    call.secrets = secretsOf(service);
    call.readTimeoutMs = fetch.readTimeoutMs;
    try {
        return net::callSoap(http, call);
    } catch (const net::SoapError& e) {
        // The same type is thrown again, so callers catching SoapError still do. Settings errors
        // arise outside this try and already carry the prefix.
        throw net::SoapError(kServiceName + std::string(e.what()));
    }
}

} // namespace returns

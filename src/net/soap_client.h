#pragma once
// Document-style SOAP 1.1 calls over the HTTP seam: the envelope is built
// with pugixml (so argument text is always escaped, never spliced into the
// XML), the SOAP action is the namespace followed by the operation's name,
// and the text of the operation's result element comes back. A fault, an
// answer that is not SOAP and a transport failure are raised as SoapError.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/http_client.h"

namespace net {

class SoapError : public std::runtime_error {
public:
    explicit SoapError(const std::string& message) : std::runtime_error(message) {}
};

struct SoapCall {
    // Full address of the service (scheme, host, port and path).
    std::string endpoint;
    // Namespace of the service's description; the operation element and its
    // arguments live in it.
    std::string ns;
    std::string operation;
    // Arguments in the order the operation declares them.
    std::vector<std::pair<std::string, std::string>> arguments;
    // Texts that must never reach an error message (passwords travelling in
    // an argument): masked wherever an error quotes the service.
    std::vector<std::string> secrets;
    long connectTimeoutMs = 0;
    long readTimeoutMs = kDefaultTimeoutMs;
};

// "ns" + "operation", with nothing added between them: the service's
// description spells the namespace with its closing "/".
std::string soapAction(const std::string& ns, const std::string& operation);
// The UTF-8 request envelope.
std::string soapEnvelope(const SoapCall& call);
// The text of the first element inside "<operation>Response"; raises
// SoapError for a fault or an answer without that element.
std::string soapResult(const std::string& answer, const SoapCall& call);

// Sends the call and returns the result text.
std::string callSoap(HttpClient& http, const SoapCall& call);

} // namespace net

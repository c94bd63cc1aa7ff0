/*
 * Builds a SOAP request, posts it and reduces the answer to the text of one element. callSoap runs
 * the whole path: soapEnvelope makes the body, the HTTP client sends it, and soapResult reads the
 * answer when the status is a success. With another status the body is searched for a fault before
 * the status itself is reported. Both paths read through parseAnswer, which leaves either a Body
 * node or a problem text. Elements are matched by local name, so the prefixes the service chooses
 * do not matter.
 */
#include "net/soap_client.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "net/answer_limits.h"

namespace net {
namespace {

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// Name of an element without its prefix ("soap:Body" -> "Body").
std::string_view localName(const pugi::xml_node& node) {
    // The view points into the document's own storage, so it must not outlive the document.
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Looks at direct children only. The null node returned when nothing matches tests false, which is
// what lets callers write if (auto x = childNamed(...)).
pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view local) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == local) return c;
    return {};
}

pugi::xml_node firstElement(const pugi::xml_node& parent) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

// All character data of an element, text and CDATA sections alike, in order.
std::string textOf(const pugi::xml_node& node) {
    // Text inside nested elements is left out. Content such as a<![CDATA[b]]>c gives "abc".
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since substr throws when it starts at npos. For "  ab " b is 2
    // and the last kept index is 3, so the length is 3 - 2 + 1 = 2.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The fault's own words: SOAP 1.1 faultstring, else SOAP 1.2 Reason/Text,
// else its code.
std::string faultText(const pugi::xml_node& fault) {
    // The presence of the element decides, not its content: an empty faultstring gives empty text.
    if (auto s = childNamed(fault, "faultstring")) return trimmed(textOf(s));
    if (auto r = childNamed(fault, "Reason"))
        if (auto t = childNamed(r, "Text")) return trimmed(textOf(t));
    if (auto c = childNamed(fault, "faultcode")) return trimmed(textOf(c));
    return {};
}

// The Body of a SOAP envelope, or an error text.
struct ParsedAnswer {
    // Owns the tree that body points into, so body and the nodes found below it are valid only as
    // long as this struct lives.
    pugi::xml_document doc;
    pugi::xml_node body;
    std::string problem;
};

// Depth of the deepest element, walked without recursion.
int depthOf(const pugi::xml_node& root) {
    // depth counts the levels between root and n. Text nodes count as a level too: <a>x</a>
    // measured from the document gives 2.
    int depth = 0, deepest = 0;
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        deepest = std::max(deepest, depth + 1);
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until some ancestor has a next sibling. Reaching root instead ends the outer
        // loop.
        while (n && n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n && n != root) n = n.next_sibling();
    }
    return deepest;
}

void parseAnswer(const std::string& answer, ParsedAnswer& out) {
    const auto parsed = out.doc.load_buffer(answer.data(), answer.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        out.problem = "A resposta do serviço web não é um XML válido (" + std::string(parsed.description()) +
                      ", posição " + std::to_string(parsed.offset) + ").";
        return;
    }
    // Exactly kMaxAnswerDepth levels still pass. body is not set yet, so a refused answer leaves
    // it null and callers see just the problem.
    if (depthOf(out.doc) > kMaxAnswerDepth) {
        out.problem = "A resposta do serviço web não pôde ser lida: elementos aninhados em mais de " +
                      std::to_string(kMaxAnswerDepth) + " níveis.";
        return;
    }
    const auto envelope = out.doc.document_element();
    // The namespace address is not compared, so a SOAP 1.2 envelope is read as well, which is what
    // faultText's Reason branch is for.
    if (localName(envelope) == "Envelope") out.body = childNamed(envelope, "Body");
    if (!out.body) out.problem = "A resposta do serviço web não é um envelope SOAP.";
}

[[noreturn]] void raiseFault(const pugi::xml_node& fault, const SoapCall& call) {
    // The service may repeat an argument in its fault text, so the call's secrets are masked
    // before the text enters the exception.
    throw SoapError("O serviço web respondeu com erro: " + hideTheseSecrets(faultText(fault), call.secrets));
}

} // namespace

std::string soapAction(const std::string& ns, const std::string& operation) { return ns + operation; }

std::string soapEnvelope(const SoapCall& call) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto envelope = doc.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = kEnvelopeNs;
    envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    auto body = envelope.append_child("soap:Body");
    auto op = body.append_child(call.operation.c_str());
    // A default namespace is inherited by unprefixed children, so the arguments below need no
    // declaration of their own.
    op.append_attribute("xmlns") = call.ns.c_str();
    for (const auto& [name, value] : call.arguments) {
        auto arg = op.append_child(name.c_str());
        // An empty value gets no text node; the save flags below then write it as <x></x> instead
        // of <x/>.
        if (!value.empty()) arg.append_child(pugi::node_pcdata).set_value(value.c_str());
    }
    std::ostringstream out;
    // Raw format adds no indentation or line breaks between the elements.
    doc.save(out, "", pugi::format_raw | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
    return out.str();
}

std::string soapResult(const std::string& answer, const SoapCall& call) {
    ParsedAnswer parsed;
    parseAnswer(answer, parsed);
    if (!parsed.body) throw SoapError(parsed.problem);
    // A fault can also arrive with a success status. It is looked for before the Response element,
    // whose absence would otherwise hide the service's own message.
    if (auto fault = childNamed(parsed.body, "Fault")) raiseFault(fault, call);
    const auto response = childNamed(parsed.body, call.operation + "Response");
    if (!response)
        throw SoapError("A resposta do serviço web não tem o elemento " + call.operation + "Response.");
    // A null result is left out of the answer: it reads as empty text.
    const auto result = firstElement(response);
    // The text is returned untrimmed, unlike fault texts.
    return result ? textOf(result) : std::string();
}

std::string callSoap(HttpClient& http, const SoapCall& call) {
    HttpRequest request;
    request.method = "POST";
    request.url = call.endpoint;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                       {"SOAPAction", "\"" + soapAction(call.ns, call.operation) + "\""}};
    request.body = soapEnvelope(call);
    request.connectTimeoutMs = call.connectTimeoutMs;
    request.readTimeoutMs = call.readTimeoutMs;
    // A move of the service on its own server is followed; a redirect to
    // another server fails the call before the envelope (and the password
    // in it) goes there.
    request.followRedirects = true;
    const HttpResponse response = http.send(request);
    if (!response.error.empty() || response.status == 0)
        throw SoapError("Não foi possível acessar o serviço web: " +
                        hideTheseSecrets(response.failureText(), call.secrets));
    // A fault comes with status 500: its own text says more than the status.
    if (!response.success()) {
        ParsedAnswer parsed;
        parseAnswer(response.body, parsed);
        // A body that is not SOAP, such as a proxy's HTML page, is no error of its own here:
        // parsed.problem is dropped and the HTTP failure text is raised instead.
        if (parsed.body)
            if (auto fault = childNamed(parsed.body, "Fault")) raiseFault(fault, call);
        throw SoapError("O serviço web respondeu com erro: " + hideTheseSecrets(response.failureText(), call.secrets));
    }
    return soapResult(response.body, call);
}

} // namespace net

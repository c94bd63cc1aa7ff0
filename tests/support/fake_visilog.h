/*
 * Plays a SOAP service with one operation, getRotasPer, on top of the loopback server. Each
 * request is parsed into a ReceivedCall, checked first for method and path, then for action,
 * operation and namespace, and only then given the scripted answer. The parsed form is not stored:
 * calls() parses the server's recorded requests again with the same code. The scripted answer is
 * shared between the test's thread and the server's, under a mutex.
 */
#pragma once
// A stand-in for the Visilog route web service on 127.0.0.1: reads the SOAP
// envelope of each call (operation, namespace, arguments in order, SOAP
// action), answers getRotasPer with the scripted result text, a fault or a
// raw body, and refuses as the real service does a call whose action or
// namespace it does not know.
#include <pugixml.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "returns/visilog_service.h"
#include "support/loopback_server.h"

namespace visilog_test {

// When the body is not well-formed XML, operation, ns and arguments stay empty, while the path,
// headers and raw body are still filled in.
struct ReceivedCall {
    std::string path;
    std::string soapAction;
    std::string contentType;
    std::string operation; // local name of the Body's element
    std::string ns;        // its namespace
    std::vector<std::pair<std::string, std::string>> arguments; // in the order sent
    std::string body;

    std::string argument(const std::string& name) const {
        for (const auto& [n, v] : arguments)
            if (n == name) return v;
        // A visible marker, so that a test can tell an argument that was not sent from one sent
        // empty.
        return "<absent>";
    }
};

// One script serves every accepted call until it is replaced; it is not a queue. The delay applies
// to every kind, and also to calls that are refused.
struct ScriptedAnswer {
    enum class Kind { Result, Fault, Raw } kind = Kind::Result;
    std::string text;  // result text, fault string or raw body
    int status = 200;  // raw bodies only
    std::chrono::milliseconds delay{0};
};

inline std::string xmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The node passed to fill belongs to the local document, so fill must use it before returning and
// not keep it.
inline std::string envelopeWith(const std::function<void(pugi::xml_node body)>& fill) {
    pugi::xml_document doc;
    auto env = doc.append_child("soap:Envelope");
    env.append_attribute("xmlns:soap") = "http://schemas.xmlsoap.org/soap/envelope/";
    fill(env.append_child("soap:Body"));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xmlText(doc);
}

inline std::string faultEnvelope(const std::string& text) {
    return envelopeWith([&](pugi::xml_node body) {
        auto f = body.append_child("soap:Fault");
        f.append_child("faultcode").text() = "soap:Server";
        f.append_child("faultstring").text() = text.c_str();
    });
}

inline std::string resultEnvelope(const std::string& ns, const std::string& text) {
    return envelopeWith([&](pugi::xml_node body) {
        auto r = body.append_child("getRotasPerResponse");
        // A default namespace on the response element also covers the result element below it,
        // which therefore needs no attribute of its own.
        r.append_attribute("xmlns") = ns.c_str();
        r.append_child("getRotasPerResult").text() = text.c_str();
    });
}

// Built on the loopback kit: the kit records every request, this class only
// reads the envelopes and chooses the answers.
class FakeVisilog {
public:
    explicit FakeVisilog(std::string ns = "http://tempuri.org/") : ns_(std::move(ns)) {
        server_.setHandler([this](const testsupport::RecordedRequest& req) { return handle(req); });
    }

    std::string url() const { return server_.url(); }
    const std::string& ns() const { return ns_; }

    // Takes effect for requests handled from now on; one that has already copied its script keeps
    // the old one.
    void answer(ScriptedAnswer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(a);
    }
    void answerRoutes(const std::string& text) { answer({ScriptedAnswer::Kind::Result, text, 200, {}}); }
    void answerFault(const std::string& text) { answer({ScriptedAnswer::Kind::Fault, text, 500, {}}); }

    // Refused requests are listed too, since the server records a request before the handler looks
    // at it.
    std::vector<ReceivedCall> calls() const {
        std::vector<ReceivedCall> out;
        for (const auto& req : server_.requests()) out.push_back(read(req));
        return out;
    }

private:
    static ReceivedCall read(const testsupport::RecordedRequest& req) {
        ReceivedCall call;
        call.path = req.path;
        call.soapAction = req.header("SOAPAction");
        call.contentType = req.header("Content-Type");
        call.body = req.body;
        pugi::xml_document doc;
        if (doc.load_buffer(req.body.data(), req.body.size())) {
            // pugixml matches names as written, so only the literal prefix "soap:" is found. With
            // another prefix the lookups give null nodes, whose names and values read as empty,
            // and handle then refuses the call.
            auto op = doc.document_element().child("soap:Body").first_child();
            call.operation = op.name();
            // Reads only an xmlns attribute on the operation element itself; a namespace inherited
            // from the envelope or bound to a prefix gives "".
            call.ns = op.attribute("xmlns").value();
            // An element without text is kept with an empty value, so argument() returns "" for it
            // and not the marker.
            for (auto a = op.first_child(); a; a = a.next_sibling()) call.arguments.emplace_back(a.name(), a.text().get());
        }
        return call;
    }

    testsupport::LoopbackAnswer handle(const testsupport::RecordedRequest& req) const {
        const ReceivedCall call = read(req);
        ScriptedAnswer a;
        {
            // Copied under the lock so that kind, text and delay come from the same script even if
            // the test replaces it meanwhile.
            std::lock_guard<std::mutex> lock(mutex_);
            a = answer_;
        }
        testsupport::LoopbackAnswer out;
        out.contentType = "text/xml; charset=utf-8";
        out.delay = a.delay;
        // The quotes are part of the expected header value. The namespace is joined without a
        // separator, so it must end with its own: "urn:x/" gives "urn:x/getRotasPer" in quotes.
        const std::string action = "\"" + ns_ + "getRotasPer\"";
        if (req.method != "POST" || call.path != returns::kVisilogServicePath) {
            out.status = 404;
            out.body = "not found";
            return out;
        }
        // All three must agree; a right action over a wrong body is refused as well, with the same
        // fault text.
        if (call.soapAction != action || call.operation != "getRotasPer" || call.ns != ns_) {
            out.status = 500;
            out.body = faultEnvelope("Server did not recognize the value of HTTP Header SOAPAction: " +
                                     call.soapAction + ".");
            return out;
        }
        switch (a.kind) {
        case ScriptedAnswer::Kind::Result:
            // The status stays at LoopbackAnswer's default of 200.
            out.body = resultEnvelope(ns_, a.text);
            break;
        case ScriptedAnswer::Kind::Fault:
            out.status = 500;
            out.body = faultEnvelope(a.text);
            break;
        case ScriptedAnswer::Kind::Raw:
            out.status = a.status;
            out.body = a.text;
            break;
        }
        return out;
    }

    std::string ns_;
    mutable std::mutex mutex_;
    // Until a test scripts something, a valid call gets the result text "[]".
    ScriptedAnswer answer_{ScriptedAnswer::Kind::Result, "[]", 200, {}};
    // Declared last so it is destroyed first: its destructor joins the server thread, after which
    // no handler can touch the script or the mutex.
    testsupport::LoopbackServer server_;
};

} // namespace visilog_test

/*
 * Tests script an answer, let the client call, then inspect what was received. An httplib server
 * runs on its own thread and passes each POST to a handler, which records the call, copies the
 * current answer and builds the reply through the envelope helpers. One mutex guards the answer,
 * the recorded calls and the stop flag, which the test thread and the server share. An answer
 * stays in force until it is replaced, so it has to be set before the call it is meant for.
 */
#pragma once
// A stand-in for the Visilog route web service on 127.0.0.1: reads the SOAP
// envelope of each call (operation, namespace, arguments in order, SOAP
// action), answers getRotasPer with the scripted result text, a fault or a
// raw body, and refuses as the real service does a call whose action or
// namespace it does not know.
#include <httplib.h>
#include <pugixml.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "returns/visilog_service.h"

namespace visilog_test {

// The fields read from the XML stay empty when the body cannot be parsed; path, headers and raw
// body are still filled.
struct ReceivedCall {
    std::string path;
    std::string soapAction;
    std::string contentType;
    std::string operation; // local name of the Body's element
    std::string ns;        // its namespace
    std::vector<std::pair<std::string, std::string>> arguments; // in the order sent
    std::string body;

    // Gives the first argument of that name. The marker text separates an argument that was not
    // sent from one sent empty, which returns "".
    std::string argument(const std::string& name) const {
        for (const auto& [n, v] : arguments)
            if (n == name) return v;
        return "<absent>";
    }
};

struct ScriptedAnswer {
    enum class Kind { Result, Fault, Raw } kind = Kind::Result;
    std::string text;  // result text, fault string or raw body
    int status = 200;  // raw bodies only
    // Waited before any reply, whatever the kind, and also before a refusal.
    std::chrono::milliseconds delay{0};
};

// The raw format adds no indentation or line breaks between the elements.
inline std::string xmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The node given to fill is a handle into the local document, so it must not be kept after fill
// returns.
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

// The text is stored as character data, so markup in it is escaped: <erro/> travels as
// &lt;erro/&gt; and reaches the client as a string, not as an element.
inline std::string resultEnvelope(const std::string& ns, const std::string& text) {
    return envelopeWith([&](pugi::xml_node body) {
        auto r = body.append_child("getRotasPerResponse");
        r.append_attribute("xmlns") = ns.c_str();
        r.append_child("getRotasPerResult").text() = text.c_str();
    });
}

class FakeVisilog {
public:
    // Binding comes before the thread starts, so the port is known and a bind failure is thrown to
    // the test. The loop then waits for the server to run, at most 500 times 2 ms, about one
    // second.
    explicit FakeVisilog(std::string ns = "http://tempuri.org/") : ns_(std::move(ns)) {
        server_.Post(returns::kVisilogServicePath,
                     [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("fake Visilog: cannot bind 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The flag is set under the lock and the waiters are woken first, so a handler sitting in a
    // long delay returns at once. The join then ensures that no handler uses the members while
    // they are destroyed.
    ~FakeVisilog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        stopping_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // The handler and the thread capture this, so the object must stay where it was built.
    FakeVisilog(const FakeVisilog&) = delete;
    FakeVisilog& operator=(const FakeVisilog&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& ns() const { return ns_; }

    void answer(ScriptedAnswer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(a);
    }
    void answerRoutes(const std::string& text) { answer({ScriptedAnswer::Kind::Result, text, 200, {}}); }
    void answerFault(const std::string& text) { answer({ScriptedAnswer::Kind::Fault, text, 500, {}}); }

    // Returns a copy, which stays valid while the server goes on recording calls.
    std::vector<ReceivedCall> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        ReceivedCall call;
        call.path = req.path;
        call.soapAction = req.get_header_value("SOAPAction");
        call.contentType = req.get_header_value("Content-Type");
        call.body = req.body;
        pugi::xml_document doc;
        if (doc.load_buffer(req.body.data(), req.body.size())) {
            // The prefix is matched literally. An envelope with another prefix gives null nodes,
            // which pugixml reads as empty strings, and the call is then refused below.
            auto op = doc.document_element().child("soap:Body").first_child();
            call.operation = op.name();
            call.ns = op.attribute("xmlns").value();
            for (auto a = op.first_child(); a; a = a.next_sibling()) call.arguments.emplace_back(a.name(), a.text().get());
        }
        ScriptedAnswer a;
        {
            // Recording comes before the check of the action, so refused calls count as well.
            // Copying the answer here keeps a later answer() from changing a call already in
            // progress.
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(call);
            a = answer_;
        }
        if (a.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The wait releases the mutex, so answer() and calls() are not blocked during a delay.
            stopping_.wait_for(lock, a.delay, [this] { return stopped_; });
        }
        // The header is compared together with its double quotes. The namespace is joined directly
        // to the operation name, so it has to bring its own trailing separator.
        const std::string action = "\"" + ns_ + "getRotasPer\"";
        if (call.soapAction != action || call.operation != "getRotasPer" || call.ns != ns_) {
            res.status = 500;
            res.set_content(faultEnvelope("Server did not recognize the value of HTTP Header SOAPAction: " +
                                          call.soapAction + "."),
                            "text/xml; charset=utf-8");
            return;
        }
        switch (a.kind) {
        case ScriptedAnswer::Kind::Result:
            res.set_content(resultEnvelope(ns_, a.text), "text/xml; charset=utf-8");
            break;
        case ScriptedAnswer::Kind::Fault:
            res.status = 500;
            res.set_content(faultEnvelope(a.text), "text/xml; charset=utf-8");
            break;
        case ScriptedAnswer::Kind::Raw:
            res.status = a.status;
            res.set_content(a.text, "text/xml; charset=utf-8");
            break;
        }
    }

    std::string ns_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    // Until a test scripts something, calls are answered with an empty list of routes.
    ScriptedAnswer answer_{ScriptedAnswer::Kind::Result, "[]", 200, {}};
    std::vector<ReceivedCall> calls_;
};

} // namespace visilog_test

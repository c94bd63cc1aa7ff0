/*
 * Plays back prepared HTTP answers and keeps a copy of each request. A test fills three stores, by
 * route once, by route standing, and in plain sequence, and send() searches them in that order.
 * The chosen ScriptedAnswer then turns itself into a response, building the error texts from the
 * request's own address and time-out. One mutex guards the stores and the request list, so
 * requests may come from several threads. Leftover one-time answers are reported when the client
 * is destroyed.
 */
#include "support/scripted_http_client.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {
namespace {

std::string reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // An unlisted status has no phrase, and responseTo() then drops the blank too: 418 gives
    // "HTTP/1.1 418".
    default: return {};
    }
}

// Host and port of an address as libcurl names them in its messages.
std::pair<std::string, std::string> hostAndPort(const std::string& url) {
    auto scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" ends the user part, so one inside a password does no harm.
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    std::string port = url.rfind("https", 0) == 0 ? "443" : "80";
    // A colon followed by "]" belongs to an IPv6 address: "[::1]" keeps the default port, while
    // "[::1]:8080" splits into "[::1]" and "8080".
    if (auto colon = rest.rfind(':'); colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
        port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    return {rest, port};
}

// The URL is included as it stands, so callers pass the result through hideSecrets() before
// showing it.
std::string describe(const net::HttpRequest& request) { return request.method + " " + request.url; }

} // namespace

ScriptedAnswer ScriptedAnswer::withStatus(int status, std::string body) {
    ScriptedAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

ScriptedAnswer ScriptedAnswer::timeOut() {
    ScriptedAnswer a;
    a.kind = Kind::TimeOut;
    return a;
}

ScriptedAnswer ScriptedAnswer::connectTimeOut() {
    ScriptedAnswer a;
    a.kind = Kind::ConnectTimeOut;
    return a;
}

ScriptedAnswer ScriptedAnswer::refused() {
    ScriptedAnswer a;
    a.kind = Kind::Refused;
    return a;
}

ScriptedAnswer ScriptedAnswer::resetMidBody(std::string body, std::size_t bytesBeforeReset) {
    ScriptedAnswer a;
    a.kind = Kind::ResetMidBody;
    a.body = std::move(body);
    // Measured on a.body, since body has just been moved from. Asking for 50 bytes of a 10-byte
    // body stores 10.
    a.bytesBeforeReset = std::min(bytesBeforeReset, a.body.size());
    return a;
}

ScriptedAnswer ScriptedAnswer::tooLarge() {
    ScriptedAnswer a;
    a.kind = Kind::TooLarge;
    return a;
}

// Only Kind::Answer fills in status, body and status line; the other kinds set just the error and
// leave the rest of the response at its defaults.
net::HttpResponse ScriptedAnswer::responseTo(const net::HttpRequest& request) const {
    net::HttpResponse r;
    switch (kind) {
    case Kind::Answer: {
        r.status = status;
        r.body = body;
        if (!statusLine.empty()) {
            r.statusLine = statusLine;
        } else {
            std::string reason = reasonPhrase(status);
            r.statusLine = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
        }
        break;
    }
    case Kind::TimeOut:
        // A time-out of zero or less in the request stands for the default one.
        r.error = net::readTimedOutText(request.readTimeoutMs > 0 ? request.readTimeoutMs : net::kDefaultTimeoutMs);
        break;
    case Kind::ConnectTimeOut: {
        auto [host, port] = hostAndPort(request.url);
        r.error = net::connectFailedText(host + ":" + port) + " (Timeout was reached)";
        break;
    }
    case Kind::Refused: {
        auto [host, port] = hostAndPort(request.url);
        r.error = net::connectFailedText(host + ":" + port) + " (Couldn't connect to server)";
        break;
    }
    case Kind::ResetMidBody: {
        auto [host, port] = hostAndPort(request.url);
        r.error = "a comunicação com " + host + ":" + port + " foi interrompida (Transferred a partial file)";
        break;
    }
    case Kind::TooLarge:
        r.error = net::answerTooLargeText(net::CurlHttpClient::kDefaultMaxResponseBytes);
        break;
    }
    // Done after the switch so that it covers every kind: the texts above may contain parts of the
    // request's address.
    r.error = net::hideSecrets(std::move(r.error), request);
    r.statusLine = net::hideSecrets(std::move(r.statusLine), request);
    return r;
}

ScriptedHttpClient::~ScriptedHttpClient() {
    if (allowUnused_) return;
    // Standing answers are not checked, as they may go unused. ADD_FAILURE() does not stop the
    // function, so each leftover route is reported.
    for (const auto& [route, answers] : oneTime_) {
        // send() empties a queue but leaves its entry in the map, so an empty one means all its
        // answers were used.
        if (!answers.empty())
            ADD_FAILURE() << answers.size() << " scripted answer(s) for " << route.first << " " << route.second
                          << " never asked for";
    }
    if (!sequence_.empty()) ADD_FAILURE() << sequence_.size() << " scripted answer(s) in sequence never asked for";
}

void ScriptedHttpClient::on(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call for the same method and path replaces the earlier answer.
    standing_[{method, path}] = std::move(answer);
}

void ScriptedHttpClient::once(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    oneTime_[{method, path}].push_back(std::move(answer));
}

void ScriptedHttpClient::then(ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    sequence_.push_back(std::move(answer));
}

// With once(A) and on(B) for one route, the first request gets A and later ones get B. A sequence
// answer is used only when the route has neither.
net::HttpResponse ScriptedHttpClient::send(const net::HttpRequest& request) {
    ScriptedAnswer answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the search, so a request without an answer still shows up in requests()
        // and the counts.
        requests_.push_back(request);
        Route route{request.method, pathOf(request.url)};
        if (auto it = oneTime_.find(route); it != oneTime_.end() && !it->second.empty()) {
            answer = std::move(it->second.front());
            it->second.pop_front();
        } else if (auto st = standing_.find(route); st != standing_.end()) {
            // Copied, not moved, because the standing answer has to serve again.
            answer = st->second;
        } else if (!sequence_.empty()) {
            answer = std::move(sequence_.front());
            sequence_.pop_front();
        } else {
            // The failure is recorded but the test goes on, so the caller still needs a response,
            // here one with an error.
            ADD_FAILURE() << "no scripted answer for " << net::hideSecrets(describe(request), request);
            net::HttpResponse none;
            none.error = net::hideSecrets("No scripted answer for " + describe(request), request);
            return none;
        }
    }
    // The answer is a local object by now, so the response is built without holding the lock.
    return answer.responseTo(request);
}

std::vector<net::HttpRequest> ScriptedHttpClient::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so the caller can go through it while other threads keep sending.
    return requests_;
}

std::vector<net::HttpRequest> ScriptedHttpClient::requestsTo(const std::string& method,
                                                              const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<net::HttpRequest> out;
    for (const auto& r : requests_)
        if (r.method == method && pathOf(r.url) == path) out.push_back(r);
    return out;
}

std::size_t ScriptedHttpClient::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::string ScriptedHttpClient::pathOf(const std::string& url) {
    auto scheme = url.find("://");
    std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    auto slash = url.find_first_of("/?#", start);
    if (slash == std::string::npos || url[slash] != '/') return "/";
    return url.substr(slash, url.find_first_of("?#", slash) - slash);
}

} // namespace testsupport

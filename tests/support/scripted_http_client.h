#pragma once
// An in-process net::HttpClient for tests of flows: answers from a script
// instead of the network, with the same texts the libcurl client gives
// (status lines, refused connection, time-out, reset mid-body, answer too
// large), and records every request. A request the script does not answer
// fails the test; so does a one-time answer left unused at the end.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/http_client.h"

namespace testsupport {

struct ScriptedAnswer {
    enum class Kind { Answer, TimeOut, ConnectTimeOut, Refused, ResetMidBody, TooLarge };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    // Empty: "HTTP/1.1 <status> <standard reason>".
    std::string statusLine;
    // ResetMidBody: how many bytes of body arrived before the connection dropped.
    std::size_t bytesBeforeReset = 0;

    static ScriptedAnswer ok(std::string body) { return withStatus(200, std::move(body)); }
    static ScriptedAnswer withStatus(int status, std::string body = {});
    // The read time-out of the request ran out.
    static ScriptedAnswer timeOut();
    // The connection was never accepted within the connect time-out.
    static ScriptedAnswer connectTimeOut();
    // Nothing listens at the address.
    static ScriptedAnswer refused();
    // The server announced body whole and dropped the connection after
    // bytesBeforeReset bytes.
    static ScriptedAnswer resetMidBody(std::string body, std::size_t bytesBeforeReset);
    // The answer was over the client's size cap (the default cap).
    static ScriptedAnswer tooLarge();

    // What the libcurl client would have returned for request.
    net::HttpResponse responseTo(const net::HttpRequest& request) const;
};

class ScriptedHttpClient : public net::HttpClient {
public:
    ScriptedHttpClient() = default;
    ~ScriptedHttpClient() override;
    ScriptedHttpClient(const ScriptedHttpClient&) = delete;
    ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

    // Answers every request of method to path (the address's path, query
    // string left out), as often as it comes.
    void on(const std::string& method, const std::string& path, ScriptedAnswer answer);
    // Answers the next request of method to path once; queued one-time
    // answers of a path come before its standing answer.
    void once(const std::string& method, const std::string& path, ScriptedAnswer answer);
    // Answers the next request that no answer per path fits, whatever it
    // asks; queued in order.
    void then(ScriptedAnswer answer);
    // One-time answers left at the end are then no failure.
    void allowUnusedAnswers() { allowUnused_ = true; }

    net::HttpResponse send(const net::HttpRequest& request) override;

    std::vector<net::HttpRequest> requests() const;
    std::vector<net::HttpRequest> requestsTo(const std::string& method, const std::string& path) const;
    std::size_t requestCount() const;

    // "http://host:1/a/b?x=1" -> "/a/b"; "/" when the address has no path.
    static std::string pathOf(const std::string& url);

private:
    using Route = std::pair<std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Route, ScriptedAnswer> standing_;
    std::map<Route, std::deque<ScriptedAnswer>> oneTime_;
    std::deque<ScriptedAnswer> sequence_;
    std::vector<net::HttpRequest> requests_;
    bool allowUnused_ = false;
};

} // namespace testsupport

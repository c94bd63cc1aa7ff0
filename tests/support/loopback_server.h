#pragma once
// A scripted HTTP service on 127.0.0.1 for tests of the real clients: the
// libcurl client, and through it the registry relay, the monitoring
// providers and the route web service. Answers are set per path; every
// request is recorded so a test can check what was sent and how.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string target;                            // path and raw query string as sent
    std::multimap<std::string, std::string> query; // decoded fields
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::string header(const std::string& name) const; // first value, name case ignored; "" when absent
    bool hasHeader(const std::string& name) const;
    std::string field(const std::string& name) const;  // first query value; "" when absent
};

struct LoopbackAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Waits this long before answering (a stop of the server cuts it short).
    std::chrono::milliseconds delay{0};
    // Extra response headers ("Location" for a redirect, …).
    std::vector<std::pair<std::string, std::string>> headers{};
    // Announces the whole body, sends only this many bytes of it and drops
    // the connection: a reset in the middle of the answer.
    std::optional<std::size_t> closeAfterBytes{};
    // Sends the body in chunks without announcing its length.
    bool chunked = false;
};

class LoopbackServer {
public:
    // Chooses the answer for a request; runs on the server's thread.
    using Handler = std::function<LoopbackAnswer(const RecordedRequest&)>;

    enum class Transport {
        Plain,
        // TLS with a self-signed certificate for 127.0.0.1 that no trust
        // store holds (tests/fixtures/net/loopback.crt).
        SelfSignedTls,
    };

    // Listens on 127.0.0.1 on a free port; answers 404 to any path without
    // an answer of its own until told otherwise.
    explicit LoopbackServer(Transport transport = Transport::Plain);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    std::string host() const { return "127.0.0.1"; }
    // "http://127.0.0.1:<port>" + path ("https://…" for TLS).
    std::string url(const std::string& path = "") const;

    // Answer for every request to path, whatever the method.
    void answer(const std::string& path, LoopbackAnswer answer);
    // Answer for one method on path; takes precedence over the line above.
    void answer(const std::string& method, const std::string& path, LoopbackAnswer answer);
    // Answer for paths without an answer of their own.
    void setFallback(LoopbackAnswer answer);
    // Chooses every answer itself (answers set per path are then ignored).
    void setHandler(Handler handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // A port on 127.0.0.1 where nothing listens (a refused connection).
    static int unusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace testsupport

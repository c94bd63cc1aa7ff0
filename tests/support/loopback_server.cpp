// The one place of the test suite that compiles against cpp-httplib.
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {
// A missing key and a key with an empty value both give "".
std::string firstOf(const std::multimap<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

RecordedRequest record(const httplib::Request& req) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.target = req.target;
    rec.body = req.body;
    for (const auto& [k, v] : req.params) rec.query.emplace(k, v);
    // Repeated headers are all kept, because the target is a multimap.
    for (const auto& [k, v] : req.headers) {
        // cpp-httplib adds these of its own; they were not sent.
        if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
        rec.headers.emplace(k, v);
    }
    return rec;
}
} // namespace

namespace {
// The sizes are compared first so that b[i] stays in range. The casts are needed because tolower
// is undefined for negative char values other than EOF.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (sameName(k, name)) return v;
    return {};
}

// Tells a header sent with an empty value from one not sent, which header() cannot do.
bool RecordedRequest::hasHeader(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (sameName(k, name)) return true;
    return false;
}

std::string RecordedRequest::field(const std::string& name) const { return firstOf(query, name); }

// The mutex guards the answers, the handler, the recorded requests and the stopped flag, which the
// test's thread and the server's threads share. The server, tls and port are set before the
// listening thread starts, so they are read without it.
struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    LoopbackAnswer fallback{404, "", "text/plain"};
    std::map<std::string, LoopbackAnswer> perPath;
    std::map<std::pair<std::string, std::string>, LoopbackAnswer> perMethodAndPath;
    Handler handler;
    std::vector<RecordedRequest> requests;

    LoopbackAnswer choose(const RecordedRequest& rec) {
        Handler chooser;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before an answer is picked, so requests that end in the fallback or are
            // still being delayed already count.
            requests.push_back(rec);
            if (!handler) {
                // HEAD is answered as the GET of the same path would be.
                std::string method = rec.method == "HEAD" ? "GET" : rec.method;
                // The most specific answer wins: method and path, then path, then the fallback.
                // With one answer for "/a" and another for GET on "/a", a HEAD gets the GET answer
                // and a POST gets the general one.
                if (auto it = perMethodAndPath.find({method, rec.path}); it != perMethodAndPath.end())
                    return it->second;
                if (auto it = perPath.find(rec.path); it != perPath.end()) return it->second;
                return fallback;
            }
            // The handler is copied and then called with the lock released, so it may take its own
            // locks or call requests() on this server; this mutex is not recursive and would
            // deadlock.
            chooser = handler;
        }
        return chooser(rec);
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        LoopbackAnswer answer = choose(record(req));
        if (answer.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait gives up the mutex, so other requests can be recorded and answered
            // meanwhile. The predicate ends it early on shutdown and ignores spurious wakeups.
            stopping.wait_for(lock, answer.delay, [this] { return stopped; });
        }
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        // Tested before closeAfterBytes, so an answer that sets both is sent in chunks and is not
        // cut.
        if (answer.chunked) {
            res.set_chunked_content_provider(answer.contentType,
                                             [body = std::move(answer.body)](std::size_t offset, httplib::DataSink& sink) {
                                                 // The offset counts the body bytes already sent. A
                                                 // body of 2500 bytes goes out as 1024, 1024 and 452,
                                                 // and the next call, at offset 2500, ends the
                                                 // stream.
                                                 if (offset < body.size())
                                                     sink.write(body.data() + offset,
                                                                std::min<std::size_t>(1024, body.size() - offset));
                                                 else
                                                     sink.done();
                                                 return true;
                                             });
            return;
        }
        if (!answer.closeAfterBytes) {
            res.set_content(answer.body, answer.contentType.c_str());
            return;
        }
        // The header announces the whole body; the provider gives up after
        // the first bytes, and cpp-httplib then drops the connection.
        std::size_t cut = std::min(*answer.closeAfterBytes, answer.body.size());
        res.set_header("Content-Length", std::to_string(answer.body.size()));
        res.set_content_provider(answer.body.size(), answer.contentType,
                                 [body = std::move(answer.body), cut](std::size_t offset, std::size_t,
                                                                      httplib::DataSink& sink) {
                                     // The cut was capped at the body's size, so the range stays
                                     // inside the body; with a cut of 0 nothing is written.
                                     if (offset < cut) sink.write(body.data() + offset, cut - offset);
                                     return false;
                                 });
    }
};

LoopbackServer::LoopbackServer(Transport transport) : impl_(std::make_unique<Impl>()) {
    if (transport == Transport::SelfSignedTls) {
        const std::string dir = std::string(TEST_SOURCE_DIR) + "/fixtures/net/";
        auto tls = std::make_unique<httplib::SSLServer>((dir + "loopback.crt").c_str(), (dir + "loopback.key").c_str());
        // SSLServer reports a bad certificate or key through is_valid, not by throwing, so it has
        // to be asked here.
        if (!tls->is_valid()) throw std::runtime_error("loopback server: cannot load " + dir + "loopback.crt");
        impl_->server = std::move(tls);
        impl_->tls = true;
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *impl_->server;
    // One handler serves all methods. HEAD arrives through the Get route in cpp-httplib; a method
    // without a route here, such as OPTIONS, never reaches handle and is not recorded.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    server.Get("/.*", handler);
    server.Post("/.*", handler);
    server.Put("/.*", handler);
    server.Patch("/.*", handler);
    server.Delete("/.*", handler);
    // Binding on the constructor's own thread makes the port known before the listening thread
    // exists, so port() and url() need no wait.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts; unwinding past a joinable std::thread would terminate the
    // process.
    if (impl_->port <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    // Waits for the accept loop, at most 500 rounds of 2 ms, about a second, so that a destructor
    // called right away finds a running server to stop.
    for (int i = 0; i < 500 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The order matters: delayed answers are woken first, then the server is stopped, then its thread
// is joined. Without the wakeup the join would last until the longest pending delay ran out.
LoopbackServer::~LoopbackServer() {
    {
        // Setting the flag under the mutex keeps a waiting thread from checking it, missing the
        // notification and then sleeping on.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LoopbackServer::port() const { return impl_->port; }

// The path is appended as it is, so it must bring its own leading slash.
std::string LoopbackServer::url(const std::string& path) const {
    return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void LoopbackServer::answer(const std::string& path, LoopbackAnswer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A second answer for the same path replaces the first.
    impl_->perPath[path] = std::move(answer);
}

// To cover HEAD, set the answer for GET, because choose looks HEAD requests up as GET.
void LoopbackServer::answer(const std::string& method, const std::string& path, LoopbackAnswer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->perMethodAndPath[{method, path}] = std::move(answer);
}

void LoopbackServer::setFallback(LoopbackAnswer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->fallback = std::move(answer);
}

// An empty handler brings the answers set per path and the fallback back into use. A request that
// has already copied the old handler may still run it after this returns.
void LoopbackServer::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

// Returns a copy, so a test can walk through it while new requests arrive.
std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests.size();
}

// Forgets only the recorded requests; the answers and the handler stay as set.
void LoopbackServer::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->requests.clear();
}

int LoopbackServer::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("loopback server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Stays 0 if either call below fails, so the error is thrown only after the socket has been
    // closed.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd); // nothing listens there any more
    if (port == 0) throw std::runtime_error("loopback server: no free port");
    return port;
}

} // namespace testsupport

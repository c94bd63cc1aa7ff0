// The only file of the test suite that compiles against cpp-httplib.
#include "support/fake_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <cctype>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {
std::string firstOf(const std::multimap<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}
} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    // Header names ignore case.
    for (const auto& [k, v] : headers) {
        if (k.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < k.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return v;
    }
    return {};
}

std::string RecordedRequest::field(const std::string& name) const { return firstOf(query, name); }

struct FakeRelay::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    RelayAnswer fallback;
    std::map<std::string, RelayAnswer> perCnpj;
    std::vector<RecordedRequest> requests;

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        rec.body = req.body;
        for (const auto& [k, v] : req.params) rec.query.emplace(k, v);
        for (const auto& [k, v] : req.headers) rec.headers.emplace(k, v);
        RelayAnswer answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(rec);
            auto it = perCnpj.find(rec.field("CNPJConsCad"));
            answer = it != perCnpj.end() ? it->second : fallback;
        }
        if (answer.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            stopping.wait_for(lock, answer.delay, [this] { return stopped; });
        }
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
    }
};

FakeRelay::FakeRelay() : impl_(std::make_unique<Impl>()) {
    impl_->fallback = fixtureAnswer("cad_259.xml");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    impl_->server.Get("/.*", handler);
    impl_->server.Post("/.*", handler);
    impl_->server.Put("/.*", handler);
    impl_->server.Delete("/.*", handler);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("fake relay: cannot bind 127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    for (int i = 0; i < 500 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeRelay::~FakeRelay() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int FakeRelay::port() const { return impl_->port; }

void FakeRelay::setAnswer(RelayAnswer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->fallback = std::move(answer);
}

void FakeRelay::setFixture(const std::string& name, int status) { setAnswer(fixtureAnswer(name, status)); }

void FakeRelay::setAnswerFor(const std::string& cnpjConsCad, RelayAnswer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->perCnpj[cnpjConsCad] = std::move(answer);
}

std::vector<RecordedRequest> FakeRelay::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

std::size_t FakeRelay::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests.size();
}

void FakeRelay::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->requests.clear();
}

std::string FakeRelay::fixture(const std::string& name) {
    std::string path = std::string(TEST_SOURCE_DIR) + "/fixtures/registry/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RelayAnswer FakeRelay::fixtureAnswer(const std::string& name, int status) {
    RelayAnswer a;
    a.status = status;
    a.body = fixture(name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) a.contentType = "text/plain";
    return a;
}

int FakeRelay::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("fake relay: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd); // nothing listens there any more
    if (port == 0) throw std::runtime_error("fake relay: no free port");
    return port;
}

} // namespace testsupport

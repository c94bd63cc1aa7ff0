/*
 * Serves canned XML or text answers over a loopback HTTP server, chosen by the tax number in the
 * request's CNPJConsCad query field. The constructor installs choose as the server's handler, so
 * it runs on a server thread while the test's own thread changes the answers. One mutex guards
 * both the per-number map and the fallback. Recording, counting and clearing requests is left to
 * the server.
 */
#include "support/fake_relay.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// The fixture is read before server_ is constructed, so a missing file throws before anything
// listens.
FakeRelay::FakeRelay() : fallback_(fixtureAnswer("cad_259.xml")) {
    server_.setHandler([this](const RecordedRequest& request) { return choose(request); });
}

FakeRelay::~FakeRelay() = default;

LoopbackAnswer FakeRelay::choose(const RecordedRequest& request) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = perCnpj_.find(request.field("CNPJConsCad"));
    // The reference points into shared state, so the lock must last until the fields are copied.
    const RelayAnswer& a = it != perCnpj_.end() ? it->second : fallback_;
    LoopbackAnswer answer;
    answer.status = a.status;
    answer.body = a.body;
    answer.contentType = a.contentType;
    answer.delay = a.delay;
    return answer;
}

int FakeRelay::port() const { return server_.port(); }

void FakeRelay::setAnswer(RelayAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(answer);
}

void FakeRelay::setFixture(const std::string& name, int status) { setAnswer(fixtureAnswer(name, status)); }

void FakeRelay::setAnswerFor(const std::string& cnpjConsCad, RelayAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    perCnpj_[cnpjConsCad] = std::move(answer);
}

std::vector<RecordedRequest> FakeRelay::requests() const { return server_.requests(); }

std::size_t FakeRelay::requestCount() const { return server_.requestCount(); }

void FakeRelay::clearRequests() { server_.clearRequests(); }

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
    // The length test keeps the subtraction from wrapping: "a.txt" has 5 characters and becomes
    // text/plain, while shorter names keep the XML default.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) a.contentType = "text/plain";
    return a;
}

int FakeRelay::unusedPort() { return LoopbackServer::unusedPort(); }

} // namespace testsupport

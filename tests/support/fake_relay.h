#pragma once
// A stand-in for a company's "Manager eDoc" relay on 127.0.0.1: answers the
// registry query from fixtures (or from what a test sets), can answer late,
// and records every request so tests can check what was asked and how.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace testsupport {

struct RelayAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/xml";
    // Waits this long before answering (a stop of the relay cuts it short).
    std::chrono::milliseconds delay{0};
};

class FakeRelay {
public:
    // Listens on 127.0.0.1 on a free port; answers 259 until told otherwise.
    FakeRelay();
    ~FakeRelay();
    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    int port() const;
    std::string host() const { return "127.0.0.1"; }

    // Answer for every request whose CNPJConsCad has no answer of its own.
    void setAnswer(RelayAnswer answer);
    void setFixture(const std::string& name, int status = 200);
    // Answer for one consulted tax number.
    void setAnswerFor(const std::string& cnpjConsCad, RelayAnswer answer);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // Text of tests/fixtures/registry/<name>.
    static std::string fixture(const std::string& name);
    static RelayAnswer fixtureAnswer(const std::string& name, int status = 200);
    // A port on 127.0.0.1 where nothing listens (a refused connection).
    static int unusedPort();

private:
    LoopbackAnswer choose(const RecordedRequest& request) const;

    mutable std::mutex mutex_;
    RelayAnswer fallback_;
    std::map<std::string, RelayAnswer> perCnpj_;
    // Last, so it stops answering before the answers above go away.
    LoopbackServer server_;
};

} // namespace testsupport

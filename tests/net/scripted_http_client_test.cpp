// The in-process fake that flow tests use instead of the network: it must
// answer as the libcurl client would, and catch a flow that asks for more
// or less than its test scripted.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <regex>

#include "net/http_client.h"
#include "net/raw_peers.h"
#include "support/loopback_server.h"
#include "support/scripted_http_client.h"

using testsupport::LoopbackAnswer;
using testsupport::LoopbackServer;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedHttpClient;

namespace {

// Connection times vary from run to run; nothing else may.
std::string withoutTimings(const std::string& text) {
    // Turns "after 203 ms" into "after N ms", so two texts that differ only in the measured time
    // compare equal.
    return std::regex_replace(text, std::regex("after [0-9]+ ms"), "after N ms");
}

// Each row sends one request through the real client to a loopback peer and through the fake, then
// compares the two responses. The expected values come from curl itself, so a change in its error
// texts shows up here as a difference in the fake.
TEST(ScriptedHttpClient, AnswersAsTheLibcurlClientDoes) {
    struct Case {
        const char* name;
        LoopbackAnswer real; // what the service on 127.0.0.1 does
        ScriptedAnswer fake;
        // Chooses the address the real client is sent to. Rows that leave it out use the loopback
        // service; the other two leave `real` empty, as their request never reaches that service.
        enum { Service, NothingListens, NeverAccepted } peer = Service;
    } cases[] = {
        {"created", {201, R"({"id":5})"}, ScriptedAnswer::withStatus(201, R"({"id":5})")},
        {"server error", {503, "fora do ar"}, ScriptedAnswer::withStatus(503, "fora do ar")},
        {"not found", {404, ""}, ScriptedAnswer::withStatus(404)},
        {"unprocessable", {422, R"({"error":"x"})"}, ScriptedAnswer::withStatus(422, R"({"error":"x"})")},
        {"time-out", {200, "tarde", "text/plain", std::chrono::milliseconds(5000)}, ScriptedAnswer::timeOut()},
        {"reset mid-body", {200, std::string(1000, 'x'), "text/plain", {}, {}, 100},
         ScriptedAnswer::resetMidBody(std::string(1000, 'x'), 100)},
        {"too large",
         {200, std::string(net::CurlHttpClient::kDefaultMaxResponseBytes + 1, 'x')},
         ScriptedAnswer::tooLarge()},
        {"refused", {}, ScriptedAnswer::refused(), Case::NothingListens},
        {"connect time-out", {}, ScriptedAnswer::connectTimeOut(), Case::NeverAccepted},
    };
    LoopbackServer service;
    // Lives outside the loop so that its queue stays full until the last row, which relies on it,
    // has run.
    nettest::FullListener neverAccepts;
    net::CurlHttpClient curl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("/api/viagem", c.real);
        net::HttpRequest req;
        req.url = c.peer == Case::NothingListens
                      ? "http://127.0.0.1:" + std::to_string(LoopbackServer::unusedPort()) + "/api/viagem"
                  : c.peer == Case::NeverAccepted ? neverAccepts.url("/api/viagem")
                                                  : service.url("/api/viagem");
        // Bounds the row whose peer never accepts: that connection attempt gets no reply, so only
        // this limit ends it.
        req.connectTimeoutMs = 200;
        // Short only where the wait is the point: the large answer takes its time.
        req.readTimeoutMs = c.fake.kind == ScriptedAnswer::Kind::TimeOut ? 150 : 10000;
        req.bearerToken = "tok-Secreto";

        // A new fake for each row keeps the standing answer of one row from serving the next. The
        // script is keyed to GET while `req.method` keeps its default, so the two must agree.
        ScriptedHttpClient fake;
        fake.on("GET", "/api/viagem", c.fake);
        net::HttpResponse expected = curl.send(req);
        net::HttpResponse got = fake.send(req);
        EXPECT_EQ(got.status, expected.status);
        EXPECT_EQ(got.statusLine, expected.statusLine);
        EXPECT_EQ(got.body, expected.body);
        EXPECT_EQ(withoutTimings(got.error), withoutTimings(expected.error));
        EXPECT_EQ(withoutTimings(got.failureText()), withoutTimings(expected.failureText()));
    }
}

// Precedence depends on the kind of answer, not on the order of registration: the standing answer
// is added first, yet both one-time answers are used before it. The sequence serves only requests
// that nothing else matches, so the fourth GET still gets "sempre" while the 500 waits for the
// PUT.
TEST(ScriptedHttpClient, OneTimeAnswersComeFirstThenStandingThenTheSequence) {
    ScriptedHttpClient http;
    http.on("GET", "/rotas", ScriptedAnswer::ok("sempre"));
    http.once("GET", "/rotas", ScriptedAnswer::ok("primeira"));
    http.once("GET", "/rotas", ScriptedAnswer::timeOut());
    http.then(ScriptedAnswer::ok("token"));
    http.then(ScriptedAnswer::withStatus(500, "falhou"));

    struct Step {
        std::string method;
        std::string url;
        int status;
        std::string body;
        bool failed;
    } steps[] = {
        {"GET", "http://h:1/rotas?de=1", 200, "primeira", false},
        {"GET", "http://h:1/rotas", 0, "", true},
        {"GET", "http://h:1/rotas", 200, "sempre", false},
        {"POST", "http://h:1/login", 200, "token", false},
        {"GET", "http://h:1/rotas", 200, "sempre", false},
        {"PUT", "http://h:1/viagem/7", 500, "falhou", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.method + " " + s.url);
        net::HttpRequest req;
        req.method = s.method;
        req.url = s.url;
        auto resp = http.send(req);
        EXPECT_EQ(resp.status, s.status);
        EXPECT_EQ(resp.body, s.body);
        // `success()` is false both for the time-out, which has status 0, and for the answered
        // 500.
        EXPECT_EQ(resp.success(), !s.failed);
    }
    // Stops the test on a wrong count, since `requests()[3]` below needs at least four entries.
    ASSERT_EQ(http.requestCount(), 6u);
    // Four, because the address with `?de=1` matches by path alone and the request that timed out
    // is recorded too.
    EXPECT_EQ(http.requestsTo("GET", "/rotas").size(), 4u);
    EXPECT_EQ(http.requests()[3].method, "POST");
}

TEST(ScriptedHttpClient, RecordsEachRequestWhole) {
    ScriptedHttpClient http;
    http.on("POST", "/api/pedido", ScriptedAnswer::ok("{}"));
    net::HttpRequest req;
    req.method = "POST";
    req.url = "https://ravex.example/api/pedido";
    req.query = {{"a", "1"}};
    req.headers = {{"Content-Type", "application/json"}};
    req.bearerToken = "tok";
    req.body = R"({"numero":"12"})";
    http.send(req);
    // The lookup uses only method and path, but the recorded request must keep the full address
    // and the query as sent.
    auto got = http.requestsTo("POST", "/api/pedido");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].url, req.url);
    EXPECT_EQ(got[0].query, req.query);
    EXPECT_EQ(got[0].headers, req.headers);
    EXPECT_EQ(got[0].bearerToken, "tok");
    EXPECT_EQ(got[0].body, req.body);
}

TEST(ScriptedHttpClient, AnUnansweredRequestFailsTheTestAndTheFlow) {
    ScriptedHttpClient http;
    // Same path but another method, so the POST below finds no match. This standing answer is
    // never used, and that alone does not fail a test, unlike the one-time and sequence answers
    // further down.
    http.on("GET", "/rotas", ScriptedAnswer::ok("[]"));
    net::HttpRequest req;
    req.method = "POST";
    req.url = "http://usuario:S3nh%40@h:1/rotas";
    net::HttpResponse resp;
    // The macro captures the failure that `send` reports and passes only if its text contains this
    // string, with the password masked.
    EXPECT_NONFATAL_FAILURE(resp = http.send(req), "no scripted answer for POST http://usuario:***@h:1/rotas");
    EXPECT_FALSE(resp.answered());
    EXPECT_NE(resp.error.find("No scripted answer"), std::string::npos);
    // "S3nh" is the part before the encoded `%40`, so the check catches the password in encoded or
    // decoded form.
    EXPECT_EQ(resp.error.find("S3nh"), std::string::npos);
}

// Unused answers are reported when the client is destroyed, so each one lives in an inner block
// that ends while the macro is still capturing failures.
TEST(ScriptedHttpClient, AnAnswerNeverAskedForFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHttpClient http;
            http.once("PUT", "/viagem", ScriptedAnswer::withStatus(201));
        },
        "1 scripted answer(s) for PUT /viagem never asked for");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHttpClient http;
            http.then(ScriptedAnswer::ok(""));
        },
        "in sequence never asked for");
    // Destroyed at the end of the test, outside any capture: without `allowUnusedAnswers()` its
    // leftover answer would fail this test.
    ScriptedHttpClient allowed;
    allowed.then(ScriptedAnswer::ok(""));
    allowed.allowUnusedAnswers();
}

// The query and fragment are cut off, an address with no path gives "/", and text without a scheme
// comes back as it is.
TEST(ScriptedHttpClient, PathOfAnAddress) {
    struct Case {
        const char* url;
        const char* path;
    } cases[] = {
        {"http://h:1/a/b?x=1", "/a/b"}, {"https://h/a#f", "/a"}, {"http://h:1", "/"},
        {"http://h:1?x=1", "/"},        {"/só/caminho", "/só/caminho"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptedHttpClient::pathOf(c.url), c.path) << c.url;
}

} // namespace

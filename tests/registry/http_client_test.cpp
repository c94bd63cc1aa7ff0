// The libcurl client against a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "support/fake_relay.h"

using testsupport::FakeRelay;
using testsupport::RelayAnswer;

namespace {

// Encoding works on bytes, not characters: the ã of "São" is two bytes in UTF-8 and becomes
// %C3%A3. The string with a zero byte is built with an explicit length, since a plain literal
// would end at that byte.
TEST(PercentEncode, KeepsUnreservedAndEncodesEverythingElse) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d?e#f/g+h", "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh"},
        {"São", "S%C3%A3o"},
        {std::string("\r\n\0", 3), "%0D%0A%00"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(net::percentEncode(c.in), c.out) << c.in;
    // An empty value keeps its equals sign, and names are encoded as well as values.
    EXPECT_EQ(net::buildUrl("http://h:1/p", {{"a", "1 2"}, {"b&", ""}}), "http://h:1/p?a=1%202&b%26=");
    // An address that already has a query is continued with an ampersand, not a second question
    // mark.
    EXPECT_EQ(net::buildUrl("http://h:1/p?x=1", {{"a", "b"}}), "http://h:1/p?x=1&a=b");
    EXPECT_EQ(net::buildUrl("http://h:1/p", {}), "http://h:1/p");
    // A space in a form body becomes %20, not the plus sign that many form encoders write.
    EXPECT_EQ(net::formBody({{"grant_type", "password"}, {"password", "a&b=c d"}}),
              "grant_type=password&password=a%26b%3Dc%20d");
}

class CurlClient : public ::testing::Test {
protected:
    FakeRelay service;
    net::CurlHttpClient http;

    // The service's port is known only at run time, so the address is put together for each
    // request.
    net::HttpRequest request(const std::string& path = "/api") {
        net::HttpRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(service.port()) + path;
        r.readTimeoutMs = 2000;
        return r;
    }
};

TEST_F(CurlClient, SendsMethodBodyHeadersAndBearerToken) {
    service.setAnswer(RelayAnswer{201, "{\"ok\":true}", "application/json"});
    auto req = request("/api/viagem");
    req.method = "POST";
    req.body = "{\"viagem\":1}";
    req.headers = {{"Content-Type", "application/json"}};
    req.bearerToken = "tok-123";
    // The slash, the space and the colon must survive the trip: the service decodes the field and
    // has to see the same text again.
    req.query = {{"data", "15/12/2026 10:00"}};
    auto resp = http.send(req);
    ASSERT_TRUE(resp.success()) << resp.failureText();
    EXPECT_EQ(resp.status, 201);
    EXPECT_EQ(resp.body, "{\"ok\":true}");
    ASSERT_EQ(service.requestCount(), 1u);
    auto got = service.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, "{\"viagem\":1}");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(got.field("data"), "15/12/2026 10:00");
}

TEST_F(CurlClient, HeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
    auto req = request();
    req.headers = {{"grupo", "A\r\nX-Injetado: 1"}};
    auto resp = http.send(req);
    EXPECT_FALSE(resp.success());
    // The error names the offending header but does not repeat its value, which might be
    // confidential.
    EXPECT_NE(resp.error.find("grupo"), std::string::npos);
    EXPECT_EQ(resp.error.find("Injetado"), std::string::npos);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(CurlClient, AnswerOverTheSizeLimitIsRefused) {
    net::CurlHttpClient small(1024);
    // The body of 4096 bytes exceeds the limit of 1024 and is dropped whole, not cut. Exactly 1024
    // bytes still pass, so the limit itself is allowed.
    service.setAnswer(RelayAnswer{200, std::string(4096, 'a')});
    auto resp = small.send(request());
    EXPECT_FALSE(resp.success());
    EXPECT_NE(resp.error.find("1024"), std::string::npos) << resp.error;
    EXPECT_TRUE(resp.body.empty());
    service.setAnswer(RelayAnswer{200, std::string(1024, 'a')});
    EXPECT_TRUE(small.send(request()).success());
}

TEST_F(CurlClient, ErrorStatusComesBackWithItsStatusLine) {
    service.setAnswer(RelayAnswer{503, "fora do ar"});
    auto resp = http.send(request());
    // An error status counts as answered but not as success; callers need both to tell a service
    // that refuses from one that is out of reach.
    EXPECT_TRUE(resp.answered());
    EXPECT_FALSE(resp.success());
    EXPECT_EQ(resp.status, 503);
    EXPECT_EQ(resp.failureText(), "HTTP/1.1 503 Service Unavailable");
}

TEST_F(CurlClient, ReadTimeOutEndsAWaitForASlowService) {
    service.setAnswer(RelayAnswer{200, "tarde", "text/plain", std::chrono::milliseconds(5000)});
    auto req = request();
    // The service holds its answer for 5000 ms, far longer than the 150 ms allowed, so the wait
    // ends with no answer at all.
    req.readTimeoutMs = 150;
    auto resp = http.send(req);
    EXPECT_FALSE(resp.answered());
    EXPECT_NE(resp.error.find("timed out"), std::string::npos) << resp.error;
}

TEST_F(CurlClient, RefusedConnectionReportsWithoutCredentials) {
    net::HttpRequest req;
    // Nothing listens on this port, so the connection is refused at once.
    req.url = "http://127.0.0.1:" + std::to_string(FakeRelay::unusedPort()) + "/x";
    req.user = "usuario";
    req.password = "SenhaMuitoSecreta";
    auto resp = http.send(req);
    EXPECT_FALSE(resp.answered());
    EXPECT_FALSE(resp.error.empty());
    EXPECT_EQ(resp.error.find("SenhaMuitoSecreta"), std::string::npos);
    // Without a status line to report, the failure text is the transport error itself.
    EXPECT_EQ(resp.failureText(), resp.error);
}

TEST_F(CurlClient, OnlyHttpAndHttpsAreSpoken) {
    net::HttpRequest req;
    req.url = "file:///etc/passwd";
    auto resp = http.send(req);
    // The empty body shows that the local file was not read, in addition to the request having
    // failed.
    EXPECT_FALSE(resp.answered());
    EXPECT_TRUE(resp.body.empty());
}

} // namespace

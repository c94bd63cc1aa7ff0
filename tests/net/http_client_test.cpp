// The libcurl client against scripted services on 127.0.0.1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "net/http_client.h"
#include "net/raw_peers.h"
#include "support/loopback_server.h"

using testsupport::LoopbackAnswer;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

const std::string kPassword = "S3nh@Secreta";
const std::string kToken = "tok-Secreto-123";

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
    EXPECT_EQ(net::buildUrl("http://h:1/p", {{"a", "1 2"}, {"b&", ""}}), "http://h:1/p?a=1%202&b%26=");
    EXPECT_EQ(net::buildUrl("http://h:1/p?x=1", {{"a", "b"}}), "http://h:1/p?x=1&a=b");
    EXPECT_EQ(net::buildUrl("http://h:1/p", {}), "http://h:1/p");
    EXPECT_EQ(net::formBody({{"grant_type", "password"}, {"password", "a&b=c d"}}),
              "grant_type=password&password=a%26b%3Dc%20d");
}

TEST(HideSecrets, MasksEveryCredentialOfTheRequestInAnyForm) {
    struct Case {
        const char* name;
        std::function<void(net::HttpRequest&)> arrange;
        std::string text;
        std::string expected;
    } cases[] = {
        {"password", [](auto& r) { r.password = kPassword; }, "falhou com S3nh@Secreta.", "falhou com ***."},
        {"password percent-encoded", [](auto& r) { r.password = kPassword; }, "password=S3nh%40Secreta&x",
         "password=***&x"},
        {"bearer token, every time", [](auto& r) { r.bearerToken = kToken; },
         "tok-Secreto-123 e tok-Secreto-123", "*** e ***"},
        {"password in the address",
         [](auto& r) { r.url = "http://usuario:S3nh%40Secreta@127.0.0.1:1/x"; },
         "usuario:S3nh%40Secreta@127.0.0.1 / S3nh@Secreta", "usuario:***@127.0.0.1 / ***"},
        {"authorization header, whole and credential alone",
         [](auto& r) { r.headers = {{"authorization", "Bearer " + kToken}}; },
         "Authorization: Bearer tok-Secreto-123; tok-Secreto-123", "Authorization: ***; ***"},
        {"a secret holding another is hidden whole",
         [](auto& r) {
             r.password = "Secreto";
             r.bearerToken = kToken;
         },
         "tok-Secreto-123", "***"},
        {"other headers and empty secrets change nothing",
         [](auto& r) { r.headers = {{"X-App-Trafegus", "123"}}; }, "Falha 123 em /x", "Falha 123 em /x"},
    };
    for (const auto& c : cases) {
        net::HttpRequest request;
        request.url = "http://127.0.0.1:1/x";
        c.arrange(request);
        EXPECT_EQ(net::hideSecrets(c.text, request), c.expected) << c.name;
    }
    // Secrets a body carries are named by the caller.
    EXPECT_EQ(net::hideTheseSecrets(R"(Fault: {"AUT_SENHA":"s&nha"} s%26nha)", {"s&nha", ""}),
              R"(Fault: {"AUT_SENHA":"***"} ***)");
}

class CurlClient : public ::testing::Test {
protected:
    LoopbackServer service;
    net::CurlHttpClient http;

    net::HttpRequest request(const std::string& path = "/api") {
        net::HttpRequest r;
        r.url = service.url(path);
        r.readTimeoutMs = 2000;
        return r;
    }
};

// Method, headers, authentication and bodies of the requests the registry
// relay, the monitoring providers and the route web service send.
TEST_F(CurlClient, SendsWhatTheRequestSays) {
    using Expected = std::vector<std::pair<std::string, std::optional<std::string>>>; // nullopt: absent
    struct Case {
        const char* name;
        std::function<void(net::HttpRequest&)> arrange;
        std::string method;
        Expected headers;
        std::string body;
        std::vector<std::pair<std::string, std::string>> query;
    } cases[] = {
        {"GET with query fields and a provider header",
         [](auto& r) {
             r.query = {{"pDataInicial", "2026-12-15T00:00:00.000Z"}, {"busca", "a&b=c d"}};
             r.headers = {{"X-App-Trafegus", "123"}};
         },
         "GET",
         {{"X-App-Trafegus", "123"}, {"Authorization", std::nullopt}},
         "",
         {{"pDataInicial", "2026-12-15T00:00:00.000Z"}, {"busca", "a&b=c d"}}},
        {"POST JSON with a bearer token",
         [](auto& r) {
             r.method = "POST";
             r.body = R"({"numero":"12","valor":1.5})";
             r.headers = {{"Content-Type", "application/json"}};
             r.bearerToken = kToken;
         },
         "POST",
         {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + kToken}},
         R"({"numero":"12","valor":1.5})",
         {}},
        {"PUT JSON with basic authentication",
         [](auto& r) {
             r.method = "PUT";
             r.body = R"({"status":"2"})";
             r.headers = {{"Content-Type", "application/json"}};
             r.user = "usuario";
             r.password = kPassword;
         },
         "PUT",
         {{"Content-Type", "application/json"}, {"Authorization", "Basic dXN1YXJpbzpTM25oQFNlY3JldGE="}},
         R"({"status":"2"})",
         {}},
        {"POST form fields",
         [](auto& r) {
             r.method = "POST";
             r.body = net::formBody({{"password", kPassword}, {"username", "usuario"}, {"grant_type", "password"}});
             r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
         },
         "POST",
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         "password=S3nh%40Secreta&username=usuario&grant_type=password",
         {}},
        {"basic authentication wins over a bearer token",
         [](auto& r) {
             r.user = "usuario";
             r.password = kPassword;
             r.bearerToken = kToken;
         },
         "GET",
         {{"Authorization", "Basic dXN1YXJpbzpTM25oQFNlY3JldGE="}},
         "",
         {}},
        {"POST without a body",
         [](auto& r) { r.method = "POST"; },
         "POST",
         {{"Content-Length", "0"}},
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.answer(c.method, "/api/recurso", LoopbackAnswer{201, R"({"success":true,"data":7})"});
        auto req = request("/api/recurso");
        c.arrange(req);
        auto resp = http.send(req);
        ASSERT_TRUE(resp.success()) << resp.failureText();
        EXPECT_EQ(resp.status, 201);
        EXPECT_EQ(resp.body, R"({"success":true,"data":7})");
        ASSERT_EQ(service.requestCount(), 1u);
        RecordedRequest got = service.requests()[0];
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.path, "/api/recurso");
        EXPECT_EQ(got.body, c.body);
        for (const auto& [name, value] : c.headers) {
            EXPECT_EQ(got.hasHeader(name), value.has_value()) << name;
            if (value) {
                EXPECT_EQ(got.header(name), *value) << name;
            }
        }
        EXPECT_EQ(got.target.find('?') != std::string::npos, !c.query.empty()) << got.target;
        for (const auto& [name, value] : c.query) EXPECT_EQ(got.field(name), value) << name;
    }
}

TEST_F(CurlClient, AnswersComeBackWithStatusBodyAndStatusLine) {
    struct Case {
        const char* name;
        LoopbackAnswer answer;
        bool followRedirects;
        int status;
        std::string body;
        std::string failure; // failureText(); empty on success
    } cases[] = {
        {"ok", {200, "pronto"}, false, 200, "pronto", ""},
        {"no content", {204, ""}, false, 204, "", ""},
        {"server error keeps its body for the log", {503, "fora do ar"}, false, 503, "fora do ar",
         "HTTP/1.1 503 Service Unavailable"},
        {"refused login", {401, R"({"error":"login"})"}, false, 401, R"({"error":"login"})",
         "HTTP/1.1 401 Unauthorized"},
        {"redirect not followed unless asked", {302, "", "text/plain", {}, {{"Location", "/destino"}}}, false, 302,
         "", "HTTP/1.1 302 Found"},
        {"redirect followed when asked", {302, "", "text/plain", {}, {{"Location", "/destino"}}}, true, 200,
         "chegou", ""},
    };
    service.answer("/destino", LoopbackAnswer{200, "chegou"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("/api", c.answer);
        auto req = request();
        req.followRedirects = c.followRedirects;
        auto resp = http.send(req);
        EXPECT_TRUE(resp.answered()) << resp.error;
        EXPECT_EQ(resp.success(), c.failure.empty());
        EXPECT_EQ(resp.status, c.status);
        EXPECT_EQ(resp.body, c.body);
        EXPECT_EQ(resp.failureText(), c.failure);
    }
}

TEST_F(CurlClient, ARedirectToAnotherServiceCarriesNoCredentials) {
    LoopbackServer other;
    other.answer("/destino", LoopbackAnswer{200, "chegou"});
    service.answer("/api", LoopbackAnswer{302, "", "text/plain", {}, {{"Location", other.url("/destino")}}});
    const std::vector<std::pair<const char*, std::function<void(net::HttpRequest&)>>> credentials = {
        {"basic",
         [](auto& r) {
             r.user = "usuario";
             r.password = kPassword;
         }},
        {"bearer", [](auto& r) { r.bearerToken = kToken; }},
    };
    for (const auto& [style, addCredential] : credentials) {
        SCOPED_TRACE(style);
        service.clearRequests();
        other.clearRequests();
        auto req = request();
        req.followRedirects = true;
        addCredential(req);
        auto resp = http.send(req);
        EXPECT_EQ(resp.body, "chegou");
        ASSERT_EQ(service.requestCount(), 1u);
        EXPECT_TRUE(service.requests()[0].hasHeader("Authorization"));
        ASSERT_EQ(other.requestCount(), 1u);
        EXPECT_FALSE(other.requests()[0].hasHeader("Authorization"));
    }
}

// Every way a transfer can fail, each tried with the three ways a
// credential travels: the error says what went wrong and never carries it.
TEST_F(CurlClient, TransportFailuresReportWhatWentWrongWithoutCredentials) {
    std::unique_ptr<LoopbackServer> tls;
    struct Case {
        const char* name;
        std::function<void(net::HttpRequest&)> arrange;
        std::size_t maxResponseBytes;
        std::string errorPart;
        bool reachesService;
    } cases[] = {
        {"refused connection",
         [](auto& r) { r.url = "http://127.0.0.1:" + std::to_string(LoopbackServer::unusedPort()) + "/x"; },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "Failed to connect to 127.0.0.1 port", false},
        {"read time-out",
         [&](auto& r) {
             service.answer("/api", LoopbackAnswer{200, "tarde", "text/plain", std::chrono::milliseconds(5000)});
             r.readTimeoutMs = 150;
         },
         net::CurlHttpClient::kDefaultMaxResponseBytes, net::readTimedOutText(150), true},
        {"reset in the middle of the answer",
         [&](auto& r) {
             LoopbackAnswer a{200, std::string(1000, 'x')};
             a.closeAfterBytes = 100;
             service.answer("/api", a);
             (void)r;
         },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "transfer closed with 900 bytes remaining to read", true},
        {"announced answer over the cap",
         [&](auto&) { service.answer("/api", LoopbackAnswer{200, std::string(4096, 'a')}); }, 1024,
         net::answerTooLargeText(1024), true},
        {"streamed answer over the cap",
         [&](auto&) {
             LoopbackAnswer a{200, std::string(4096, 'a')};
             a.chunked = true;
             service.answer("/api", a);
         },
         1024, net::answerTooLargeText(1024), true},
        {"line break in a header",
         [](auto& r) { r.headers = {{"grupo", "A\r\nX-Injetado: 1"}}; },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "Invalid request header 'grupo'", false},
        {"neither http nor https", [](auto& r) { r.url = "file:///etc/passwd"; },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "", false},
        {"TLS spoken to a plain service", [&](auto& r) { r.url = "https" + service.url("/api").substr(4); },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "SSL", false},
        {"certificate no trusted authority signed",
         [&](auto& r) {
             tls = std::make_unique<LoopbackServer>(LoopbackServer::Transport::SelfSignedTls);
             tls->answer("/api", LoopbackAnswer{200, "nunca"});
             r.url = tls->url("/api");
         },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "certificate", false},
    };
    const std::vector<std::pair<const char*, std::function<void(net::HttpRequest&)>>> credentials = {
        {"basic", [](auto& r) { r.user = "usuario", r.password = kPassword; }},
        {"bearer", [](auto& r) { r.bearerToken = kToken; }},
        {"in the address",
         [](auto& r) {
             auto at = r.url.find("://");
             if (at != std::string::npos) r.url.insert(at + 3, "usuario:S3nh%40Secreta@");
         }},
    };
    for (const auto& c : cases) {
        for (const auto& [style, addCredential] : credentials) {
            SCOPED_TRACE(std::string(c.name) + ", credential " + style);
            service.clearRequests();
            net::CurlHttpClient client(c.maxResponseBytes);
            auto req = request();
            c.arrange(req);
            addCredential(req);
            auto resp = client.send(req);
            EXPECT_FALSE(resp.answered());
            EXPECT_EQ(resp.status, 0);
            EXPECT_TRUE(resp.body.empty());
            EXPECT_FALSE(resp.error.empty());
            EXPECT_NE(resp.error.find(c.errorPart), std::string::npos) << resp.error;
            EXPECT_EQ(resp.failureText(), resp.error);
            for (const char* secret : {"S3nh", "Secret", "Injetado"})
                EXPECT_EQ(resp.error.find(secret), std::string::npos) << resp.error;
            EXPECT_EQ(service.requestCount(), c.reachesService ? 1u : 0u);
        }
    }
}

TEST_F(CurlClient, AnswerExactlyAtTheCapIsKept) {
    net::CurlHttpClient small(1024);
    for (bool chunked : {false, true}) {
        LoopbackAnswer a{200, std::string(1024, 'a')};
        a.chunked = chunked;
        service.answer("/api", a);
        auto resp = small.send(request());
        EXPECT_TRUE(resp.success()) << resp.failureText();
        EXPECT_EQ(resp.body.size(), 1024u);
    }
}

// A service may echo what it was sent in its status line; failureText()
// shows that line, so it is cleaned like every error text.
TEST(CurlClientStatusLine, CarriesNoCredentialTheServiceEchoes) {
    struct Case {
        const char* name;
        std::string statusLine;
        std::function<void(net::HttpRequest&)> addCredential;
        std::string shown;
    } cases[] = {
        {"token", "HTTP/1.1 401 Token tok-Secreto-123 expirado", [](auto& r) { r.bearerToken = kToken; },
         "HTTP/1.1 401 Token *** expirado"},
        {"password", "HTTP/1.1 403 Senha S3nh@Secreta recusada",
         [](auto& r) {
             r.user = "usuario";
             r.password = kPassword;
         },
         "HTTP/1.1 403 Senha *** recusada"},
    };
    net::CurlHttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nettest::RawService service(c.statusLine + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno");
        net::HttpRequest req;
        req.url = service.url("/api");
        c.addCredential(req);
        auto resp = http.send(req);
        EXPECT_TRUE(resp.answered()) << resp.error;
        EXPECT_EQ(resp.failureText(), c.shown);
        EXPECT_EQ(resp.body, "no");
    }
}

TEST(CurlClientConnect, GivesUpWhenTheConnectionIsNeverAccepted) {
    nettest::FullListener listener;
    net::CurlHttpClient http;
    net::HttpRequest req;
    req.url = listener.url("/api");
    req.connectTimeoutMs = 200;
    req.password = kPassword;
    req.user = "usuario";
    auto resp = http.send(req);
    EXPECT_FALSE(resp.answered());
    EXPECT_EQ(resp.error.find("S3nh"), std::string::npos) << resp.error;
    // libcurl words a connect time-out in two ways, depending on whether the
    // connection attempt or its overall clock ran out first.
    EXPECT_TRUE(resp.error.find("Timeout was reached") != std::string::npos ||
                resp.error.find("Connection timeout after") != std::string::npos)
        << resp.error;
}

TEST_F(CurlClient, NoTimeOutMeansTheDefaultNotAnEndlessWait) {
    // A slow answer within the default wait still arrives when the request
    // gave no time-out of its own.
    service.answer("/api", LoopbackAnswer{200, "tarde", "text/plain", std::chrono::milliseconds(300)});
    auto req = request();
    req.readTimeoutMs = 0;
    req.connectTimeoutMs = 0;
    auto resp = http.send(req);
    EXPECT_TRUE(resp.success()) << resp.failureText();
    EXPECT_EQ(resp.body, "tarde");
}

} // namespace

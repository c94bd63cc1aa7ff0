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

// A service echoes what it received in whatever form it holds it: each
// form of the secret is hidden.
TEST(HideSecrets, EveryFormAServiceMayEchoIsHidden) {
    const std::string secret = "p\"a/ss w@rd-ção";
    const std::string user = "usuario";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"raw", "a " + secret + " b"},
        {"JSON-escaped", R"(a p\"a/ss w@rd-ção b)"},
        {"JSON-escaped, ASCII only", R"(a p\"a/ss w@rd-\u00e7\u00e3o b)"},
        {"JSON-escaped with escaped slash", R"(a p\"a\/ss w@rd-ção b)"},
        {"percent-encoded", "a " + net::percentEncode(secret) + " b"},
        {"percent-encoded, lower-case hex", "a p%22a%2fss%20w%40rd-%c3%a7%c3%a3o b"},
        {"form-encoded", "a p%22a%2Fss+w%40rd-%C3%A7%C3%A3o b"},
        {"base64", "a " + net::base64(secret) + " b"},
        {"Basic value of user and password", "Authorization: Basic " + net::basicCredential(user, secret) + " b"},
        {"base64 inside a longer base64 text", "a " + net::base64("x" + secret + "yz") + " b"},
    };
    net::HttpRequest request;
    request.user = user;
    request.password = secret;
    for (const auto& c : cases) {
        const std::string shown = net::hideSecrets(c.text, request);
        EXPECT_EQ(shown.find("w@rd"), std::string::npos) << c.name << ": " << shown;
        EXPECT_EQ(shown.find("w%40rd"), std::string::npos) << c.name << ": " << shown;
        EXPECT_NE(shown.find("***"), std::string::npos) << c.name << ": " << shown;
        // Only the secret goes: base64 of other text and the words around stay.
        EXPECT_EQ(shown.substr(0, 2), c.text.substr(0, 2)) << c.name;
    }
    EXPECT_EQ(net::hideSecrets("a " + net::base64("outra coisa") + " b", request),
              "a " + net::base64("outra coisa") + " b");
}

TEST(TransportTexts, SayWhatHappenedInPortuguese) {
    EXPECT_EQ(net::readTimedOutText(30000), "tempo de resposta esgotado (30 s)");
    EXPECT_EQ(net::readTimedOutText(12000), "tempo de resposta esgotado (12 s)");
    EXPECT_EQ(net::readTimedOutText(150), "tempo de resposta esgotado (0,15 s)");
    EXPECT_EQ(net::answerTooLargeText(16u * 1024u * 1024u), "resposta maior que 16 MB recusada");
    EXPECT_EQ(net::answerTooLargeText(1024), "resposta maior que 1 kB recusada");
    EXPECT_EQ(net::connectFailedText("127.0.0.1:9"), "não foi possível conectar a 127.0.0.1:9");
    EXPECT_EQ(net::redirectRefusedText("outro"), "redirecionamento para outro servidor recusado: outro");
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
        {"redirect to the same server by its full address",
         {308, "", "text/plain", {}, {{"Location", "http://127.0.0.1:" + std::to_string(service.port()) + "/destino"}}},
         true, 200, "chegou", ""},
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

// A redirect elsewhere (another port, host or scheme) fails the call: a
// login body, a password or a token never reaches that server, whatever the
// status says about repeating the request.
TEST_F(CurlClient, ARedirectToAnotherServerFailsTheCallAndSendsNothingThere) {
    LoopbackServer other;
    other.setFallback(LoopbackAnswer{200, R"({"token":"do-outro"})"});
    const std::vector<std::pair<std::string, std::string>> targets = {
        {other.url("/login"), "127.0.0.1:" + std::to_string(other.port())},
        {"http://localhost:" + std::to_string(service.port()) + "/login", "localhost:" + std::to_string(service.port())},
        {"https://127.0.0.1:" + std::to_string(service.port()) + "/login",
         "127.0.0.1:" + std::to_string(service.port())},
    };
    for (int status : {301, 302, 303, 307, 308}) {
        for (const auto& [target, shown] : targets) {
            SCOPED_TRACE(std::to_string(status) + " to " + target);
            service.clearRequests();
            other.clearRequests();
            service.answer("/api", LoopbackAnswer{status, "", "text/plain", {}, {{"Location", target}}});
            auto req = request();
            req.method = "POST";
            req.body = R"({"uuid":"S3nh@Secreta"})";
            req.user = "usuario";
            req.password = kPassword;
            req.followRedirects = true;
            auto resp = http.send(req);
            EXPECT_FALSE(resp.answered());
            EXPECT_EQ(resp.error, net::redirectRefusedText(shown));
            EXPECT_TRUE(resp.body.empty());
            EXPECT_EQ(service.requestCount(), 1u);
            EXPECT_EQ(other.requestCount(), 0u);
        }
    }
}

TEST_F(CurlClient, ARedirectOnTheSameServerRepeatsOrTurnsToGetAsItsStatusSays) {
    service.answer("/destino", LoopbackAnswer{200, "chegou"});
    for (int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        service.clearRequests();
        service.answer("/api", LoopbackAnswer{status, "", "text/plain", {}, {{"Location", "/destino"}}});
        auto req = request();
        req.method = "POST";
        req.body = "corpo";
        req.bearerToken = kToken;
        req.followRedirects = true;
        auto resp = http.send(req);
        EXPECT_EQ(resp.body, "chegou") << resp.error;
        const auto sent = service.requests();
        ASSERT_EQ(sent.size(), 2u);
        const bool repeats = status != 302;
        EXPECT_EQ(sent[1].method, repeats ? "POST" : "GET");
        EXPECT_EQ(sent[1].body, repeats ? "corpo" : "");
        EXPECT_EQ(sent[1].header("Authorization"), "Bearer " + kToken);
    }
}

// The read time-out starts again with every byte; the deadline of the
// whole call does not.
TEST(CurlClientDeadline, AServerSendingOneByteAtATimeCannotHoldTheCall) {
    nettest::RawService dribble("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + std::string(500, 'x'),
                                std::chrono::milliseconds(20));
    net::CurlHttpClient http;
    net::HttpRequest req;
    req.url = dribble.url("/api");
    req.readTimeoutMs = 1000;
    req.deadlineMs = 700;
    const auto start = std::chrono::steady_clock::now();
    auto resp = http.send(req);
    EXPECT_FALSE(resp.answered());
    EXPECT_EQ(resp.error, "tempo de resposta esgotado (0,7 s)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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
         net::CurlHttpClient::kDefaultMaxResponseBytes, "não foi possível conectar a 127.0.0.1:", false},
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
         net::CurlHttpClient::kDefaultMaxResponseBytes, "foi interrompida (", true},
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
         net::CurlHttpClient::kDefaultMaxResponseBytes, "cabeçalho inválido na requisição: 'grupo'", false},
        {"neither http nor https", [](auto& r) { r.url = "file:///etc/passwd"; },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "", false},
        {"TLS spoken to a plain service", [&](auto& r) { r.url = "https" + service.url("/api").substr(4); },
         net::CurlHttpClient::kDefaultMaxResponseBytes, "falha na conexão segura com 127.0.0.1:", false},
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
    EXPECT_EQ(resp.error, "não foi possível conectar a " + listener.url("").substr(7) + " (Timeout was reached)");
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

// The Visilog route service call against a fake service on 127.0.0.1: the
// envelope it receives, the result it answers, and every way the call fails
// without ever quoting the service password.
#include <gtest/gtest.h>

#include "support/fake_visilog.h"
#include "net/soap_client.h"
#include "returns/visilog_service.h"

using namespace returns;
using visilog_test::FakeVisilog;
using visilog_test::ScriptedAnswer;

namespace {

// Calls the route service through a real HTTP client and inspects both ends: what the fake service
// received and what the caller got back. service() turns a running fake into complete settings,
// period() supplies the dates and the read time-out, and failure() turns an expected exception
// into its text. The password contains a double quote on purpose: it has to be escaped inside the
// JSON credentials, so it exists in two spellings, and neither may appear in an error text.
constexpr const char* kSenha = "s3nh@\"Secreta";

// The location is given as "7" so that the envelope test can see it sent as "007".
settings::VisilogService service(const FakeVisilog& fake) {
    settings::VisilogService s;
    s.url = fake.url();
    s.namespaceWs = fake.ns();
    s.conta = 123;
    s.local = "7";
    s.usuario = "serraazul.ws";
    s.senha = kSenha;
    return s;
}

// The time-out is in milliseconds. The default leaves ample room, and the failure test lowers it
// to provoke a time-out.
VisilogFetch period(long readTimeoutMs = 30000) { return VisilogFetch{"01/12/2026", "15/12/2026", readTimeoutMs}; }

// The error text of a call that must fail.
std::string failure(const std::function<void()>& call) {
    // Any standard exception counts as a failure, so the caller has to check the text to know
    // which one it got.
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    // The empty text returned after this makes the caller's searches fail as well.
    ADD_FAILURE() << "the call did not fail";
    return {};
}

TEST(VisilogService, SendsGetRotasPerWithSeacAutAndThePeriod) {
    FakeVisilog fake("http://rotas.visilog.example/");
    fake.answerRoutes("T|[{\"ROT_PLACA\":\"ABC1234\"}]");
    net::CurlHttpClient http;
    EXPECT_EQ(buscarRotasVisilog(http, service(fake), period()), "T|[{\"ROT_PLACA\":\"ABC1234\"}]");

    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& c = calls[0];
    EXPECT_EQ(c.path, "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx");
    // The namespace already ends in a slash, so the operation name follows it without a second
    // one. The quotes are part of the header value.
    EXPECT_EQ(c.soapAction, "\"http://rotas.visilog.example/getRotasPer\"");
    EXPECT_EQ(c.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(c.operation, "getRotasPer");
    EXPECT_EQ(c.ns, "http://rotas.visilog.example/");
    // A vector of pairs checks the order of the arguments as well as their values. Lote, status
    // and codRota are sent empty, not left out.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"SeacAut",
         R"([{"AUT_CONTA":123,"AUT_LOCAL":"007","AUT_SENHA":"s3nh@\"Secreta","AUT_USUARIO":"serraazul.ws"}])"},
        {"Lote", ""},
        {"status", ""},
        {"codRota", ""},
        {"dateI", "01/12/2026"},
        {"dateF", "15/12/2026"}};
    EXPECT_EQ(c.arguments, expected);
    EXPECT_NE(c.body.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos) << c.body;
}

TEST(VisilogService, ReadsTheResultTextAsSent) {
    FakeVisilog fake;
    net::CurlHttpClient http;
    // Blanks and markup characters must come back unchanged. The return flow tells "[]" from "[
    // ]", so trimming the text here would alter what it does.
    for (const std::string text : {"[]", "", "T\xC2\xA7[{\"ROT_CODROTA\":\"<A&B>\"}]", "  [ ]  "}) {
        fake.answerRoutes(text);
        EXPECT_EQ(buscarRotasVisilog(http, service(fake), period()), text);
    }
}

TEST(VisilogService, SeacAutKeepsTheLocationCodeAndKeyOrder) {
    settings::VisilogService s;
    s.conta = 5;
    s.usuario = "u";
    s.senha = "p";
    // Blanks around the code are dropped and a short numeric code is filled with zeros to three
    // digits: " 3 " becomes "003". "A1" is not numeric and "1234" is long enough, so both stay as
    // they are.
    for (const auto& [local, expected] : std::vector<std::pair<std::string, std::string>>{
             {"001", "001"}, {"12", "012"}, {" 3 ", "003"}, {"A1", "A1"}, {"1234", "1234"}}) {
        s.local = local;
        EXPECT_EQ(seacAut(s), "[{\"AUT_CONTA\":5,\"AUT_LOCAL\":\"" + expected +
                                  "\",\"AUT_SENHA\":\"p\",\"AUT_USUARIO\":\"u\"}]");
    }
}

TEST(VisilogService, FailuresAreRaisedWithTheirTextAndNeverThePassword) {
    FakeVisilog fake;
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        const char* expected; // found in the error text
    };
    // Holds the password as typed and as escaped in JSON. Masking one spelling alone would leave
    // the other readable; the expected text shows *** for both.
    const std::string echo = std::string("Conta inválida: ") + kSenha + " / " + "s3nh@\\\"Secreta";
    const Case cases[] = {
        {"fault", {ScriptedAnswer::Kind::Fault, "Lote bloqueado", 500, {}}, "respondeu com erro: Lote bloqueado"},
        {"fault quoting the password", {ScriptedAnswer::Kind::Fault, echo, 500, {}}, "Conta inválida: *** / ***"},
        {"error page", {ScriptedAnswer::Kind::Raw, "<html>Service Unavailable", 503, {}}, "503"},
        {"truncated envelope", {ScriptedAnswer::Kind::Raw, visilog_test::resultEnvelope(fake.ns(), "[]").substr(0, 90), 200, {}},
         "não é um XML válido"},
        {"not SOAP", {ScriptedAnswer::Kind::Raw, "<rotas/>", 200, {}}, "não é um envelope SOAP"},
        {"time-out", {ScriptedAnswer::Kind::Result, "[]", 200, std::chrono::milliseconds(3000)}, "Não foi possível acessar"},
    };
    net::CurlHttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.answer(c.answer);
        // The limit of 300 ms is well below the 3000 ms delay of the time-out case, while the
        // other cases answer without a scripted delay.
        const std::string text = failure([&] { buscarRotasVisilog(http, service(fake), period(300)); });
        EXPECT_NE(text.find("Serviço de rotas do Visilog: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // Looks for the beginning of the password, which both spellings share, so a partly quoted
        // one is caught too.
        EXPECT_EQ(text.find("s3nh@"), std::string::npos) << text;
    }
}

TEST(VisilogService, RefusedConnectionAndOversizedAnswerAreTransportFailures) {
    FakeVisilog fake;
    fake.answerRoutes(std::string(4096, '['));
    // The client accepts 1024 bytes, less than the 4096 brackets of the answer, so the size limit
    // ends the call before the text could be parsed.
    net::CurlHttpClient small(1024);
    EXPECT_NE(failure([&] { buscarRotasVisilog(small, service(fake), period()); }).find("Não foi possível acessar"),
              std::string::npos);

    auto s = service(fake);
    {
        // This fake is destroyed at the end of the block, so its address is a real one on which
        // nothing listens any more.
        FakeVisilog gone;
        s.url = gone.url();
    }
    net::CurlHttpClient http;
    EXPECT_NE(failure([&] { buscarRotasVisilog(http, s, period()); }).find("Não foi possível acessar"),
              std::string::npos);
}

TEST(VisilogService, MissingSettingsAreNamedBeforeAnyCall) {
    FakeVisilog fake;
    struct Case {
        const char* column;
        std::function<void(settings::VisilogService&)> unset;
    };
    // Each case spoils one setting of an otherwise complete set, and the error must name its
    // column. A URL of blanks counts as missing.
    const Case cases[] = {
        {"URL_WS_VISILOG", [](auto& s) { s.url = " "; }},
        {"NAMESPACE_WS_VISILOG", [](auto& s) { s.namespaceWs.clear(); }},
        {"CONTA_WS_VISILOG", [](auto& s) { s.conta.reset(); }},
        {"LOCAL_WS_VISILOG", [](auto& s) { s.local.clear(); }},
    };
    net::CurlHttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        auto s = service(fake);
        c.unset(s);
        EXPECT_NE(failure([&] { buscarRotasVisilog(http, s, period()); }).find(c.column), std::string::npos);
    }
    // None of the four attempts reached the fake, so the settings are checked before anything is
    // sent.
    EXPECT_TRUE(fake.calls().empty());
}

TEST(VisilogService, EndpointAddsTheServicePathToTheHost) {
    settings::VisilogService s;
    // A port is kept, a trailing slash is dropped so the path does not begin with two, and a host
    // without a scheme gets plain http.
    for (const auto& [host, expected] : std::vector<std::pair<std::string, std::string>>{
             {"http://10.0.0.5:8080", "http://10.0.0.5:8080"},
             {"https://rotas.example/", "https://rotas.example"},
             {"rotas.example", "http://rotas.example"}}) {
        s.url = host;
        EXPECT_EQ(visilogEndpoint(s), expected + kVisilogServicePath);
    }
}

} // namespace

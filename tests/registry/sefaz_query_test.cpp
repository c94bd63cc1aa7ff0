// The registry query against the fake relay: the request it sends, the
// cache, the reading of the answer and the result codes.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "registry/sefaz_query.h"
#include "registry_db.h"

using registry::TF_SEFAZ;
using testsupport::FakeRelay;
using testsupport::RelayAnswer;
using namespace registrytest;

namespace {

// Digits of one tax number, used by the query calls unless a test passes another. Customer rows
// and the request test write the same number with punctuation.
const std::string kCnpj = "11222333000181";

// A test prepares the relay's answer and the cache rows, calls consulta(), then reads the result
// code, sefaz.XMLCadastro and the requests the relay counted. The order of the members matters:
// sefaz is built from erp.session and http, so both must be declared before it, and they are
// destroyed after it.
class SefazQuery : public ::testing::Test {
protected:
    FakeRelay relay;
    RegistryDb erp;
    net::CurlHttpClient http;
    TF_SEFAZ sefaz{*erp.session, http};

    void SetUp() override {
        erp.configurarRelay(relay);
        // Two seconds is ample for a local relay that answers at once. The slow-answer case lowers
        // the limit on this same object, so a loop that does so has to set it back.
        sefaz.readTimeoutMs = 2000;
    }
    // Gives 0 for an active registration, 1 for one that is not active and -1 when nothing usable
    // was read. The last argument is a company number, which does not choose the relay settings;
    // the last test of the file shows this.
    int consulta(const std::string& cnpj = kCnpj, const std::string& uf = "SP") {
        return sefaz.ConsultaCNPJ(cnpj, uf, 1);
    }
    // Cache rows are dated relative to the session's clock, so their ages do not depend on reading
    // another clock.
    db::DateTime agora() { return erp.session->now(); }
};

TEST_F(SefazQuery, RequestCarriesEncodedFieldsHeadersAndBasicAuthOnly) {
    relay.setFixture("cad_111_ativo.xml");
    // Outside text in the tax number must not add fields to the address.
    ASSERT_EQ(consulta("11.222.333/0001-81&UF=RJ", "SP"), 0);
    // Fatal on purpose, because the next line takes element 0 of the list.
    ASSERT_EQ(relay.requestCount(), 1u);
    auto req = relay.requests()[0];
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.path, "/ManagerAPIWeb/nfe/conscad");
    EXPECT_EQ(req.field("grupo"), kGrupo);
    EXPECT_EQ(req.field("cnpj"), kCnpjEmpresa);
    EXPECT_EQ(req.field("CNPJConsCad"), "11.222.333/0001-81&UF=RJ");
    EXPECT_EQ(req.field("UF"), "SP");
    // Looking up UF could return SP even with a second UF beside it, so the number of fields is
    // checked as well.
    EXPECT_EQ(req.query.count("UF"), 1u);
    // Checked on the raw target, since a decoded field no longer shows how it was written: the
    // space must be %20, the ampersand %26 and the equals sign %3D.
    EXPECT_NE(req.target.find("grupo=GRUPO%20NORTE%26SUL%3D1"), std::string::npos) << req.target;
    EXPECT_EQ(req.header("encode"), "true");
    EXPECT_EQ(req.header("cnpj"), kCnpjEmpresa);
    EXPECT_EQ(req.header("grupo"), kGrupo);
    EXPECT_EQ(req.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(req.header("Authorization"), "Basic " + base64(kUsuario + ":" + kSenha));
    // The password travels in the authentication header and nowhere else.
    EXPECT_EQ(req.target.find("Secreta"), std::string::npos);
    for (const auto& [name, value] : req.headers) {
        if (name != "Authorization") {
            EXPECT_EQ(value.find("Secreta"), std::string::npos) << name;
        }
    }
}

TEST(EnderecoBase, AddsSchemeWhenMissingAndAlwaysThePort) {
    struct Case {
        const char* host;
        const char* porta;
        const char* expected;
    } cases[] = {
        {"edoc.empresa.local", "8080", "http://edoc.empresa.local:8080"},
        {"  10.0.0.5 ", "80", "http://10.0.0.5:80"},
        {"https://edoc.empresa.local", "8443", "https://edoc.empresa.local:8443"},
        {"http://edoc.empresa.local", "8080", "http://edoc.empresa.local:8080"},
    };
    for (const auto& c : cases) EXPECT_EQ(registry::enderecoBase(c.host, c.porta), c.expected) << c.host;
}

TEST_F(SefazQuery, HostWithOrWithoutSchemeReachesTheRelay) {
    relay.setFixture("cad_111_ativo.xml");
    for (std::string host : {"127.0.0.1", "http://127.0.0.1"}) {
        erp.configurarRelay(1, host, relay.port());
        // The answer for the first host is cached under the same tax number and state. Without
        // this the second host would be served from the cache and never be tried.
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        // Starts the count again, so the expected single request belongs to this host alone.
        relay.clearRequests();
        EXPECT_EQ(consulta(), 0) << host << ": " << sefaz.XMLCadastro.MotivoRetorno;
        EXPECT_EQ(relay.requestCount(), 1u) << host;
    }
}

TEST_F(SefazQuery, ResultCodesFollowTheRegistryStatus) {
    // The status alone does not decide the result: two rows share 111 and two share 112, yet they
    // give 0 or 1 depending on whether an active registration is found. A rejection such as 259
    // gives -1.
    struct Case {
        const char* fixture;
        int expected;
        const char* cStat;
        const char* motivo;
    } cases[] = {
        {"cad_111_ativo.xml", 0, "111", "Consulta cadastro com uma ocorrência"},
        {"cad_111_inativo.xml", 1, "111", "Consulta cadastro com uma ocorrência"},
        {"cad_112_varios.xml", 0, "112", "Consulta cadastro com mais de uma ocorrência"},
        {"cad_112_inativos.xml", 1, "112", "Consulta cadastro com mais de uma ocorrência"},
        {"cad_259.xml", -1, "259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The rounds ask for the same tax number and state, so a row left by the previous round
        // would hide the new fixture.
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        relay.setFixture(c.fixture);
        EXPECT_EQ(consulta(), c.expected);
        EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, c.cStat);
        EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, c.motivo);
        // The answer is kept byte for byte, also when the registry rejected the query.
        EXPECT_EQ(sefaz.XMLCadastro.XML, FakeRelay::fixture(c.fixture));
        EXPECT_EQ(sefaz.Documento, kCnpj);
        EXPECT_EQ(sefaz.TipoDocumento, registry::TTipoDocumentoConsulta::tdCNPJ);
    }
    // Other statuses leave the registration fields empty.
    EXPECT_EQ(sefaz.XMLCadastro.Nome, "");
    EXPECT_EQ(sefaz.XMLCadastro.IE, "");
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoCadastro, "");
}

TEST_F(SefazQuery, OneRegistrationFillsTheRecordWithReferencesDecoded) {
    relay.setFixture("cad_111_ativo.xml");
    ASSERT_EQ(consulta(), 0);
    const auto& r = sefaz.XMLCadastro;
    EXPECT_EQ(r.SituacaoCadastro, "1");
    EXPECT_EQ(r.Nome, "PADARIA S&A CONCEIÇÃO LTDA");
    EXPECT_EQ(r.Fantasia, "PÃO & CIA");
    EXPECT_EQ(r.CNPJ, "11222333000181");
    EXPECT_EQ(r.IE, "110042490114");
    // Street and complement form one field, joined by a comma and a blank.
    EXPECT_EQ(r.Endereco, "RUA DOS ALFENEIROS, SALA 2");
    EXPECT_EQ(r.Numero, "104");
    EXPECT_EQ(r.Bairro, "SÃO JOÃO");
    EXPECT_EQ(r.Cidade, "SÃO PAULO");
    // Expected with a hyphen after the fifth digit.
    EXPECT_EQ(r.CEP, "01310-200");
    EXPECT_EQ(r.UF, "SP");
    EXPECT_EQ(r.CNAE, "1091102");
    // Unlike the names above, this field is expected with its named references still in place.
    EXPECT_EQ(r.RegimeApuracao, "NORMAL - REGIME PERI&Oacute;DICO DE APURA&Ccedil;&Atilde;O");
}

TEST_F(SefazQuery, CityComesFromTheIbgeCodeWhenTheAnswerNamesNone) {
    // The same IBGE code stands under two states. The query is for MG, so the city must be the MG
    // row; a lookup by code alone could return either.
    erp.exec("INSERT INTO NORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
             "(1, 'BELO HORIZONTE', 'MG', '3106200'), (2, 'OUTRA UF', 'SP', '3106200')");
    relay.setFixture("cad_111_sem_municipio.xml");
    ASSERT_EQ(consulta("44555666000199", "MG"), 0) << sefaz.XMLCadastro.MotivoRetorno;
    EXPECT_EQ(sefaz.XMLCadastro.Cidade, "BELO HORIZONTE");
    EXPECT_EQ(sefaz.XMLCadastro.Endereco, "AV AFONSO PENA"); // empty complement adds nothing
    EXPECT_EQ(sefaz.XMLCadastro.CEP, "30130-005");
}

TEST_F(SefazQuery, SeveralRegistrationsDecideByActivityAndTheCustomersRegistration) {
    struct Case {
        const char* fixture;
        const char* ieCliente; // null: no customer with the tax number
        int expected;
        const char* nome;      // element the walk stopped at
        const char* cep;
    } cases[] = {
        {"cad_112_varios.xml", nullptr, 0, "PADARIA NOVA MATRIZ", "05050-000"},
        {"cad_112_varios.xml", "999.888.777.111", 1, "PADARIA ANTIGA FILIAL", "01001-000"},
        {"cad_112_inativos.xml", nullptr, 1, "PADARIA NOVA MATRIZ", "05050-000"},
        {"cad_112_inativos.xml", "110.042.490.114", 1, "PADARIA NOVA MATRIZ", "05050-000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " / " + (c.ieCliente ? c.ieCliente : "-"));
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        // A customer left from the previous row would decide this one, and the null rows rely on
        // an empty table.
        erp.exec("DELETE FROM NORVA_FIN.CLIENTE");
        // The customer's tax number is stored with punctuation while the query is given digits
        // only, so the match must not depend on how the number is written.
        if (c.ieCliente)
            erp.exec("INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL) "
                     "VALUES (10, 'PADARIA', '11.222.333/0001-81', :IE)",
                     {{"IE", c.ieCliente}});
        relay.setFixture(c.fixture);
        EXPECT_EQ(consulta(), c.expected);
        EXPECT_EQ(sefaz.XMLCadastro.Nome, c.nome);
        EXPECT_EQ(sefaz.XMLCadastro.CEP, c.cep);
    }
}

TEST_F(SefazQuery, CachedAnswerYoungerThanADayIsUsedWithoutARequest) {
    relay.setFixture("cad_111_ativo.xml");
    // The cached answer is an inactive registration and the relay's an active one, so the result
    // code names the source: 1 at 23 hours comes from the cache, 0 at 25 hours from the relay.
    struct Case {
        int horas;
        bool requested;
        int expected;
    } cases[] = {{23, false, 1}, {25, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horas);
        // The 25-hour round stores a fresh answer of its own, so a round added after it would
        // otherwise find that row.
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        relay.clearRequests();
        erp.inserirCache(kCnpj, "SP", FakeRelay::fixture("cad_111_inativo.xml"), agora().addSeconds(-c.horas * 3600));
        EXPECT_EQ(consulta(), c.expected);
        EXPECT_EQ(relay.requestCount(), c.requested ? 1u : 0u);
        EXPECT_EQ(sefaz.lastAnswerCached(), !c.requested);
    }
}

// Each row matches one half of the key, and both are a minute old, so age cannot rule them out.
// Using either would give 1 and no request.
TEST_F(SefazQuery, CacheIsPerTaxNumberAndState) {
    relay.setFixture("cad_111_ativo.xml");
    erp.inserirCache(kCnpj, "RJ", FakeRelay::fixture("cad_111_inativo.xml"), agora().addSeconds(-60));
    erp.inserirCache("00000000000191", "SP", FakeRelay::fixture("cad_111_inativo.xml"), agora().addSeconds(-60));
    EXPECT_EQ(consulta(kCnpj, "SP"), 0);
    EXPECT_EQ(relay.requestCount(), 1u);
}

TEST_F(SefazQuery, CachedTextWithoutStatusIsIgnored) {
    relay.setFixture("cad_111_ativo.xml");
    // At one hour old the row is young enough to be used; the empty cStat is what disqualifies it.
    erp.inserirCache(kCnpj, "SP", "<retConsCad><cStat></cStat></retConsCad>", agora().addSeconds(-3600));
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(relay.requestCount(), 1u);
}

TEST_F(SefazQuery, FreshAnswerReplacesTheRowAndDropsExpiredOnes) {
    relay.setFixture("cad_111_ativo.xml");
    // Read once, so that the ages of the four rows and the final date check count from the same
    // instant.
    const db::DateTime now = agora();
    erp.inserirCache(kCnpj, "SP", "<cStat></cStat>", now.addSeconds(-3600));  // same tax number: replaced
    erp.inserirCache("1", "SP", "<cStat>111</cStat>", now.addDays(-3));        // expired: dropped
    erp.inserirCache("2", "SP", "<cStat>111</cStat>", now.addDays(-2).startOfDay());  // start of the day before yesterday: dropped
    // One second decides between this row and the one before. With now on the 15th at 10:00, row 2
    // is dated the 13th at 00:00:00 and goes, row 3 is dated 00:00:01 and stays.
    erp.inserirCache("3", "SP", "<cStat>111</cStat>", now.addDays(-2).startOfDay().addSeconds(1));  // kept
    ASSERT_EQ(consulta(), 0);
    auto rows = erp.cache();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0, "CNPJ").asString(), "3");
    EXPECT_EQ(rows.at(1, "CNPJ").asString(), kCnpj);
    EXPECT_EQ(rows.at(1, "XML").asString(), FakeRelay::fixture("cad_111_ativo.xml"));
    // The table dates the row itself.
    EXPECT_LE(std::llabs(rows.at(1, "DATA").asDateTime().seconds - now.seconds), 5);
}

TEST_F(SefazQuery, OnlyAnswersUpTo4000CharactersWithAStatusAreCached) {
    // Fills with blanks just before the closing tag, so the answer has exactly the wanted number
    // of bytes and still reads as an active registration. The size must not be below that of the
    // fixture: the subtraction is unsigned and would wrap.
    auto padded = [](std::size_t size) {
        std::string xml = FakeRelay::fixture("cad_111_ativo.xml");
        xml.insert(xml.find("</retConsCad>"), std::string(size - xml.size(), ' '));
        return xml;
    };
    // The first two bodies differ by a single blank at the limit. The third is short enough but
    // carries no status.
    struct Case {
        std::string body;
        bool cached;
    } cases[] = {
        {padded(4000), true},
        {padded(4001), false},
        {FakeRelay::fixture("excecao.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.size());
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        relay.setAnswer(RelayAnswer{200, c.body});
        // The result is ignored here because it differs between the bodies; whether a row was
        // stored is the point.
        consulta();
        EXPECT_EQ(erp.count("NORVA.CACHE_CADASTRO"), c.cached ? 1 : 0);
        EXPECT_EQ(sefaz.XMLCadastro.XML, c.body);
    }
    // An answer that was not cached is still read.
    relay.setAnswer(RelayAnswer{200, padded(4001)});
    EXPECT_EQ(consulta(), 0);
}

TEST_F(SefazQuery, FailuresEndAsMinusOneWithTheReasonAndNoSecret) {
    // The two flags are independent. A 500 or a time-out was requested but counts as relay not
    // reached, the exception text is an answer and does not, and with no settings nothing is
    // asked, so both are false.
    struct Case {
        std::string name;
        std::function<void(FakeRelay&)> arrange;
        std::string motivoContains;
        bool requested;
        bool naoAlcancado; // nothing heard from the relay
    };
    // "onnect" leaves out the first letter so that a capital or a small one matches.
    const std::vector<Case> cases = {
        {"refused", [&](FakeRelay&) { erp.configurarRelay(1, "127.0.0.1", FakeRelay::unusedPort()); }, "onnect",
         false, true},
        {"http error", [](FakeRelay& r) { r.setAnswer(RelayAnswer{500, "falhou"}); }, "500 Internal Server Error",
         true, true},
        {"slow answer",
         [&](FakeRelay& r) {
             // The relay waits 5000 ms against this limit of 150 ms, which the message shows as
             // 0,15 s.
             sefaz.readTimeoutMs = 150;
             r.setAnswer(RelayAnswer{200, FakeRelay::fixture("cad_111_ativo.xml"), "application/xml",
                                     std::chrono::milliseconds(5000)});
         },
         "tempo de resposta esgotado (0,15 s)", true, true},
        {"service exception", [](FakeRelay& r) { r.setFixture("excecao.txt"); },
         "br.com.edoc.Falha de comunicação com a SEFAZ-SP tente novamente\n", true, false},
        {"no settings", [&](FakeRelay&) { erp.exec("DELETE FROM NORVA_NFE.PARAMETROS"); },
         "Parametros NFE não configurado para a empresa", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A relay per case, so a late answer cannot reach the next case.
        FakeRelay own;
        erp.configurarRelay(1, own.host(), own.port());
        sefaz.readTimeoutMs = 2000;
        // Runs after the default settings and time limit are in place, because some cases replace
        // them.
        c.arrange(own);
        // The cache needs no emptying between rounds: none of these failures yields a status, so
        // nothing is stored.
        EXPECT_EQ(consulta(), -1);
        const auto& r = sefaz.XMLCadastro;
        EXPECT_NE(r.MotivoRetorno.find(c.motivoContains), std::string::npos) << r.MotivoRetorno;
        EXPECT_EQ(r.SituacaoRetorno, "");
        EXPECT_EQ(r.SituacaoCadastro, "");
        EXPECT_EQ(r.MotivoRetorno.find(kSenha), std::string::npos);
        EXPECT_EQ(own.requestCount(), c.requested ? 1u : 0u);
        EXPECT_EQ(sefaz.relayNaoAlcancado(), c.naoAlcancado);
        if (c.naoAlcancado) {
            // rfind with position 0 can match only at the start, so this tests that the reason
            // begins with the sentence.
            EXPECT_EQ(r.MotivoRetorno.rfind("Não foi possível consultar o Manager eDoc", 0), 0u);
        }
    }
}

TEST_F(SefazQuery, MalformedTruncatedOrHugeAnswersNeverCrash) {
    const std::string ativo = FakeRelay::fixture("cad_111_ativo.xml");
    std::string huge = ativo;
    // Puts five megabytes of text between complete tags, so the answer is huge but still readable.
    huge.insert(huge.find("<infCad>"), std::string(5 * 1024 * 1024, 'x'));
    // The expected value is -1 wherever the status or a closed infCad is missing. It must not be
    // 1, which would report an existing registration as not active. Unknown or impossible
    // character references inside a name do not spoil the result.
    struct Case {
        std::string name;
        std::string body;
        int expected;
    } cases[] = {
        {"garbage", "<<<>>></cStat><cStat>", -1},
        {"binary", std::string("\0\xff\xfe<cStat>\x01", 10), -1},
        {"cut before infCad", ativo.substr(0, ativo.find("<infCad>") + 3), -1},
        {"cut inside infCad", ativo.substr(0, ativo.find("<ender>")), -1},
        // Only the closing tag survives: no registration was read, so it
        // must not read as "not active".
        {"opening infCad mangled", std::string(ativo).replace(ativo.find("<infCad>"), 8, "<infCa d>"), -1},
        {"unclosed status", "<cStat>111<xMotivo>x</xMotivo>", -1},
        {"112 without any complete infCad", "<cStat>112</cStat><infCad><cSit>1</cSit>", -1},
        {"stray references", "<cStat>111</cStat><infCad><cSit>1</cSit><xNome>A &#99999999; &#0; &bogus; &amp"
                             "</xNome></infCad>", 0},
        {"several megabytes", huge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        erp.exec("DELETE FROM NORVA.CACHE_CADASTRO");
        relay.setAnswer(RelayAnswer{200, c.body});
        EXPECT_EQ(consulta(), c.expected) << sefaz.XMLCadastro.MotivoRetorno;
    }
    // Reads the record of the last case, the huge answer, so that case must stay last.
    EXPECT_EQ(sefaz.XMLCadastro.Nome, "PADARIA S&A CONCEIÇÃO LTDA");
    // The cache was emptied before the last case, so this says that the huge answer, far over 4000
    // characters, was not stored.
    EXPECT_EQ(erp.count("NORVA.CACHE_CADASTRO"), 0);
}

TEST_F(SefazQuery, SettingsAreTheSessionCompanysNotTheArgument) {
    relay.setFixture("cad_111_ativo.xml");
    // Company 2 gets a port where nobody listens, while the session's company keeps the working
    // relay from SetUp. Had the argument chosen the settings, the call below would give -1 and the
    // relay would count no request.
    erp.configurarRelay(2, "127.0.0.1", FakeRelay::unusedPort());
    EXPECT_EQ(sefaz.ConsultaCNPJ(kCnpj, "SP", 2), 0);
    EXPECT_EQ(relay.requestCount(), 1u);
}

} // namespace

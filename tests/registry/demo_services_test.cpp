// The simulator's registry relay and Visilog service, asked by the real
// clients: a demo dispatch gets active, inactive and unknown taxpayers, and
// the Visilog import gets routes of the orders the company sent.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "registry/sefaz_query.h"
#include "returns/visilog_service.h"
#include "registry_db.h"
#include "servicos_demo.h"

namespace {

TEST(DemoServices, TheRelayAnswersEachKindOfTaxpayer) {
    registrytest::RegistryDb erp;
    simulador::ServicosDemo servicos(std::nullopt);
    ASSERT_TRUE(servicos.iniciar(0, 0));
    erp.configurarRelay(1, "127.0.0.1", servicos.portaCadastro());
    net::CurlHttpClient http;
    registry::TF_SEFAZ sefaz(*erp.session, http);
    // Digit sums ending in 0 are inactive, in 1 unknown to the registry.
    const struct {
        const char* cnpj;
        int resultado;
    } cases[] = {{"11111111000124", registry::kCadastroAtivo},
                 {"11111111000110", registry::kCadastroInativo},
                 {"11111111000111", registry::kSemResposta}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cnpj);
        EXPECT_EQ(sefaz.ConsultaCNPJ(c.cnpj, "PR", 1), c.resultado) << sefaz.XMLCadastro.MotivoRetorno;
        EXPECT_FALSE(sefaz.relayNaoAlcancado());
    }
    servicos.parar();
}

// The Visilog stand-in speaks the SOAP the route fetch sends.
TEST(DemoServices, VisilogAnswersTheRouteFetch) {
    simulador::ServicosDemo servicos(std::nullopt);
    ASSERT_TRUE(servicos.iniciar(0, 0));
    settings::VisilogService service;
    service.url = "http://127.0.0.1:" + std::to_string(servicos.portaVisilog());
    service.namespaceWs = "http://tempuri.org/";
    service.conta = 123;
    service.local = "001";
    service.usuario = "demo";
    service.senha = "demo-visilog";
    net::CurlHttpClient http;
    EXPECT_EQ(returns::buscarRotasVisilog(http, service, {"01/12/2026", "15/12/2026", 5000}), "[]");
    servicos.parar();
}

TEST(DemoServicesAnswers, VisilogWithoutADatabasePlansNothing) {
    EXPECT_EQ(simulador::respostaVisilog(std::nullopt), "[]");
    EXPECT_NE(simulador::respostaCadastro("11111111000124", "PR").find("<cSit>1</cSit>"), std::string::npos);
}

} // namespace

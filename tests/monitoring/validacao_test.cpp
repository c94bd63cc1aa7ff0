// ValidaParametrizacao for Trafegus and Ravex (PathFind's rules are in
// pathfind_test.cpp with the trips they guard).
#include "fixture.h"
#include "monitoring/ravex_pedido_sql.h"

namespace monitoring_test {
namespace {

using ValidacaoTest = MonitoringTest;

const char* const kApi = "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
                         "Parâmetros Comerciais, aba Sistema Monitoramento";
const char* const kPgr = "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
                         "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento";

TEST_F(ValidacaoTest, TrafegusRulesByStateAndAction) {
    struct Case {
        const char* setup;
        int state;
        const char* acao;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"", 0, "Envia", {}},
        {"", 1, "Resolve", {}},
        {"", 2, "Cancela", {}},
        {"", 1, "Envia", {"Atenção Viagem Agendada, utilize a opção resolve!"}},
        {"", 3, "Cancela", {"Atenção, Viagem Cancelada"}},
        {"", 0, "Resolve", {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {"", 3, "Envia", {"Atenção Viagem Cancelada"}},
        {"", 3, "Resolve", {"Atenção Viagem Cancelada"}},
        {"", 2, "Envia", {"Atenção Viagem Enviada!"}},
        {"UPDATE NORVA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL", 0, "Envia", {kPgr}},
        // Without the API the plan is not checked; the state rules still are.
        {"UPDATE NORVA_VEN.PARAMETROS SET ID_API_CARGA_TRAFEGUS = NULL, CODIGO_PGR_PADRAO = NULL",
         2,
         "Envia",
         {kApi, "Atenção Viagem Enviada!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.acao) + " at " + std::to_string(c.state) + " " + c.setup);
        s = testsupport::openErpSession();
        SetUp();
        if (*c.setup) exec(c.setup);
        exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = " + std::to_string(c.state));
        auto m = janela(2, 600);
        m->executarAcao(c.acao, [&] { EXPECT_EQ(m->ValidaParametrizacao(2, "T"), c.shown.empty()); });
        std::vector<std::string> shown;
        for (const auto& e : m->log())
            shown.push_back(e.texto);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(logRows().empty());
    }
}

TEST_F(ValidacaoTest, RavexChecksOnlyItsApi) {
    auto m = janela(3, 0);
    m->executarAcao("Cancela", [&] { EXPECT_TRUE(m->ValidaParametrizacao(3, "X")); });
    exec("UPDATE NORVA_VEN.PARAMETROS SET ID_API_RAVEX = NULL WHERE CODIGO_EMPRESA = 3");
    auto m2 = janela(3, 0);
    EXPECT_FALSE(m2->ValidaParametrizacao(3, "X"));
    ASSERT_EQ(m2->log().size(), 1u);
    EXPECT_EQ(m2->log()[0].texto, kApi);
}

// Stored numbers beyond any integer (1e300, a fraction): read as none of
// their kind, never converted out of range (the sanitized build stops at
// such a conversion).
TEST_F(ValidacaoTest, StoredNumbersBeyondAnyIntegerAreNoneOfTheirKind) {
    for (const char* stored : {"1e300", "-1e300", "2147483648"}) {
        SCOPED_TRACE(stored);
        exec(std::string("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ") + stored +
             " WHERE SEQUENCIAL_ROMANEIO = 500");
        EXPECT_EQ(monitoring::sql::Q_ValidaStatusRomaneio(*s, 1, 500), -1);
    }
    exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 2.5 WHERE SEQUENCIAL_ROMANEIO = 500");
    EXPECT_EQ(monitoring::sql::Q_ValidaStatusRomaneio(*s, 1, 500), 2);
    for (double pedido : {1e300, -1e300, 101.5})
        EXPECT_TRUE(monitoring::sql::Q_Pedido(*s, 1, monitoring::sql::chaveDe(db::Value(pedido))).empty()) << pedido;
}

} // namespace
} // namespace monitoring_test

// The company parameter row read as one typed object.
#include <gtest/gtest.h>

#include "database/query.h"
#include "settings/company_settings.h"
#include "support/erp_database.h"

using settings::MonitoringProvider;
using settings::PlannerLayout;

namespace {

// gtest builds a new fixture object for each TEST_F, so each test opens a session of its own and
// inserts the company rows it needs before reading them back.
class CompanySettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<db::Session> s = testsupport::openErpSession();
};

// One row with known values is read back field by field. The three API ids are 1, 2 and 3, so an
// id taken from a neighbouring column would show up.
TEST_F(CompanySettingsTest, ReadsEveryColumnTyped) {
    s->executeScript(R"SQL(
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, CAMINHO_GRAVACAO_ARQUIVO_EXP,
  ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO, LAYOUT_INTEGRACAO, UTILIZA_MONITORAMENTO_VIAGEM,
  ID_TIPO_DESPESA_PEDAGIO, FRETE_PADRAO, ROTEIRIZACAO_CROSSDOCKING, ATUALIZAR_COORDENADAS_CLIENTE,
  ID_CATEGORIA_VIAGEM, URL_WS_VISILOG, NAMESPACE_WS_VISILOG, CONTA_WS_VISILOG, LOCAL_WS_VISILOG, USUARIO_WS_VISILOG, SENHA_WS_VISILOG,
  ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX, ID_EMPRESA_RAVEX,
  ID_EMBARCADOR_RAVEX)
VALUES (7, 2, '/dados/exp', 'L', 'E', 'T ', 1, 12, '1', 1, 1, 4, 'http://127.0.0.1:1', 'http://rotas.example/', 123, '001', 'ws', 'segredo',
  1, 2, 'PGR-01', 3, '517', '88');
)SQL");
    auto p = settings::readCompanySettings(*s, 7);
    EXPECT_TRUE(p.rowFound);
    EXPECT_EQ(p.layout, PlannerLayout::Visilog);
    EXPECT_EQ(p.pastaExportacao, "/dados/exp");
    EXPECT_EQ(p.roteirizarPedidos, "L");
    EXPECT_EQ(p.filtroData, "E");
    // The stored code is 'T ' with a trailing blank, which must not stop it from matching the
    // plain letter T.
    EXPECT_EQ(p.provider, MonitoringProvider::Trafegus);
    EXPECT_TRUE(p.utilizaMonitoramento);
    EXPECT_EQ(p.idTipoDespesaPedagio, 12);
    EXPECT_EQ(p.fretePadrao, "1");
    EXPECT_TRUE(p.crossDocking);
    EXPECT_TRUE(p.atualizarCoordenadasCliente);
    EXPECT_EQ(p.idCategoriaViagem, 4);
    EXPECT_EQ(p.visilog.url, "http://127.0.0.1:1");
    EXPECT_EQ(p.visilog.namespaceWs, "http://rotas.example/");
    EXPECT_EQ(p.visilog.conta, 123);
    // This code has to stay text: read as a number, "001" would lose its leading zeros.
    EXPECT_EQ(p.visilog.local, "001");
    EXPECT_EQ(p.visilog.usuario, "ws");
    EXPECT_EQ(p.visilog.senha, "segredo");
    EXPECT_EQ(p.idApiPathfind, 1);
    EXPECT_EQ(p.idApiTrafegus, 2);
    EXPECT_EQ(p.idApiRavex, 3);
    // The id follows the provider. Trafegus is configured, so the answer is ID_API_CARGA_TRAFEGUS,
    // 2, and not the 1 or 3 of the other two.
    EXPECT_EQ(p.idApiMonitoramento(), 2);
    EXPECT_EQ(p.codigoPgrPadrao, "PGR-01");
    EXPECT_EQ(p.idEmpresaRavex, "517");
    EXPECT_EQ(p.idEmbarcadorRavex, "88");
}

// Company 8 has a row holding only its key and company 9 has no row. Both must read alike except
// for rowFound, which is therefore what tells a caller the two situations apart.
TEST_F(CompanySettingsTest, NullsStayUnsetAndAMissingRowReadsEmpty) {
    s->executeScript("INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (8);");
    for (std::int64_t empresa : {8, 9}) {
        auto p = settings::readCompanySettings(*s, empresa);
        EXPECT_EQ(p.rowFound, empresa == 8);
        EXPECT_EQ(p.layoutNumber, 0);
        // Layout number 0 dispatches as PathFind, although plannerLayout(0) is Other. The fallback
        // belongs to dispatchLayout(), so code that reads the layout field directly does not get
        // it.
        EXPECT_EQ(p.dispatchLayout(), PlannerLayout::PathFind);
        EXPECT_EQ(p.provider, MonitoringProvider::None);
        EXPECT_FALSE(p.idApiMonitoramento());
        EXPECT_FALSE(p.codigoPgrPadrao);
        EXPECT_FALSE(p.idTipoDespesaPedagio);
        EXPECT_FALSE(p.crossDocking);
        EXPECT_EQ(p.fretePadrao, "");
    }
}

// Numbers too large for a whole number (found by fuzz_settings) read as not
// configured instead of being cast.
TEST_F(CompanySettingsTest, NumbersBeyondAWholeNumberReadAsUnset) {
    // A signed 64-bit number ends near 9.22e18, so 9.3e18 and 1e19 lie just past it and 1e300 and
    // -1e300 far outside on either side. Casting such a double is undefined behaviour in C++, so
    // the range has to be checked before the cast.
    s->executeScript("INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, "
                     "ID_API_RAVEX, ID_TIPO_DESPESA_PEDAGIO, ROTEIRIZACAO_CROSSDOCKING) "
                     "VALUES (8, 1e300, 'X', -1e300, '9.3e18', 1e19);");
    auto p = settings::readCompanySettings(*s, 8);
    EXPECT_EQ(p.layoutNumber, 0);
    EXPECT_EQ(p.layout, PlannerLayout::Other);
    // The provider still resolves from 'X', so the id below is unset because of the out-of-range
    // ID_API_RAVEX and not for want of a provider.
    EXPECT_EQ(p.provider, MonitoringProvider::Ravex);
    EXPECT_FALSE(p.idApiMonitoramento());
    EXPECT_FALSE(p.idTipoDespesaPedagio);
    // An out-of-range flag reads as false; it does not count as true just for being different from
    // zero.
    EXPECT_FALSE(p.crossDocking);
}

TEST(CompanySettingsCodes, LayoutAndProviderCodes) {
    // Codes 1 to 5 have a layout of their own. The neighbours 0 and 6 check both ends of that
    // range, where the answer is Other.
    const std::pair<int, PlannerLayout> layouts[] = {{0, PlannerLayout::Other},   {1, PlannerLayout::Generic},
                                                     {2, PlannerLayout::Visilog}, {3, PlannerLayout::PathFind},
                                                     {4, PlannerLayout::Ravex},   {5, PlannerLayout::Roadnet},
                                                     {6, PlannerLayout::Other}};
    for (auto [n, l] : layouts)
        EXPECT_EQ(settings::plannerLayout(n), l) << n;
    // Letters are matched with their case: "P" is PathFind but "p" is Other. None and Other stay
    // apart, so an unknown code is not taken for a company without a provider.
    const std::pair<const char*, MonitoringProvider> providers[] = {{"", MonitoringProvider::None},
                                                                    {"P", MonitoringProvider::PathFind},
                                                                    {"T", MonitoringProvider::Trafegus},
                                                                    {"X", MonitoringProvider::Ravex},
                                                                    {"p", MonitoringProvider::Other}};
    for (auto [c, p] : providers)
        EXPECT_EQ(settings::monitoringProvider(c), p) << c;
}

} // namespace

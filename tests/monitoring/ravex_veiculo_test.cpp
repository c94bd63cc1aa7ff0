// "Envia Carga" against a scripted Ravex: a vehicle whose type and owner are
// new, and the three skip rules (type already sent, vehicle already sent,
// owner a carrier Ravex knows).
#include <string>
#include <vector>

#include "fixture.h"
#include "net/http_client.h"
#include "provider_simulator.h"

namespace monitoring_test {
namespace {

using testsupport::ScriptedAnswer;

// The id goes between the quotes unescaped, so only plain ids fit: criado("TV-1") gives
// {"success":true,"data":"TV-1"}.
std::string criado(const std::string& id) { return R"({"success":true,"data":")" + id + R"("})"; }

// Vehicles 20 and 21 share owner 5 and type 2, so what one send stores on the shared rows is
// visible to the next. Ids persist in the database between sends, while each send gets a new
// window.
class RavexVeiculoTest : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // The resource rows belong to integration 3, the number enviar() opens the window with.
        // The carrier path ends in a slash because the owner's document is appended to it,
        // percent-encoded: 11.222/0001 is asked for as /transportadoras/11.222%2F0001.
        s->executeScript(R"SQL(
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (30, 3, 'enviarTipoVeiculo', '/tipos'), (31, 3, 'localizarTransportadora', '/transportadoras/'),
  (32, 3, 'enviarVeiculo', '/veiculos');
INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (5, 'Transportes Sul', '11.222/0001');
INSERT INTO NORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3) VALUES (2, 'Truck', 12000, 45.5);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_PROPRIETARIO, CODIGO_TIPO, TARA_KG,
  TIPO_RODADO, NUMERO_PATRIMONIO) VALUES (20, 'RVX1A23', 5, 2, 6500.5, '05', 'F-20'), (21, 'RVX9Z99', 5, 2, 7000, '01', NULL);
)SQL");
        // The list is read once, after the inserts, and holds only the codes; ids stored by a send
        // are checked with fresh queries instead.
        veiculos = db::selectAll(*s, "SELECT CODIGO_EQUIPAMENTO CODIGO FROM NORVA_FRO.EQUIPAMENTO ORDER BY 1");
        // A standing answer, unlike the ones queued with once(), because several sends in one test
        // may each ask for a token.
        rx.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx-token"})"));
    }

    // One "Envia Carga" for the vehicle, the console's list positioned on it.
    std::unique_ptr<monitoring::Monitoramento> enviar(long long codigo = 20) {
        // A new window for each send, so nothing but the database and the scripted client carries
        // over from an earlier one.
        auto m = std::make_unique<monitoring::Monitoramento>(monitoring::Servicos{*s, rx, dialogs, clock});
        m->modoConsole();
        m->formShow(3);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(veiculos.locate("CODIGO", db::Value(codigo)));
        m->btnEnviaCargaClick(veiculos);
        return m;
    }
    // The calls made since the test began, not since the last send, so a test that sends more than
    // once has to cut off the earlier ones. Token requests are left out.
    std::vector<std::string> chamadas() {
        std::vector<std::string> out;
        for (const auto& r : rx.requests())
            if (testsupport::ScriptedHttpClient::pathOf(r.url) != "/rx/token")
                out.push_back(r.method + " " + r.url.substr(std::string("http://127.0.0.1:9").size()));
        return out;
    }

    // Its current record chooses the vehicle to send; enviar() moves it before each click.
    db::DataSet veiculos;
    testsupport::ScriptedHttpClient rx;
};

// The type has to go first, since the vehicle's body carries the id that the type's answer
// returned. An unknown carrier is no failure: the vehicle is still sent, with an empty
// transportadoraId.
TEST_F(RavexVeiculoTest, ANewVehicleSendsItsTypeLooksForTheCarrierAndIsSent) {
    rx.once("POST", "/rx/tipos", ScriptedAnswer::ok(criado("TV-1")));
    rx.once("GET", "/rx/transportadoras/11.222%2F0001", ScriptedAnswer::ok(R"({"success":false,"data":null})"));
    rx.once("POST", "/rx/veiculos", ScriptedAnswer::ok(criado("V-20")));
    auto m = enviar();

    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"POST /rx/tipos", "GET /rx/transportadoras/11.222%2F0001",
                                                    "POST /rx/veiculos"}));
    // "peso" from the cubic metres, "cubagem" from the kilograms, as the
    // service reads them; the tare is the type's heaviest vehicle; two axles
    // for a '05' vehicle.
    EXPECT_EQ(rx.requestsTo("POST", "/rx/tipos").at(0).body,
              R"({"nome":"Transportes Sul","peso":"45.5","cubagem":"12000","tara":"7000","descricao":"",)"
              R"("ehCavalo":false})");
    // The tare here is the vehicle's own 6500.5, while the type took 7000 from vehicle 21, which
    // shares the type.
    EXPECT_EQ(rx.requestsTo("POST", "/rx/veiculos").at(0).body,
              R"({"transportadoraId":"","tipoVeiculoId":"TV-1","frota":"F-20","placa":"RVX1A23","peso":"45.5",)"
              R"("cubagem":"12000","tara":"6500.5","eixos":"2","spot":false,"estrangeiro":false})");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_FRO.TIPO_FROTA"), "TV-1");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 20"), "V-20");
    // COALESCE turns NULL into "-", so an owner without an id can be compared as text.
    EXPECT_EQ(texto("SELECT COALESCE(ID_INTEGRACAO_RAVEX, '-') FROM NORVA_FRO.PROPRIETARIO"), "-");
    EXPECT_EQ(textos(*m), (std::vector<std::string>{"[preto] Enviando Tipo Veículo...",
                                                    "[verde] Tipo Veículo enviado com sucesso...",
                                                    "[preto] Localizando Transportadora...",
                                                    "[destaque] Transportadora não localizada",
                                                    "[preto] Enviando Veículo", "[verde] Veículo enviado com sucesso..."}));

    // The second vehicle of the type: the type is not sent again, and three
    // axles for any other wheel code.
    rx.once("GET", "/rx/transportadoras/11.222%2F0001", ScriptedAnswer::ok(R"({"success":false})"));
    rx.once("POST", "/rx/veiculos", ScriptedAnswer::ok(criado("V-21")));
    // A second window finds TV-1 in the database, not in memory. No second answer for the type is
    // queued.
    auto segundo = enviar(21);
    EXPECT_FALSE(segundo->estado().vErro);
    // The count covers both sends, so 1 means the second sent no type.
    EXPECT_EQ(rx.requestsTo("POST", "/rx/tipos").size(), 1u);
    EXPECT_NE(rx.requestsTo("POST", "/rx/veiculos").at(1).body.find(R"("tipoVeiculoId":"TV-1")"), std::string::npos);
    EXPECT_NE(rx.requestsTo("POST", "/rx/veiculos").at(1).body.find(R"("eixos":"3")"), std::string::npos);
}

// What is already at Ravex is not sent again; a vehicle of a carrier Ravex
// knows is the carrier's own and is not sent either.
TEST_F(RavexVeiculoTest, SkipRules) {
    // One row per skip rule; "chamadas" and "log" expect only what that case's own send adds.
    struct Caso {
        const char* nome;
        // May hold several statements separated by semicolons, which is why it runs through
        // executeScript.
        const char* preparo;
        const char* transportadora; // the lookup's answer
        std::vector<std::string> chamadas;
        std::vector<std::string> log;
        // The id expected on the owner afterwards, "-" for none.
        const char* proprietario;
    } casos[] = {
        {"type already sent", "UPDATE NORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 'TV-9'", R"({"success":false})",
         {"GET /rx/transportadoras/11.222%2F0001", "POST /rx/veiculos"},
         {"[preto] Localizando Transportadora...", "[destaque] Transportadora não localizada",
          "[preto] Enviando Veículo", "[verde] Veículo enviado com sucesso..."},
         "-"},
        {"vehicle already sent",
         "UPDATE NORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 'TV-9'; "
         "UPDATE NORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = 'V-7' WHERE CODIGO_EQUIPAMENTO = 20",
         R"({"success":false})",
         {"GET /rx/transportadoras/11.222%2F0001"},
         {"[preto] Localizando Transportadora...", "[destaque] Transportadora não localizada",
          "[destaque] Veículo: RVX1A23 já está integrado com Ravex"},
         "-"},
        {"owner a carrier Ravex knows", "UPDATE NORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 'TV-9'",
         R"({"success":true,"data":{"id":"T-77","nome":"Transportes Sul"}})",
         {"GET /rx/transportadoras/11.222%2F0001"},
         {"[preto] Localizando Transportadora...", "[verde] Atualização Transportadora enviado com sucesso..."},
         "T-77"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database. The first stores V-20 on vehicle 20, which would make the
        // third skip the vehicle for the wrong reason, so all three ids are cleared before the
        // case sets its own.
        exec("UPDATE NORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = NULL");
        exec("UPDATE NORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = NULL");
        exec("UPDATE NORVA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = NULL");
        s->executeScript(c.preparo);
        // Marks where this case's calls begin in the growing request list.
        const std::size_t antes = chamadas().size();
        rx.once("GET", "/rx/transportadoras/11.222%2F0001", ScriptedAnswer::ok(c.transportadora));
        // Scripted even where no vehicle should go, so a wrongly sent one would be answered and
        // show up in the comparison of calls.
        rx.on("POST", "/rx/veiculos", ScriptedAnswer::ok(criado("V-20")));
        auto m = enviar();
        EXPECT_FALSE(m->estado().vErro);
        const auto todas = chamadas();
        EXPECT_EQ(std::vector<std::string>(todas.begin() + static_cast<std::ptrdiff_t>(antes), todas.end()),
                  c.chamadas);
        EXPECT_EQ(textos(*m), c.log);
        EXPECT_EQ(texto("SELECT COALESCE(ID_INTEGRACAO_RAVEX, '-') FROM NORVA_FRO.PROPRIETARIO"), c.proprietario);
    }
    // The carrier's row names the id found and the owner.
    auto rows = logRows();
    // This reads the last row of the whole run, so the known-carrier case must stay last in the
    // table.
    EXPECT_EQ(rows.at(rows.size() - 1, "IDENTIFICADOR").asString(), "T-77 CONSULTA");
    EXPECT_EQ(rows.at(rows.size() - 1, "CHAVE").asString(), "5");
}

// The demo's simulator knows a carrier by its company document and sends
// the vehicles of an owner it does not know.
TEST_F(RavexVeiculoTest, TheSimulatorKnowsCarriersByTheirCompanyDocument) {
    // Port 0 leaves the choice to the system; the address is therefore written to the database
    // only after the start, from porta().
    simulador::Simulador sim;
    ASSERT_TRUE(sim.iniciar(0));
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" + std::to_string(sim.porta()) +
         "/ravex/api' WHERE ID_INTEGRACAO_API = 3");
    // The CASE has no ELSE, so a row outside 30 to 32 would get a NULL path without the WHERE.
    // Vehicle 21 moves to the new owner 6 and vehicle 20 stays with owner 5, which gives one
    // vehicle for each outcome.
    s->executeScript(R"SQL(
UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = CASE NOME_RECURSO
  WHEN 'enviarTipoVeiculo' THEN '/v1/tipos-veiculo' WHEN 'localizarTransportadora' THEN '/v1/transportadoras/documento/'
  WHEN 'enviarVeiculo' THEN '/v1/veiculos' END WHERE ID_INTEGRACAO_RECURSO BETWEEN 30 AND 32;
INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (6, 'Frio Express', '12.345.678/0001-90');
UPDATE NORVA_FRO.EQUIPAMENTO SET CODIGO_PROPRIETARIO = 6 WHERE CODIGO_EQUIPAMENTO = 21;
)SQL");
    // A real client over the loopback; enviar() is tied to the scripted one, so the loop repeats
    // its steps.
    net::CurlHttpClient curl;
    for (long long codigo : {20LL, 21LL}) {
        monitoring::Monitoramento m(monitoring::Servicos{*s, curl, dialogs, clock});
        m.modoConsole();
        m.formShow(3);
        ASSERT_TRUE(veiculos.locate("CODIGO", db::Value(codigo)));
        m.btnEnviaCargaClick(veiculos);
        // The window's log is printed on failure, since there is no scripted request list to look
        // at here.
        EXPECT_FALSE(m.estado().vErro) << ::testing::PrintToString(textos(m));
    }
    sim.parar();
    EXPECT_NE(texto("SELECT COALESCE(ID_INTEGRACAO_RAVEX, '-') FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 20"),
              "-");
    // Owner 6 was found, so vehicle 21 was skipped without an error.
    EXPECT_EQ(texto("SELECT COALESCE(ID_INTEGRACAO_RAVEX, '-') FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 21"),
              "-");
    // The id ends in the last six digits of the document 12.345.678/0001-90.
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_FRO.PROPRIETARIO WHERE CODIGO_PROPRIETARIO = 6"), "TR000190");
}

// A 200 whose "success" is false counts as a refusal. Neither the carrier lookup nor the vehicle
// is scripted, because the abort comes before both.
TEST_F(RavexVeiculoTest, ARefusedTypeEndsTheActionAndSendsNoVehicle) {
    rx.once("POST", "/rx/tipos", ScriptedAnswer::ok(R"({"success":false,"message":"nome duplicado"})"));
    auto m = enviar();
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(chamadas(), std::vector<std::string>{"POST /rx/tipos"});
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Enviando Tipo Veículo...",
                              "[vermelho] Atenção! Falha no Envio do Tipo Veículo - {\"success\":false,\"message\":"
                              "\"nome duplicado\"}, verifique no console de integração",
                              "[preto] Operation aborted"}));
    auto rows = logRows();
    // Fatal on a mismatch, since the checks below read row 1.
    ASSERT_EQ(rows.size(), 2u); // the token's and the failure's
    EXPECT_EQ(rows.at(1, "NOME_RECURSO").asString(), "enviarTipoVeiculo");
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "Envio de Tipo Veículo Pendente INCLUSÃO");
}

} // namespace
} // namespace monitoring_test

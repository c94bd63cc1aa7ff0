// roteirizacao monitoramento and log-integracao end to end: a database
// folder, the providers' simulator on 127.0.0.1 and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "provider_simulator.h"
#include "support/cli_run.h"
#include "support/erp_database.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;

// Runs the real program as a child process and judges it by exit status, printed text and what it
// left in the database. SetUp starts the simulator first, because its port is known only then and
// has to be written into the API's URL, and afterwards seeds company 1 with manifest 500 for
// PathFind. Tests call run(), which adds the arguments that point the program at this database,
// and then open a session of their own to read the resulting state. TearDown undoes this in
// reverse need: server, database, folder.
class MonitoramentoCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        // Port 0 lets the system choose a free one, so runs in parallel do not compete for a fixed
        // port. If this fails, SetUp ends here with dir still empty.
        ASSERT_TRUE(simulador.iniciar(0));
        // The process id keeps simultaneous test processes apart. Ids are reused by the system, so
        // a folder left by an earlier run is removed before this one is created.
        dir = fs::temp_directory_path() / ("monitoramento_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        auto s = banco->open();
        const std::string url = "http://127.0.0.1:" + std::to_string(simulador.porta()) + "/pathfind";
        // Two resource names here differ by a single letter and are separate entries.
        // 'consultarliberacaoViagem' leads to the release route that Envia uses, while
        // 'consultaliberacaoViagem' leads to /v1/nowhere, which makes Resolve fail on purpose.
        // Correcting the spelling of either would change what the test exercises.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa Um', '1');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND)
  VALUES (1, 3, 'P', 1);
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
  VALUES (1, 1, 'Authenticate', '/v1/login'), (2, 1, 'confirmarCarregamento', '/v1/routes/loading-confirmation'),
         (3, 1, 'consultarliberacaoViagem', '/v1/routes/:idRoute/release'),
         (4, 1, 'consultaliberacaoViagem', '/v1/nowhere/:idRoute');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (500, 1);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES (101, 1, 1, 500, 'RT-1', 'P1');
)SQL");
        // Kept out of the script because the URL is a run-time value and is bound as a parameter.
        // The password is a distinctive word so that the tests can search the program's output for
        // it.
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, URL) "
                       "VALUES (1, 'PathFind', 'NORVA', 'user', 'top-secret', :URL)",
                       {{"URL", url}});
    }
    void TearDown() override {
        simulador.parar();
        banco.reset();
        // TearDown also runs after a SetUp that stopped early, and then there is no folder to
        // remove.
        if (!dir.empty()) fs::remove_all(dir);
    }

    CliRun run(const std::string& args) {
        return testsupport::runCli(cli, args + " " + banco->cliArguments(), dir, banco->cliEnvironment());
    }

    // Reads without a WHERE and takes the first row, which is sound only while manifest 500 is the
    // only one. The Trafegus test adds manifest 600 and therefore uses its own query.
    std::string status() {
        auto s = banco->open();
        return db::selectAll(*s, "SELECT STATUS_MONITORAMENTO FROM NORVA_VEN.ROMANEIO").at(0, 0).asString();
    }

    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
    simulador::Simulador simulador;
};

// Follows one manifest through Envia, a repeated Envia and a failing Resolve. The steps depend on
// each other: the status "2" left by the first is what makes the second be refused, and the log
// queries at the end count the rows of all three.
TEST_F(MonitoramentoCli, PathFindEnviaAgainstTheSimulatorPrintsTheColouredLog) {
    auto r = run("monitoramento --empresa 1 --romaneio 500 --acao envia");
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so the order of the steps and the colour of each line are part
    // of the contract, not just the wording.
    EXPECT_EQ(r.out, "[preto] Integração Monitoramento de Viagens..\n"
                     "[preto] Enviando Carregamento dos Pedidos\n"
                     "[verde] Carregamento de Pedidos confirmado\n"
                     "[preto] Enviando Liberação de Viagem\n"
                     "[destaque] Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                     "Liberada pelo sistema de monitoramento\n");
    EXPECT_EQ(status(), "2");

    // The same Envia again is refused by the validation: exit 1.
    r = run("monitoramento --empresa 1 --romaneio 500 --acao envia");
    // The refusal comes from the validation alone: a single red line is printed and no sending
    // step appears.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "[vermelho] Viagem em Liberação, utilize a opção Resolve\n");

    // Resolve's status query points where the simulator serves nothing: the
    // action fails with the operation's text, logs a pending row, exits 1.
    r = run("monitoramento --empresa 1 --romaneio 500 --acao resolve");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha na Liberação da Viagem - "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[preto] Operation aborted"), std::string::npos) << r.out;
    // A failed Resolve leaves the manifest where it was, so the action can be tried again.
    EXPECT_EQ(status(), "2");

    // The exchange log, newest first, never shows the password or the token.
    r = run("log-integracao --formato json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("top-secret"), std::string::npos);
    EXPECT_EQ(r.out.find("sim-pathfind"), std::string::npos);
    const auto token = r.out.find("Atualização Token INCLUSÃO");
    const auto release = r.out.find("Liberação de Viagem Concluído INCLUSÃO");
    ASSERT_NE(token, std::string::npos);
    ASSERT_NE(release, std::string::npos);
    // The login comes first in time and the release after it. With the newest row first, the
    // release must stand at the smaller position in the text.
    EXPECT_LT(release, token);
    // The resource is stored as confirmarCarregamento, so this also shows that the filter ignores
    // case.
    r = run("log-integracao --recurso CONFIRMARCARREGAMENTO");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out; // header and one row
    r = run("log-integracao --pendentes");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out; // the failed Resolve
}

// Adds a second company with its own provider next to the one from SetUp, then takes manifest 600
// from no status to "2" with Envia and to "3" with Cancela.
TEST_F(MonitoramentoCli, TrafegusEnviaAndCancelaAgainstTheSimulator) {
    {
        // The block closes this session before the program is started on the same database.
        auto s = banco->open();
        // The Buscar resources end in a slash because a key is appended to them, while the Enviar
        // ones do not. The manifest is linked to a vehicle, a driver, a carrier, an order and an
        // invoice, the records that a trip draws on.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'Empresa Dois', '2', 'PR');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS,
  CODIGO_PGR_PADRAO) VALUES (2, 5, 'T', 2, 'PGR-1');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
  VALUES (20, 2, 'Authenticate', '/'), (21, 2, 'BuscarVeiculo', '/veiculo/'), (22, 2, 'EnviarVeiculo', '/veiculo'),
  (23, 2, 'BuscarMotorista', '/motorista/'), (24, 2, 'EnviarMotorista', '/motorista'),
  (25, 2, 'BuscarTransportador', '/transportador/'), (26, 2, 'EnviarTransportador', '/transportador'),
  (27, 2, 'InserirViagem', '/viagem'), (28, 2, 'AtualizarViagem', '/viagem/:id_viagem/status'),
  (29, 2, 'cancelarViagem', '/viagem/:id_viagem/status');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (70, 'Motorista', '12345678900');
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7, 'Motorista', 70);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, TIPO_RODADO) VALUES (3, 'ABC1234', '02');
INSERT INTO NORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (5, 'Carrier', '55');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF) VALUES (1, 'Cliente', 'PR');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  SEQUENCIAL_TRANSPORTADORA) VALUES (600, 2, 3, 7, 5);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO,
  ORDEM_CARREGAMENTO) VALUES (201, 2, 1, 600, 1);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  UF_DESTINO, VALOR_TOTAL) VALUES (1, 2, 201, 600, 'PR', 10);
)SQL");
        db::executeSql(*s,
                       "INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
                       "VALUES (2, 'Trafegus', 'user', 'top-secret', :URL)",
                       {{"URL", "http://127.0.0.1:" + std::to_string(simulador.porta()) + "/trafegus/ws"}});
    }
    auto r = run("monitoramento --empresa 2 --romaneio 600 --acao envia");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Only the tail of the sequence is fixed here: inserting the trip must be followed directly by
    // making it effective.
    EXPECT_NE(r.out.find("[verde] Viagem enviado com sucesso!\n[preto] Efetivando Viagem\n"
                         "[verde] Viagem Efetivada com sucesso!\n"),
              std::string::npos)
        << r.out;
    // Opens a new session on each call, so it sees what the child process has just written.
    auto estado = [&] {
        auto s = banco->open();
        return db::selectAll(*s, "SELECT STATUS_MONITORAMENTO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 600")
            .at(0, 0)
            .asString();
    };
    EXPECT_EQ(estado(), "2");
    // The option --sim answers the confirmation in advance, since a child process without a
    // terminal has nobody to ask.
    r = run("monitoramento --empresa 2 --romaneio 600 --acao cancela --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(estado(), "3");
    EXPECT_EQ(r.out.find("top-secret"), std::string::npos);
}

// Separates the two failing exits: 1 when the request is well formed but cannot be carried out, 2
// when the command line itself is wrong, such as an unknown action or a day that no calendar has.
TEST_F(MonitoramentoCli, UnknownManifestAndBadArguments) {
    auto r = run("monitoramento --empresa 1 --romaneio 999 --acao envia");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Romaneio 999 não encontrado para a empresa 1."), std::string::npos) << r.err;
    EXPECT_EQ(run("monitoramento --empresa 1 --romaneio 500 --acao apagar").status, 2);
    EXPECT_EQ(run("log-integracao --desde 31/02").status, 2);
    // Cancela without --sim and without a terminal is not confirmed.
    r = run("monitoramento --empresa 1 --romaneio 500 --acao cancela");
    EXPECT_EQ(r.status, 1);
}

} // namespace

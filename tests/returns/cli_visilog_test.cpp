// roteirizacao processar-retorno without --arquivo for a Visilog company,
// end to end against a fake route service on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/fake_visilog.h"
#include "support/cli_run.h"
#include "support/erp_database.h"

namespace fs = std::filesystem;
using visilog_test::FakeVisilog;

namespace {

// Stored as the web service password in PARAMETROS. run() searches both outputs of the program for
// this text, so it must be a string that no legitimate message contains.
constexpr const char* kSenha = "ws-s3gredo";

using testsupport::CliRun;

// Each test gets an empty folder, a new database in it and its own fake service, whose URL and
// namespace go into company 1's parameters. The program therefore finds the service the way it
// does in use, through the database.
class VisilogCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        dir = fs::temp_directory_path() / ("visilog_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        auto s = banco->open();
        // Only orders 101 and 102 exist, so a route naming any other order gives an inconsistency.
        // The plate is stored as ABC-1234 while the routes send ABC1234, so an import succeeds
        // only if the two forms are matched.
        s->executeScript("INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Um', '1');"
                         "INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, URL_WS_VISILOG, "
                         "NAMESPACE_WS_VISILOG, CONTA_WS_VISILOG, LOCAL_WS_VISILOG, USUARIO_WS_VISILOG, "
                         "SENHA_WS_VISILOG) VALUES (1, 2, '" + fake.url() + "', '" + fake.ns() +
                         "', 123, '001', 'ws', '" + kSenha + "');"
                         "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) "
                         "VALUES (10, 'ABC-1234', 'A');"
                         "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
                         "VALUES (101, 1, 1, 'A'), (102, 1, 1, 'A');");
    }
    void TearDown() override {
        // The database object goes before the folder its files live in. The check on dir covers a
        // SetUp that stopped before setting it.
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs the import with the clock fixed at 15/12/2026 10:30, which makes the default period
    // predictable. The pieces are joined without a separator, so args starts directly with an
    // option.
    CliRun run(const std::string& args) {
        CliRun r = testsupport::runCli(cli, "processar-retorno " + banco->cliArguments() + args, dir,
                                       banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 ");
        // Checked here so that each import run in these tests also proves that the password is not
        // printed.
        EXPECT_EQ((r.out + r.err).find(kSenha), std::string::npos) << r.out << r.err;
        return r;
    }

    // Built with the fixture object, before SetUp runs, so the port is already known when
    // fake.url() is written to the database.
    FakeVisilog fake;
    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
};

// Wraps comma-separated order objects into an answer with one route, code 7 and plate ABC1234. An
// argument of {"PED_DOC":101} ends up as "ROT_LISTPED":[{"PED_DOC":101}] inside the outer array,
// after the T| prefix.
std::string routeWith(const std::string& orders) {
    return R"(T|[{"ROT_PLACA":"ABC1234","ROT_CODROTA":"7","ROT_LISTPED":[)" + orders + "]}]";
}

TEST_F(VisilogCli, FetchesThePeriodAndImportsIt) {
    fake.answerRoutes(routeWith(R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":7},)"
                                R"({"PED_DOC":102,"PED_ROTA_SEQ":2,"PED_ROTA":7})"));
    auto r = run("--empresa 1 --de 01/12/2026 --ate 14/12/2026 --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Arquivo importado com sucesso!"), std::string::npos) << r.out;
    // An ASSERT, because calls()[0] below would read past the end of an empty list.
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].argument("dateI"), "01/12/2026");
    EXPECT_EQ(fake.calls()[0].argument("dateF"), "14/12/2026");
}

// Order 101 is importable and 555 does not exist. One refused order is enough for exit status 1,
// with the warning on stderr and the table on stdout.
TEST_F(VisilogCli, PrintsTheInconsistenciesAndExitsOne) {
    fake.answerRoutes(routeWith(R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":7},)"
                                R"({"PED_DOC":555,"PED_ROTA_SEQ":2,"PED_ROTA":7})"));
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Os pedidos listados não foram importados"), std::string::npos) << r.err;
    // Searched as one contiguous text, so 555 must be the first row under the headings and no row
    // for 101 can come before it.
    EXPECT_NE(r.out.find("Importação de Rotas Visilog\nPedido\tPlaca\tMensagem\n555\tABC1234\t"
                         "O pedido não é da empresa selecionada.\n"),
              std::string::npos)
        << r.out;
    // Without --de/--ate the console's period: the last 30 days up to today.
    ASSERT_EQ(fake.calls().size(), 1u);
    // Thirty days back from 15/12/2026: 15 days reach 30/11, another 15 reach 15/11.
    EXPECT_EQ(fake.calls()[0].argument("dateI"), "15/11/2026");
    EXPECT_EQ(fake.calls()[0].argument("dateF"), "15/12/2026");
}

TEST_F(VisilogCli, FailuresExitOneAndBadArgumentsTwo) {
    // The service itself echoes the password in its fault text, so the program has to mask it
    // before printing the message.
    fake.answerFault(std::string("Senha incorreta: ") + kSenha);
    auto fault = run("--empresa 1 --sim");
    EXPECT_EQ(fault.status, 1);
    EXPECT_NE(fault.err.find("Senha incorreta: ***"), std::string::npos) << fault.err;

    fake.answerRoutes("<erro/>");
    auto unreadable = run("--empresa 1 --sim");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("não pôde ser lida"), std::string::npos) << unreadable.err;

    // A readable answer with no routes has its own message, distinct from the one for an
    // unreadable answer.
    fake.answerRoutes("[]");
    auto empty = run("--empresa 1 --sim");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("Não foi Encontrada rotas Ativas nesse Período!"), std::string::npos) << empty.err;

    EXPECT_EQ(run("--empresa 1 --de 2026-12-01 --sim").status, 2);
    EXPECT_EQ(run("--empresa 1 --arquivo x.txt --sim").status, 2);
    // The three calls are the fault, the unreadable answer and the empty list. The two runs with
    // bad arguments ended before reaching the service.
    EXPECT_EQ(fake.calls().size(), 3u);
}

// Returns the first column of the first row as text, so it also serves for ids and descriptions.
// The query must yield at least one row. It opens its own session each time, to read what the
// program's process left in the files.
std::string contar(const testsupport::ErpDatabase& banco, const std::string& sql) {
    auto s = banco.open();
    return db::selectAll(*s, sql).at(0, 0).asString();
}

// The undo takes every inconsistency of the import away, also those of a
// route without a plate (its manifest number never written) and of a route
// whose every stop was refused (its manifest deleted again).
TEST_F(VisilogCli, UndoLeavesTheDatabaseAsBeforeTheImport) {
    // Route 5 has neither plate nor stops, route 6 has only the unknown order 999, and route 7
    // carries the valid order 101. The first two give the 2 inconsistencies counted below.
    fake.answerRoutes(R"(T|[{"ROT_PLACA":"","ROT_CODROTA":"5","ROT_LISTPED":[]},)"
                      R"({"ROT_PLACA":"ABC1234","ROT_CODROTA":"6","ROT_LISTPED":[{"PED_DOC":999,"PED_ROTA_SEQ":1,)"
                      R"("PED_ROTA":6}]},)"
                      R"({"ROT_PLACA":"ABC1234","ROT_CODROTA":"7","ROT_LISTPED":[{"PED_DOC":101,"PED_ROTA_SEQ":1,)"
                      R"("PED_ROTA":7}]}])");
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(contar(*banco, "SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), "2");
    const std::string id = contar(*banco, "SELECT ID_RETORNO_ROTEIRIZADOR FROM NORVA_VEN.RETORNO_ROTEIRIZADOR");

    // Called directly because run() always passes processar-retorno. The clock is the same as in
    // the import.
    auto undo = testsupport::runCli(cli, "desfazer " + banco->cliArguments() + "--empresa 1 --retorno " + id + " --sim",
                                    dir, banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 ");
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    // Zero is the right count for the manifests too, since the fixture inserts none.
    for (const char* tabela : {"NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS", "NORVA_VEN.RETORNO_ROTEIRIZADOR",
                               "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "NORVA_VEN.ROMANEIO"})
        EXPECT_EQ(contar(*banco, std::string("SELECT COUNT(*) FROM ") + tabela), "0") << tabela;
    EXPECT_EQ(contar(*banco, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"), "0");
}

// An inconsistency of a later import of the same day, after its first
// manifest, stays.
TEST_F(VisilogCli, UndoKeepsTheInconsistenciesOfTheOtherImports) {
    // The first import leaves a single inconsistency, for route 5. The second puts order 101 on a
    // manifest and then records one for route 8, so both imports have something the undo could
    // confuse.
    fake.answerRoutes(R"(T|[{"ROT_PLACA":"","ROT_CODROTA":"5","ROT_LISTPED":[]}])");
    EXPECT_EQ(run("--empresa 1 --sim").status, 1);
    fake.answerRoutes(R"(T|[{"ROT_PLACA":"ABC1234","ROT_CODROTA":"7","ROT_LISTPED":[{"PED_DOC":101,)"
                      R"("PED_ROTA_SEQ":1,"PED_ROTA":7}]},{"ROT_PLACA":"","ROT_CODROTA":"8","ROT_LISTPED":[]}])");
    EXPECT_EQ(run("--empresa 1 --sim").status, 1);
    // The lowest id is the first import's, so route 5's inconsistency must go and route 8's must
    // stay.
    const std::string id = contar(*banco, "SELECT MIN(ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR");
    auto undo = testsupport::runCli(cli, "desfazer " + banco->cliArguments() + "--empresa 1 --retorno " + id + " --sim",
                                    dir, banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 ");
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(contar(*banco, "SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), "1");
    EXPECT_EQ(contar(*banco, "SELECT DESCRICAO_INCONSISTENCIA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              "Placa não Cadastrada para a Rota: 8");
}

TEST_F(VisilogCli, AnAccountThatIsNoNumberAndAnAnswerNestedWithoutEndAreSaidSo) {
    {
        // The inner block ends this session before the program is started on the same database.
        auto s = banco->open();
        s->executeScript("UPDATE NORVA_VEN.PARAMETROS SET CONTA_WS_VISILOG = '12a';");
    }
    auto r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("(CONTA_WS_VISILOG) não é um número: \"12a\""), std::string::npos) << r.err;
    // A value that is present but malformed must not be reported as a missing setting.
    EXPECT_EQ(r.err.find("não está configurado"), std::string::npos) << r.err;
    EXPECT_TRUE(fake.calls().empty());

    {
        auto s = banco->open();
        s->executeScript("UPDATE NORVA_VEN.PARAMETROS SET CONTA_WS_VISILOG = 123;");
    }
    // The brackets are balanced, so depth is the only thing wrong with this answer. The program
    // must end with its own message and status 1 rather than run out of stack.
    fake.answerRoutes(std::string(100000, '[') + std::string(100000, ']'));
    r = run("--empresa 1 --sim");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("não pôde ser lida"), std::string::npos) << r.err.substr(0, 400);
    // The unreadable answer was refused before an import record was left behind.
    EXPECT_EQ(contar(*banco, "SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), "0");
}

} // namespace

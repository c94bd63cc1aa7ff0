// roteirizacao processar-retorno end to end on a database folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "returns/return_file.h"
#include "support/returns_files.h"
#include "support/cli_run.h"
#include "support/erp_database.h"

using namespace returns_files;
namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;

// Each test runs the real program as a child process on a fresh database folder and judges it by
// exit status, printed text and, in the last test, the tables. Status 0 means imported, 1 refused
// or with inconsistencies, 2 wrong arguments.
class ProcessarRetornoCli : public ::testing::Test {
protected:
    void SetUp() override {
        cli = testsupport::programaCli();
        // The process number keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("processar_retorno_cli_" + std::to_string(::getpid()));
        // A run that was killed skips TearDown, and its folder would be found again if the process
        // number is reused.
        fs::remove_all(dir);
        fs::create_directories(dir);
        banco = std::make_unique<testsupport::ErpDatabase>(dir);
        auto s = banco->open();
        // The layout number makes each company a different case: company 1 reads PathFind files,
        // company 2 has a layout without return and company 3 reads Roadnet files. Orders 101 and
        // 102 belong to company 1.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa Um', '1');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS) VALUES (1, 3), (2, 1), (3, 5);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (10, 'ABC-1234', 'A');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO)
  VALUES (101, 1, 1, 'A'), (102, 1, 1, 'A');
)SQL");
    }
    // The database is let go before the folder it lives in is deleted. The path is still empty if
    // SetUp stopped before setting it.
    void TearDown() override {
        banco.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // The fixed server clock keeps the outcome independent of the day the tests run.
    CliRun run(const std::string& args) {
        CliRun r = testsupport::runCli(cli, "processar-retorno " + banco->cliArguments() + args, dir,
                                       banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 ");
        return r;
    }
    // Binary mode keeps the CR LF line ends as given. The stream is a temporary, closed at the end
    // of its statement, so the bytes are written before the program starts. A second call in the
    // same test overwrites the file.
    std::string file(const std::string& bytes) {
        auto p = dir / "retorno.txt";
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    fs::path cli, dir;
    std::unique_ptr<testsupport::ErpDatabase> banco;
};

TEST_F(ProcessarRetornoCli, ImportsAPathFindFileAndExitsZero) {
    const std::string f = file(crlf(pathfindHeader("ABC-1234", "2", "10", "0"), pathfindStop("ABC-1234", "1", "1", "101"),
                                    pathfindStop("ABC-1234", "2", "1", "102")));
    auto r = run("--empresa 1 --arquivo " + f + " --sim");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Arquivo importado com sucesso!"), std::string::npos) << r.out;
}

TEST_F(ProcessarRetornoCli, PrintsTheInconsistenciesAndExitsOne) {
    // Order 555 was never inserted; an unknown order gets the same message as one of another
    // company.
    const std::string f = file(crlf(pathfindHeader("ABC-1234", "2", "10", "0"), pathfindStop("ABC-1234", "1", "1", "555")));
    auto r = run("--empresa 1 --arquivo " + f + " --sim");
    EXPECT_EQ(r.status, 1);
    // The summary goes to the error stream, the tab-separated list to standard output.
    EXPECT_NE(r.err.find("Os pedidos listados não foram importados"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Pedido\tPlaca\tMensagem\n555\tABC-1234\tO pedido não é da empresa selecionada.\n"),
              std::string::npos)
        << r.out;
}

TEST_F(ProcessarRetornoCli, RefusalsAndBadArguments) {
    // A line of 89 letters is refused as a whole, so there is no list of orders, just the reason.
    const std::string f = file(std::string(89, 'x') + "\r\n");
    auto rejected = run("--empresa 1 --arquivo " + f + " --sim");
    EXPECT_EQ(rejected.status, 1);
    EXPECT_NE(rejected.out.find("Não foi possível importar o arquivo!\nO arquivo selecionado não é válido."),
              std::string::npos)
        << rejected.out;
    EXPECT_EQ(run("--empresa 1 --arquivo " + f).status, 1);          // no terminal to confirm
    EXPECT_EQ(run("--empresa 2 --arquivo " + f + " --sim").status, 1); // layout without return
    // Status 2 is for the command line itself: here the file is missing, below the company is not
    // a number.
    EXPECT_EQ(run("--empresa 1 --sim").status, 2);
    EXPECT_EQ(run("--empresa x --arquivo " + f).status, 2);
}

// Only a regular file of reasonable size is read, by both file readers:
// a folder, a named pipe (read without blocking) or a device is refused by
// name, before anything is written.
TEST_F(ProcessarRetornoCli, RefusesWhatIsNotARegularFileOfReasonableSize) {
    const fs::path folder = dir / "pasta.txt";
    fs::create_directories(folder);
    const fs::path pipe = dir / "pipe.txt";
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = dir / "enorme.txt";
    std::ofstream(huge).close();
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(huge, returns::kMaxReturnFileBytes + 1); // sparse: costs no disk
    struct Case { std::string path; std::string message; };
    const Case cases[] = {
        {folder.string(), "O arquivo \"" + folder.string() + "\" não é um arquivo comum: é uma pasta."},
        {pipe.string(), "O arquivo \"" + pipe.string() + "\" não é um arquivo comum: é um pipe nomeado."},
        {"/dev/zero", "O arquivo \"/dev/zero\" não é um arquivo comum: é um dispositivo."},
        {huge.string(), "O arquivo \"" + huge.string() + "\" é grande demais para um arquivo de retorno (limite de 64 MB)."},
    };
    // The layouts of the two companies lead to the two file readers, so both face the same four
    // paths.
    for (const char* empresa : {"1", "3"}) { // PathFind, Roadnet
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("empresa ") + empresa + ": " + c.path);
            // A reader that blocked on the pipe would hang the suite: the
            // guard turns that into a failed status instead.
            CliRun r = testsupport::runCli(cli,
                                           "processar-retorno " + banco->cliArguments() + "--empresa " + empresa +
                                               " --arquivo " + c.path + " --sim",
                                           dir, banco->cliEnvironment() + "ERP_SERVER_CLOCK=2026-12-15T10:30:00 timeout 120 ");
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
    // Looked at once, after all eight runs: a row left by any of them would show here.
    auto s = banco->open();
    EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").at(0, 0).asInt(), 0);
    EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO").at(0, 0).asInt(), 0);
}

} // namespace

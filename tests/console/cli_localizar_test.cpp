// roteirizacao localizar on an ERP database folder: CSV and JSON with every
// column, and the refusal of badly written dates.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "console_fixture.h"
#include "database/schema/schema.h"
#include "support/erp_database.h"
#include "support/scratch_dir.h"

namespace {

// The exit code, and standard output and error merged into one text.
struct Run {
    int status;
    std::string out;
};

// The suite's database.
testsupport::ErpDatabase* erp = nullptr;

// Runs the built program through the shell. The arguments are pasted in unquoted, so the shell
// splits them at the blanks, and 2>&1 brings error messages into the text the tests search.
Run run(const std::string& args) {
    std::string cmd = (erp ? erp->cliEnvironment() : std::string()) + std::string(TEST_BINARY_DIR) + "/roteirizacao localizar " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Called after the pipe has been read to its end, so the child cannot block on a full pipe.
    // WEXITSTATUS then takes the exit code out of the wait status.
    int st = pclose(p);
    return {WEXITSTATUS(st), out};
}

// The database is built once and shared by the tests, which only list from it. Orders 1, 2 and 4
// are pending, order 3 is held back, and imports 7 and 8 fall after the first half of December.
class CliLocalizar : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testsupport::ScratchDir;
        erp = new testsupport::ErpDatabase(dir->path());
        consoletest::Erp banco(erp->open());
        banco.addPlainOrder(1);
        banco.addPlainOrder(2, 103);
        consoletest::Order b{3};
        b.sintegra = "B";
        banco.addOrder(b);
        banco.addItem(3, {});
        banco.addOrder(consoletest::Order{4});
        consoletest::Item half;
        // A fractional quantity, to show how decimals print.
        half.quantidade = 2.5;
        banco.addItem(4, half);
        // Two imports after the period of the order lists: one keeps its
        // planner file (with a comma, quotes and line breaks), one has none.
        const std::string arquivo = "1;\"ABC\",X\r\n2;DEF\r\n\xC9\r\n";
        // 21 bytes in all: 11 in the first line, 7 in the second and 3 in the last, line breaks
        // included. The lone \xC9 is not valid UTF-8, so the value has to be stored as a blob.
        db::executeSql(*banco.session,
                       "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                       "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO, ARQUIVO) VALUES (7, 1, '2026-12-20 09:00:00', "
                       "'rotas.txt', 'F', :A)",
                       {{"A", db::Value(db::Blob{arquivo})}});
        db::executeSql(*banco.session,
                       "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                       "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (8, 1, '2026-12-21 09:00:00', NULL, 'P')");
    }
    static void TearDownTestSuite() {
        // The database goes before the folder that holds it.
        delete erp;
        erp = nullptr;
        delete dir;
    }
    static std::string banco() { return erp->cliArguments() + "--empresa 1 "; }
    static testsupport::ScratchDir* dir;
};
testsupport::ScratchDir* CliLocalizar::dir = nullptr;

TEST_F(CliLocalizar, PrintsThePendingListAsCsv) {
    auto r = run(banco() + "--de 01/12/2026 --ate 15/12/2026 --lista pendentes");
    ASSERT_EQ(r.status, 0) << r.out;
    auto header = r.out.substr(0, r.out.find('\n'));
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(header.rfind("SELECIONADO,SEQUENCIAL_PEDIDO,SITUACAO,SITUACAO_SINTEGRA,DATA_EMISSAO,", 0), 0u) << header;
    EXPECT_NE(header.find(",TOTAL_QTDE,TOTAL_PESO,VALOR_TOTAL,"), std::string::npos);
    EXPECT_NE(header.find(",DESCRICAO_SETOR_ENTREGA"), std::string::npos);
    // The leading line break ties the match to the start of a row.
    EXPECT_NE(r.out.find("\n0,1,L,,2026-12-10,2026-12-12,,1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n0,4,L,,2026-12-10,2026-12-12,,1,,Mercadinho do João,20,1,2.5,25,"), std::string::npos);
    // The address contains a comma, so the CSV has to quote it.
    EXPECT_NE(r.out.find("\"Rua das Flores, 120\""), std::string::npos);
    // One header and the three pending orders; the held-back order 3 is absent.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
}

TEST_F(CliLocalizar, PrintsTheHeldBackListAsJson) {
    auto r = run(banco() + "--de 01/12/2026 --ate 15/12/2026 --lista inconsistentes --formato json");
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["SEQUENCIAL_PEDIDO"], 3);
    // The stored code "B" comes out as its description.
    EXPECT_EQ(j[0]["SITUACAO_SINTEGRA"], "Bloqueado na SEFAZ");
    EXPECT_EQ(j[0]["DATA_ENTREGA"], "2026-12-12");
    EXPECT_TRUE(j[0]["SEQUENCIAL_ROMANEIO"].is_null());
}

TEST_F(CliLocalizar, BadArgumentsExitWithTwo) {
    // Each line has one wrong argument: an ISO date, a day February lacks, a two-digit year, an
    // unknown list and an unknown format. The rest is valid, so the exit code can be put down to
    // that argument.
    for (const char* args : {"--de 2026-12-01 --ate 15/12/2026 --lista pendentes",
                             "--de 31/02/2026 --ate 15/12/2026 --lista pendentes",
                             "--de 01/12/2026 --ate 15/12/26 --lista pendentes",
                             "--de 01/12/2026 --ate 15/12/2026 --lista todas",
                             "--de 01/12/2026 --ate 15/12/2026 --lista pendentes --formato xml"}) {
        auto r = run(banco() + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    }
    auto r = run(banco() + "--de 2026-12-01 --ate 15/12/2026 --lista pendentes");
    EXPECT_NE(r.out.find("DD/MM/AAAA"), std::string::npos) << r.out;
}

TEST_F(CliLocalizar, RoutedListMayPrintNothing) {
    // The imports are dated the 20th and 21st, so this period holds none, and an empty list is
    // still a success.
    auto r = run(banco() + "--de 01/12/2026 --ate 15/12/2026 --lista roteirizados");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(CliLocalizar, RoutedListPrintsTheStoredFilesSizeInBytes) {
    auto csv = run(banco() + "--de 16/12/2026 --ate 31/12/2026 --lista roteirizados");
    ASSERT_EQ(csv.status, 0) << csv.out;
    // Comparing the whole output shows that the file's size is printed and none of its content.
    // The import without a file leaves the size blank, not 0.
    EXPECT_EQ(csv.out,
              "CODIGO_EMPRESA,ID_RETORNO_ROTEIRIZADOR,DATA_IMPORTACAO,SITUACAODESC,SITUACAO,ARQUIVO,NOME_ARQUIVO,"
              "INCONSISTENCIAS\n"
              "1,7,2026-12-20T09:00:00,Finalizado,F,21,rotas.txt,\n"
              "1,8,2026-12-21T09:00:00,Pendente,P,,,\n");

    auto json = run(banco() + "--de 16/12/2026 --ate 31/12/2026 --lista roteirizados --formato json");
    ASSERT_EQ(json.status, 0) << json.out;
    auto rows = nlohmann::json::parse(json.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["ARQUIVO"], 21);
    // A missing file is null in JSON, which keeps it apart from an empty file of size 0.
    EXPECT_TRUE(rows[1]["ARQUIVO"].is_null());
}

} // namespace

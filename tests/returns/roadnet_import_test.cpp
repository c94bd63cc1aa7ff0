// Roadnet return files against a small ERP database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "return_db.h"
#include "returns/roadnet_import.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;
using returns_test::ReturnDb;
using Kind = ui::ShownMessage::Kind;

namespace {

// Feeds Roadnet files to RoadnetImport and compares tables, messages and the inconsistency list
// afterwards. import() hands bytes straight to importBytes for company 1, so no disk file is
// needed; the last test goes through processaRetorno, which reads the path itself. A roadnetLine
// takes plate, distance, stop order, date, order number and route, in that sequence. Tests of a
// refused or failed import take a snapshot() first and require the same text afterwards.
class RoadnetImportTest : public ReturnDb {
protected:
    double import(const std::string& bytes) {
        // A new reader for each import keeps the inconsistencies of an earlier file out of the
        // next one. It stays in imp so that a test can read them after the call.
        imp = std::make_unique<RoadnetImport>(*s, dialogs, progress);
        return imp->importBytes("/tmp/roadnet/rotas.txt", bytes, 1);
    }
    std::unique_ptr<RoadnetImport> imp;
};

TEST_F(RoadnetImportTest, AManifestOpensWheneverTheRouteChangesAgainstThePreviousLine) {
    const std::string file = crlf(roadnetLine("ABC-1234", "12,5", "1", "2024-05-10", "101", "7"),
                                  roadnetLine("ABC-1234", "12,5", "2", "2024-05-10", "102", "7"),
                                  roadnetLine("XYZ9876", "30.25", "1", "2024-05-10", "103", "9"),
                                  roadnetLine("ABC 1234", "12.5", "3", "2024-05-10", "104", "7"));
    const double id = import(file);
    ASSERT_GT(id, 0) << dialogs.shown.back().text;
    EXPECT_TRUE(showed(Kind::Information, importSucceeded("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE "
                                                          "SEQUENCIAL_ROMANEIO <> 9000 ORDER BY SEQUENCIAL_ROMANEIO")))
        << dialogs.shown.back().text;
    auto m = rows("SELECT * FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000 ORDER BY SEQUENCIAL_ROMANEIO");
    ASSERT_EQ(m.size(), 3u);
    const double km[] = {12.5, 30.25, 12.5};
    const long long vehicle[] = {10, 11, 10};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(m.at(r, "KM_FINAL").asDouble(), km[r]); // comma and point alike
        EXPECT_EQ(m.at(r, "CODIGO_VEICULO").asInt(), vehicle[r]);
        EXPECT_EQ(m.at(r, "VALOR_PEDAGIO").asString(), "0");
        EXPECT_EQ(m.at(r, "TIPO_TRANSPORTE").asString(), "PR");
        EXPECT_EQ(m.at(r, "FRETE").asString(), "E");
        // This is FRETE_PADRAO from the parameter row of company 1.
        EXPECT_EQ(m.at(r, "CODIGO_MODALIDADE_FRETE").asString(), "2");
        EXPECT_TRUE(m.at(r, "POLYLINE_ROTEIRIZADOR").isNull());
    }
    auto o = rows("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA "
                  "FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 101 AND 104 ORDER BY 1");
    // Orders 101 and 102 share the first manifest, 103 has the second and 104 the third. Order 104
    // keeps the 3 from its line although it is the first stop of its manifest, because the import
    // does not renumber and the spy replaces the database's own sequencing.
    const std::size_t manifestOf[] = {0, 0, 1, 2};
    const long long order[] = {1, 2, 1, 3};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(o.at(r, 1).asInt(), m.at(manifestOf[r], "SEQUENCIAL_ROMANEIO").asInt());
        EXPECT_EQ(o.at(r, 2).asInt(), order[r]);
        EXPECT_EQ(o.at(r, 3).asInt(), order[r]);
    }
    auto links = rows("SELECT PLACA, ORDEM_CARREGAMENTO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                      "ORDER BY SEQUENCIAL_PEDIDO");
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links.at(3, 0).asString(), "ABC 1234"); // each line's own plate
    EXPECT_EQ(links.at(3, 1).asInt(), 3);
    // The adjustment runs once for each manifest, not for each of the four orders.
    EXPECT_EQ(adjusted.size(), 3u);
    EXPECT_EQ(rows("SELECT ARQUIVO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").at(0, 0).asBlob().bytes, file);
    EXPECT_EQ(text("SELECT NOME_ARQUIVO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), "rotas.txt");
}

TEST_F(RoadnetImportTest, ARouteTakesTheVehicleOfItsFirstLine) {
    // XYZ-9876 is vehicle 11 and ABC1234 is vehicle 10. The manifest takes 11 from the first line,
    // while the row of order 102 keeps the plate of its own line.
    ASSERT_GT(import(crlf(roadnetLine("XYZ-9876", "5", "1", "2024-05-10", "101", "3"),
                          roadnetLine("ABC1234", "5", "2", "2024-05-10", "102", "3"))),
              0);
    EXPECT_EQ(scalar("SELECT CODIGO_VEICULO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 11);
    EXPECT_EQ(text("SELECT PLACA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE SEQUENCIAL_PEDIDO = 102"), "ABC1234");
}

TEST_F(RoadnetImportTest, InconsistenciesRollEverythingBack) {
    const std::string before = snapshot();
    // This line has no error of its own, yet order 101 gets no manifest either: one bad line
    // refuses the whole file.
    EXPECT_EQ(import(crlf(roadnetLine("ABC1234", "5", "1", "2024-05-10", "101", "3"),
                          roadnetLine("ABC1234", "5", "2", "2024-05-10", "201", "3"),
                          roadnetLine("ZZZ0000", "5", "1", "2024-05-10", "102", "4"),
                          roadnetLine("ZZZ0000", "5", "2", "2024-05-10", "103", "4"))),
              kImportRefused);
    EXPECT_TRUE(showed(Kind::Error, kMsgImportInconsistent));
    EXPECT_EQ(imp->inconsistencyCount(), 3); // order of company 2 + two stops without vehicle
    const auto& g = imp->inconsistencias();
    // The count above goes by stop, 1 + 2 = 3, but the two stops with plate ZZZ0000 share one row
    // in the list.
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g.at(0, "DESCRICAO_INCONSISTENCIA").asString(), kMsgOrderOtherCompany);
    EXPECT_EQ(g.at(1, "DESCRICAO_INCONSISTENCIA").asString(), kMsgVehicleUnknown);
    EXPECT_EQ(g.at(1, "PLACA").asString(), "ZZZ0000");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(adjusted.empty());
}

TEST_F(RoadnetImportTest, LinesThatDoNotConvertFailTheImport) {
    struct Case { std::string file; const char* fragment; };
    // Lines are counted from 1. The date 2024-02-30 has the right shape but is no calendar day,
    // and an empty line fails the import instead of being skipped.
    const Case cases[] = {
        {crlf(roadnetLine("ABC1234", "5", "1", "2024-05-10", "101", "3"),
              roadnetLine("ABC1234", "5", "2", "2024-02-30", "102", "3")),
         "\"2024-02-30\" não é uma data válida (data da rota, linha 2)."},
        {crlf(roadnetLine("ABC1234", "5", "1", "2024-05-10", "101", "3"), ""), "linha 2"},
        {crlf("ABC1234;5;1;2024-05-10;101"), "identificador da rota, linha 1"},
        // A first line of route 0 opens no manifest for its order.
        {crlf(roadnetLine("ABC1234", "5", "1", "2024-05-10", "101", "0")), "identificador de rota 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        dialogs.shown.clear();
        const std::string before = snapshot();
        EXPECT_EQ(import(c.file), kImportFailed);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
        // A search from position 0 backwards can match only at the start, so this checks that the
        // text begins with the prefix.
        EXPECT_EQ(dialogs.shown[0].text.rfind(kMsgImportErrorPrefix, 0), 0u);
        EXPECT_NE(dialogs.shown[0].text.find(c.fragment), std::string::npos) << dialogs.shown[0].text;
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(RoadnetImportTest, AnEmptyFileIsNotReportedAsImported) {
    for (const char* empty : {"", "\xEF\xBB\xBF"}) { // nothing; only a byte-order mark
        dialogs.shown.clear();
        const std::string before = snapshot();
        EXPECT_EQ(import(empty), kImportFailed);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, kMsgEmptyFile);
        EXPECT_EQ(snapshot(), before);
    }
}

// An editor that saved the file as UTF-8 put a byte-order mark before the
// first plate; the plate is still found.
TEST_F(RoadnetImportTest, AByteOrderMarkBeforeTheFirstPlateIsSkipped) {
    // Left in place, the three bytes would become part of the plate, and neither the vehicle
    // lookup nor the stored plate would match.
    const std::string file = "\xEF\xBB\xBF" + crlf(roadnetLine("ABC-1234", "5", "1", "2024-05-10", "101", "3"));
    ASSERT_GT(import(file), 0) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
    EXPECT_EQ(scalar("SELECT CODIGO_VEICULO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 10);
    EXPECT_EQ(text("SELECT PLACA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "ABC-1234");
}

TEST_F(RoadnetImportTest, AFileThatCannotBeReadRaisesBeforeAnythingStarts) {
    RoadnetImport reader(*s, dialogs, progress);
    // An unreadable file surfaces as an exception, not as kImportFailed, and without a message, so
    // the caller has to handle it.
    EXPECT_THROW(reader.processaRetorno("/nonexistent/rotas.txt", 1), std::runtime_error);
    EXPECT_TRUE(dialogs.shown.empty());

    const auto path = std::filesystem::temp_directory_path() / ("roadnet_import_test_" + std::to_string(::getpid()) + ".txt");
    // The closing newline does not count as an empty second line, which would fail the import. The
    // same reader object is used again after its exception.
    std::ofstream(path, std::ios::binary) << roadnetLine("ABC1234", "5", "1", "2024-05-10", "101", "3") << "\n";
    EXPECT_GT(reader.processaRetorno(path.string(), 1), 0);
    std::filesystem::remove(path);
}

} // namespace

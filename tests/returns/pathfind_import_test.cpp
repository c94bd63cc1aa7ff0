// PathFind return files against a small ERP database: what a good file
// writes, and that a file with any inconsistency or error writes nothing.
#include <gtest/gtest.h>

#include "return_db.h"
#include "returns/pathfind_import.h"
#include "returns/return_import.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;
using returns_test::ReturnDb;
using Kind = ui::ShownMessage::Kind;

namespace {

// The three columns a user sees in the inconsistency list. Comparison is member by member, so
// whole lists can be compared with EXPECT_EQ.
struct GridRow {
    std::string pedido, placa, mensagem;
    bool operator==(const GridRow&) const = default;
};
// With this operator a failed comparison prints the rows in readable form.
std::ostream& operator<<(std::ostream& o, const GridRow& r) { return o << r.pedido << "|" << r.placa << "|" << r.mensagem; }

// Rows keep the order of the import's list, so tests that compare the result also check the order
// in which inconsistencies were found.
std::vector<GridRow> gridOf(const ReturnImport& imp) {
    std::vector<GridRow> out;
    const auto& g = imp.inconsistencias();
    for (std::size_t i = 0; i < g.size(); ++i)
        out.push_back({g.at(i, "SEQUENCIAL_PEDIDO").asString(), g.at(i, "PLACA").asString(),
                       g.at(i, "DESCRICAO_INCONSISTENCIA").asString()});
    return out;
}

// Runs PathFind files from memory against the database of the base fixture. The importer is kept
// after the call, so that a test can read its inconsistency list and count once the import has
// ended.
class PathFindImportTest : public ReturnDb {
protected:
    // Returns the new return's number, which is above zero, or kImportRefused or kImportFailed.
    // Each call replaces the previous importer, so its list starts afresh. The toll type must be
    // set before importBytes runs.
    double import(const std::string& bytes, PathFindVariant variant = PathFindVariant::Standard) {
        imp = std::make_unique<PathFindImport>(*s, dialogs, progress);
        imp->idTipoDespesaPedagio = tollType;
        // The bytes are passed in, so the path is not read. It supplies the file name, and its
        // last part, "retorno.txt", is what gets stored. The file is imported for company 1.
        return imp->importBytes("/tmp/rotas/retorno.txt", bytes, 1, variant);
    }
    std::unique_ptr<PathFindImport> imp;
    db::Value tollType; // null: no toll expense
};

// The two plates belong to vehicles 10 and 11 in the test fleet. Route A has a toll of 35.40 and
// route B has none.
const std::string kHeaderA = pathfindHeader("ABC-1234", "2", "120.5", "35.40");
const std::string kHeaderB = pathfindHeader("XYZ 9876", "1", "80", "0");

TEST_F(PathFindImportTest, TwoRoutesBecomeTwoManifestsWithTheirOrdersAndTheFileStored) {
    // Route A has a polyline and two stops, route B a single stop. This gives two manifests, three
    // order links and one manifest without a polyline.
    const std::string file = crlf(kHeaderA, pathfindPolyline("_p~iF~ps|U"), pathfindStop("ABC-1234", "1", "1000", "101"),
                                  pathfindStop("ABC-1234", "2", "1000", "102"), kHeaderB,
                                  pathfindStop("XYZ 9876", "1", "1000", "103"));
    const double id = import(file);
    // On failure the last dialog shows why the import gave up. The list is tested for emptiness
    // first because back() on an empty vector is undefined.
    ASSERT_GT(id, 0) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
    // The success names the two manifests the import created.
    EXPECT_TRUE(showed(Kind::Information, importSucceeded("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO "
                                                          "WHERE ID_RETORNO_ROTEIRIZADOR = " +
                                                          std::to_string(static_cast<long long>(id)) +
                                                          " ORDER BY SEQUENCIAL_ROMANEIO")))
        << dialogs.shown.back().text;
    EXPECT_TRUE(gridOf(*imp).empty());

    auto ret = rows("SELECT * FROM NORVA_VEN.RETORNO_ROTEIRIZADOR");
    ASSERT_EQ(ret.size(), 1u);
    EXPECT_EQ(ret.at(0, "ID_RETORNO_ROTEIRIZADOR").asInt(), static_cast<long long>(id));
    EXPECT_EQ(ret.at(0, "CODIGO_EMPRESA").asInt(), 1);
    EXPECT_EQ(ret.at(0, "NOME_ARQUIVO").asString(), "retorno.txt");
    EXPECT_EQ(ret.at(0, "SITUACAO").asString(), "F");
    // Dates are compared with one fixed moment, the same for the return, the manifests and the
    // orders, so the fixture's clock must stand still.
    EXPECT_EQ(ret.at(0, "DATA_IMPORTACAO").asString(), "2026-12-15 10:30:00");
    // The file is stored byte for byte, line endings included.
    EXPECT_EQ(ret.at(0, "ARQUIVO").asBlob().bytes, file);
    EXPECT_TRUE(ret.at(0, "INCONSISTENCIAS").isNull());

    // Manifest 9000 is there before the import, with order 111 on it, so it is left out here.
    auto m = rows("SELECT * FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000 ORDER BY SEQUENCIAL_ROMANEIO");
    ASSERT_EQ(m.size(), 2u);
    // Columns the file says nothing about but which a new manifest must still carry as zero.
    const char* zeros[] = {"EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL", "VALE",
                           "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE", "NAO_POSSUI_BO",
                           "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA", "DESPESA_ADICIONAL_FRETE",
                           "EXPEDICAO_PALM"};
    for (std::size_t r = 0; r < 2; ++r) {
        for (const char* c : zeros) EXPECT_EQ(m.at(r, c).asString(), "0") << c;
        EXPECT_EQ(m.at(r, "CODIGO_EMPRESA").asInt(), 1);
        EXPECT_EQ(m.at(r, "LIBERADO").asInt(), 1);
        EXPECT_EQ(m.at(r, "TIPO_TRANSPORTE").asString(), "PR");
        EXPECT_EQ(m.at(r, "LOCAL_EXPEDICAO").asString(), "L");
        EXPECT_EQ(m.at(r, "CODIGO_MODALIDADE_FRETE").asString(), "2");
        EXPECT_EQ(m.at(r, "FRETE").asString(), "E");
        EXPECT_EQ(m.at(r, "DATA").asString(), "2026-12-15 10:30:00");
        EXPECT_EQ(m.at(r, "DATA_SAIDA").asString(), "2026-12-15 10:30:00");
        EXPECT_EQ(m.at(r, "USUARIO_VISTO").asString(), "NORVA");
        // The vehicle is tied by its code, checked below, and the plate and carrier columns stay
        // null.
        EXPECT_TRUE(m.at(r, "PLACA_VEICULO").isNull());
        EXPECT_TRUE(m.at(r, "SEQUENCIAL_TRANSPORTADORA").isNull());
        EXPECT_EQ(m.at(r, "ID_RETORNO_ROTEIRIZADOR").asInt(), static_cast<long long>(id));
    }
    // The first header's distance becomes the final kilometres and its toll the toll value: 120.5
    // and 35.4.
    EXPECT_DOUBLE_EQ(m.at(0, "KM_FINAL").asDouble(), 120.5);
    EXPECT_DOUBLE_EQ(m.at(0, "VALOR_PEDAGIO").asDouble(), 35.4);
    EXPECT_EQ(m.at(0, "CODIGO_VEICULO").asInt(), 10);
    EXPECT_EQ(m.at(0, "POLYLINE_ROTEIRIZADOR").asString(), "_p~iF~ps|U");
    EXPECT_DOUBLE_EQ(m.at(1, "KM_FINAL").asDouble(), 80);
    EXPECT_EQ(m.at(1, "CODIGO_VEICULO").asInt(), 11);
    // No polyline follows the second header, and the first route's polyline must not carry over to
    // it.
    EXPECT_TRUE(m.at(1, "POLYLINE_ROTEIRIZADOR").isNull());
    // Manifest numbers are drawn as the headers are read, so the lower number belongs to the first
    // route.
    const long long first = m.at(0, "SEQUENCIAL_ROMANEIO").asInt(), second = m.at(1, "SEQUENCIAL_ROMANEIO").asInt();

    // One link row is written for each stop. It keeps the plate and the loading order as they
    // stand in the file.
    auto links = rows("SELECT * FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY SEQUENCIAL_PEDIDO");
    ASSERT_EQ(links.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(links.at(r, "ID_RETORNO_ROTEIRIZADOR").asInt(), static_cast<long long>(id));
        EXPECT_EQ(links.at(r, "CODIGO_EMPRESA").asInt(), 1);
        // A standard file has no monitoring route, so the link keeps none.
        EXPECT_TRUE(links.at(r, "CODIGO_ROTA_VISILOG").isNull());
    }
    EXPECT_EQ(links.at(1, "ORDEM_CARREGAMENTO").asInt(), 2);
    EXPECT_EQ(links.at(2, "PLACA").asString(), "XYZ 9876");

    auto orders = rows("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO, "
                       "DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID FROM NORVA_VEN.PEDIDO "
                       "WHERE SEQUENCIAL_PEDIDO IN (101, 102, 103) ORDER BY 1");
    // Orders 101 and 102 follow the first header and 103 the second, so the second header must
    // switch the manifest used for the stops after it.
    EXPECT_EQ(orders.at(0, "SEQUENCIAL_ROMANEIO").asInt(), first);
    EXPECT_EQ(orders.at(1, "SEQUENCIAL_ROMANEIO").asInt(), first);
    EXPECT_EQ(orders.at(2, "SEQUENCIAL_ROMANEIO").asInt(), second);
    EXPECT_EQ(orders.at(0, "USUARIO_INCLUSAO_ROMANEIO").asString(), "NORVA");
    EXPECT_EQ(orders.at(0, "DATA_INCLUSAO_ROMANEIO").asString(), "2026-12-15 10:30:00");
    EXPECT_TRUE(orders.at(0, "ROTA_MONITORAMENTO_ID").isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"), 4); // + order 111

    // The adjustment runs once for each created manifest, in the order of creation.
    EXPECT_EQ(adjusted, (std::vector<long long>{first, second}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.LANCAMENTO_DESPESA"), 0); // no toll type configured
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), 0);
}

// A header creates its manifest at once, without waiting for a stop. Here the first one gets no
// orders and no polyline but is adjusted along with the second.
TEST_F(PathFindImportTest, AHeaderRightAfterAHeaderLeavesAnEmptyManifestThatIsAdjustedToo) {
    const double id = import(crlf(kHeaderA, kHeaderB, pathfindPolyline("abc"), pathfindStop("XYZ 9876", "1", "1000", "101")));
    ASSERT_GT(id, 0);
    auto m = rows("SELECT SEQUENCIAL_ROMANEIO, POLYLINE_ROTEIRIZADOR FROM NORVA_VEN.ROMANEIO "
                  "WHERE SEQUENCIAL_ROMANEIO <> 9000 ORDER BY 1");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " + m.at(0, 0).asString()), 0);
    EXPECT_TRUE(m.at(0, 1).isNull());
    EXPECT_EQ(m.at(1, 1).asString(), "abc"); // the polyline before any stop belongs to the header just read
    EXPECT_EQ(scalar("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101"),
              m.at(1, 0).asInt());
    EXPECT_EQ(adjusted.size(), 2u);
}

// One refused order is enough to undo the whole file, even when other stops in it are good, as
// with 101 in the first case.
TEST_F(PathFindImportTest, RefusedOrdersAreListedWithTheirMessageAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> stops;  // order numbers on route A
        std::vector<GridRow> expected;   // "#" stands for the manifest this import created
    };
    // An order that does not exist gets the same message as one of another company. In the last
    // case the first 101 is put on the new manifest, so the second 101 finds itself already there
    // and the message names that manifest.
    const Case cases[] = {
        {"other company", {"101", "201"}, {{"201", "ABC-1234", kMsgOrderOtherCompany}}},
        {"unknown order", {"999999"}, {{"999999", "ABC-1234", kMsgOrderOtherCompany}}},
        {"cancelled", {"105"}, {{"105", "ABC-1234", kMsgOrderCancelled}}},
        {"rejected", {"106"}, {{"106", "ABC-1234", kMsgOrderCancelled}}},
        {"cancelled and on a manifest: the manifest wins",
         {"111"},
         {{"111", "ABC-1234", std::string(kMsgOrderOnManifest) + "9000."}}},
        {"listed twice", {"101", "102", "101"}, {{"101", "ABC-1234", std::string(kMsgOrderOnManifest) + "#."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of dialogs; without clearing, the message of an earlier case
        // would satisfy the check of a later one.
        dialogs.shown.clear();
        // The database content before the import, compared again afterwards to show that nothing
        // was left written.
        const std::string before = snapshot();
        const long long manifestBefore = lastDrawn("NORVA_VEN.SQ_ROMANEIO");
        std::string file = kHeaderA + "\r\n";
        int n = 1;
        // The loading order counts up from 1, so a repeated order number still comes with a
        // different position.
        for (const auto& o : c.stops) file += pathfindStop("ABC-1234", std::to_string(n++), "1000", o) + "\r\n";
        EXPECT_EQ(import(file), kImportRefused);
        EXPECT_TRUE(showed(Kind::Error, kMsgImportInconsistent));
        EXPECT_EQ(imp->inconsistencyCount(), 1);
        auto expected = c.expected;
        // The new manifest's number is known only at run time, so "#" is replaced by the last
        // drawn value plus 2: had the last been 40, the message would end in "42.".
        for (auto& r : expected) {
            auto p = r.mensagem.find('#');
            if (p != std::string::npos) r.mensagem.replace(p, 1, std::to_string(manifestBefore + 2));
        }
        EXPECT_EQ(gridOf(*imp), expected);
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(adjusted.empty());
        EXPECT_GT(lastDrawn("NORVA_VEN.SQ_ROMANEIO"), manifestBefore); // drawn values are not given back
        // The grid's rows carry the import's manifest and company.
        const auto& g = imp->inconsistencias();
        EXPECT_EQ(g.at(0, "SEQUENCIAL_ROMANEIO").asInt(), manifestBefore + 2);
        EXPECT_EQ(g.at(0, "CODIGO_EMPRESA").asInt(), 1);
    }
}

// The missing vehicle belongs to the route, so it is listed once with order 0, but both of its
// stops count as inconsistent: one row, a count of 2. Code that reports the total must use the
// count and not the number of rows.
TEST_F(PathFindImportTest, UnknownPlateListsTheVehicleOnceAndCountsEveryStop) {
    const std::string before = snapshot();
    const std::string file = crlf(pathfindHeader("OLD1111", "2", "50", "0"), pathfindStop("OLD1111", "1", "1000", "101"),
                                  pathfindStop("OLD1111", "2", "1000", "102"));
    EXPECT_EQ(import(file), kImportRefused);
    EXPECT_EQ(gridOf(*imp), (std::vector<GridRow>{{"0", "OLD1111", kMsgVehicleUnknown}}));
    EXPECT_EQ(imp->inconsistencyCount(), 2);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PathFindImportTest, PlateWithAHyphenMatchesTheFleetsPlateWithABlank) {
    // The fleet has this plate as "XYZ 9876". Hyphen and blank are interchangeable in the search
    // for the vehicle, while the link keeps the file's own spelling.
    ASSERT_GT(import(crlf(pathfindHeader("XYZ-9876", "1", "10", "0"), pathfindStop("XYZ-9876", "1", "1000", "101"))), 0);
    EXPECT_EQ(scalar("SELECT CODIGO_VEICULO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 11);
    EXPECT_EQ(text("SELECT PLACA FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "XYZ-9876");
}

// The fleet's plate is "ABC-1234". A plate with no separator at all is not matched here, and the
// vehicle is reported as unknown.
TEST_F(PathFindImportTest, PlateWithoutSeparatorDoesNotMatchForPathFind) {
    EXPECT_EQ(import(crlf(pathfindHeader("ABC1234", "1", "10", "0"), pathfindStop("ABC1234", "1", "1000", "101"))),
              kImportRefused);
    EXPECT_EQ(gridOf(*imp), (std::vector<GridRow>{{"0", "ABC1234", kMsgVehicleUnknown}}));
}

TEST_F(PathFindImportTest, BadFilesFailWithTheirMessageAndWriteNothing) {
    const std::string header = kHeaderA;
    struct Case { std::string file; Kind kind; std::string message; };
    const Case cases[] = {
        {"", Kind::Information, kPathFindLengthMessage},
        {header.substr(0, 89) + "\r\n" + pathfindStop("ABC-1234", "1", "1000", "101"), Kind::Information,
         kPathFindLengthMessage},
        {header + " \n", Kind::Information, kPathFindLengthMessage},
        {"TRAILER" + header.substr(7) + "\n", Kind::Information, kPathFindHeaderMessage},
        {crlf(header, pathfindStop("ABC-1234", "1", "1000", "101"), ""), Kind::Error,
         std::string(kMsgImportErrorPrefix) + "\"\" não é um número válido (número do pedido, linha 3)."},
        {crlf(header, pathfindStop("ABC-1234", "1", "1000", "1O1")), Kind::Error,
         std::string(kMsgImportErrorPrefix) + "\"1O1\" não é um número válido (número do pedido, linha 2)."},
        {crlf(header, pathfindStop("ABC-1234", "1", "1000", "100002e0")), Kind::Error,
         std::string(kMsgImportErrorPrefix) + "\"100002e0\" não é um número inteiro válido (número do pedido, linha 2)."},
        {crlf(header, pathfindStop("ABC-1234", "-1", "1000", "101")), Kind::Error,
         std::string(kMsgImportErrorPrefix) +
             "\"-1\" não é um número válido: valor negativo (ordem de carregamento, linha 2)."},
        {crlf(header, pathfindStop("ABC-1234", "1", "1000", "101"), kHeaderB.substr(0, 16) + kHeaderB.substr(17),
              pathfindStop("XYZ 9876", "1", "1000", "103")),
         Kind::Error, std::string(kMsgImportErrorPrefix) + "Cabeçalho com tamanho diferente de 90: 89 caracteres (linha 3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.shown.clear();
        const std::string before = snapshot();
        // A file that cannot be read gives kImportFailed, apart from kImportRefused, which is for
        // files that were read but hold inconsistencies.
        EXPECT_EQ(import(c.file), kImportFailed);
        // Exactly one message is allowed, so the error must not be followed by the notice about
        // inconsistencies.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, c.kind);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(snapshot(), before);
    }
}

// A file saved by an editor as UTF-8 starts with a byte-order mark; the
// first header is read as if it were not there (and the file is stored as it came).
TEST_F(PathFindImportTest, AByteOrderMarkBeforeTheFirstHeaderIsSkipped) {
    const std::string file = "\xEF\xBB\xBF" + crlf(kHeaderA, pathfindStop("ABC-1234", "1", "1000", "101"));
    ASSERT_GT(import(file), 0) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
    EXPECT_TRUE(gridOf(*imp).empty());
    EXPECT_EQ(scalar("SELECT CODIGO_VEICULO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 10);
    // The mark is skipped for reading only; the stored copy still begins with its three bytes.
    EXPECT_EQ(rows("SELECT ARQUIVO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").at(0, 0).asBlob().bytes, file);
}

TEST_F(PathFindImportTest, UnreadableFileFailsWithTheReason) {
    // This test calls processaRetorno, which opens the path itself, because the fixture's helper
    // passes the bytes in and would never touch the disk.
    PathFindImport reader(*s, dialogs, progress);
    EXPECT_EQ(reader.processaRetorno("/nonexistent/folder/retorno.txt", 1), kImportFailed);
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1u);
    // The prefix must stand at position 0. The reason after it is not compared.
    EXPECT_EQ(dialogs.texts(Kind::Error)[0].rfind(kMsgImportErrorPrefix, 0), 0u);
}

TEST_F(PathFindImportTest, CoordinatesGoBackToTheDeliveryPlaceOrTheCustomerOnlyWhenConfigured) {
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        // The old importer was built on the current session, so it is released before SetUp runs
        // again. The fresh database also frees orders 101 and 104 and returns the coordinates to 0
        // for the second round.
        imp.reset();
        SetUp();
        s->executeScript("UPDATE NORVA_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = " + std::to_string(setting) +
                         " WHERE CODIGO_EMPRESA = 1");
        // Order 104 has delivery place 70, so its coordinates go there. Order 101 has none of its
        // own, and its coordinates go to customer 1000. Both stops name the same customer, so
        // distinct values show which stop wrote where.
        ASSERT_GT(import(crlf(kHeaderA, pathfindStop("ABC-1234", "1", "1000", "104", "-23.1", "-46.1"),
                              pathfindStop("ABC-1234", "2", "1000", "101", "-22.2", "-45.2"))),
                  0);
        auto local = rows("SELECT LATITUDE, LONGITUDE FROM NORVA_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = 70");
        auto cliente = rows("SELECT LATITUDE, LONGITUDE FROM NORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1000");
        // With the setting at 0 both places keep their old "0"; with 1 each takes the text of its
        // stop.
        EXPECT_EQ(local.at(0, 0).asString(), setting ? "-23.1" : "0");
        EXPECT_EQ(local.at(0, 1).asString(), setting ? "-46.1" : "0");
        EXPECT_EQ(cliente.at(0, 0).asString(), setting ? "-22.2" : "0");
        EXPECT_EQ(cliente.at(0, 1).asString(), setting ? "-45.2" : "0");
    }
}

TEST_F(PathFindImportTest, MonitoringVariantTiesEveryOrderToTheFilesRoute) {
    // Both stops share ROUTE-77 but differ in code and point of interest, so each order must
    // receive the values of its own stop.
    const std::string file = crlf(pathfindHeader("ABC-1234", "2", "10", "0"),
                                  pathfindMonitoringStop("M1", "ROUTE-77", "ABC-1234", "1", "1000", "101", "POI-A"),
                                  pathfindMonitoringStop("M2", "ROUTE-77", "ABC-1234", "2", "1000", "102", "POI-B"));
    ASSERT_GT(import(file, PathFindVariant::Monitoring), 0);
    auto o = rows("SELECT ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI "
                  "FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 102) ORDER BY SEQUENCIAL_PEDIDO");
    EXPECT_EQ(o.at(0, 0).asString(), "ROUTE-77");
    EXPECT_EQ(o.at(0, 1).asString(), "M1");
    EXPECT_EQ(o.at(0, 2).asString(), "POI-A");
    EXPECT_EQ(o.at(1, 1).asString(), "M2");
    EXPECT_EQ(o.at(1, 2).asString(), "POI-B");
    // The links keep the route, so that an undo knows this import wrote it.
    EXPECT_EQ(text("SELECT DISTINCT CODIGO_ROTA_VISILOG FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), "ROUTE-77");
}

TEST_F(PathFindImportTest, MonitoringVariantRefusesAStopOfAnotherRoute) {
    // Neither import below may write anything, so this one snapshot serves for both, and orders
    // 101 and 102 are still free for the second file.
    const std::string before = snapshot();
    // The odd stop in the middle: counted, not listed; the list stays empty.
    const std::string middle = crlf(pathfindHeader("ABC-1234", "3", "10", "0"),
                                    pathfindMonitoringStop("M1", "ROUTE-77", "ABC-1234", "1", "1000", "101", "P"),
                                    pathfindMonitoringStop("M2", "ROUTE-88", "ABC-1234", "2", "1000", "102", "P"),
                                    pathfindMonitoringStop("M3", "ROUTE-77", "ABC-1234", "3", "1000", "103", "P"));
    EXPECT_EQ(import(middle, PathFindVariant::Monitoring), kImportRefused);
    EXPECT_TRUE(showed(Kind::Error, kMsgImportInconsistent));
    EXPECT_TRUE(gridOf(*imp).empty());
    // The stop of the other route adds to the count without adding a row, so an empty list does
    // not mean that the file was accepted.
    EXPECT_EQ(imp->inconsistencyCount(), 1);
    EXPECT_EQ(snapshot(), before);

    // The odd stop last: the route message replaces the list.
    dialogs.shown.clear();
    const std::string last = crlf(pathfindHeader("ABC-1234", "2", "10", "0"),
                                  pathfindMonitoringStop("M1", "ROUTE-77", "ABC-1234", "1", "1000", "101", "P"),
                                  pathfindMonitoringStop("M2", "ROUTE-88", "ABC-1234", "2", "1000", "102", "P"));
    // Here the result is kImportFailed with a single message, where the file above gave
    // kImportRefused. Callers must treat both as an import that did not happen.
    EXPECT_EQ(import(last, PathFindVariant::Monitoring), kImportFailed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
    EXPECT_EQ(dialogs.shown[0].text, kMsgMixedRouteIds);
    EXPECT_EQ(snapshot(), before);
}

} // namespace

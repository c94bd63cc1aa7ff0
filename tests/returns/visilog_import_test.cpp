// processaRetorno of the Visilog reader: manifests with the Visilog columns,
// loading orders, orders skipped and stored as inconsistencies while the rest
// is committed, and malformed answers that leave nothing written.
#include <gtest/gtest.h>

#include "return_db.h"
#include "returns/visilog_import.h"

using namespace returns;
using returns_test::ReturnDb;
using Kind = ui::ShownMessage::Kind;

namespace {

// Feeds answer texts straight to the Visilog reader and checks what it leaves in the database.
// stop, route and answer build the JSON from the inside out, and the fixture's import() runs a
// fresh reader on it and keeps that reader for later questions. Results are judged by the returned
// number (a return id above 0, kImportRefused or kImportFailed), by the dialogs, by the stored
// inconsistencies and by the manifests and orders. Two kinds of trouble are kept apart: an order
// that cannot be placed is listed while the rest is committed, whereas a bad answer or a database
// error leaves nothing behind.
std::string stop(long long pedido, int seq, int rota = 9) {
    return "{\"PED_DOC\":" + std::to_string(pedido) + ",\"PED_ROTA_SEQ\":" + std::to_string(seq) +
           ",\"PED_ROTA\":" + std::to_string(rota) + "}";
}

// Stops are inserted as raw text, which lets a test pass a deliberately incomplete stop. Nothing
// is escaped, so plate and code must not contain quotes or backslashes.
std::string route(const std::string& placa, const std::string& codRota, const std::vector<std::string>& stops) {
    std::string list;
    for (const auto& s : stops) list += (list.empty() ? "" : ",") + s;
    return "{\"ROT_PLACA\":\"" + placa + "\",\"ROT_CODROTA\":\"" + codRota + "\",\"ROT_LISTPED\":[" + list + "]}";
}

// Joins the routes with commas. They are raw text too, so a broken route can be placed after a
// good one.
std::string answer(const std::vector<std::string>& routes) {
    std::string out;
    for (const auto& r : routes) out += (out.empty() ? "" : ",") + r;
    return "[" + out + "]";
}

class VisilogImportTest : public ReturnDb {
protected:
    // Owner 77 and entity 2 share one CNPJ, and carrier 40 belongs to entity 2. That chain is what
    // lets the first test expect carrier 40 on the manifest of ABC1234. The entity is inserted
    // before the carrier that refers to it.
    void SetUp() override {
        ReturnDb::SetUp();
        s->executeScript(R"SQL(
UPDATE NORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2 WHERE CODIGO_EMPRESA = 1;
INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (77, 'Dono', '55666777000188');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (2, 'Transportes Dono', '55666777000188');
INSERT INTO NORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE) VALUES (40, 2);
)SQL");
    }

    // A new reader is made for each import, so inconsistencies held by an earlier one cannot leak
    // into the next check. The freight code defaults to "2", which the first test finds again on
    // the manifest.
    double import(const std::string& json, const std::string& frete = "2") {
        reader = std::make_unique<VisilogImport>(*s, dialogs, progress, 1, frete);
        return reader->processaRetorno(json);
    }
    // Rows come in the order they were stored, across every import of the test, as
    // "order|plate|text". The reader's own grid is sorted differently, so the two must not be
    // compared row by row.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        auto r = rows("SELECT SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA FROM "
                      "NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY ID_INCONSISTENCIA");
        for (std::size_t i = 0; i < r.size(); ++i)
            out.push_back(r.at(i, 0).asString() + "|" + r.at(i, 1).asString() + "|" + r.at(i, 2).asString());
        return out;
    }
    // Dialogs of every kind are included, so comparing the whole list also proves that no further
    // message was shown.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& m : dialogs.shown) out.push_back(m.text);
        return out;
    }

    // Null until import() is called. It outlives the call so that inconsistencies() can be read
    // afterwards.
    std::unique_ptr<VisilogImport> reader;
};

TEST_F(VisilogImportTest, ThreeStopsBecomeOneManifestLoadedInReverseDeliveryOrder) {
    const double id = import(answer({route("ABC1234", "17", {stop(101, 1, 9), stop(102, 2, 9), stop(103, 3, 9)})}));
    ASSERT_GT(id, 0);
    // The id is returned as a double. Without the cast, to_string would write decimals such as
    // 5.000000 into the query and the expected message.
    EXPECT_EQ(messages(), std::vector<std::string>{importSucceeded(
                              "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = " +
                              std::to_string(static_cast<long long>(id)) + " ORDER BY SEQUENCIAL_ROMANEIO")});
    // The CASE spells a null out as a word, because all the columns are compared as one joined
    // text.
    EXPECT_EQ(text("SELECT NOME_ARQUIVO || '|' || SITUACAO || '|' || CASE WHEN ARQUIVO IS NULL THEN 'null' ELSE 'valor' END FROM "
                   "NORVA_VEN.RETORNO_ROTEIRIZADOR"),
              "WSVisilog.txt|F|null");
    const long long romaneio = lastDrawn("NORVA_VEN.SQ_ROMANEIO");
    EXPECT_EQ(text("SELECT TIPO_TRANSPORTE || '|' || KM_FINAL || '|' || CODIGO_MODALIDADE_FRETE || '|' || "
                   "CASE WHEN FRETE IS NULL THEN 'null' ELSE 'valor' END || '|' || CASE WHEN VALOR_PEDAGIO IS NULL THEN 'null' ELSE 'valor' END || '|' || CODIGO_VEICULO || '|' "
                   "|| PLACA_VEICULO || '|' || SEQUENCIAL_TRANSPORTADORA || '|' || LIBERADO || '|' || "
                   "LOCAL_EXPEDICAO || '|' || ID_RETORNO_ROTEIRIZADOR FROM NORVA_VEN.ROMANEIO "
                   "WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio)),
              "TE|0|2|null|null|10|ABC1234|40|1|L|" + std::to_string(static_cast<long long>(id)));
    // Reads the loading order twice, from the link row and from the order itself, since the import
    // has to write both. Sorting by order number makes row i the stop with delivery i + 1.
    auto links = rows("SELECT L.SEQUENCIAL_PEDIDO, L.ORDEM_CARREGAMENTO, L.CODIGO_ROTA_VISILOG, L.PLACA, "
                      "P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_ROMANEIO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                      "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO ORDER BY 1");
    ASSERT_EQ(links.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Row 0 is order 101, delivered first and loaded third (3 - 0); row 2 is order 103,
        // delivered last and loaded first (3 - 2).
        EXPECT_EQ(links.at(i, 1).asInt(), 3 - static_cast<long long>(i));
        EXPECT_EQ(links.at(i, 2).asString(), "9");
        EXPECT_EQ(links.at(i, 3).asString(), "ABC1234");
        EXPECT_EQ(links.at(i, 4).asInt(), 3 - static_cast<long long>(i));
        EXPECT_EQ(links.at(i, 5).asInt(), romaneio);
    }
    // The reader writes the loading orders itself, so the sequencing procedure watched by the
    // fixture's spy must not run.
    EXPECT_TRUE(adjusted.empty()) << "no stop sequencing for Visilog";
    EXPECT_EQ(reader->inconsistencias().size(), 0u);
}

TEST_F(VisilogImportTest, ARouteWhoseOrdersAllFailLeavesNoManifestButItsInconsistencies) {
    // Another company's order, a cancelled one, one already on manifest 9000.
    const double id = import(answer({route("ABC1234", "17", {stop(201, 1), stop(105, 2), stop(111, 3)})}));
    EXPECT_EQ(id, kImportRefused);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgImportInconsistent});
    // The manifest number was drawn from the sequence before the orders failed, so it is known
    // here although no manifest row with it remains.
    const long long romaneio = lastDrawn("NORVA_VEN.SQ_ROMANEIO");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
                     std::to_string(romaneio)), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 1) << "committed with the count";
    EXPECT_EQ(stored(), (std::vector<std::string>{"201|ABC1234|" + std::string(kMsgOrderOtherCompany),
                                                  "105|ABC1234|" + std::string(kMsgOrderCancelled),
                                                  "111|ABC1234|O pedido já está vinculado ao romaneio 9000."}));
    // The inconsistencies still carry the number of the manifest that was not kept, so these rows
    // cannot be counted on to join to a manifest.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT SEQUENCIAL_ROMANEIO) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
                     "WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio)), 1);
    // The import date is stored without a time of day, and DISTINCT shows that the three rows
    // share it.
    EXPECT_EQ(text("SELECT DISTINCT DATA_IMPORTACAO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              "2026-12-15 00:00:00");
    // The window lists the stored rows by order number.
    const auto& grid = reader->inconsistencias();
    // Stored order is 201, 105, 111; in the grid it is 105, 111, 201, so 105 comes first and 201
    // last.
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid.at(0, "SEQUENCIAL_PEDIDO").asInt(), 105);
    EXPECT_EQ(grid.at(2, "SEQUENCIAL_PEDIDO").asInt(), 201);
}

TEST_F(VisilogImportTest, UnknownPlateStillPlacesTheOrdersOnAManifestWithVehicleZero) {
    const double id = import(answer({route("ZZZ 9999", "17", {stop(101, 1), stop(102, 2)})}));
    // An unknown vehicle is stored as an inconsistency but does not make the import a refusal, so
    // the id is still returned.
    EXPECT_GT(id, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{importSucceeded(
                              "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = " +
                              std::to_string(static_cast<long long>(id)) + " ORDER BY SEQUENCIAL_ROMANEIO")});
    // Manifest 9000 exists before the import and is left out by the condition. The plate keeps the
    // space it was sent with, the vehicle code is 0 and the carrier is null.
    EXPECT_EQ(text("SELECT CODIGO_VEICULO || '|' || PLACA_VEICULO || '|' || CASE WHEN SEQUENCIAL_TRANSPORTADORA IS NULL THEN 'null' ELSE 'valor' END "
                   "FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"),
              "0|ZZZ 9999|null");
    // An order without a manifest is left out here too, because NULL <> 9000 is not true in SQL. A
    // count of 2 therefore proves that both orders were placed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 102) "
                     "AND SEQUENCIAL_ROMANEIO <> 9000"), 2);
    EXPECT_EQ(stored(), std::vector<std::string>{"0|ZZZ 9999|" + std::string(kMsgVehicleUnknown)});
}

TEST_F(VisilogImportTest, EmptyPlateListsTheRouteAndTheNextRouteIsCommitted) {
    const double id = import(answer({route("", "R-1", {stop(101, 1)}), route("ABC-1234", "R-2", {stop(102, 1)})}));
    EXPECT_EQ(id, kImportRefused);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgImportInconsistent});
    // No order can be named for a route without a plate, so the row holds order 0 and an empty
    // plate, and the route code goes into the text.
    EXPECT_EQ(stored(), std::vector<std::string>{"0||Placa não Cadastrada para a Rota: R-1"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 1);
    // The order of the skipped route stays free, so a later import can still place it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101 "
                     "AND SEQUENCIAL_ROMANEIO IS NULL"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 102 "
                     "AND SEQUENCIAL_ROMANEIO IS NOT NULL"), 1);
}

TEST_F(VisilogImportTest, FetchingTheSamePeriodAgainListsThePlacedOrdersWithTheirManifest) {
    const std::string json = answer({route("ABC1234", "17", {stop(101, 1), stop(102, 2)})});
    ASSERT_GT(import(json), 0);
    const long long first = lastDrawn("NORVA_VEN.SQ_ROMANEIO");
    dialogs.shown.clear();
    EXPECT_EQ(import(json), kImportRefused);
    const std::string onManifest = "|ABC1234|O pedido já está vinculado ao romaneio " + std::to_string(first) + ".";
    // The first import stored no inconsistency, so both rows come from the second one and name the
    // manifest the first one made.
    EXPECT_EQ(stored(), (std::vector<std::string>{"101" + onManifest, "102" + onManifest}));
    // The second import placed no order, so it adds no manifest, yet its return record is kept and
    // brings that count to 2.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 2);
}

TEST_F(VisilogImportTest, EmptyFreightStaysEmpty) {
    // An empty freight code is stored as null, neither as 0 nor as the default of the fixture.
    ASSERT_GT(import(answer({route("ABC1234", "17", {stop(101, 1)})}), ""), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000 "
                     "AND CODIGO_MODALIDADE_FRETE IS NULL"), 1);
}

TEST_F(VisilogImportTest, BadAnswersFailAndLeaveNothingWritten) {
    const std::string good = route("ABC1234", "17", {stop(101, 1)});
    struct Case {
        std::string json;
        std::string reason; // found in the error text
    };
    // The last three cases put a valid route first. A reader that wrote route by route would
    // already have stored order 101 when it met the bad one, so the whole answer has to be checked
    // before the first write.
    const Case cases[] = {
        {"", "não pôde ser lida"},
        {"<html>erro</html>", "não pôde ser lida"},
        {"T|" + answer({good}).substr(0, 30), "não pôde ser lida"},
        {"{\"ROT_PLACA\":\"ABC1234\"}", "não é uma lista de rotas"},
        {answer({good, "{\"ROT_CODROTA\":2}"}), "não tem \"ROT_PLACA\""},
        {answer({good, route("XYZ9876", "2", {stop(102, 1), "{\"PED_DOC\":103,\"PED_ROTA_SEQ\":2}"})}),
         "não tem \"PED_ROTA\""},
        {answer({good, route("XYZ9876", "2", {"{\"PED_DOC\":\"x\",\"PED_ROTA_SEQ\":1,\"PED_ROTA\":1}"})}),
         "\"PED_DOC\" do pedido 1 da rota 2 da resposta não é um número"},
    };
    // Taken once, before the loop. As every case must leave the database equal to it, each case
    // also starts from the same data.
    const std::string before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        dialogs.shown.clear();
        EXPECT_EQ(import(c.json), kImportFailed);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
        EXPECT_EQ(dialogs.shown[0].text.rfind(kMsgImportErrorPrefix, 0), 0u) << dialogs.shown[0].text;
        EXPECT_NE(dialogs.shown[0].text.find(c.reason), std::string::npos) << dialogs.shown[0].text;
        EXPECT_EQ(snapshot(), before);
        // Nothing is listed in the grid either: the reason for a bad answer appears in the error
        // dialog alone.
        EXPECT_EQ(reader->inconsistencias().size(), 0u);
    }
}

TEST_F(VisilogImportTest, ADatabaseErrorMidImportRollsEverythingBack) {
    // Removes the table that links orders to the return, so the import fails on the database and
    // not on the answer.
    s->executeScript("DROP TABLE NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO;");
    // The unknown plate would normally store an inconsistency. The rollback has to take that row
    // away together with the return record.
    EXPECT_EQ(import(answer({route("ZZZ9999", "1", {stop(101, 1)})})), kImportFailed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind(kMsgImportErrorPrefix, 0), 0u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), 0);
    // The one manifest left is 9000, which was there before the import.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO"), 1);
}

} // namespace

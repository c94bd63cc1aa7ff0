// The toll of a PathFind route registered as a fleet expense inside the
// import: each problem is an inconsistency of the import.
#include <gtest/gtest.h>

#include "returns/pathfind_import.h"
#include "returns/return_db.h"
#include "returns/toll_expense.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;
using returns_test::ReturnDb;
using Kind = ui::ShownMessage::Kind;

namespace {

// Fixture for tolls posted as fleet expenses while a PathFind file is imported. Each test runs an
// importer on the fixture database, then reads the expense control and its item through SQL, or
// the refusal through the importer's inconsistency list and the error dialogs. Where an import
// must not go through, a snapshot taken beforehand is compared with one taken afterwards.
class TollExpenseTest : public ReturnDb {
protected:
    // Imports a file of one route: the given header and a single stop placing order 101. The
    // stop's plate is fixed at ABC-1234, so a test that needs another plate builds its own file.
    // The result is a positive import id, or kImportRefused or kImportFailed.
    double import(const std::string& header, db::Value type = db::Value(3)) {
        imp = std::make_unique<PathFindImport>(*s, dialogs, progress);
        imp->idTipoDespesaPedagio = type;
        return imp->importBytes("rotas.txt", crlf(header, pathfindStop("ABC-1234", "1", "1000", "101")), 1,
                                PathFindVariant::Standard);
    }
    // Needs an earlier import, since it reads the list from the importer kept in imp. The order is
    // that of the list, so comparing the whole vector also proves that no further inconsistency
    // was raised.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        const auto& g = imp->inconsistencias();
        for (std::size_t i = 0; i < g.size(); ++i) out.push_back(g.at(i, "DESCRICAO_INCONSISTENCIA").asString());
        return out;
    }
    // Kept after import() returns so that a test can still read the inconsistencies. Tests that
    // call SetUp() again reset it first, so an importer built on the previous session does not
    // outlive that setup.
    std::unique_ptr<PathFindImport> imp;
};

// The header declares 7 deliveries, 215.5 km and a toll of 42.30, while import() adds only one
// stop. An expense with quantity 7 therefore took it from the header and not from a count of the
// stops.
const std::string kTollRoute = pathfindHeader("ABC-1234", "7", "215.5", "42.30");

TEST_F(TollExpenseTest, TollRegistersOneTripControlAndOneItem) {
    const double id = import(kTollRoute);
    ASSERT_GT(id, 0) << dialogs.shown.back().text;
    // Manifest 9000 is left out so that MAX gives the manifest created by this import.
    const long long manifest = scalar("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000");
    auto c = rows("SELECT * FROM NORVA_FRO.LANCAMENTO_DESPESA");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.at(0, "SEQUENCIAL_ROMANEIO").asInt(), manifest);
    EXPECT_EQ(c.at(0, "CODIGO_EQUIPAMENTO").asInt(), 10);
    EXPECT_EQ(c.at(0, "CODIGO_PROPRIETARIO").asInt(), 77);
    EXPECT_EQ(c.at(0, "DATA_VIAGEM").asString(), "2026-12-15 00:00:00");
    EXPECT_EQ(c.at(0, "DATA_FINAL_VIAGEM").asString(), "2026-12-15 00:00:00");
    EXPECT_EQ(c.at(0, "QUANTIDADE_ENTREGA").asInt(), 7);
    EXPECT_DOUBLE_EQ(c.at(0, "KM_INICIAL").asDouble(), 0);
    EXPECT_DOUBLE_EQ(c.at(0, "KM_FINAL").asDouble(), 215.5);
    EXPECT_EQ(c.at(0, "ID_CATEGORIA_VIAGEM").asInt(), 5);
    auto i = rows("SELECT * FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA");
    ASSERT_EQ(i.size(), 1u);
    // The item hangs on the trip control by this key; the manifest number is on the control.
    EXPECT_EQ(i.at(0, "SEQUENCIAL_CONTROLE").asInt(), c.at(0, "SEQUENCIAL_CONTROLE").asInt());
    EXPECT_EQ(i.at(0, "SEQUENCIAL_TIPO_DESPESA").asInt(), 3);
    EXPECT_EQ(i.at(0, "DATA_OCORRENCIA").asString(), "2026-12-15 00:00:00");
    EXPECT_DOUBLE_EQ(i.at(0, "VALOR_DESPESA").asDouble(), 42.3);
    EXPECT_EQ(i.at(0, "ID_GRUPO_DESPESA").asInt(), 9);
    EXPECT_EQ(i.at(0, "ORIGEM").asString(), "A");
    EXPECT_EQ(i.at(0, "CODIGO_FORNECEDOR").asInt(), 500);
    EXPECT_EQ(i.at(0, "SITUACAO_APROVACAO").asString(), "A");
    EXPECT_EQ(i.at(0, "DATA_CRIACAO").asString(), "2026-12-15 10:30:00");
    EXPECT_EQ(i.at(0, "USUARIO_CRIACAO").asString(), "NORVA");
    EXPECT_EQ(text("SELECT VALOR_PEDAGIO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
                   std::to_string(manifest)),
              "42.3");
}

// The situation comes from the expense type's NECESSITA_APROVACAO: type 4 as the fixture has it
// gives P, the same type with the flag set to NULL gives A, and type 3 gives A.
TEST_F(TollExpenseTest, ApprovalSituationFollowsTheExpenseType) {
    struct Case { const char* setup; db::Value type; const char* situation; };
    const Case cases[] = {
        {"", db::Value(4), "P"},
        {"UPDATE NORVA_FRO.TIPO_DESPESA SET NECESSITA_APROVACAO = NULL WHERE SEQUENCIAL_TIPO_DESPESA = 4",
         db::Value(4), "A"},
        {"", db::Value(3), "A"},
    };
    for (const auto& c : cases) {
        imp.reset();
        // A fresh database for each case: the SELECT below has no WHERE and relies on the table
        // holding only this case's item.
        SetUp();
        if (*c.setup) s->executeScript(c.setup);
        ASSERT_GT(import(kTollRoute, c.type), 0);
        EXPECT_EQ(text("SELECT SITUACAO_APROVACAO FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), c.situation);
    }
}

// A zero toll, a null type and a type of 0 each skip the expense without failing the import, which
// still returns a positive id.
TEST_F(TollExpenseTest, NoExpenseWithoutTollOrWithoutType) {
    struct Case { std::string header; db::Value type; };
    const Case cases[] = {
        {pathfindHeader("ABC-1234", "7", "215.5", "0"), db::Value(3)},
        {kTollRoute, db::Value()},
        {kTollRoute, db::Value(0)},
    };
    for (const auto& c : cases) {
        imp.reset();
        SetUp();
        ASSERT_GT(import(c.header, c.type), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.LANCAMENTO_DESPESA"), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 0);
    }
    // The manifest keeps the header's toll even without an expense.
    EXPECT_EQ(text("SELECT VALOR_PEDAGIO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), "42.3");
}

// These problems refuse the import through its inconsistency list, unlike a missing owner, which
// ends it with kImportFailed and an error dialog.
TEST_F(TollExpenseTest, MissingCategoryOrSupplierAreInconsistenciesOfTheRoute) {
    struct Case { const char* setup; const char* message; };
    const Case cases[] = {
        {"UPDATE NORVA_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = NULL WHERE CODIGO_EMPRESA = 1", kMsgNoTripCategory},
        {"DELETE FROM NORVA_MAT.FORNECEDOR", kMsgNoOwnSupplier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        imp.reset();
        SetUp();
        s->executeScript(c.setup);
        // Taken after the setup script, so the removed category or supplier is part of the state
        // the rollback must return to.
        const std::string before = snapshot();
        EXPECT_EQ(import(kTollRoute), kImportRefused);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(imp->inconsistencyCount(), 1);
        const auto& g = imp->inconsistencias();
        // Order 0 marks an inconsistency of the whole route; the plate is what identifies it.
        EXPECT_EQ(g.at(0, "SEQUENCIAL_PEDIDO").asInt(), 0);
        EXPECT_EQ(g.at(0, "PLACA").asString(), "ABC-1234");
        EXPECT_EQ(snapshot(), before); // the item was attempted, then everything rolled back
    }
}

TEST_F(TollExpenseTest, ExistingTripControlIsUpdatedNotDuplicated) {
    // The import's manifest will take the next number of the sequence.
    const long long manifest = lastDrawn("NORVA_VEN.SQ_ROMANEIO") + 2;
    // The seeded control and item differ from what the import writes, so each column shows whether
    // it was updated: equipment 11 becomes 10, kilometres 5 and 6 become 0 and 215.5, the item's
    // value 1 becomes 42.3 and its situation X becomes A. Owner 88 and category 2 must stay.
    s->executeScript("INSERT INTO NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
                     "CODIGO_PROPRIETARIO, KM_INICIAL, KM_FINAL, QUANTIDADE_ENTREGA, SEQUENCIAL_ROMANEIO, "
                     "ID_CATEGORIA_VIAGEM) VALUES (4000, 11, 88, 5, 6, 1, " + std::to_string(manifest) + ", 2);"
                     "INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
                     "SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA, SITUACAO_APROVACAO) VALUES (600, 4000, 3, 1, 'X');");
    ASSERT_GT(import(kTollRoute), 0) << dialogs.shown.back().text;
    // Confirms the predicted number. Had the import drawn another, the seeded control would belong
    // to a different manifest and the update would not be exercised.
    EXPECT_EQ(scalar("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 9000"), manifest);
    auto c = rows("SELECT * FROM NORVA_FRO.LANCAMENTO_DESPESA");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.at(0, "CODIGO_EQUIPAMENTO").asInt(), 10);
    EXPECT_EQ(c.at(0, "CODIGO_PROPRIETARIO").asInt(), 88); // not part of the update
    EXPECT_DOUBLE_EQ(c.at(0, "KM_INICIAL").asDouble(), 0);
    EXPECT_DOUBLE_EQ(c.at(0, "KM_FINAL").asDouble(), 215.5);
    EXPECT_EQ(c.at(0, "QUANTIDADE_ENTREGA").asInt(), 7);
    EXPECT_EQ(c.at(0, "DATA_FINAL_VIAGEM").asString(), "2026-12-15 00:00:00");
    EXPECT_EQ(c.at(0, "ID_CATEGORIA_VIAGEM").asInt(), 2);
    auto i = rows("SELECT * FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA");
    ASSERT_EQ(i.size(), 1u);
    // Still item 600, so the existing row was changed in place and not replaced.
    EXPECT_EQ(i.at(0, "SEQUENCIAL_ITEM_LANCAMENTO").asInt(), 600);
    EXPECT_DOUBLE_EQ(i.at(0, "VALOR_DESPESA").asDouble(), 42.3);
    EXPECT_EQ(i.at(0, "SITUACAO_APROVACAO").asString(), "A");
}

TEST_F(TollExpenseTest, VehicleWithoutOwnerEndsTheImportAsAFailure) {
    struct Case { const char* plate; const char* reason; };
    const Case cases[] = {
        {"NOP5555", "\"\" não é um número válido (proprietário do veículo NOP5555)."}, // no owner
        // no active vehicle at all: said as such, not as an empty owner
        {"OLD1111", "Veículo não cadastrado (placa OLD1111): o pedágio da rota não pode ser lançado sem o "
                    "proprietário do veículo."},
    };
    for (const auto& [plate, reason] : cases) {
        SCOPED_TRACE(plate);
        // SetUp() is not repeated between these cases, so the first case's error would otherwise
        // still be at index 0 when the second is checked.
        dialogs.shown.clear();
        const std::string before = snapshot();
        // Built here and not through import(), because the stop must carry the same plate as the
        // header. The toll of 5 is what makes the owner necessary.
        imp = std::make_unique<PathFindImport>(*s, dialogs, progress);
        imp->idTipoDespesaPedagio = db::Value(3);
        EXPECT_EQ(imp->importBytes("r.txt",
                                   crlf(pathfindHeader(plate, "1", "10", "5"), pathfindStop(plate, "1", "1000", "101")),
                                   1, PathFindVariant::Standard),
                  kImportFailed);
        ASSERT_FALSE(dialogs.texts(Kind::Error).empty());
        EXPECT_EQ(dialogs.texts(Kind::Error)[0].rfind(kMsgImportErrorPrefix, 0), 0u);
        EXPECT_EQ(dialogs.texts(Kind::Error)[0], std::string(kMsgImportErrorPrefix) + reason);
        EXPECT_EQ(snapshot(), before);
    }
}

// A later header one byte short would have its toll read from the wrong
// columns and posted as the route's expense: the import fails instead.
TEST_F(TollExpenseTest, ALaterHeaderOfTheWrongLengthPostsNoToll) {
    const std::string before = snapshot();
    const std::string second = pathfindHeader("XYZ 9876", "3", "1234.567", "1234.50");
    imp = std::make_unique<PathFindImport>(*s, dialogs, progress);
    imp->idTipoDespesaPedagio = db::Value(3);
    // Dropping the character at index 16 leaves 89 of 90 and shifts every later column one to the
    // left. The bad header is the third line, after the first route's header and stop.
    EXPECT_EQ(imp->importBytes("r.txt",
                               crlf(kTollRoute, pathfindStop("ABC-1234", "1", "1000", "101"),
                                    second.substr(0, 16) + second.substr(17), pathfindStop("XYZ 9876", "1", "1000", "102")),
                               1, PathFindVariant::Standard),
              kImportFailed);
    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<std::string>{std::string(kMsgImportErrorPrefix) +
                                       "Cabeçalho com tamanho diferente de 90: 89 caracteres (linha 3)."});
    // The first route was valid and had a toll of 42.30, yet nothing of it remains either: the
    // failure undoes the whole file, not just the faulty route.
    EXPECT_EQ(snapshot(), before);
}

} // namespace

/*
 * Generates demonstration data and checks that it is repeatable and holds the variety of
 * companies, orders, manifests and invoices the rest of the program needs to be tried out. Most
 * tests share one database of 400 orders, built once with a fixed clock and seed, and query it for
 * the presence or absence of certain rows. Others build their own databases: to compare seeds, to
 * inspect the settings left after a bulk load, and to run the command-line program that creates a
 * database folder. Changes made to the shared database stay visible to the tests after them.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/cli_run.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"

namespace {

using Params = std::vector<std::pair<std::string, db::Value>>;

// The demo data of 400 orders at a fixed server clock, built once.
class DemoTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since generating the data for each test would be slow. The
    // clock must be set before the data is generated because the order dates are checked against
    // it, and it stays set until the suite ends. The last two arguments of generate() are the
    // number of orders and the seed.
    static void SetUpTestSuite() {
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
        session_ = db::Session::open(db::SessionOptions{}).release();
        summary_ = db::demo::generate(*session_, 400, 7);
    }
    // The session was released from its smart pointer into a static one, so it has to be deleted
    // by hand here.
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
        unsetenv("ERP_SERVER_CLOCK");
    }
    // Gives a null value when the query finds no row.
    static db::Value scalar(const std::string& sql, const Params& p = {}) {
        auto ds = db::selectAll(*session_, sql, p);
        return ds.size() ? ds.at(0, 0) : db::Value();
    }
    static std::int64_t count(const std::string& fromWhere) {
        return scalar("SELECT COUNT(*) " + fromWhere).asInt();
    }
    // Shared by all tests of the suite. Most only read from it, but the sequence test draws values
    // and the undo test removes an import.
    static db::Session* session_;
    static db::demo::Summary summary_;
};

db::Session* DemoTest::session_ = nullptr;
db::demo::Summary DemoTest::summary_;

// Content of the main tables, as one text, to compare two generations.
std::string fingerprint(db::Session& s) {
    std::string out;
    // Sorting by the first column keeps the order of the rows from depending on how they are
    // stored, so only the content can make two texts differ.
    for (const char* sql : {"SELECT * FROM NORVA_VEN.PEDIDO ORDER BY 1", "SELECT * FROM NORVA_VEN.ITEM_PEDIDO ORDER BY 1",
                            "SELECT * FROM NORVA_FIN.CLIENTE ORDER BY 1", "SELECT * FROM NORVA_VEN.ROMANEIO ORDER BY 1",
                            "SELECT * FROM NORVA_FRO.EQUIPAMENTO ORDER BY 1"}) {
        auto ds = db::selectAll(s, sql);
        // The bar after each value keeps neighbours apart: 1 and 23 must not read the same as 12
        // and 3.
        for (std::size_t r = 0; r < ds.size(); ++r)
            for (const auto& v : ds.row(r)) out += v.asString() + "|";
    }
    return out;
}

// Three separate databases are filled at the same fixed clock. With the real clock, two runs with
// the same seed could differ merely because a second had passed between them.
TEST(DemoData, SameCountAndSeedGiveTheSameDataAnotherSeedOther) {
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    auto a = db::Session::open(db::SessionOptions{});
    auto b = db::Session::open(db::SessionOptions{});
    auto c = db::Session::open(db::SessionOptions{});
    db::demo::generate(*a, 150, 42);
    db::demo::generate(*b, 150, 42);
    db::demo::generate(*c, 150, 43);
    // Can be unset before the comparison, because the fingerprints read only rows that are already
    // stored.
    unsetenv("ERP_SERVER_CLOCK");
    EXPECT_EQ(fingerprint(*a), fingerprint(*b));
    EXPECT_NE(fingerprint(*a), fingerprint(*c));
}

TEST_F(DemoTest, CompaniesCoverEveryLayoutAndTheDemoUserSeesThemAll) {
    // Counts the distinct layouts within 1 to 5, so a result of 5 means each of them is used by at
    // least one company.
    EXPECT_EQ(count("FROM (SELECT DISTINCT LAYOUT_EXPORTACAO_DADOS FROM NORVA_VEN.PARAMETROS "
                    "WHERE LAYOUT_EXPORTACAO_DADOS BETWEEN 1 AND 5)"),
              5);
    // Applies the permission function to every company row; the total equals the number of
    // companies only if the session's user may see each one.
    const auto permission = session_->dialect().routine("NORVA.PERMISSAO_EMPRESA");
    EXPECT_EQ(count("FROM NORVA_FIS.EMPRESA WHERE " + permission + "(CODIGO_EMPRESA) = 1"), summary_.companies);
    // Concatenation binds tighter than LIKE, so the pattern is built per row: for company 1 the
    // path must end in exportacao/1. Each company thus exports into a folder of its own.
    EXPECT_EQ(count("FROM NORVA_VEN.PARAMETROS WHERE CAMINHO_GRAVACAO_ARQUIVO_EXP LIKE '%exportacao/' || "
                    "CODIGO_EMPRESA"),
              summary_.companies);
    // Demo data must not reach real services, so the document host of every company, and below it
    // the address of every integration, has to be the local machine.
    EXPECT_EQ(count("FROM NORVA_NFE.PARAMETROS WHERE EDOC_HOST = '127.0.0.1'"), summary_.companies);
    EXPECT_EQ(count("FROM NORVA_MAT.INTEGRACAO_API WHERE URL NOT LIKE 'http://127.0.0.1:%'"), 0);
    EXPECT_GT(count("FROM NORVA_MAT.INTEGRACAO_RECURSO"), 30);
}

TEST_F(DemoTest, OrdersAreOfTheLastSixtyDaysWithEveryKindOfItem) {
    EXPECT_EQ(count("FROM NORVA_VEN.PEDIDO"), 400);
    // The window is reckoned from the fixed clock: 60 days before 15 December is 16 October. The
    // upper limit is the clock itself, so no order may lie in the future.
    EXPECT_EQ(count("FROM NORVA_VEN.PEDIDO WHERE DATA_EMISSAO < '2026-10-16' OR DATA_EMISSAO > '2026-12-15 10:30:00'"),
              0);
    // Each condition picks a kind of item that must occur at least once. They overlap and are not
    // meant to add up to the number of items.
    struct Kind {
        const char* where;
    } kinds[] = {{"TIPO_UNIDADE_MEDIDA = 'U'"},
                 {"TIPO_UNIDADE_MEDIDA <> 'U'"},
                 {"ROTULO IS NULL"},
                 {"ROTULO IS NOT NULL"},
                 {"EXPEDIDO = 1 AND MODO_EMBARQUE = 'B'"},
                 {"EXPEDIDO = 1 AND MODO_EMBARQUE IS NULL"},
                 {"EXPEDIDO = 1 AND MODO_EMBARQUE = 'N'"},
                 {"EXPEDIDO = 0"},
                 {"EXPEDIDO = 1 AND COALESCE(QUANTIDADE_EXPEDIDO, 0) = 0"},
                 {"PESO_MEDIO_ESTOQUE IS NOT NULL"}};
    for (const auto& k : kinds)
        EXPECT_GT(count(std::string("FROM NORVA_VEN.ITEM_PEDIDO WHERE ") + k.where), 0) << k.where;
    // Products weighed in kilograms but measured in another unit must exist, so that conversions
    // between the two have something to work on.
    EXPECT_GT(count("FROM NORVA_VEN.PRODUTO WHERE CODIGO_UNIDADE_PESO = 'KG' AND CODIGO_UNIDADE_MEDIDA <> 'KG'"), 0);
    // Volumes of every item can be computed: no weight item lacks a weight.
    EXPECT_NO_THROW(db::selectAll(*session_, "SELECT SUM(" +
                                                 session_->dialect().divide("I.QUANTIDADE",
                                                                            "COALESCE(I.PESO_MEDIO_ESTOQUE, "
                                                                            "P.PESO_LIQUIDO, 0)") +
                                                 ") FROM NORVA_VEN.ITEM_PEDIDO I JOIN NORVA_VEN.PRODUTO P "
                                                 "ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                                 "WHERE I.TIPO_UNIDADE_MEDIDA <> 'U' AND I.EXPEDIDO = 0"));
}

TEST_F(DemoTest, OrdersAreInEveryStateTheConsoleShows) {
    // Every state must be found at least once; the name appears only in the failure message. In
    // "pending", COALESCE is needed because a null compared with 'B' is neither true nor false and
    // would drop the order from the count. The accented names use GLOB because LIKE has no
    // character sets, and the set lists lower-case letters only.
    struct State {
        const char* name;
        const char* fromWhere;
    } states[] = {
        {"pending", "FROM NORVA_VEN.PEDIDO P WHERE P.SITUACAO = 'L' AND P.FECHADO = 1 AND "
                    "COALESCE(P.SITUACAO_SINTEGRA, 'N') <> 'B' AND NOT EXISTS (SELECT 1 FROM "
                    "NORVA_VEN.PEDIDO_INTEGRACAO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"},
        {"held back", "FROM NORVA_VEN.PEDIDO WHERE SITUACAO_SINTEGRA = 'B'"},
        {"cancelled", "FROM NORVA_VEN.PEDIDO WHERE SITUACAO = 'C'"},
        {"sent", "FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'"},
        {"routed", "FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"},
        {"loading started", "FROM NORVA_VEN.ITEM_PEDIDO_LOTE"},
        {"invoiced", "FROM NORVA_MAT.NOTA_SAIDA"},
        {"held-back delivery places", "FROM NORVA_FIN.LOCAL_ENTREGA"},
        {"accented customers", "FROM NORVA_FIN.CLIENTE WHERE RAZAO_SOCIAL GLOB '*[ãáâçéêíóôõú]*'"},
        {"plates with a hyphen", "FROM NORVA_FRO.EQUIPAMENTO WHERE NUMERO_PLACA LIKE '%-%'"},
        {"plates without", "FROM NORVA_FRO.EQUIPAMENTO WHERE NUMERO_PLACA NOT LIKE '%-%'"},
        {"toll expenses", "FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"},
        {"stored return files", "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ARQUIVO IS NOT NULL"},
        {"registry-check categories", "FROM NORVA_VEN.CATEGORIA_PEDIDO WHERE CONSULTA_SIT_CLIENTE_SEFAZ = 1"},
    };
    for (const auto& st : states) EXPECT_GT(count(st.fromWhere), 0) << st.name;
    // Every routed order is linked to its import.
    EXPECT_EQ(count("FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                    "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"),
              0);
}

TEST_F(DemoTest, TrafegusManifestsHaveCarriersAndSomeHelpersAndCtes) {
    // Query fragments to be joined: this one ends inside its WHERE clause, so further conditions
    // follow with AND. The two EXISTS fragments refer to its alias R and begin with a space, so
    // they fit after both AND and AND NOT.
    const std::string trafegus = "FROM NORVA_VEN.ROMANEIO R WHERE R.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                                 "NORVA_VEN.PARAMETROS WHERE LAYOUT_INTEGRACAO = 'T')";
    const std::string comCte =
        " EXISTS (SELECT 1 FROM NORVA_FIS.CTE_VIAGEM CV WHERE CV.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)";
    const std::string faturado =
        " EXISTS (SELECT 1 FROM NORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)";
    EXPECT_GT(count(trafegus), 0);
    // The carrier is required on each of these manifests, while the next two lines want some with
    // a helper and some without.
    EXPECT_EQ(count(trafegus + " AND R.SEQUENCIAL_TRANSPORTADORA IS NULL"), 0);
    EXPECT_GT(count(trafegus + " AND R.CODIGO_ENTREGADOR IS NOT NULL"), 0);
    EXPECT_GT(count(trafegus + " AND R.CODIGO_ENTREGADOR IS NULL"), 0);
    EXPECT_GT(count(trafegus + " AND" + comCte), 0);
    // An invoiced manifest that still lacks a CT-e must exist too, as a state of its own.
    EXPECT_GT(count(trafegus + " AND" + faturado + " AND NOT" + comCte), 0);
    // A CT-e covers only invoices of the manifest it travels on.
    EXPECT_EQ(count("FROM NORVA_FIS.CTE_VIAGEM_PEDIDO CVP JOIN NORVA_FIS.CTE_VIAGEM CV ON CV.ID_CTE_VIAGEM = "
                    "CVP.ID_CTE_VIAGEM JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = "
                    "CVP.SEQUENCIAL_NOTA_SAIDA WHERE NS.SEQUENCIAL_ROMANEIO <> CV.SEQUENCIAL_ROMANEIO"),
              0);
    // The reverse of the check above: a CT-e without any invoice line must not exist.
    EXPECT_EQ(count("FROM NORVA_FIS.CTE_VIAGEM CV WHERE NOT EXISTS (SELECT 1 FROM NORVA_FIS.CTE_VIAGEM_PEDIDO CVP "
                    "WHERE CVP.ID_CTE_VIAGEM = CV.ID_CTE_VIAGEM)"),
              0);
}

TEST_F(DemoTest, RavexInvoicedManifestsHaveInvoiceItemsAndReferencePoints) {
    // Has no WHERE clause yet, so the checks below can append either a condition or more joins
    // first.
    const std::string ravex = "FROM NORVA_NFE.NOTA_FISCAL NF JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = "
                              "NF.CODIGO_EMPRESA AND PAR.LAYOUT_INTEGRACAO = 'X'";
    EXPECT_GT(count(ravex), 0);
    // Every invoice of a company with integration layout X must have items. The next check looks
    // from the other side: items may not appear under a company with another layout.
    EXPECT_EQ(count(ravex + " WHERE NOT EXISTS (SELECT 1 FROM NORVA_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = "
                            "NF.ID_NOTA_FISCAL)"),
              0);
    EXPECT_EQ(count("FROM NORVA_NFE.ITEM_NOTA I JOIN NORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
                    " JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
                    " WHERE PAR.LAYOUT_INTEGRACAO <> 'X'"),
              0);
    // Every delivery of those manifests goes to a customer Ravex knows.
    EXPECT_EQ(count(ravex + " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO"
                            " JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA,"
                            " P.CODIGO_CLIENTE) WHERE C.ID_INTEGRACAO_RAVEX IS NULL"),
              0);
}

// The next value of each sequence must lie above the highest key the demo data uses; otherwise the
// first row the program inserts would collide with an existing one.
TEST_F(DemoTest, SequencesContinueAfterTheDemoKeys) {
    // The last entry compares with a plain 0, so that sequence only has to give a positive number.
    struct Seq {
        const char* sequence;
        const char* maxKey;
    } seqs[] = {{"NORVA_VEN.SQ_ROMANEIO", "SELECT MAX(SEQUENCIAL_ROMANEIO) FROM NORVA_VEN.ROMANEIO"},
                {"NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR",
                 "SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"},
                {"NORVA_VEN.SQ_PEDIDO_INTEGRACAO", "SELECT MAX(ID_PEDIDO_INTEGRACAO) FROM NORVA_VEN.PEDIDO_INTEGRACAO"},
                {"NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO",
                 "SELECT MAX(ID_RETORNO_ROTEIRIZADOR_PEDIDO) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"},
                {"NORVA_MAT.SQ_INTEGRACAO_LOG", "SELECT MAX(ID_INTEGRACAO_LOG) FROM NORVA_MAT.INTEGRACAO_LOG"},
                {"NORVA_FIN.SQ_OCORRENCIA_CLIENTE", "SELECT 0"}};
    // Reading the next value uses it up, so each run of this line moves the shared sequences
    // forward by one.
    for (const auto& q : seqs)
        EXPECT_GT(session_->nextSequenceValue(q.sequence), scalar(q.maxKey).asInt()) << q.sequence;
}

TEST_F(DemoTest, FreshImportsCanBeUndoneInvoicedOnesAreRefused) {
    // The import with the highest id stands for one not yet invoiced, and the lowest id among
    // those with an invoiced order for one that is. Both are read before the first undo, which
    // deletes rows these queries depend on.
    auto fresh = scalar("SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR");
    auto invoiced = scalar("SELECT MIN(L.ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                           "JOIN NORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO");
    session_->callProcedure("NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {fresh});
    // Does not throw although the undo is refused; the refusal shows only in the text stored on
    // the import row, checked below.
    session_->callProcedure("NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {invoiced});
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = " + fresh.asString()), 0);
    EXPECT_NE(scalar("SELECT INCONSISTENCIAS FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                     {{"ID", invoiced}})
                  .asString()
                  .find("faturado"),
              std::string::npos);
}

// std::system returns a wait status, not the exit code, so the code has to be taken out of it. A
// program ended by a signal has none and gives -1, which no expected code matches.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The load runs without a journal or sync and with a large page cache; the
// session that made it must go on as every other one does afterwards.
TEST(DemoData, AFolderLoadedInBulkIsLeftInTheJournalAndCacheOfEverySession) {
    // The data has to lie on disk, because SQLite does not use a rollback journal file for a
    // database in memory.
    const auto dir = std::filesystem::temp_directory_path() / ("demo_bulk_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        db::SessionOptions o;
        o.dataFolder = dir;
        o.createMissing = true;
        auto s = db::Session::open(o);
        db::demo::generate(*s, 50, 3);
        // Reads a setting as text from the session that did the loading; a newly opened session
        // would not show what the load left behind.
        auto pragma = [&](const std::string& p) { return db::selectAll(*s, "PRAGMA " + p).at(0, 0).asString(); };
        // Each schema is a database attached to the session with settings of its own, so one
        // forgotten by the load would go unnoticed if only the first were checked.
        for (const auto& schema : db::erpSchemas()) {
            EXPECT_EQ(pragma(schema + ".journal_mode"), "delete") << schema;
            EXPECT_EQ(pragma(schema + ".synchronous"), "2") << schema; // FULL
            // Compared with the main database's cache instead of a fixed number, so the test does
            // not depend on the size in use.
            EXPECT_EQ(pragma(schema + ".cache_size"), pragma("main.cache_size")) << schema;
        }
        EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO").at(0, 0).asInt(), 50);
    }
    std::filesystem::remove_all(dir);
}

// Runs the real program in a shell and judges it by exit code and by the files it leaves: 0 for
// success, 1 for a folder that already holds a database, 2 for a wrong argument.
TEST(CriarBanco, CreatesTheDatabaseOnceAndRefusesAFolderThatHoldsOne) {
    const std::string program = testsupport::programaCli().string();
    const auto dir = std::filesystem::temp_directory_path() / ("criar_banco_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Silences both output streams so that expected error messages do not clutter the test report.
    const std::string quiet = " >/dev/null 2>&1";
    EXPECT_EQ(run(program + " criar-banco --banco " + dir.string() + " --pedidos 60" + quiet), 0);
    for (const auto& schema : db::erpSchemas()) EXPECT_TRUE(std::filesystem::exists(dir / (schema + ".db")));
    // Company 1's export folder must exist from the start, since the demo parameters point the
    // exports there.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "exportacao" / "1"));
    // The size is taken before the refused second run and compared after it, to show that the
    // refusal did not rebuild the database.
    const auto before = std::filesystem::file_size(dir / "NORVA_VEN.db");
    EXPECT_EQ(run(program + " criar-banco --banco " + dir.string() + quiet), 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "NORVA_VEN.db"), before);
    // The folder is also taken at this point, yet the code is 2 and not 1: the bad number is
    // reported ahead of the existing database.
    EXPECT_EQ(run(program + " criar-banco --banco " + dir.string() + " --pedidos muitos" + quiet), 2);
    {
        // Opened in a block of its own so the files are closed before the folder is removed. The
        // 60 orders of the first run must still be there after the two refused ones.
        db::SessionOptions o;
        o.dataFolder = dir;
        auto s = db::Session::open(o);
        EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO").field("N").asInt(), 60);
    }
    std::filesystem::remove_all(dir);
}

} // namespace

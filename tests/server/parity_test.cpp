// The command line on the server database gives what it gives on the
// embedded one: two databases made by criar-banco with the same order count
// and seed (one in a folder, one on the private PostgreSQL cluster named by
// a 0600 settings file) print the same four lists, write byte-identical
// dispatch files for every planner layout, and end with the same rows in
// every table after the same PathFind import and its undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/schema/description.h"
#include "database/session.h"
#include "support/cli_run.h"
#include "support/pg_cluster.h"
#include "support/returns_files.h"
#include "support/scratch_dir.h"
#include "support/table_rows.h"
#include "support/xls_dump.h"

namespace fs = std::filesystem;
using testsupport::PgCluster;

namespace {

using testsupport::replaced;
using testsupport::rowsOf;

// Given to every command on both engines, so that times stored in tables or written to files
// cannot differ between the two runs.
constexpr const char* kClock = "2026-12-15T10:30:00";
// The leading space matters, because this is appended straight after a company number.
constexpr const char* kPeriod = " --de 15/10/2026 --ate 31/12/2026";



// Reads a folder tree into a map from relative path to content. Relative paths make the trees of
// the two engines comparable by key, and a folder that does not exist gives an empty map.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        // Directories are passed over, so an empty folder leaves no trace in the result.
        if (!e.is_regular_file()) continue;
        std::stringstream bytes;
        bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
        out[fs::relative(e.path(), folder).string()] = bytes.str();
    }
    return out;
}


// The first line where two texts part, to show what a long output got wrong.
std::string firstDifference(const std::string& server, const std::string& embedded) {
    std::istringstream a(server), b(embedded);
    std::string la, lb;
    for (int line = 1;; ++line) {
        // Both reads happen on every pass, which keeps the texts in step. A read past the end can
        // leave the previous line in its string: for "a" against "a\na" both strings hold "a" on
        // the second pass, and only the two flags show that one text has ended.
        const bool moreA = static_cast<bool>(std::getline(a, la)), moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "the same";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(line) + "\n  server:   " + (moreA ? la : "<end>") +
                   "\n  embedded: " + (moreB ? lb : "<end>");
    }
}

// The first cell where two workbooks part, as another program reads them.
std::string xlsDifference(const fs::path& server, const fs::path& embedded) {
    const auto a = testsupport::readXls(server.string()), b = testsupport::readXls(embedded.string());
    // The loop below indexes both workbooks with one counter, so the counts must agree first.
    if (a.size() != b.size()) return "sheet count";
    for (std::size_t s = 0; s < a.size(); ++s) {
        // The loop walks the embedded workbook's cells and looks each one up on the server side. A
        // cell that only the server has is not met here; the count after the loop catches it.
        for (const auto& [at, cell] : b[s].cells) {
            const auto* other = a[s].cell(at.first, at.second);
            // Text shown, type, format and stored value are compared separately, since two cells
            // can look alike and still hold different numbers.
            if (!other || other->shown != cell.shown || other->type != cell.type || other->format != cell.format ||
                other->value != cell.value)
                return "sheet " + a[s].name + " cell (" + std::to_string(at.first) + ", " + std::to_string(at.second) +
                       "): server " + (other ? other->type + " " + other->value.dump(17) + " " + other->format : "<none>") +
                       ", embedded " + cell.type + " " + cell.value.dump(17) + " " + cell.format;
        }
        if (a[s].cells.size() != b[s].cells.size()) return "cell count of sheet " + a[s].name;
        if (a[s].widths != b[s].widths) return "column widths of sheet " + a[s].name;
    }
    // Same cells as read: show the bytes (a number's last bits).
    std::stringstream sa, sb;
    // Binary mode keeps the bytes as they are on disk, so the offset reported below is the true
    // file offset.
    sa << std::ifstream(server, std::ios::binary).rdbuf();
    sb << std::ifstream(embedded, std::ios::binary).rdbuf();
    const std::string x = sa.str(), y = sb.str();
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    // If one file is the beginning of the other, the offset is the length of the shorter one.
    std::string out = "same cells, bytes part at offset " + std::to_string(i) + ":";
    // One pair takes a space, two digits, a slash, two digits and the closing zero: 7 of the 8
    // bytes.
    char hex[8];
    // Shows up to 8 bytes before the offset and 8 from it on, server first: offset 20 gives bytes
    // 12 to 27. Below 8 the start is 0, since the unsigned subtraction would wrap round.
    for (std::size_t k = i >= 8 ? i - 8 : 0; k < i + 8 && k < x.size() && k < y.size(); ++k) {
        // Without the casts a byte such as ff could be a negative char and print as eight digits,
        // more than the buffer holds.
        std::snprintf(hex, sizeof hex, " %02x/%02x", static_cast<unsigned char>(x[k]), static_cast<unsigned char>(y[k]));
        out += hex;
    }
    return out;
}

// Keeps one database per engine for a whole test and runs each command on both. The embedded one
// is a folder given on the command line; the server one is reached through the settings file.
class Parity : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        fs::create_directories(embeddedFolder);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its permissions change and before a command reads it.
        std::ofstream(config) << "CONEXAO=" << cluster->connection("paridade") << "\n";
        // The settings file carries the connection, so it is left readable and writable by its
        // owner alone.
        fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The order of the fields matters: run fills them by position, embedded first.
    struct Both {
        testsupport::CliRun embedded, server;
    };
    // The same command on each engine; what names an engine's own folder is
    // written "<saida>" so that the outputs compare.
    Both run(const std::string& arguments) {
        const std::string env = std::string("ERP_SERVER_CLOCK=") + kClock + " ";
        // The braces fix the order of evaluation, so the embedded command has finished before the
        // server one starts. Each run blanks the variables that it does not use, so a setting from
        // the caller's environment cannot send both commands to one database.
        Both b{testsupport::runCli(cli, arguments + " --banco " + embeddedFolder.string(), scratch.path(),
                                   env + "ROTEIRIZACAO_BANCO= ROTEIRIZACAO_CONFIG= "),
               testsupport::runCli(cli, arguments, scratch.path(),
                                   env + "ROTEIRIZACAO_BANCO= ROTEIRIZACAO_CONFIG=" + config.string() + " ")};
        // Both outputs and both error texts are rewritten against the full list of folders, so a
        // path under either engine's export folder reads the same afterwards.
        for (auto* r : {&b.embedded, &b.server})
            for (auto* text : {&r->out, &r->err})
                for (const auto& f : {out / "embutido", out / "servidor", embeddedFolder / "exportacao",
                                      serverDemoFolder})
                    *text = replaced(*text, f.string(), "<saida>");
        return b;
    }
    void expectSame(const Both& b, const std::string& what) {
        // This asks only for equal status, so two equal failures pass; callers that need success
        // check the embedded status as well.
        EXPECT_EQ(b.server.status, b.embedded.status) << what << "\n" << b.server.err << b.embedded.err;
        // The comparison is made inside EXPECT_TRUE, so a failure prints only the first differing
        // line and not two whole outputs.
        EXPECT_TRUE(b.server.out == b.embedded.out) << what << ": " << firstDifference(b.server.out, b.embedded.out);
        EXPECT_TRUE(b.server.err == b.embedded.err) << what << ": " << firstDifference(b.server.err, b.embedded.err);
    }
    // Opens a new session on the folder that the commands use. Callers keep it in a block or
    // function of their own, so it is closed before the next command opens the folder.
    std::unique_ptr<db::Session> embeddedSession() {
        db::SessionOptions o;
        o.dataFolder = embeddedFolder;
        return db::Session::open(o);
    }
    // Every table of the ERP, row by row, on both engines.
    void expectSameTables(const std::string& after) {
        auto e = embeddedSession();
        auto s = db::Session::open(cluster->options("paridade"));
        // Counts the tables that hold rows, so that a run over empty databases cannot pass.
        int compared = 0;
        for (const auto* schema : db::schema::all()) {
            for (const auto& table : schema->tables) {
                const std::string name = std::string(schema->name) + "." + std::string(table.name);
                // Stored export paths differ by engine, so each call names that engine's own
                // folders and the rows can still be equal.
                const auto expected = rowsOf(*e, name, table.columns.size(),
                                             {(out / "embutido").string(), (embeddedFolder / "exportacao").string()});
                const auto found = rowsOf(*s, name, table.columns.size(),
                                          {(out / "servidor").string(), serverDemoFolder.string()});
                EXPECT_TRUE(found == expected) << after << ": " << name << ": " << difference(found, expected);
                compared += expected.empty() ? 0 : 1;
            }
        }
        EXPECT_GT(compared, 40) << after;
    }

    // Joins the rows into one text each, so that the reported line number is the row number,
    // counted from 1.
    static std::string difference(const std::vector<std::string>& server, const std::vector<std::string>& embedded) {
        std::string a, b;
        for (const auto& l : server) a += l + "\n";
        for (const auto& l : embedded) b += l + "\n";
        return firstDifference(a, b);
    }

    PgCluster* cluster = nullptr;
    // Where criar-banco puts a server database's export folders.
    const fs::path serverDemoFolder = fs::temp_directory_path() / "roteirizacao-demo" / "exportacao";
    const fs::path cli = testsupport::programaCli();
    // Members are initialised in the order of declaration, so this has to stand before the paths
    // that are built from it.
    testsupport::ScratchDir scratch;
    const fs::path embeddedFolder = scratch.path() / "banco";
    const fs::path config = scratch.path() / "roteirizacao.conf";
    // The export folders "embutido" and "servidor" lie under this one, apart from the databases
    // and the route files.
    const fs::path out = scratch.path() / "saida";
};

// This is one long test because every step works on what the steps before it stored. Tables are
// compared after each group of changes, so a difference is reported at the step that caused it.
TEST_F(Parity, TheServerDatabaseGivesWhatTheEmbeddedOneGives) {
    // The database must exist before criar-banco runs, because the settings file already names it.
    cluster->createDatabase("paridade");
    const Both created = run("criar-banco --pedidos 400 --semente 11");
    // The two ASSERT checks end the test here, since nothing below means anything without both
    // databases.
    ASSERT_EQ(created.embedded.status, 0) << created.embedded.err;
    ASSERT_EQ(created.server.status, 0) << created.server.err;
    expectSameTables("criar-banco");

    // Each engine's companies write into a folder of their own.
    {
        auto e = embeddedSession();
        auto s = db::Session::open(cluster->options("paridade"));
        // The pairs borrow the session pointers; e and s own them and outlive the loop. Company 3
        // on the embedded engine then writes to "embutido/3" under the output folder. This comes
        // after the first table comparison and before any command that exports.
        for (auto [session, engine] : {std::pair{e.get(), "embutido"}, std::pair{s.get(), "servidor"}})
            db::executeSql(*session,
                           "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :PASTA || '/' || "
                           "CAST(CODIGO_EMPRESA AS VARCHAR(10))",
                           {{"PASTA", db::Value((out / engine).string())}});
    }

    // Six companies with four lists each make 24 comparisons, all made before gerar changes what
    // has been sent.
    for (int empresa = 1; empresa <= 6; ++empresa)
        for (const char* lista : {"pendentes", "inconsistentes", "enviados", "roteirizados"}) {
            const std::string what = "localizar " + std::to_string(empresa) + " " + lista;
            const Both listed = run("localizar --empresa " + std::to_string(empresa) + kPeriod + " --lista " + lista +
                                    " --formato csv");
            expectSame(listed, what);
            // Both engines failing in the same way would satisfy expectSame, so success is asked
            // for separately.
            EXPECT_EQ(listed.embedded.status, 0) << what << ": " << listed.embedded.err;
        }

    // The monitoring services' exchange log, whole and from a day on.
    for (const char* log : {"log-integracao --formato csv", "log-integracao --desde 01/12/2026 --formato json",
                            "log-integracao --pendentes"}) {
        const Both listed = run(log);
        expectSame(listed, log);
        EXPECT_EQ(listed.embedded.status, 0) << log << ": " << listed.embedded.err;
    }

    // Every layout that writes files: PathFind (1 and 6), Roadnet, Visilog,
    // the generic planner.
    for (int empresa : {1, 2, 3, 5, 6}) {
        const std::string what = "gerar " + std::to_string(empresa);
        // This changes the databases as well as writing files: the first route below is built from
        // company 1's orders that have an integration row.
        const Both sent = run("gerar --empresa " + std::to_string(empresa) + kPeriod + " --todos --sim");
        expectSame(sent, what);
        EXPECT_EQ(sent.embedded.status, 0) << what << ": " << sent.embedded.err;
    }
    // The initial load's three buttons (PathFind), and products for Roadnet.
    for (const char* load : {"--empresa 1 --produtos 1:11,2:21", "--empresa 1 --veiculos 101,102",
                             "--empresa 1 --clientes --de 01/10/2026 --ate 31/12/2026", "--empresa 2 --produtos 1:11"}) {
        const Both written = run(std::string("carga-inicial ") + load + " --sim");
        expectSame(written, std::string("carga-inicial ") + load);
        EXPECT_EQ(written.embedded.status, 0) << load << ": " << written.embedded.out << written.embedded.err;
    }
    // The folders are read only now, so the files of gerar and of carga-inicial are checked
    // together.
    const auto embeddedFiles = filesOf(out / "embutido");
    // Two empty folders would compare equal, so a minimum number of files is required.
    EXPECT_GE(embeddedFiles.size(), 10u);
    const auto serverFiles = filesOf(out / "servidor");
    // The loop below looks only for the embedded engine's names, so a file that exists on the
    // server alone shows up in this count.
    EXPECT_EQ(serverFiles.size(), embeddedFiles.size());
    for (const auto& [name, bytes] : embeddedFiles) {
        const auto found = serverFiles.find(name);
        if (found == serverFiles.end()) {
            ADD_FAILURE() << name << " missing on the server";
            // The rest of the pass reads the server's content, which does not exist for this name.
            continue;
        }
        if (found->second == bytes) continue;
        std::string where = firstDifference(found->second, bytes);
        // A line of a binary workbook tells nothing, so for names ending in .xls the first
        // differing cell replaces the text difference.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0)
            where = xlsDifference(out / "servidor" / name, out / "embutido" / name);
        ADD_FAILURE() << name << " differs: " << where;
    }
    expectSameTables("gerar");

    // A PathFind route of three orders now sent, on an active vehicle.
    std::string plate, stops;
    {
        // Plate and orders are read from the embedded engine alone. The comparison just above
        // found the tables equal, so the same values fit the server too.
        auto e = embeddedSession();
        // MIN makes the choice the same on every run, whatever order the rows come in.
        plate = db::selectAll(*e, "SELECT MIN(NUMERO_PLACA) FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A'")
                    .at(0, 0)
                    .asString();
        const auto orders = db::selectAll(*e,
                                          "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE FROM NORVA_VEN.PEDIDO P "
                                          "JOIN NORVA_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = "
                                          "P.SEQUENCIAL_PEDIDO WHERE P.CODIGO_EMPRESA = 1 AND P.SEQUENCIAL_ROMANEIO IS NULL "
                                          "AND P.SITUACAO NOT IN ('C', 'R') ORDER BY 1");
        // The loop below reads three rows without a check of its own. Orders that are already on a
        // load or in state C or R have been left out.
        ASSERT_GE(orders.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            stops += returns_files::pathfindStop(plate, std::to_string(i + 1), orders.at(i, 1).asString(),
                                                 orders.at(i, 0).asString()) +
                     "\r\n";
    }
    // A route with an order of no company: the import records the
    // inconsistency and keeps nothing else.
    const fs::path refused = scratch.path() / "recusada.txt";
    // The header announces one stop and one stop follows, so the unknown order 555 is what is
    // wrong with the file.
    std::ofstream(refused, std::ios::binary) << returns_files::pathfindHeader(plate, "1", "10", "0") << "\r\n"
                                             << returns_files::pathfindStop(plate, "1", "1", "555") << "\r\n";
    const Both inconsistent = run("processar-retorno --empresa 1 --arquivo " + refused.string() + " --sim");
    expectSame(inconsistent, "processar-retorno recusado");
    // Status 1 is the expected result here, so agreement between the engines alone would not be
    // enough.
    EXPECT_EQ(inconsistent.embedded.status, 1) << inconsistent.embedded.out << inconsistent.embedded.err;
    // A refused import must also leave equal rows, including those that record the inconsistency.
    expectSameTables("processar-retorno recusado");

    const fs::path route = scratch.path() / "rota.txt";
    // The header's 3 matches the three stops gathered above, which are numbered 1 to 3.
    std::ofstream(route, std::ios::binary) << returns_files::pathfindHeader(plate, "3", "120.5", "35.40") << "\r\n"
                                           << stops;
    const Both imported = run("processar-retorno --empresa 1 --arquivo " + route.string() + " --sim");
    expectSame(imported, "processar-retorno");
    EXPECT_EQ(imported.embedded.status, 0) << imported.embedded.out << imported.embedded.err;
    expectSameTables("processar-retorno");

    std::string id;
    {
        auto e = embeddedSession();
        // The highest id belongs to the import just made. The tables were found equal after it, so
        // one id serves both engines.
        id = db::selectAll(*e, "SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").at(0, 0).asString();
    }
    const Both undone = run("desfazer --empresa 1 --retorno " + id + " --sim");
    expectSame(undone, "desfazer");
    EXPECT_EQ(undone.embedded.status, 0) << undone.embedded.out << undone.embedded.err;
    // Compares the tables after the undo with each other, not with their state before the import.
    expectSameTables("desfazer");

    // A Roadnet route of two orders of company 2.
    std::string roadnet;
    {
        auto e = embeddedSession();
        // Unlike the query for company 1, this one does not join the integration table, so it does
        // not ask whether an order was sent.
        const auto orders = db::selectAll(*e,
                                          "SELECT SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 2 AND "
                                          "SEQUENCIAL_ROMANEIO IS NULL AND SITUACAO NOT IN ('C', 'R') ORDER BY 1");
        // Two rows are read below, so fewer would leave the route incomplete.
        ASSERT_GE(orders.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            roadnet += returns_files::roadnetLine(plate, "42,5", std::to_string(i + 1), "2026-12-16",
                                                  orders.at(i, 0).asString(), "7") +
                       "\r\n";
    }
    const fs::path roadnetFile = scratch.path() / "roadnet.txt";
    // This route has no header line: the file is just one line per order, numbered 1 and 2.
    std::ofstream(roadnetFile, std::ios::binary) << roadnet;
    const Both roadnetImported = run("processar-retorno --empresa 2 --arquivo " + roadnetFile.string() + " --sim");
    expectSame(roadnetImported, "processar-retorno Roadnet");
    EXPECT_EQ(roadnetImported.embedded.status, 0) << roadnetImported.embedded.out << roadnetImported.embedded.err;
    // The last comparison covers everything the test has stored, since no step resets the
    // databases.
    expectSameTables("processar-retorno Roadnet");
}

} // namespace

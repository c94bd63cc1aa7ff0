// Files that go out with a transaction on the server database: a dispatch
// killed at any step of its files leaves, after the next opening on the same
// workstation, either every file published and its orders recorded or no
// file and no record; and each workstation publishes and cleans only what it
// wrote itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/file_publication.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/server/routines.h"
#include "database/session.h"
#include "database/transaction.h"
#include "dispatch/gerar_flow.h"
#include "support/fault_files.h"
#include "support/pg_cluster.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace fs = std::filesystem;
using testsupport::FaultFiles;
using testsupport::PgCluster;

namespace {

// The error code overload yields no entries for a folder that does not exist, so a missing folder
// reads the same as an empty one. Hidden files are included, and sorting is needed because
// directory order is unspecified.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ServerPublication : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
    }
    // The machine name is what tells workstations apart here: sessions with different names on one
    // database act as different workstations. Tests also call this just for the effect of opening,
    // and drop the session at once.
    std::unique_ptr<db::Session> open(const std::string& database, const std::string& machine) {
        auto o = cluster->options(database);
        o.machine = machine;
        return db::Session::open(o);
    }
    PgCluster* cluster = nullptr;
    testsupport::ScratchDir dir;
};

// A set committed on one workstation and not yet renamed (its writer was
// killed), and a set of a transaction that never committed.
TEST_F(ServerPublication, EachWorkstationFinishesOnlyItsOwnSets) {
    cluster->createDatabase("publicacao");
    db::createTables(*open("publicacao", "estacao-1"));
    const fs::path folder = dir.path() / "saida";
    fs::create_directories(folder);
    // The temporary lies in the same folder as its final file, so publishing it is a rename within
    // one directory. The stream closes at the end of its statement, so the content is on file
    // before the path is returned.
    const auto temporary = [&](const std::string& name) {
        const fs::path p = folder / ("." + name + ".tmp");
        std::ofstream(p) << name;
        return p;
    };
    {
        auto a = open("publicacao", "estacao-1");
        // Done before either transaction begins, so the rollback below cannot undo it. That
        // rollback removes the record of perdido.txt, which leaves the folder as the way to find
        // its temporary.
        db::registerTemporaryFolder(*a, folder);
        db::Transaction committed(*a);
        db::recordPublication(*a, {{temporary("feito.txt"), folder / "feito.txt", false}});
        committed.commit();
        // Never committed: at the closing brace it is destroyed before the session it uses,
        // because locals go in reverse order.
        db::Transaction abandoned(*a);
        db::recordPublication(*a, {{temporary("perdido.txt"), folder / "perdido.txt", false}});
    } // rolled back, nothing renamed: as after a kill
    const std::vector<std::string> left{".feito.txt.tmp", ".perdido.txt.tmp"};
    // Only the opening matters. The same files must still be there afterwards, including the
    // committed set that is due for publication.
    open("publicacao", "estacao-2");
    EXPECT_EQ(names(folder), left) << "another workstation touched the files";
    open("publicacao", "estacao-1");
    // The opening by the owner renamed the committed file and removed the temporary whose record
    // was rolled back.
    EXPECT_EQ(names(folder), std::vector<std::string>{"feito.txt"});
    auto check = open("publicacao", "estacao-1");
    EXPECT_EQ(db::selectAll(*check, "SELECT COUNT(*) FROM NORVA_VEN.PUBLICACAO_PENDENTE").at(0, 0).asInt(), 0);
}

// The dispatch of every pending order of a PathFind company, run in a child
// process killed at the n-th step of its files, for n = 1, 2… until it ends.
TEST_F(ServerPublication, ADispatchKilledAtAnyStepOfItsFilesPublishesAllOrNothing) {
    // Child processes inherit the environment, so every round runs at the same moment and the
    // clock cannot make file names differ between rounds.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    cluster->createDatabase("remessa_morta");
    const fs::path exportacao = dir.path() / "exportacao";
    constexpr int kEmpresa = 1; // PathFind: three files
    {
        auto s = open("remessa_morta", "estacao-1");
        db::demo::generate(*s, 100, 7);
        db::server::installRoutines(*s);
        db::executeSql(*s, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P WHERE CODIGO_EMPRESA = :E",
                       {{"P", exportacao.string()}, {"E", kEmpresa}});
    }
    const auto recorded = [&](db::Session& s) {
        return db::selectAll(s, "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO").at(0, 0).asInt();
    };
    // The state before any dispatch. Each round is compared with this count, and records with an
    // id above lastId are the ones that round added.
    long long before = 0, lastId = 0;
    {
        auto s = open("remessa_morta", "estacao-1");
        before = recorded(*s);
        lastId = db::selectAll(*s, "SELECT MAX(ID_PEDIDO_INTEGRACAO) FROM NORVA_VEN.PEDIDO_INTEGRACAO").at(0, 0).asInt();
    }
    std::vector<std::string> complete;
    long firstComplete = 0, n = 1;
    // The limit only stops a loop that would never end; the normal way out is the break after a
    // round that was not killed.
    for (; n < 200; ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n));
        // Files of the previous round would otherwise pass for files of this one.
        fs::remove_all(exportacao);
        // No database session of the fixture is open at this point, so parent and child do not
        // share a connection; the child opens its own. It leaves through _exit, so it neither
        // returns into the test runner nor runs the parent's destructors.
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 1;
            try {
                auto session = open("remessa_morta", "estacao-1");
                db::Connection conexao;
                conexao.adopt(session.get());
                ui::ScriptedDialogs dialogs;
                ui::NullProgress progresso;
                console::Console console(conexao, dialogs, progresso);
                console.selecionarEmpresa(kEmpresa);
                console.dataInicial = db::DateTime::fromParts(2000, 1, 1);
                console.dataFinal = db::DateTime::fromParts(2099, 12, 31);
                console.orderPage = console::OrderPage::Pendentes;
                // The page is loaded again after company, dates and page are set, so that
                // selectAll marks the orders of this selection.
                console.reabrir(console.orderPage);
                console.pedidos.selectAll();
                FaultFiles arquivos;
                dispatch::DependenciasGerar deps;
                deps.arquivos = &arquivos;
                arquivos.matarNa(static_cast<int>(n));
                const auto r = dispatch::B_GerarClick(wiring::contextoGerar(console), deps);
                status = r == dispatch::ResultadoGerar::Concluido ? 0 : 1;
                // What the dispatch said when it failed, for the report.
                if (status != 0)
                    for (const auto& m : dialogs.shown) std::fprintf(stderr, "%s\n", m.text.c_str());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which is not the exit code of a planned kill. It
        // then counts as a run to the end and fails the check for 0.
        const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const bool killed = exit == FaultFiles::kMorto;
        if (!killed) {
            EXPECT_EQ(exit, 0) << "the dispatch failed without being killed";
        }

        // Has to come before the folder and the table are read: this opening finishes or clears
        // what the killed process left.
        auto next = open("remessa_morta", "estacao-1"); // what the next command does first
        const auto files = names(exportacao);
        const auto count = recorded(*next);
        for (const auto& f : files) EXPECT_NE(f.front(), '.') << "temporary left: " << f;
        // An empty folder means the transaction did not hold, so no order may be recorded. Once a
        // kill at step n has left the full set, a later kill may not fall back to this state.
        if (files.empty()) {
            EXPECT_EQ(count, before) << "orders recorded without their files";
            EXPECT_EQ(firstComplete, 0) << "a later kill went back to the state before";
        } else {
            EXPECT_GT(count, before) << "files published for orders still pending";
            // The first full set becomes the reference, and later rounds must give exactly the
            // same names. A partial set in any of them would differ.
            if (firstComplete == 0) {
                firstComplete = n;
                complete = files;
            }
            EXPECT_EQ(files, complete);
        }
        // Takes away the records of this round so that the next one starts with the same pending
        // orders and goes through the same steps.
        db::executeSql(*next, "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE ID_PEDIDO_INTEGRACAO > :ULTIMO",
                       {{"ULTIMO", db::Value(lastId)}});
        // Placed after the checks, so the undisturbed run is held to them as well.
        if (!killed) break;
    }
    unsetenv("ERP_SERVER_CLOCK");
    ASSERT_LT(n, 200);
    // At least the kill at step 1 must have left nothing; otherwise the rollback side would never
    // have been exercised.
    EXPECT_GT(firstComplete, 1) << "no kill before the commit";
    EXPECT_EQ(complete.size(), 3u);
}

} // namespace

// The command line on the server database the settings file names
// (ROTEIRIZACAO_CONFIG with CONEXAO= and SENHA_CONEXAO=): criar-banco fills
// it once, the commands open it, and a wrong password or a settings file
// others may read is refused with a Portuguese message that never shows the
// password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli_run.h"
#include "support/pg_cluster.h"
#include "support/scratch_dir.h"

namespace {

using testsupport::PgCluster;
namespace fs = std::filesystem;

// Runs the real command-line program as a user would and judges it by exit status, output and
// error text. Each test writes a settings file, then passes its path to run().
class CliConexao : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        // A skip in SetUp also keeps the test body from running, so the tests can use cluster
        // without checking it for null.
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
    }
    // A settings file of the installation, for its owner only unless told.
    fs::path settings(const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        // The name is fixed, so a second call in one test overwrites the first file. Each settings
        // file must be used before the next one is written.
        const auto file = scratch.path() / "roteirizacao.conf";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program reads it.
        std::ofstream(file) << text;
        // Replaces the permission bits outright, so the result depends neither on the umask nor on
        // an earlier file of that name.
        fs::permissions(file, perms);
        return file;
    }
    testsupport::CliRun run(const fs::path& config, const std::string& arguments) {
        return testsupport::runCli(cli, arguments, scratch.path(),
                                   "ROTEIRIZACAO_BANCO= ERP_SERVER_CLOCK=2026-12-15T10:30:00 ROTEIRIZACAO_CONFIG=" +
                                       config.string() + " ");
    }
    // Shared and not owned: the fixture never deletes it.
    PgCluster* cluster = nullptr;
    const fs::path cli = testsupport::programaCli();
    testsupport::ScratchDir scratch;
};

TEST_F(CliConexao, CriarBancoFillsTheServerOnceAndTheListsOpen) {
    cluster->createDatabase("linha");
    const auto config = settings("# banco do ERP\nCONEXAO=" + cluster->connection("linha") + "\n");
    // Later steps read these orders, hence the ASSERT on its status. The clock in run() stands at
    // 15/12/2026, inside the period the lists ask for.
    auto created = run(config, "criar-banco --pedidos 200");
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_NE(created.out.find("criado no servidor"), std::string::npos) << created.out;

    auto again = run(config, "criar-banco --pedidos 10");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("O banco de dados do servidor já contém um banco de dados ERP; nada foi alterado."),
              std::string::npos)
        << again.err;

    for (const char* lista : {"pendentes", "inconsistentes", "enviados", "roteirizados"}) {
        auto listed = run(config, std::string("localizar --empresa 3 --de 15/10/2026 --ate 31/12/2026 --lista ") +
                                      lista + " --formato csv");
        EXPECT_EQ(listed.status, 0) << lista << ": " << listed.err;
        // Two lines at least: an answer with nothing but a heading line would count 1 and fail.
        EXPECT_GT(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << lista << ": " << listed.out;
    }

    // Naming a folder while the settings name a server is a usage error, with status 2 instead of
    // the 1 given for a refused operation.
    auto folder = run(config, "localizar --banco " + scratch.path().string() +
                                  " --empresa 3 --de 15/10/2026 --ate 31/12/2026 --lista pendentes");
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("--banco não se aplica"), std::string::npos) << folder.err;
}

TEST_F(CliConexao, AWrongPasswordOrAnOpenSettingsFileIsRefusedWithoutShowingIt) {
    const std::string secret = "Segredo-9f3a";
    cluster->createRoleWithPassword("operador", secret);
    cluster->createDatabase("senhas");
    std::string connection = cluster->connection("senhas");
    // The 11 characters are the length of the text searched for, both semicolons included. If the
    // connection text lacked it, find would return npos and replace would throw.
    connection.replace(connection.find(";Uid=norva;"), 11, ";Uid=operador;");

    // The right password goes first, which proves that the role and the connection work; the next
    // refusal can then be put down to the password.
    auto right = run(settings("CONEXAO=" + connection + "\nSENHA_CONEXAO=" + secret + "\n"),
                     "criar-banco --pedidos 0");
    EXPECT_EQ(right.status, 0) << right.err;

    const std::string wrong = secret + "-errada";
    auto refused = run(settings("CONEXAO=" + connection + "\nSENHA_CONEXAO=" + wrong + "\n"),
                       "localizar --empresa 1 --de 01/12/2026 --ate 15/12/2026 --lista pendentes");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Não foi possível abrir o banco de dados do servidor"), std::string::npos)
        << refused.err;
    // Output and error text are joined so that neither may show the password.
    EXPECT_EQ((refused.out + refused.err).find(wrong), std::string::npos) << refused.err;

    // The password is right again and only the permissions differ, 644 instead of 600, so the
    // refusal must come from them.
    const auto open = settings("CONEXAO=" + connection + "\nSENHA_CONEXAO=" + secret + "\n",
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read);
    auto exposed = run(open, "localizar --empresa 1 --de 01/12/2026 --ate 15/12/2026 --lista pendentes");
    EXPECT_EQ(exposed.status, 1);
    EXPECT_NE(exposed.err.find("chmod 600"), std::string::npos) << exposed.err;
    EXPECT_EQ((exposed.out + exposed.err).find(secret), std::string::npos) << exposed.err;
}

} // namespace

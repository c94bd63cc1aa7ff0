// Which ERP database a program opens: the server the settings file names
// (CONEXAO=, with SENHA_CONEXAO=), else the folder given, else
// ROTEIRIZACAO_BANCO; a settings file others may read is refused whatever
// it holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "database/session_params.h"
#include "errors/abort.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test.
class EnvVar {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass string literals.
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied before the change below, because setenv and unsetenv may invalidate the text
        // getenv points to.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        // A variable that was unset before is unset again, not left behind as an empty one.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable at its own end, perhaps while the first object's value is
    // still needed.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(EngineChoice, TheSettingsFileDecidesThenTheFolderThenTheEnvironment) {
    struct Case {
        const char* what;
        const char* settings; // nullptr: no ROTEIRIZACAO_CONFIG
        const char* folder;
        const char* bancoEnv; // nullptr: unset
        const char* connection;
        const char* password;
        const char* dataFolder; // nullptr: nothing chosen
    };
    // The first case packs in the parsing rules: the indented, lower-case key still counts, blanks
    // around the value go, and only the first '=' splits the line, so the connection keeps its own
    // '=' signs and the password stays "p;w=}". Its folder and environment are both set and both
    // lose, hence the empty dataFolder.
    const std::vector<Case> cases{
        {"server with password", "# ERP\n  conexao = Driver=PostgreSQL ANSI;Server=127.0.0.1;Uid=norva\nSENHA_CONEXAO= p;w=}\n",
         "/pasta", "/ambiente", "Driver=PostgreSQL ANSI;Server=127.0.0.1;Uid=norva", "p;w=}", ""},
        {"a DSN without password", "CONEXAO=erp\n", "", nullptr, "erp", "", ""},
        {"only the role password: the folder", "ROLE_PASSWORD=x\n", "/pasta", "/ambiente", "", "", "/pasta"},
        {"an empty connection: the environment's folder", "CONEXAO=  \n", "", "/ambiente", "", "", "/ambiente"},
        {"no settings file and nothing else", nullptr, "", nullptr, "", "", nullptr},
    };
    testsupport::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.path() / "roteirizacao.conf";
        if (c.settings) {
            // The temporary stream closes at the end of this statement, so the text is on file
            // before anything reads it.
            std::ofstream(file) << c.settings;
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        }
        // nullopt clears the variable, so a value set on the machine running the tests cannot
        // decide a case.
        EnvVar config("ROTEIRIZACAO_CONFIG", c.settings ? std::optional<std::string>(file.string()) : std::nullopt);
        EnvVar banco("ROTEIRIZACAO_BANCO", c.bancoEnv ? std::optional<std::string>(c.bancoEnv) : std::nullopt);
        const auto chosen = db::erpDatabaseOptions(c.folder);
        // Asked without a folder: the answer comes from the settings alone, and is true for just
        // the first two cases.
        EXPECT_EQ(db::serverDatabaseConfigured(), std::string(c.connection) != "");
        if (!c.dataFolder) {
            EXPECT_FALSE(chosen.has_value());
            continue;
        }
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->connection, c.connection);
        EXPECT_EQ(chosen->password, c.password);
        EXPECT_EQ(chosen->dataFolder.string(), c.dataFolder);
        fs::remove(file);
    }
}

TEST(EngineChoice, ASettingsFileOthersMayReadIsRefusedWithoutShowingThePassword) {
    testsupport::ScratchDir dir;
    const fs::path file = dir.path() / "roteirizacao.conf";
    std::ofstream(file) << "CONEXAO=erp\nSENHA_CONEXAO=Segredo-77\n";
    // The group's read bit alone is enough for refusal; the contents are otherwise valid, and the
    // folder passed below must not serve as a fallback.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EnvVar config("ROTEIRIZACAO_CONFIG", file.string());
    try {
        db::erpDatabaseOptions("/pasta");
        ADD_FAILURE() << "accepted";
    } catch (const errors::UserError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
        EXPECT_EQ(message.find("Segredo-77"), std::string::npos) << message;
    }
}

} // namespace

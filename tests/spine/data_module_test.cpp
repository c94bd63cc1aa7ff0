/*
 * Exercises how the data module gets its database connection and what it sets up around it. One
 * fixture plays a host program that leaves marked rows in NORVA_SESSION and hands over its open
 * session, which the module reads, empties of those rows and never closes. The other lets the
 * module open a session through a factory, with stub procedures that record the steps run after
 * connecting. The remaining tests cover where the role password is looked up, which settings files
 * are refused, and how the grid texts are chosen from a translation file.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "database/data_module.h"
#include "database/error.h"
#include "database/query.h"
#include "database/session_params.h"
#include "errors/abort.h"
#include "support/erp_database.h"

namespace {

namespace fs = std::filesystem;

// One NORVA_SESSION row: value goes to C_VALUE and order to N_VALUE, which decides the place of
// the parameter in the list.
struct Row { const char* name; const char* value; int order; };

class SessionTakeover : public ::testing::Test {
protected:
    void SetUp() override { host = testsupport::openErpSession(); }
    void hostWrites(std::initializer_list<Row> rows) {
        for (const auto& r : rows)
            db::executeSql(*host, "INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
                           {{"N", r.name}, {"C", r.value}, {"O", r.order}});
    }
    // Counts through the host's own session, so it sees what the takeover deleted there.
    std::int64_t rowsLeft() {
        return db::selectAll(*host, "SELECT COUNT(*) N FROM NORVA.NORVA_SESSION").field("N").asInt();
    }
    std::unique_ptr<db::Session> host;
    // Declared after host and so destroyed before it: the module that borrowed the session is gone
    // before the session itself is. The folder does not exist, so no translation file is found.
    db::DataModuleLibrary dm{fs::path("/nonexistent")};
};

TEST_F(SessionTakeover, ParametersComeFromMarkedRowsInOrderAndTheRowsAreConsumed) {
    // Written out of order on purpose: by N_VALUE the list is LANGUAGE, SERVER NAME, then the two
    // USER NAME rows. The marker is removed wherever it stands, so "*BDE*SERVER*BDE* NAME" becomes
    // "SERVER NAME". Repeated names are both kept, and the marker in lower case does not count as
    // one.
    hostWrites({{"*BDE*USER NAME", "X", 3},
                {"*BDE*LANGUAGE", "3", 1},
                {"*BDE*SERVER*BDE* NAME", "ERP", 2},
                {"*BDE*USER NAME", "Y", 4},
                {"OTHER", "kept", 0},
                {"*bde*LOWER", "kept too", 5}});
    dm.takeOverSession(host.get());
    EXPECT_EQ(dm.Database1.params(),
              (std::vector<std::string>{"LANGUAGE=3", "SERVER NAME=ERP", "USER NAME=X", "USER NAME=Y"}));
    EXPECT_EQ(dm.activeLanguage(), 3);
    EXPECT_EQ(dm.language(), db::Language::English);
    EXPECT_TRUE(dm.Database1.isAdopted());
    // The module works on the very session of the host, not on a second connection.
    EXPECT_EQ(&dm.Database1.session(), host.get());
    EXPECT_EQ(rowsLeft(), 2); // only the unmarked rows remain

    // A second DBSync without new rows: empty list, Portuguese.
    dm.takeOverSession(host.get());
    EXPECT_TRUE(dm.Database1.params().empty());
    EXPECT_EQ(dm.activeLanguage(), 1);
}

TEST_F(SessionTakeover, LanguageFallsBackToPortuguese) {
    struct Case { const char* value; int expected; };
    // Only the whole numbers 1, 2 and 3 are languages. Text, a fraction such as "2.5" and numbers
    // outside that range, 0 and 9, all give 1.
    const Case cases[] = {{"2", 2}, {"3", 3}, {"1", 1}, {"abc", 1}, {"2.5", 1}, {"", 1}, {"9", 1}, {"0", 1}};
    for (const auto& c : cases) {
        // Each takeover consumes its row, so the next case finds only its own LANGUAGE value.
        hostWrites({{"*BDE*LANGUAGE", c.value, 1}});
        dm.takeOverSession(host.get());
        EXPECT_EQ(dm.activeLanguage(), c.expected) << "LANGUAGE=" << c.value;
    }
}

TEST_F(SessionTakeover, TheHostHandleIsNeverClosedAndANullHandleIsRefused) {
    {
        // The inner block ends the life of a second module after an explicit close(), so both ways
        // of letting go of the session are tried before the host uses it again.
        db::DataModuleLibrary other{fs::path("/nonexistent")};
        other.takeOverSession(host.get());
        other.Database1.close();
    }
    EXPECT_EQ(db::selectAll(*host, "SELECT 1 X FROM DUAL").field("X").asInt(), 1);
    EXPECT_THROW(dm.takeOverSession(nullptr), db::Error);
}

// A connection of its own runs the after-connect steps.
class OwnConnection : public ::testing::Test {
protected:
    // The factory runs at open(), not here. It registers the stubs on the session before handing
    // it over, because the after-connect steps call them while open() is still running.
    void SetUp() override {
        dm.Database1.setOwnSessionFactory([this](const std::vector<std::string>&) {
            auto s = testsupport::openErpSession();
            s->registerProcedure("NORVA.PKG_NORVA.SET_EMPRESA", [this](db::Session& s2, const std::vector<db::Value>& a) {
                empresas.push_back(a.at(0).asInt());
                // Besides recording the number, the stub sets the company on the session as the
                // procedure is expected to, so that currentCompany() can be checked after opening.
                s2.setCurrentCompany(a.at(0).asInt());
            });
            s->registerProcedure("NORVA.SET_NLS_PARAMETERS",
                                 [this](db::Session&, const std::vector<db::Value>&) { ++nlsCalls; });
            return s;
        });
    }
    db::DataModuleLibrary dm{fs::path("/nonexistent")};
    std::vector<std::int64_t> empresas;
    int nlsCalls = 0;
};

TEST_F(OwnConnection, DefaultCompanyGoesToTheCompanyProcedure) {
    struct Case { std::vector<std::string> params; std::int64_t expected; };
    // A missing or non-numeric company gives 1. The parameter name is matched without regard to
    // case, and "7.0" is accepted as 7 because its fraction is zero.
    const Case cases[] = {{{"DEFAULT COMPANY=5"}, 5}, {{}, 1}, {{"DEFAULT COMPANY=abc"}, 1},
                          {db::DataModuleLibrary::designTimeParams(), 1}, {{"default company=7.0"}, 7}};
    for (const auto& c : cases) {
        empresas.clear();
        // Parameters are changed between connections, so each case closes first. On the first pass
        // nothing is open yet and close() has to accept that.
        dm.Database1.close();
        dm.Database1.setParams(c.params);
        dm.Database1.open();
        // Exactly one call per opening. This is an ASSERT because the next line reads element 0.
        ASSERT_EQ(empresas.size(), 1u);
        EXPECT_EQ(empresas[0], c.expected);
        EXPECT_EQ(dm.Database1.session().currentCompany(), c.expected);
    }
    // One call for each of the five openings above.
    EXPECT_EQ(nlsCalls, 5);
}

// The password itself must not reach the connection parameters, where other code could read it;
// only the fact that there is one is kept, in roleEnabled().
TEST_F(OwnConnection, RolePasswordIsOnlyRecordedAsConfigured) {
    dm.setRolePasswordSource([] { return std::optional<std::string>("s3cr3t"); });
    dm.Database1.open();
    EXPECT_TRUE(dm.roleEnabled());
    for (const auto& p : dm.Database1.params()) EXPECT_EQ(p.find("s3cr3t"), std::string::npos);
    dm.Database1.close();
    dm.setRolePasswordSource([] { return std::optional<std::string>(); });
    // The flag is worked out at every opening: with an empty source it goes back to false and does
    // not keep the answer of the previous connection.
    dm.Database1.open();
    EXPECT_FALSE(dm.roleEnabled());
}

TEST_F(OwnConnection, AFailingStepAbortsTheOpening) {
    // Replaces the factory of the fixture with one whose language step throws.
    dm.Database1.setOwnSessionFactory([](const std::vector<std::string>&) {
        auto s = testsupport::openErpSession();
        s->registerProcedure("NORVA.SET_NLS_PARAMETERS",
                             [](db::Session&, const std::vector<db::Value>&) { throw db::Error("ORA-06550"); });
        return s;
    });
    EXPECT_THROW(dm.Database1.open(), db::Error);
    // A session that missed one of its steps must not be left open, or later code would work on a
    // half-prepared connection.
    EXPECT_FALSE(dm.Database1.isOpen());
}

// The settings file holds a password: written as its owner's alone, as any
// installation must write it.
void escreverConfiguracao(const fs::path& arquivo, const std::string& texto, mode_t modo = 0600) {
    // The file is created for its owner alone, so the password is not readable by others even for
    // a moment. The ASSERT macros return from this helper only, which is why it returns void.
    int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
    ::close(fd);
    // The modes the cases ask for are set here, since chmod is not cut down by the umask as the
    // mode given to open() is.
    ASSERT_EQ(::chmod(arquivo.c_str(), modo), 0);
}

TEST(RolePasswordSetting, EnvironmentThenSettingsFile) {
    fs::path dir = fs::temp_directory_path() / "roteirizacao_role_test";
    fs::create_directories(dir);
    // The value is everything after the first equals sign, with the blanks around it and the
    // carriage return removed, so "ROLE_PASSWORD = abc=def" gives "abc=def". The comment line and
    // the other setting are passed over.
    escreverConfiguracao(dir / "cfg", "# settings\nOTHER=1\nROLE_PASSWORD = abc=def\r\n");
    // The environment comes before the file, so a variable left over from outside would hide the
    // file's value.
    unsetenv("ROTEIRIZACAO_ROLE_PASSWORD");
    setenv("ROTEIRIZACAO_CONFIG", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(db::RolePassword::fromInstallation(), std::optional<std::string>("abc=def"));
    setenv("ROTEIRIZACAO_ROLE_PASSWORD", "fromenv", 1);
    EXPECT_EQ(db::RolePassword::fromInstallation(), std::optional<std::string>("fromenv"));
    unsetenv("ROTEIRIZACAO_ROLE_PASSWORD");
    setenv("ROTEIRIZACAO_CONFIG", (dir / "missing").c_str(), 1);
    // A settings file that does not exist means no password, not an error.
    EXPECT_FALSE(db::RolePassword::fromInstallation());
    unsetenv("ROTEIRIZACAO_CONFIG");
    fs::remove_all(dir);
}

// As ssh does with a private key: a settings file its group or others may
// open is refused, naming the file and the fix, and the password in it is
// never part of the message.
TEST(RolePasswordSetting, AFileOthersMayReadIsRefused) {
    fs::path dir = fs::temp_directory_path() / "roteirizacao_role_mode_test";
    fs::create_directories(dir);
    const fs::path cfg = dir / "cfg";
    struct Caso { mode_t modo; bool aceito; };
    // One bit for the group or for others is enough to refuse the file, writing as well as
    // reading: 0602 lets others write but not read. A file its owner may only read, 0400, is
    // accepted.
    const Caso casos[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0644, false}, {0660, false},
                          {0602, false}};
    for (const auto& c : casos) {
        // The trace prints the mode in decimal: a failure for 0640 shows as 416.
        SCOPED_TRACE(c.modo);
        escreverConfiguracao(cfg, "ROLE_PASSWORD=s3cr3t\n", c.modo);
        if (c.aceito) {
            EXPECT_EQ(db::RolePassword::fromFile(cfg.string()), std::optional<std::string>("s3cr3t"));
            continue;
        }
        try {
            db::RolePassword::fromFile(cfg.string());
            // Not a FAIL, so the remaining modes are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const errors::UserError& e) {
            const std::string texto = e.what();
            EXPECT_EQ(texto, db::mensagemConfiguracaoAberta(cfg.string()));
            EXPECT_NE(texto.find("chmod 600 " + cfg.string()), std::string::npos);
            EXPECT_EQ(texto.find("s3cr3t"), std::string::npos);
        }
    }
    fs::remove_all(dir);
}

TEST(GridTexts, LanguageIndexOneOrTheHighestThereIs) {
    fs::path dir = fs::temp_directory_path() / "roteirizacao_localizer_test";
    fs::create_directories(dir);
    struct Case { std::string content; bool active; int index; std::string text; };
    // The index counts sections from zero in file order and ignores their names: with three
    // sections 1 is Portuguese, with one section the highest is 0, and with none it is -1 and the
    // caller's own text comes back.
    const Case cases[] = {
        {"[English]\nFilter=Filter\n[Portuguese]\nFilter=Filtro\n[Spanish]\nFilter=Filtrar\n", true, 1, "Filtro"},
        {"[Portuguese]\nFilter=Filtro\n", true, 0, "Filtro"},
        {"; nothing\n", false, -1, "Filter"},
        // Written in the Windows code page: "Seleção" in Latin-1.
        {"[A]\n[B]\nFilter=Sele\xE7\xE3o\n", true, 1, "Seleção"},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the module on the next line reads it. Opening it also wipes the content of the
        // previous case.
        std::ofstream(dir / db::DataModuleLibrary::kTranslationFile, std::ios::binary) << c.content;
        db::DataModuleLibrary dm(dir);
        EXPECT_EQ(dm.cxLocalizer().active(), c.active) << c.content;
        EXPECT_EQ(dm.cxLocalizer().languageIndex(), c.index) << c.content;
        EXPECT_EQ(dm.cxLocalizer().text("Filter", "Filter"), c.text) << c.content;
        EXPECT_EQ(ui::gridText("Filter", "Filter"), c.text) << c.content; // what the grids ask
    }
    // The module of the last case is gone by now, and its localizer must have been withdrawn with
    // it, or the grids would ask a destroyed object.
    EXPECT_EQ(ui::activeGridLocalizer(), nullptr);
    fs::remove_all(dir);
    // The folder has just been removed: a missing file leaves the localizer inactive and does not
    // stop the module from being built.
    db::DataModuleLibrary none(dir);
    EXPECT_FALSE(none.cxLocalizer().active());
    EXPECT_EQ(none.cxLocalizer().text("Filter", "Filter"), "Filter");
}

} // namespace

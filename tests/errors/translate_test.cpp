/*
 * Follows an error's raw text to what the user is shown. Translate asks the database for a
 * friendlier text and hands the view both versions, but text containing CTB_ONLINE takes another
 * path: one procedure runs, the recorded inconsistencies are shown as a report, and then they are
 * cleared. RecordingView takes the place of the windows, and the fixture logs the procedure calls
 * so their order can be checked. The last tests cover a connection that can't open a session and
 * the application-wide handler behind guarded.
 */
#include <gtest/gtest.h>

#include "database/embedded/engine.h"
#include "database/error.h"
#include "database/query.h"
#include "errors/abort.h"
#include "errors/handler.h"
#include "errors/translate.h"
#include "support/erp_database.h"

namespace {

// Keeps whatever the translator asks to show. With failOnWindow set, the report is recorded first
// and then the call throws, as a window failing to open would.
struct RecordingView : errors::ErrorView {
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<errors::InconsistencyReport> reports;
    bool failOnWindow = false;
    void showMessage(const std::string& m, const std::string& clip) override { messages.emplace_back(m, clip); }
    void showInconsistencies(const errors::InconsistencyReport& r) override {
        reports.push_back(r);
        if (failOnWindow) throw std::runtime_error("window failed");
    }
};

// SQL function that replaces text starting with ORA-00001 and returns the rest unchanged; nothing
// is put in upper case. The argument must not be NULL, as it is read straight into a string.
// SQLITE_TRANSIENT makes SQLite copy the result, because s is gone after the return.
void translateUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (s.rfind("ORA-00001", 0) == 0) s = "Registro já existe.";
    sqlite3_result_text(ctx, s.c_str(), -1, SQLITE_TRANSIENT);
}

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the server's clock, which gives the report period its expected 15/12/2026.
        // TearDown removes the variable so later tests in the process don't inherit it.
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
        session = testsupport::openErpSession();
        db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Sul')");
        session->setCurrentCompany(2);
        for (const char* p : {"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia",
                              "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia"})
            session->registerProcedure(p, [this, p](db::Session&, const std::vector<db::Value>&) { calls.push_back(p); });
        connection.adopt(session.get());
        translator.setView(&view);
    }
    void TearDown() override { unsetenv("ERP_SERVER_CLOCK"); }
    // The description has 300 characters, more than the 250 that the report's short column holds,
    // so the cut can be seen.
    void addInconsistency(const char* especie, const char* data) {
        db::executeSql(*session,
                       "INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                       "DOCUMENTO, DESCRICAO_ERRO) VALUES (2, :D, 'K1', :E, 'NF 10', :DESC)",
                       {{"D", data}, {"E", especie}, {"DESC", std::string(300, 'x')}});
    }
    std::int64_t inconsistenciesLeft() {
        return db::selectAll(*session, "SELECT COUNT(*) N FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")
            .field("N")
            .asInt();
    }
    // Declaration order matters: members are destroyed in reverse, so the session outlives the
    // connection that holds its pointer, and the connection outlives the translator built on it.
    std::unique_ptr<db::Session> session;
    db::Connection connection;
    errors::ErrorTranslator translator{connection};
    RecordingView view;
    std::vector<std::string> calls;
};

TEST_F(ErrorDialog, UntranslatedTextIsShownAndCopiedUnderBothHeadings) {
    translator.Translate("XYZ-99999: falha sem tradução");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, "XYZ-99999: falha sem tradução");
    EXPECT_EQ(view.messages[0].second,
              "****** Mensagem Exibida ******\r\nXYZ-99999: falha sem tradução\r\n\r\n"
              "****** Mensagem Técnica ******\r\nXYZ-99999: falha sem tradução");
    EXPECT_EQ(translator.sMensagemTecnica(), "XYZ-99999: falha sem tradução");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ErrorDialog, TheDatabaseTranslationIsShownAndTheRawTextKept) {
    // The function is registered under the name the session's dialect gives the routine, so that
    // the translator's query finds it.
    const std::string fn = session->dialect().routine("NORVA.pkg_erro.mensagem_erro");
    db::embedded::Engine::of(*session).registerFunction(fn, 1, translateUpper);
    translator.Translate("ORA-00001: unique constraint violated");
    EXPECT_EQ(translator.memoText(), "Registro já existe.");
    EXPECT_EQ(translator.sMensagemTecnica(), "ORA-00001: unique constraint violated");
    EXPECT_NE(view.messages.at(0).second.find("Registro já existe.\r\n\r\n****** Mensagem Técnica ******\r\nORA-00001"),
              std::string::npos);
}

TEST_F(ErrorDialog, AccountingErrorListsItsInconsistenciesAndClearsThem) {
    addInconsistency("NFS", "2026-12-14 00:00:00");
    addInconsistency("NFE", "2026-12-14 00:00:00");
    translator.Translate("ORA-20000: CTB_ONLINE lançamento sem conta");
    EXPECT_TRUE(view.messages.empty());
    ASSERT_EQ(view.reports.size(), 1u);
    const auto& r = view.reports[0];
    EXPECT_EQ(r.sEmpresaContabil, "FILIAL SUL");
    EXPECT_EQ(r.sPeriodoContabil, "15/12/2026 a 15/12/2026");
    ASSERT_EQ(r.Q_Inconsistencia.size(), 2u);
    // NFS was inserted first and both dates are equal, so NFE in front shows the sort by kind.
    EXPECT_EQ(r.Q_Inconsistencia.at(0, "ESPECIE").asString(), "NFE"); // ordered by date, then kind
    EXPECT_EQ(r.Q_Inconsistencia.at(0, "DESCRICAO").asString().size(), 250u);
    // The row's cells put the kind and document before the date and key, and carry the full
    // 300-character error, not the short column.
    auto cells = errors::inconsistencyReportRow(r.Q_Inconsistencia, 0);
    EXPECT_EQ(cells, (std::vector<std::string>{"2", "NFE", "NF 10", std::string(300, 'x'), "14/12/2026", "K1"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia",
                                               "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia"}));
    EXPECT_EQ(inconsistenciesLeft(), 0);
}

// An empty list opens no window, yet the recording and clearing procedures both run. The
// lower-case text then takes the ordinary message path, so the call count stays at 2.
TEST_F(ErrorDialog, AccountingErrorWithoutInconsistenciesShowsNothingButStillRunsBothBlocks) {
    translator.Translate("CTB_ONLINE");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(calls.size(), 2u);
    // The marker is case-sensitive.
    translator.Translate("ctb_online");
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ErrorDialog, InconsistenciesAreClearedEvenWhenTheWindowFails) {
    addInconsistency("NFS", "2026-12-14 00:00:00");
    view.failOnWindow = true;
    // The window's exception must reach the caller, but only after the clearing has been done.
    EXPECT_THROW(translator.Translate("CTB_ONLINE"), std::runtime_error);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(inconsistenciesLeft(), 0);
}

TEST(ErrorDialogWithoutDatabase, ShowsTheRawErrorWhenNothingCanTranslateIt) {
    db::Connection none;
    // Opening a session throws here. That second error must not replace the one being reported:
    // the view gets a single message, with the original text.
    none.setOwnSessionFactory([](const std::vector<std::string>&) -> std::unique_ptr<db::Session> {
        throw db::Error("no database configured");
    });
    errors::ErrorTranslator t(none);
    RecordingView v;
    t.setView(&v);
    t.Translate("ERP database folder not found: /x");
    ASSERT_EQ(v.messages.size(), 1u);
    EXPECT_EQ(v.messages[0].first, "ERP database folder not found: /x");
}

TEST(ApplicationHandler, SilentAbortIsDroppedAndOtherErrorsReachTheHandler) {
    std::vector<std::string> seen;
    // The handler is global and refers to the local vector, so it must be replaced before this
    // test returns.
    errors::setApplicationHandler([&](const std::exception_ptr& e) { seen.push_back(errors::messageOf(e)); });
    errors::guarded([] { throw errors::SilentAbort(); });
    errors::guarded([] { throw db::Error("ORA-01400"); });
    // An int is no std::exception and has no text to read, so messageOf falls back to "Erro
    // desconhecido". With the silent abort dropped, three throws leave two entries.
    errors::guarded([] { throw 42; });
    EXPECT_EQ(seen, (std::vector<std::string>{"ORA-01400", "Erro desconhecido"}));
    // A handler that fails itself never lets the error escape.
    errors::setApplicationHandler([](const std::exception_ptr&) { throw std::runtime_error("dialog failed"); });
    EXPECT_NO_THROW(errors::guarded([] { throw db::Error("x"); }));
    // An empty function uninstalls the handler; otherwise the throwing one would remain for later
    // tests in the same process.
    errors::setApplicationHandler({});
    EXPECT_FALSE(errors::hasApplicationHandler());
}

} // namespace

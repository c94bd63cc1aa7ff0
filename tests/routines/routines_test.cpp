/*
 * Calls stored functions and procedures through a session, as application code would, and checks
 * their results for ordinary, null and unknown input. Functions are put into a SELECT under the
 * name the session's dialect gives them, while procedures go through callProcedure. The fixture
 * gives each test a new database with the full schema. Two tests open their own sessions instead,
 * one to reopen the same data folder as different users and one to run without any schema.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/transaction.h"

namespace {

using Params = std::vector<std::pair<std::string, db::Value>>;

class RoutinesTest : public ::testing::Test {
protected:
    // The user is named here because some routines answer according to who is connected; see the
    // permission test.
    void SetUp() override { s = open("NORVA"); }

    static std::unique_ptr<db::Session> open(const std::string& user) {
        db::SessionOptions o;
        o.user = user;
        auto session = db::Session::open(o);
        db::createSchema(*session);
        return session;
    }

    // A missing row and a null column both come back as a null value, which is what the tests for
    // unknown keys look for.
    db::Value scalar(const std::string& sql, const Params& p = {}) {
        auto ds = db::selectAll(*s, sql, p);
        return ds.size() ? ds.at(0, 0) : db::Value();
    }
    std::int64_t count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table).asInt(); }
    // Turns the dotted routine name into the form the session's SQL accepts. Tests pass names in
    // varying case on purpose, since the lookup must not depend on it.
    std::string fn(const char* name) const { return s->dialect().routine(name); }
    void exec(const std::string& sql, const Params& p = {}) { db::executeSql(*s, sql, p); }

    std::unique_ptr<db::Session> s;
};

TEST_F(RoutinesTest, SoNumeroKeepsTheDigitsInOrder) {
    // A text without digits gives null, not an empty text, and so does a null input. A bound
    // number is accepted as well: 42 comes back as the text "42".
    struct Case {
        db::Value in;
        db::Value out;
    } cases[] = {{"(11) 3456-7890", "1134567890"}, {"12.345.678/0001-90", "12345678000190"}, {"sem dígitos", {}},
                 {{}, {}}, {42, "42"}};
    for (const auto& c : cases) {
        auto v = scalar("SELECT " + fn("NORVA.SO_NUMERO") + "(:T) FROM DUAL", {{"T", c.in}});
        // Nullness is compared first, and the text only where one is expected, so that a null
        // result is not judged by its text form.
        EXPECT_EQ(v.isNull(), c.out.isNull()) << c.in.asString();
        if (!c.out.isNull()) {
            EXPECT_EQ(v.asString(), c.out.asString());
        }
    }
}

// The company is state of the session: it is 0 until SET_EMPRESA runs, and later queries on the
// same session then read 7.
TEST_F(RoutinesTest, CompanyContextFollowsSetEmpresa) {
    EXPECT_EQ(scalar("SELECT " + fn("NORVA.PKG_NORVA.Get_Empresa") + "() FROM DUAL").asInt(), 0);
    s->callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {7});
    EXPECT_EQ(scalar("SELECT " + fn("NORVA.PKG_NORVA.get_empresa") + "() FROM DUAL").asInt(), 7);
    // There is no result to compare; the call only has to be accepted without an error.
    s->callProcedure("NORVA.SET_NLS_PARAMETERS", {});
}

// Uses a folder on disk because the same data must be opened several times, once per user, which
// the fixture's fresh database does not allow.
TEST(CompanyPermission, ComesFromTheUserTablesAndTheOwnerSeesEveryCompany) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("routines_perm_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The owner's session lives in its own block, so it is closed before the other users open
        // the folder.
        db::SessionOptions o;
        o.dataFolder = dir;
        o.createMissing = true;
        auto owner = db::Session::open(o);
        db::createSchema(*owner);
        db::executeSql(*owner, "INSERT INTO NORVA.USUARIO (USUARIO, ADMINISTRADOR, ATIVO) "
                               "VALUES ('VENDEDOR', 0, 1), ('ANTIGO', 0, 0)");
        db::executeSql(*owner, "INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) "
                               "VALUES ('VENDEDOR', 2), ('ANTIGO', 2)");
    }
    // The owner is granted company 99 although no row mentions it, but a null company gives 0 even
    // to the owner. ANTIGO has a row for company 2 and is still refused because the user is not
    // active; ESTRANHO has no user row at all.
    struct Case {
        const char* user;
        db::Value company;
        int expected;
    } cases[] = {{"NORVA", 1, 1},  {"NORVA", 99, 1},    {"VENDEDOR", 2, 1}, {"VENDEDOR", 1, 0},
                 {"ANTIGO", 2, 0}, {"ESTRANHO", 2, 0}, {"NORVA", {}, 0}};
    for (const auto& c : cases) {
        db::SessionOptions o;
        o.dataFolder = dir;
        o.user = c.user;
        auto session = db::Session::open(o);
        auto sql = "SELECT " + session->dialect().routine("NORVA.PERMISSAO_EMPRESA") + "(:E) P FROM DUAL";
        EXPECT_EQ(db::selectAll(*session, sql, {{"E", c.company}}).field("P").asInt(), c.expected)
            << c.user << " " << c.company.asString();
    }
    // Each session ended with its turn of the loop, so no database file is open when the folder
    // goes.
    std::filesystem::remove_all(dir);
}

// The area code goes in parentheses before the number. Without an area code the number stands
// alone, and without a number the result is null even when the area code is known, as for party 3.
TEST_F(RoutinesTest, TelephoneOfAParty) {
    exec("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (1, 'A', '11', '3333-4444'), "
         "(2, 'B', NULL, '99999-0000'), (3, 'C', '21', NULL)");
    struct Case {
        db::Value id;
        db::Value expected;
    } cases[] = {{1, "(11) 3333-4444"}, {2, "99999-0000"}, {3, {}}, {4, {}}, {{}, {}}};
    for (const auto& c : cases) {
        auto v = scalar("SELECT " + fn("NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE") + "(:ID, NULL) FROM DUAL",
                        {{"ID", c.id}});
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.id.asString();
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.asString(), c.expected.asString());
        }
    }
    // The second argument is optional: leaving it out gives the same text as passing NULL.
    EXPECT_EQ(scalar("SELECT " + fn("NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE") + "(1) FROM DUAL").asString(),
              "(11) 3333-4444");
}

TEST_F(RoutinesTest, ErrorMessageTranslationPrefersTheMostSpecificText) {
    exec("INSERT INTO NORVA.MENSAGEM_ERRO (TEXTO_ERRO, MENSAGEM) VALUES ('ORA-00001', 'Registro duplicado.'), "
         "('UNIQUE constraint failed: PEDIDO_INTEGRACAO', 'O pedido já foi enviado.'), "
         "('UNIQUE constraint failed', 'Registro já existe.')");
    // The second raw text contains two of the stored texts, and the longer one, which names the
    // table, must win. The third matches only the general text, and one that matches nothing comes
    // back unchanged.
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {{"ORA-00001: unique constraint (X) violated", "Registro duplicado."},
                 {"UNIQUE constraint failed: PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO", "O pedido já foi enviado."},
                 {"UNIQUE constraint failed: ROMANEIO.SEQUENCIAL_ROMANEIO", "Registro já existe."},
                 {"Falha sem tradução", "Falha sem tradução"}};
    for (const auto& c : cases)
        EXPECT_EQ(scalar("SELECT " + fn("NORVA.pkg_erro.mensagem_erro") + "(:1) FROM DUAL", {{"1", c.raw}}).asString(),
                  c.shown);
}

// Skips createSchema, so the translation table does not exist. The function must hand back the raw
// text instead of failing on its own lookup, which would hide the error being reported.
TEST(ErrorMessage, WithoutTheMessageTableTheRawTextComesBack) {
    auto bare = db::Session::open(db::SessionOptions{});
    auto sql = "SELECT " + bare->dialect().routine("NORVA.PKG_ERRO.MENSAGEM_ERRO") + "(:1) M FROM DUAL";
    EXPECT_EQ(db::selectAll(*bare, sql, {{"1", "ORA-01476"}}).field("M").asString(), "ORA-01476");
}

// A vehicle's own description wins. Without one the text is plate and model, or the plate alone
// when there is no model, with no dangling separator; an unknown code gives null.
TEST_F(RoutinesTest, VehicleDescription) {
    exec("INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'VW 24.280')");
    exec("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(10, 'Caminhão baú 01', 'ABC-1234', 1), (11, NULL, 'DEF1G23', 1), (12, NULL, 'GHI5J67', NULL)");
    struct Case {
        int code;
        const char* expected;
    } cases[] = {{10, "Caminhão baú 01"}, {11, "DEF1G23 - VW 24.280"}, {12, "GHI5J67"}};
    for (const auto& c : cases)
        EXPECT_EQ(scalar("SELECT " + fn("NORVA_FRO.DESCRICAO_EQUIPAMENTO") + "(:C) FROM DUAL", {{"C", c.code}})
                      .asString(),
                  c.expected);
    EXPECT_TRUE(scalar("SELECT " + fn("NORVA_FRO.DESCRICAO_EQUIPAMENTO") + "(99) FROM DUAL").isNull());
}

// Recording moves the pending row: it appears in one table and is gone from the other, so a second
// call would not record it twice. The inserted row has no date, so the date has to be filled in
// along the way.
TEST_F(RoutinesTest, AccountingInconsistenciesAreRecordedAndCleared) {
    exec("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, "
         "DESCRICAO_ERRO) VALUES (1, 'K1', 'NF', '123', 'Conta contábil não informada')");
    s->callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", {});
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 1);
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"), 0);
    EXPECT_FALSE(scalar("SELECT DATA FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").isNull());
    s->callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", {});
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

// SQLite yields null for a division by zero where Oracle raises an error. The dialect's divide()
// has to close that gap, so a query that fails on the server fails here too.
TEST_F(RoutinesTest, DivisionByZeroInAQueryRaisesLikeTheServer) {
    exec("INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'Sem peso')");
    exec("INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, TIPO_UNIDADE_MEDIDA) VALUES (1, 1, 1, 3, 'K')");
    // Neither the item nor the product has a weight at first, so COALESCE falls through to 0 and
    // the division is 3 / 0. Once the product weighs 4 it is 3 / 4 = 0.75, which also shows that
    // whole numbers are not divided as integers.
    const std::string volumes = "SELECT " +
                                s->dialect().divide("I.QUANTIDADE", "COALESCE(I.PESO_MEDIO_ESTOQUE, "
                                                                    "PR.PESO_LIQUIDO, 0)") +
                                " FROM NORVA_VEN.ITEM_PEDIDO I JOIN NORVA_VEN.PRODUTO PR "
                                "ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO";
    EXPECT_THROW(db::selectAll(*s, volumes), db::Error);
    exec("UPDATE NORVA_VEN.PRODUTO SET PESO_LIQUIDO = 4");
    EXPECT_DOUBLE_EQ(scalar(volumes).asDouble(), 0.75);
}

TEST_F(RoutinesTest, ServerClockOverrideReachesSysdateAndTheRoutines) {
    // Set after the fixture has opened the session, so the clock has to be read when it is used,
    // not when the session opens.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    exec("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (DESCRICAO_ERRO) VALUES ('x')");
    s->callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
    // The time comes back in the database's text form, with a space where the variable has a T.
    EXPECT_EQ(scalar("SELECT DATA FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").asString(), "2026-12-15 10:30:00");
    EXPECT_EQ(scalar("SELECT " + s->dialect().truncDay(s->dialect().serverNow()) + " FROM DUAL").asString(),
              "2026-12-15 00:00:00");
    // The environment belongs to the whole process; left set, it would freeze the clock for the
    // tests that follow.
    unsetenv("ERP_SERVER_CLOCK");
}

} // namespace

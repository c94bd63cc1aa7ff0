// The ERP's stored functions and session procedures on PostgreSQL give what
// the embedded engine gives over the same rows, including null and empty
// texts, and the accounting package leaves the same tables.
#include <cstdlib>

#include "database/query.h"
#include "database/server/routines.h"
#include "server/routines_fixture.h"

namespace {

using servertest::Params;
using servertest::ServerRoutines;

// What one routine call gives on one engine, as text.
std::string callFunction(db::Session& s, const std::string& call, const db::Value& argument) {
    // Selects the call as the single column V; the dialect supplies what its engine wants after a
    // select that reads no table.
    const std::string sql = "SELECT " + call + " V" + s.dialect().fromNoTable();
    // Binds A only when the call's text has :A. A call such as GET_EMPRESA() gets no parameters,
    // whatever argument the caller passed along.
    const auto rows = servertest::asText(s, sql, call.find(":A") != std::string::npos ? Params{{"A", argument}}
                                                                                      : Params{});
    // The labels come first, so a single row makes two entries and rows[1] is the value with its
    // closing bar, such as "5|". With another count the text tells how many rows came, "<2
    // linhas>" for two, and the comparison fails showing it.
    return rows.size() == 2 ? rows[1] : "<" + std::to_string(rows.size() - 1) + " linhas>";
}

// Both engines are held to literal values instead of to each other, so a mistake they share still
// fails the test.
TEST_F(ServerRoutines, FunctionsGiveTheSameValuesOnBothEngines) {
    // Parties 1 to 3 cover the phone's parts: with area code and number the answer is "(48)
    // 3222-1100", without an area code it is the bare "99887766", and an area code without a
    // number gives null.
    both("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (1, 'Ana', '48', '3222-1100')");
    both("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (2, 'Bia', NULL, '99887766')");
    both("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (3, 'Caio', '47', NULL)");
    // Written by another program: an empty area code is no area code.
    both("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (4, 'Duda', '', '3333-4444')");
    both("INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'Constellation 24.280')");
    // Equipment 10 to 14 drops one source of the description after another. 10 has its own text;
    // 11 has none and gives plate and model, "MNO-1234 - Constellation 24.280"; 12 has an empty
    // text, which counts as none, and only a plate; 13 has only the model; 14 has nothing and
    // gives null.
    both("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(10, 'Truck da casa', 'ABC1D23', 1)");
    both("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(11, NULL, 'MNO-1234', 1)");
    both("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(12, '', 'XYZ9A87', NULL)");
    both("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(13, NULL, NULL, 1)");
    both("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CODIGO_MODELO) VALUES "
         "(14, NULL, NULL, NULL)");
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(1, 'ORA-00001', 'Registro já existente.')");
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(2, 'duplicate key', 'Chave duplicada.')");
    // This text begins with the whole text of message 2, so a refusal on a constraint of
    // pedido_integracao matches both rows, and the case below expects this more specific one to
    // win. The romaneio_pkey refusal matches message 2 alone.
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(3, 'duplicate key value violates unique constraint \"pedido_integracao', "
         "'O pedido já foi enviado ao roteirizador por outra estação.')");

    // One call and the text it must give on both engines. Expected values end in a bar because
    // asText closes each column with one. The null and the empty argument are separate cases for
    // SO_NUMERO, since both must give null.
    struct Case {
        const char* routine;
        const char* arguments; // after the routine's name; :A is the bound value
        db::Value argument;
        const char* expected;
    } cases[] = {
        {"NORVA.SO_NUMERO", "(:A)", "(48) 3222-1100", "4832221100|"},
        {"NORVA.SO_NUMERO", "(:A)", "Açúcar 1º lote, nº 23", "123|"},
        {"NORVA.SO_NUMERO", "(:A)", "sem dígitos", "<null>|"},
        {"NORVA.SO_NUMERO", "(:A)", db::Value(), "<null>|"},
        {"NORVA.SO_NUMERO", "(:A)", "", "<null>|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", 1, "(48) 3222-1100|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", 2, "99887766|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", 3, "<null>|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", 4, "3333-4444|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", 99, "<null>|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A, NULL)", db::Value(), "<null>|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A)", 1, "(48) 3222-1100|"},
        // A key with decimals names no party (the server turns it into an
        // integer to reach the key's index, without rounding it).
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A)", 1.5, "<null>|"},
        {"NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", "(:A)", 2.0, "99887766|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 10, "Truck da casa|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 11, "MNO-1234 - Constellation 24.280|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 12, "XYZ9A87|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 13, "Constellation 24.280|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 14, "<null>|"},
        {"NORVA_FRO.DESCRICAO_EQUIPAMENTO", "(:A)", 99, "<null>|"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "(:A)",
         "ERROR: duplicate key value violates unique constraint \"pedido_integracao_sequencial_pedido_key\"",
         "O pedido já foi enviado ao roteirizador por outra estação.|"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "(:A)", "ERROR: duplicate key value violates unique constraint \"romaneio_pkey\"",
         "Chave duplicada.|"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "(:A)", "ORA-00001: unique constraint (NORVA_VEN.PK_ROMANEIO) violated",
         "Registro já existente.|"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "(:A)", "ERROR: division by zero", "ERROR: division by zero|"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "(:A)", db::Value(), "<null>|"},
        {"NORVA.PKG_NORVA.GET_EMPRESA", "()", db::Value(), "0|"},
        {"NORVA.PERMISSAO_EMPRESA", "(:A)", db::Value(), "0|"},
    };
    // A mismatch does not stop the loop, so one run shows every case that differs.
    for (const auto& c : cases) {
        // Names the case in a failure's output; a null argument is written out by hand instead of
        // being asked for its text.
        SCOPED_TRACE(std::string(c.routine) + c.arguments + " with " +
                     (c.argument.isNull() ? std::string("null") : c.argument.asString()));
        // The name goes through the session's own dialect, so one entry of the table serves both
        // engines. A null argument is still bound when the call has :A, which is how the null
        // cases reach the routine.
        EXPECT_EQ(callFunction(*embedded, embedded->dialect().routine(c.routine) + c.arguments, c.argument), c.expected);
        EXPECT_EQ(callFunction(*server, server->dialect().routine(c.routine) + c.arguments, c.argument), c.expected);
    }
}

// The error dialog hands the routine each engine's own text of the same
// refusal; with a user message for each, both show the same one.
TEST_F(ServerRoutines, EachEnginesOwnErrorTextGetsTheSameUserMessage) {
    const std::string sent = "O pedido já foi enviado ao roteirizador por outra estação.";
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(1, 'UNIQUE constraint failed: PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO', :M)",
         {{"M", sent}});
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(2, 'duplicate key value violates unique constraint', 'Registro já existente.')");
    // The server's refusal contains the text of message 2 as well as this one, and only this one
    // carries the expected sentence. The embedded engine words the refusal differently and is
    // served by message 1.
    both("INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
         "(3, 'duplicate key value violates unique constraint \"pedido_integracao_sequencial_pedido_key\"', :M)",
         {{"M", sent}});
    // The order is fixed at 77 and only the key varies, so the second insert, with key 2, breaks
    // the uniqueness of the order and not that of the primary key.
    const std::string insert = "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) "
                               "VALUES (:ID, 77)";
    both(insert, {{"ID", 1}});
    // Each session has to raise and translate its own text, so the failing insert runs here one
    // session at a time; through both() the first exception would end the test before the other
    // engine was tried.
    for (auto* s : {embedded.get(), server.get()}) {
        std::string raw;
        try {
            db::executeSql(*s, insert, {{"ID", 2}});
        } catch (const db::Error& e) {
            raw = e.what();
        }
        // Stops the test if no error came: without a text there is nothing to translate, and the
        // comparison below would only blur the cause.
        ASSERT_FALSE(raw.empty()) << "the second record of order 77 was accepted";
        EXPECT_EQ(callFunction(*s, s->dialect().routine("NORVA.PKG_ERRO.MENSAGEM_ERRO") + "(:A)", raw), sent + "|")
            << raw;
    }
}

// Sets company 3 and then 5 and expects 5, so a routine that kept the first value would fail.
// SET_NLS_PARAMETERS takes no arguments and only has to succeed on both engines.
TEST_F(ServerRoutines, TheSessionsCompanyIsTheLastOneSet) {
    for (const auto& [procedure, args] : std::vector<std::pair<std::string, std::vector<db::Value>>>{
             {"NORVA.SET_NLS_PARAMETERS", {}},
             {"NORVA.PKG_NORVA.SET_EMPRESA", {db::Value(3)}},
             {"NORVA.PKG_NORVA.SET_EMPRESA", {db::Value(5)}}}) {
        // The calls run on the fixture's open sessions, the same ones asked below; the value would
        // not be found from a session opened in between.
        const auto [onServer, onEmbedded] = callBoth(procedure, args);
        EXPECT_FALSE(onServer.failed) << procedure << ": " << onServer.message;
        EXPECT_FALSE(onEmbedded.failed) << procedure << ": " << onEmbedded.message;
    }
    // Built per session because each dialect gives its own form of the routine's name.
    const auto routine = [](db::Session& s) { return s.dialect().routine("NORVA.PKG_NORVA.GET_EMPRESA") + "()"; };
    EXPECT_EQ(callFunction(*server, routine(*server), db::Value()), "5|");
    EXPECT_EQ(callFunction(*embedded, routine(*embedded), db::Value()), "5|");
    // The company belongs to the session: another one starts without.
    auto other = db::Session::open(cluster->options("rotinas"));
    // 0 is also what the first test expects from a session where no company was set.
    EXPECT_EQ(callFunction(*other, routine(*other), db::Value()), "0|");
}

TEST_F(ServerRoutines, CompanyPermissionFollowsTheSessionsUser) {
    const auto user = db::selectAll(*server, "SELECT " + server->dialect().sessionUser() + " U" +
                                                 server->dialect().fromNoTable());
    // The cases write the embedded session's user name into both engines. If the server knew its
    // session by another name, the permitted cases would fail there for a reason that has nothing
    // to do with the routine, so the test stops here.
    ASSERT_EQ(user.field("U").asString(), embedded->user());
    // With company 2 as the only grant, an active administrator gets company 7 without one, an
    // ordinary user gets 2 but not 3, and an inactive administrator is refused even the granted 2.
    // In the last case the rows belong to OUTRO, so the session's user, who has none, is refused.
    struct Case {
        const char* user; // null: the session's user
        int administrator, active, company;
        const char* expected;
    } cases[] = {
        {nullptr, 1, 1, 7, "1|"}, {nullptr, 0, 1, 2, "1|"}, {nullptr, 0, 1, 3, "0|"},
        {nullptr, 1, 0, 2, "0|"}, {"OUTRO", 1, 1, 2, "0|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user ? c.user : "sessão") + " adm " + std::to_string(c.administrator) + " ativo " +
                     std::to_string(c.active) + " empresa " + std::to_string(c.company));
        // Each case needs its user to be the only one; the administrator left by the first case
        // would otherwise still answer for the second.
        clear();
        // A null user in the case stands for the session's own, taken from the embedded session
        // for both engines, which the check above has shown to be equal.
        both("INSERT INTO NORVA.USUARIO (USUARIO, ADMINISTRADOR, ATIVO) VALUES (:U, :A, :T)",
             {{"U", c.user ? c.user : embedded->user()}, {"A", c.administrator}, {"T", c.active}});
        // Company 2 is granted to the user of every case.
        both("INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) SELECT USUARIO, 2 FROM NORVA.USUARIO");
        for (auto* s : {embedded.get(), server.get()})
            EXPECT_EQ(callFunction(*s, s->dialect().routine("NORVA.PERMISSAO_EMPRESA") + "(:A)", c.company),
                      c.expected);
    }
}

// Sets ERP_SERVER_CLOCK for one test.
class ServerClock {
public:
    // The last argument makes setenv replace a value that is already there. A server session that
    // is already open keeps the clock it started with, so the test has to call reopen() after
    // building this.
    explicit ServerClock(const char* iso) { ::setenv("ERP_SERVER_CLOCK", iso, 1); }
    // Runs also when an ASSERT returns early from the test, so the fixed time does not reach the
    // sessions of later tests.
    ~ServerClock() { ::unsetenv("ERP_SERVER_CLOCK"); }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;
};

TEST_F(ServerRoutines, AccountingInconsistenciesAreRecordedAfterTheLastOneThenCleared) {
    // The clock has to exist before reopen(), because SetUp opened the server session without it.
    // The embedded session stays as it is and is still expected to give the same time below.
    const ServerClock clock("2026-12-15T10:30:00");
    reopen();
    // The last recorded number is 7, so the pending rows must be recorded as 8 and 9.
    both("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, "
         "ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (7, 1, '2026-12-01 08:00:00', 'K0', 'NF', '1', 'Anterior')");
    // Pending 3 is inserted before pending 1, so recording in order of insertion would number them
    // the wrong way round. Its null date has to be filled in from the clock.
    both("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (ID_PENDENTE, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
         "DOCUMENTO, DESCRICAO_ERRO) VALUES (3, 1, NULL, 'K3', 'NF', '123', 'Conta contábil não encontrada')");
    both("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (ID_PENDENTE, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
         "DOCUMENTO, DESCRICAO_ERRO) VALUES (1, 2, '2026-12-14 09:15:00', 'K1', 'CT', '9', 'Centro de custo inválido')");

    const auto [gravouServidor, gravouEmbutido] = callBoth("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", {});
    // Stops here when a call failed, since the tables compared below would then only repeat that
    // failure.
    ASSERT_FALSE(gravouServidor.failed) << gravouServidor.message;
    ASSERT_FALSE(gravouEmbutido.failed) << gravouEmbutido.message;
    const std::string recorded = "SELECT ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
                                 "DESCRICAO_ERRO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY 1";
    const std::string pending = "SELECT COUNT(*) N FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE";
    // Pending 1 becomes record 8 and keeps its own date, 2026-12-14 09:15:00. Pending 3 becomes
    // record 9 and takes the clock's 2026-12-15 10:30:00. Record 7 is untouched.
    EXPECT_EQ(same(recorded),
              (std::vector<std::string>{"ID_INCONSISTENCIA|CODIGO_EMPRESA|DATA|CHAVE|ESPECIE|DOCUMENTO|DESCRICAO_ERRO|",
                                        "7|1|2026-12-01 08:00:00|K0|NF|1|Anterior|",
                                        "8|2|2026-12-14 09:15:00|K1|CT|9|Centro de custo inválido|",
                                        "9|1|2026-12-15 10:30:00|K3|NF|123|Conta contábil não encontrada|"}));
    // Recording also empties the pending table, so a second call would not record the same rows
    // twice.
    EXPECT_EQ(same(pending), (std::vector<std::string>{"N|", "0|"}));

    // Recording left no pending rows, so a new one is needed to show that the clearing empties
    // this table too.
    both("INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (ID_PENDENTE, CODIGO_EMPRESA, CHAVE) VALUES (4, 1, 'K4')");
    const auto [zerouServidor, zerouEmbutido] = callBoth("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", {});
    ASSERT_FALSE(zerouServidor.failed) << zerouServidor.message;
    ASSERT_FALSE(zerouEmbutido.failed) << zerouEmbutido.message;
    // One entry is the line of labels alone: record 7, older than this run, is gone along with 8
    // and 9.
    EXPECT_EQ(same(recorded).size(), 1u);
    EXPECT_EQ(same(pending), (std::vector<std::string>{"N|", "0|"}));
}

TEST_F(ServerRoutines, InstallingAgainKeepsTheDataAndTheRoutines) {
    both("INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (1, 'Ana', '48', '3222-1100')");
    // The fixture installed the routines when it made the database, so this is a second
    // installation over existing ones.
    db::server::installRoutines(*server);
    // Nothing to install on the embedded engine: its routines come with the session.
    db::server::installRoutines(*embedded);
    // One call checks both halves: the number can only come back if the party's row is still there
    // and the function can still be called.
    for (auto* s : {embedded.get(), server.get()})
        EXPECT_EQ(callFunction(*s, s->dialect().routine("NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE") + "(:A, NULL)", 1),
                  "(48) 3222-1100|");
}

} // namespace

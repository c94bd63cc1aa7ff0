/*
 * Gives each test two sessions over the same rows, one on a PostgreSQL cluster and one embedded.
 * SetUp takes the shared cluster, or skips the test when there is none, prepares the server
 * database on first use, opens the sessions and empties the tables. From then on both() feeds the
 * two engines the same statements, callBoth() collects how each one ended a procedure call, and
 * same() compares what a select reads from them.
 */
#include "server/routines_fixture.h"

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/server/routines.h"
#include "support/table_rows.h"

namespace servertest {
namespace {

using testsupport::PgCluster;

constexpr const char* kDatabase = "rotinas";

// The tables the routines read and write, emptied before every test.
const std::vector<std::string>& tables() {
    static const std::vector<std::string> names{
        "NORVA.USUARIO", "NORVA.USUARIO_EMPRESA", "NORVA.MENSAGEM_ERRO", "NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE",
        "NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "NORVA_VEN.ENTIDADE", "NORVA_VEN.ROMANEIO", "NORVA_VEN.PEDIDO",
        "NORVA_VEN.ITEM_PEDIDO", "NORVA_VEN.ITEM_PEDIDO_LOTE", "NORVA_VEN.PEDIDO_INTEGRACAO", "NORVA_VEN.RETORNO_ROTEIRIZADOR",
        "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS", "NORVA_FRO.MODELO",
        "NORVA_FRO.EQUIPAMENTO", "NORVA_FRO.LANCAMENTO_DESPESA", "NORVA_FRO.ITEM_LANCAMENTO_DESPESA",
        "NORVA_MAT.NOTA_SAIDA"};
    return names;
}

void prepareServerDatabase(PgCluster& cluster) {
    static bool made = false;
    if (made) return;
    cluster.createDatabase(kDatabase);
    auto s = db::Session::open(cluster.options(kDatabase));
    db::createSchema(*s);
    db::server::installRoutines(*s);
    // Set only after the last step, so when one throws the next test goes through all of them
    // again.
    made = true;
}

} // namespace

std::vector<std::string> asText(db::Session& s, const std::string& sql, const Params& params) {
    return testsupport::asText(db::selectAll(s, sql, params));
}

void ServerRoutines::SetUp() {
    cluster = PgCluster::shared();
    // The skip returns from this SetUp only and leaves both sessions null; a derived SetUp carries
    // on after it and has to check for that.
    if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
    prepareServerDatabase(*cluster);
    reopen();
    db::createSchema(*embedded);
    clear();
}

void ServerRoutines::clear() {
    for (const auto& t : tables()) both("DELETE FROM " + t);
}

void ServerRoutines::reopen() {
    server = db::Session::open(cluster->options(kDatabase));
    if (!embedded) embedded = db::Session::open(db::SessionOptions{});
}

void ServerRoutines::both(const std::string& sql, const Params& params) {
    SCOPED_TRACE(sql);
    db::executeSql(*server, sql, params);
    db::executeSql(*embedded, sql, params);
}

std::pair<ServerRoutines::Outcome, ServerRoutines::Outcome>
ServerRoutines::callBoth(const std::string& procedure, const std::vector<db::Value>& args) {
    const auto call = [&](db::Session& s) {
        Outcome o;
        try {
            s.callProcedure(procedure, args);
        } catch (const db::Error& e) {
            o.failed = true;
            o.message = e.what();
            o.code = e.code();
        }
        return o;
    };
    // The braces evaluate left to right, server first, and a failure there does not keep the
    // embedded call from running.
    return {call(*server), call(*embedded)};
}

std::vector<std::string> ServerRoutines::same(const std::string& sql, const Params& params) {
    const auto expected = asText(*embedded, sql, params);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // caller gets the embedded rows even after a mismatch.
    EXPECT_EQ(asText(*server, sql, params), expected) << sql;
    return expected;
}

} // namespace servertest

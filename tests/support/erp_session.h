#pragma once
// An in-memory ERP session with the tables and stored routines the frame's
// tests touch. Uses the full schema when the build has it; otherwise creates
// just the few tables these tests need, so they stay independent of it.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "database/error.h"
#include "database/query.h"
#include "database/session.h"

#if __has_include("database/schema/schema.h")
#include "database/schema/schema.h"
#define ERP_SESSION_HAS_SCHEMA 1
#endif

namespace testsupport {

inline bool hasSqlFunction(db::Session& s, const std::string& name) {
    auto ds = db::selectAll(s, "SELECT COUNT(*) N FROM pragma_function_list WHERE UPPER(name) = UPPER(:N)",
                            {{"N", name}});
    return ds.field("N").asInt() > 0;
}

inline void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, static_cast<db::Session*>(sqlite3_user_data(ctx))->currentCompany());
}

inline void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, argv[0]);
}

inline void ensureFrameObjects(db::Session& s) {
    s.executeScript(
        "CREATE TABLE IF NOT EXISTS NORVA_FIS.EMPRESA (CODIGO_EMPRESA INTEGER PRIMARY KEY, RAZAO_SOCIAL TEXT);"
        "CREATE TABLE IF NOT EXISTS NORVA.NORVA_SESSION (NAME TEXT, C_VALUE TEXT, N_VALUE NUMERIC);"
        "CREATE TABLE IF NOT EXISTS NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA INTEGER, DATA TEXT,"
        " CHAVE TEXT, ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT);");
    const std::string getEmpresa = s.dialect().routine("NORVA.PKG_NORVA.Get_Empresa");
    if (!hasSqlFunction(s, getEmpresa))
        sqlite3_create_function_v2(s.raw(), getEmpresa.c_str(), 0, SQLITE_UTF8, &s, fnGetEmpresa, nullptr, nullptr,
                                   nullptr);
    const std::string mensagem = s.dialect().routine("NORVA.pkg_erro.mensagem_erro");
    if (!hasSqlFunction(s, mensagem))
        sqlite3_create_function_v2(s.raw(), mensagem.c_str(), 1, SQLITE_UTF8, nullptr, fnMensagemErro, nullptr,
                                   nullptr, nullptr);
    // Record and clear of the accounting inconsistencies: the tests insert
    // the rows themselves, so recording adds nothing here.
    if (!s.hasProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia"))
        s.registerProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia",
                            [](db::Session&, const std::vector<db::Value>&) {});
    if (!s.hasProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia"))
        s.registerProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia",
                            [](db::Session&, const std::vector<db::Value>&) {});
}

// A fresh in-memory ERP database with the frame's tables and routines.
inline std::unique_ptr<db::Session> openErpSession(db::SessionOptions options = {}) {
    auto s = db::Session::open(options);
#ifdef ERP_SESSION_HAS_SCHEMA
    db::createSchema(*s);
#endif
    ensureFrameObjects(*s);
    return s;
}

} // namespace testsupport

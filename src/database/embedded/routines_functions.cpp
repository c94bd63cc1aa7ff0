// Stored functions of the ERP database, as SQL functions of the embedded
// engine under the names the dialect gives them (NORVA.SO_NUMERO ->
// NORVA_SO_NUMERO). Functions that read tables run their own statements on
// the same connection; a missing table simply means "no row".
#include <sqlite3.h>

#include <string>

#include "database/embedded/engine.h"
#include "database/embedded/routines_internal.h"
#include "database/error.h"
#include "database/query.h"
#include "database/session.h"
#include "database/embedded/sqlite_util.h"

namespace db::routines {
namespace {

Session& sessionOf(sqlite3_context* ctx) { return *static_cast<Session*>(sqlite3_user_data(ctx)); }

// Runs a look-up and hands the first row's first column back, or null.
Value firstValue(Session& s, std::string_view sql, const std::vector<std::pair<std::string, Value>>& params) {
    auto ds = selectAll(s, sql, params);
    if (ds.size() == 0) return Value();
    return ds.at(0, 0);
}

std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

void fnSoNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value v = sqlite::readArg(argv[0]);
    if (v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Oracle keeps no empty strings: no digit at all gives null.
    sqlite::resultValue(ctx, Value(digitsOf(v.asString())));
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, sessionOf(ctx).currentCompany());
}

void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        Session& s = sessionOf(ctx);
        Value company = sqlite::readArg(argv[0]);
        if (company.isNull()) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        Value v = firstValue(s,
                             "SELECT 1 FROM NORVA.USUARIO U WHERE U.USUARIO = :USUARIO AND U.ATIVO = 1 "
                             "AND (U.ADMINISTRADOR = 1 OR EXISTS (SELECT 1 FROM NORVA.USUARIO_EMPRESA UE "
                             "WHERE UE.USUARIO = U.USUARIO AND UE.CODIGO_EMPRESA = :EMPRESA))",
                             {{"USUARIO", s.user()}, {"EMPRESA", company}});
        sqlite3_result_int(ctx, v.isNull() ? 0 : 1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// A party's telephone: "(DDD) number" when the area code is known. The second
// argument (telephone kind) is accepted for the ERP's signature; parties keep
// one telephone here.
void fnTelefoneEntidade(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || argc > 2) {
        sqlite3_result_error(ctx, "PLS-00306: wrong number or types of arguments in call to TELEFONE_ENTIDADE", -1);
        return;
    }
    try {
        Value id = sqlite::readArg(argv[0]);
        if (id.isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        auto ds = selectAll(sessionOf(ctx), "SELECT DDD, TELEFONE FROM NORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID",
                            {{"ID", id}});
        if (ds.size() == 0 || ds.field("TELEFONE").isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        std::string phone = ds.field("TELEFONE").asString();
        std::string ddd = ds.field("DDD").isNull() ? std::string() : ds.field("DDD").asString();
        sqlite::resultValue(ctx, Value(ddd.empty() ? phone : "(" + ddd + ") " + phone));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// User message for a raw engine error: the message of the longest matching
// error text, the raw text itself when none matches.
void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value raw = sqlite::readArg(argv[0]);
    if (raw.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        Value msg = firstValue(sessionOf(ctx),
                               "SELECT MENSAGEM FROM NORVA.MENSAGEM_ERRO WHERE INSTR(:TEXTO, TEXTO_ERRO) > 0 "
                               "ORDER BY LENGTH(TEXTO_ERRO) DESC, ID_MENSAGEM_ERRO",
                               {{"TEXTO", raw}});
        sqlite::resultValue(ctx, msg.isNull() ? raw : msg);
    } catch (const std::exception&) {
        // The translation must never hide the error it was asked about.
        sqlite::resultValue(ctx, raw);
    }
}

// Vehicle description: its own description, else "plate - model".
void fnDescricaoEquipamento(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value code = sqlite::readArg(argv[0]);
    if (code.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        auto ds = selectAll(sessionOf(ctx),
                            "SELECT E.DESCRICAO, E.NUMERO_PLACA, M.DESCRICAO MODELO FROM NORVA_FRO.EQUIPAMENTO E "
                            "LEFT JOIN NORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
                            "WHERE E.CODIGO_EQUIPAMENTO = :CODIGO",
                            {{"CODIGO", code}});
        if (ds.size() == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!ds.field("DESCRICAO").isNull()) {
            sqlite::resultValue(ctx, ds.field("DESCRICAO"));
            return;
        }
        std::string text = ds.field("NUMERO_PLACA").asString();
        std::string model = ds.field("MODELO").asString();
        if (!model.empty()) text += (text.empty() ? "" : " - ") + model;
        sqlite::resultValue(ctx, Value(text));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void add(Session& s, std::string_view qualifiedName, int nargs, void (*fn)(sqlite3_context*, int, sqlite3_value**),
         bool deterministic) {
    const std::string name = s.dialect().routine(qualifiedName);
    embedded::Engine::of(s).registerFunction(name, nargs, fn, &s, deterministic);
}

} // namespace

void installFunctions(Session& s) {
    add(s, "NORVA.SO_NUMERO", 1, fnSoNumero, true);
    add(s, "NORVA.PKG_NORVA.GET_EMPRESA", 0, fnGetEmpresa, false);
    add(s, "NORVA.PERMISSAO_EMPRESA", 1, fnPermissaoEmpresa, false);
    add(s, "NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", -1, fnTelefoneEntidade, false);
    add(s, "NORVA.PKG_ERRO.MENSAGEM_ERRO", 1, fnMensagemErro, false);
    add(s, "NORVA_FRO.DESCRICAO_EQUIPAMENTO", 1, fnDescricaoEquipamento, false);
}

} // namespace db::routines

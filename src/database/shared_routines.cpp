/*
 * Small database helpers that build a statement in the session's dialect, run it and return plain
 * values. Text that differs between engines, such as the key list table, the clock, sequences and
 * selects with no table, comes from the Dialect. The key-list functions fill a session's list of
 * values under a numeric key: LimpaClausulaIn empties a key and the insert functions add to it.
 * Single keys end in insertKey, while InsereNumerosClausulaIn writes whole batches.
 * LeParametrosSessao is the one routine here that opens a transaction itself.
 */
#include "database/shared_routines.h"

#include <algorithm>
#include <limits>

#include "common/text.h"
#include "database/error.h"
#include "database/query.h"
#include "database/transaction.h"
#include "errors/abort.h"

namespace db {
namespace {

// Table and column names are pasted into statement text, so they must be
// plain (optionally schema-qualified) identifiers: never a value.
void requireIdentifier(std::string_view name) {
    // Tests plain ASCII ranges, so the locale has no say. "NORVA_FIS.EMPRESA" passes; an empty
    // name, a blank, a quote or an accented letter is refused.
    bool ok = !name.empty();
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '$'))
            ok = false;
    if (!ok) throw Error("invalid table or column name: " + std::string(name));
}

// The column is pasted into the statement unchecked, so it must stay a constant; the callers pass
// DATA, CARACTER or NUMERO.
void insertKey(Session& s, int chave, const char* column, const Value& dados) {
    std::string sql = "INSERT INTO " + s.dialect().keyListTable() + " ( CHAVE , " + column + " ) " +
                      "VALUES ( :CHAVE , :DADOS )";
    Query q(s, sql);
    q.bind("CHAVE", chave).bind("DADOS", dados);
    q.execute();
}

// Rows per statement of a batch: 500 parameters, under every engine's limit.
constexpr std::size_t kKeysPerInsert = 250;

[[noreturn]] void invalidType() { throw errors::UserError(kTipoDadoInvalido); }

} // namespace

std::string NomeEmpresa(SessionRef db, std::int64_t codigoEmpresa) {
    if (codigoEmpresa <= 0) return "<Todas>";
    Query q(db.get(), "select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.bind("empresa", static_cast<double>(codigoEmpresa));
    DataSet ds = q.open();
    // An unknown company gives an empty string, not "<Todas>".
    return ds.empty() ? std::string() : common::upperAscii(ds.field("NOME").asString());
}

std::string UsuarioBanco(SessionRef db) {
    Session& s = db.get();
    // USER is a reserved word in SQL, so the alias has to be quoted.
    DataSet ds = selectAll(s, "select " + s.dialect().sessionUser() + " \"USER\"" + s.dialect().fromNoTable());
    return ds.empty() ? std::string() : ds.field("USER").asString();
}

Value BuscaCampo(SessionRef db, std::string_view tabela, std::string_view campoResultado, std::string_view campoChave,
                 const Value& valorChave, std::string_view campoChave2, const Value& valorChave2) {
    // The names are checked before the statement is built, because they cannot be bound as
    // parameters the way the key values are.
    requireIdentifier(tabela);
    requireIdentifier(campoResultado);
    requireIdentifier(campoChave);
    std::string sql = "SELECT " + std::string(campoResultado) + " FROM " + std::string(tabela) + " WHERE " +
                      std::string(campoChave) + " = :1";
    // An empty campoChave2 leaves out the second condition, and valorChave2 is then ignored. The
    // same test guards the bind below, so that :2 is bound exactly when the text contains it.
    if (!campoChave2.empty()) {
        requireIdentifier(campoChave2);
        sql += "\nAND (" + std::string(campoChave2) + " = :2)";
    }
    Query q(db.get(), sql);
    q.bind("1", Value(valorChave.asString()));
    if (!campoChave2.empty()) q.bind("2", Value(valorChave2.asString()));
    DataSet ds = q.open();
    // No row and a null column both come back as null; a caller cannot tell them apart.
    if (ds.empty()) return Value();
    return ds.at(0, 0);
}

void BuscaCampo(SessionRef db, std::string_view tabela, std::string_view campoResultado, std::string_view campoChave,
                Value& resultado, const Value& valorChave, std::string_view campoChave2, const Value& valorChave2) {
    // Assigned once the query has finished: if it throws, resultado keeps its old value, and
    // passing one Value as both key and result works.
    resultado = BuscaCampo(db, tabela, campoResultado, campoChave, valorChave, campoChave2, valorChave2);
}

std::int64_t EmpresaCorrente(SessionRef db) {
    Session& s = db.get();
    DataSet ds = selectAll(s, "select " + s.dialect().routine("NORVA.PKG_NORVA.Get_Empresa") + "() EMPRESA" +
                                  s.dialect().fromNoTable());
    return ds.empty() ? 0 : ds.field("EMPRESA").asInt();
}

std::int64_t ProximoValorSequencia(SessionRef db, std::string_view nomeSequencia) {
    // The trimmed name serves both the statement and the error message.
    const std::string nome = common::trim(nomeSequencia);
    try {
        Session& s = db.get();
        DataSet ds =
            selectAll(s, "SELECT " + s.dialect().nextValue(nome) + " SEQUENCIAL" + s.dialect().fromNoTable());
        return ds.field("SEQUENCIAL").asInt();
    } catch (const Error& e) {
        // Only a sequence that is not there says so; a locked, read-only or
        // full sequences file keeps its own error (and kind), which the
        // error dialog translates like any other.
        if (e.code() == ErrorCode::NotFound) throw errors::UserError("Sequence " + nome + " não existe!");
        throw;
    }
}

DateTime DataHoraServidor(SessionRef db) {
    Session& s = db.get();
    // The quotes keep the alias in mixed case on engines that fold unquoted names, to match the
    // "Data" read below.
    DataSet ds = selectAll(s, "SELECT " + s.dialect().serverNow() + " \"Data\"" + s.dialect().fromNoTable());
    return ds.field("Data").asDateTime();
}

// Removes the rows of this one key and leaves other lists alone. The insert functions just add
// rows, so a key used again without this call still holds its earlier values.
void LimpaClausulaIn(SessionRef db, int chave) {
    Session& s = db.get();
    Query q(s, "DELETE FROM " + s.dialect().keyListTable() + " WHERE CHAVE = :Chave");
    q.bind("Chave", chave);
    q.execute();
}

// The branch is chosen at compile time for each type the variant can hold, so a type added to
// ChaveClausulaIn falls into the last branch unless it gets one of its own.
void InsereClausulaIn(SessionRef db, int chave, const ChaveClausulaIn& valor) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::int64_t>) {
                // bool has to be caught here: it converts to a number and would otherwise be
                // stored in NUMERO as 0 or 1.
                invalidType();
            } else if constexpr (std::is_same_v<T, DateTime>) {
                // Each key goes with the type of its column: a server engine
                // refuses a text where its column holds a number or a date.
                insertKey(db.get(), chave, "DATA", Value(v));
            } else if constexpr (std::is_same_v<T, std::string>) {
                insertKey(db.get(), chave, "CARACTER", Value(v));
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                insertKey(db.get(), chave, "NUMERO", Value(static_cast<double>(v)));
            } else {
                // What is left here is the 16-bit and 32-bit integers and the byte.
                insertKey(db.get(), chave, "NUMERO", Value(static_cast<long long>(v)));
            }
        },
        valor);
}

void InsereNumerosClausulaIn(SessionRef db, int chave, const std::vector<std::int64_t>& numeros) {
    Session& s = db.get();
    const std::vector<std::string> columns{"CHAVE", "NUMERO"};
    // 600 numbers go out as three statements of 250, 250 and 100 rows; an empty list runs none.
    for (std::size_t first = 0; first < numeros.size(); first += kKeysPerInsert) {
        const std::size_t n = std::min(kKeysPerInsert, numeros.size() - first);
        Query q(s, s.dialect().insertRows(s.dialect().keyListTable(), columns, n));
        for (std::size_t i = 0; i < n; ++i) {
            // Each row takes two parameters, the key at an even position and the number at the odd
            // one after it: row 0 uses V0 and V1, row 2 uses V4 and V5. This must match the order
            // of columns above and the numbering insertRows gives its parameters.
            q.bind("V" + std::to_string(2 * i), chave);
            const std::int64_t numero = numeros[first + i];
            // 2147483647 is bound as an integer and 2147483648 as a double. A double holds whole
            // numbers exactly up to 2^53.
            const bool cabe = numero >= std::numeric_limits<std::int32_t>::min() &&
                              numero <= std::numeric_limits<std::int32_t>::max();
            q.bind("V" + std::to_string(2 * i + 1),
                   cabe ? Value(static_cast<long long>(numero)) : Value(static_cast<double>(numero)));
        }
        q.execute();
    }
}

// Maps the type found at run time to the variant. Each branch builds a ChaveClausulaIn explicitly,
// which selects the variant overload instead of coming back to this one.
void InsereClausulaIn(SessionRef db, int chave, const Value& valor) {
    const auto& st = valor.storage();
    if (auto i = std::get_if<std::int64_t>(&st)) {
        // Integers are stored as 64 bits in a Value, a type the variant overload refuses, so one
        // that fits is narrowed to 32 bits first: 5 goes to NUMERO, 2147483648 is refused.
        if (*i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
            invalidType();
        InsereClausulaIn(db, chave, ChaveClausulaIn(static_cast<std::int32_t>(*i)));
    } else if (auto d = std::get_if<double>(&st)) {
        InsereClausulaIn(db, chave, ChaveClausulaIn(*d));
    } else if (auto t = std::get_if<std::string>(&st)) {
        InsereClausulaIn(db, chave, ChaveClausulaIn(*t));
    } else if (auto dt = std::get_if<DateTime>(&st)) {
        InsereClausulaIn(db, chave, ChaveClausulaIn(*dt));
    } else {
        invalidType();
    }
}

std::vector<std::string> LeParametrosSessao(SessionRef db) {
    Session& s = db.get();
    // Read and delete together, so a row the host adds in between is neither
    // lost nor read twice.
    Transaction t(s);
    // The 5 is the length of "*BDE*", here and in the delete below; a marker of another length
    // needs both changed. Comparing the prefix with SUBSTR avoids LIKE and its wildcards.
    Query q(s,
            "select NAME, C_VALUE from NORVA.NORVA_SESSION where SUBSTR(NAME, 1, 5) = :MARCADOR "
            "order by N_VALUE");
    q.bind("MARCADOR", kMarcadorSessao);
    DataSet ds = q.open();
    std::vector<std::string> lines;
    // A row named "*BDE*SERVER NAME" with the value erp becomes "SERVER NAME=erp". The N_VALUE
    // order is kept, which matters for a repeated name because paramValue takes the first match.
    for (ds.first(); !ds.eof(); ds.next())
        lines.push_back(common::SubstituiTexto(ds.field("NAME").asString(), kMarcadorSessao, "") + "=" +
                        ds.field("C_VALUE").asString());
    Query del(s, "delete from NORVA.NORVA_SESSION where SUBSTR(NAME, 1, 5) = :MARCADOR");
    del.bind("MARCADOR", kMarcadorSessao);
    del.execute();
    // The lines are returned after the commit, so if the delete or the commit throws, the caller
    // gets none of them.
    t.commit();
    return lines;
}

} // namespace db

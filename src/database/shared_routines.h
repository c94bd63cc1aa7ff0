#pragma once
// Short look-ups and helpers every window and flow of the library uses. Each
// database routine runs one statement on the connection it is given, copies
// the result out and keeps no state between calls.
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "database/connection.h"
#include "database/session.h"
#include "database/value.h"

namespace db {

// Where a routine runs: an open session, or the "Data_Base" connection (which
// opens a session of its own on first use when nothing was adopted).
class SessionRef {
public:
    SessionRef(Session& s) : session_(&s) {}
    SessionRef(Connection& c) : connection_(&c) {}
    Session& get() const { return session_ ? *session_ : connection_->session(); }

private:
    Session* session_ = nullptr;
    Connection* connection_ = nullptr;
};

// Company name in upper case (ASCII letters only), or "<Todas>" for a code
// of zero or less (no query runs then).
std::string NomeEmpresa(SessionRef db, std::int64_t codigoEmpresa);

// Database user of the session.
std::string UsuarioBanco(SessionRef db);

// First column of the first row of "SELECT campo FROM tabela WHERE chave = :1
// [AND (chave2 = :2)]", or null. Table and column names must be constants of
// the calling code; the key values are bound as text.
void BuscaCampo(SessionRef db, std::string_view tabela, std::string_view campoResultado, std::string_view campoChave,
                Value& resultado, const Value& valorChave, std::string_view campoChave2 = {},
                const Value& valorChave2 = Value());
Value BuscaCampo(SessionRef db, std::string_view tabela, std::string_view campoResultado, std::string_view campoChave,
                 const Value& valorChave, std::string_view campoChave2 = {}, const Value& valorChave2 = Value());

// The session's current company (NORVA.PKG_NORVA.Get_Empresa).
std::int64_t EmpresaCorrente(SessionRef db);

// Next value of a schema-qualified sequence. A sequence that does not exist
// gives "Sequence <name> não existe!" with the trimmed name; any other
// failure (the sequences file locked, read-only, full) its own db::Error.
std::int64_t ProximoValorSequencia(SessionRef db, std::string_view nomeSequencia);

// The database server's date and time (SYSDATE).
DateTime DataHoraServidor(SessionRef db);

// Key lists (NORVA.CLAUSULA_IN, private to the session).
void LimpaClausulaIn(SessionRef db, int chave);

// The C++ type of the key decides the column, as the host database's
// variant types do: 16/32-bit integers, bytes, float, double -> NUMERO; a
// date -> DATA; text -> CARACTER. A 64-bit integer, a boolean or nothing at
// all is refused with "Tipo de dado inválido!".
using ChaveClausulaIn = std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::int64_t, std::uint8_t,
                                     float, double, DateTime, std::string>;
void InsereClausulaIn(SessionRef db, int chave, const ChaveClausulaIn& valor);
// A field read from a dataset: integers that fit 32 bits, numbers, dates and
// texts are accepted; null, larger integers and large objects are refused.
void InsereClausulaIn(SessionRef db, int chave, const Value& valor);
// Many whole numbers under one key at once (a few statements for thousands
// of keys, where one statement each costs a round trip to a server): the
// same rows as InsereClausulaIn of each (32-bit integers as integers, larger
// ones as numbers).
void InsereNumerosClausulaIn(SessionRef db, int chave, const std::vector<std::int64_t>& numeros);
// Plain C++ values (42, 1.5, "ABC", a DateTime…) go through the variant.
template <class T>
    requires(!std::same_as<std::decay_t<T>, Value> && !std::same_as<std::decay_t<T>, ChaveClausulaIn> &&
             std::is_constructible_v<ChaveClausulaIn, T>)
void InsereClausulaIn(SessionRef db, int chave, T&& valor) {
    InsereClausulaIn(db, chave, ChaveClausulaIn(std::forward<T>(valor)));
}

// Reads the host's connection parameters from NORVA.NORVA_SESSION (rows whose
// name starts with "*BDE*", ascending N_VALUE) as "NAME=value" lines with the
// marker removed, then deletes the rows it read.
std::vector<std::string> LeParametrosSessao(SessionRef db);

// SubstituiTexto, completarEsquerda and completarDireita: common/text.h.

// Texts of the routines' own errors.
inline constexpr const char* kTipoDadoInvalido = "Tipo de dado inválido!";
inline constexpr const char* kMarcadorSessao = "*BDE*";

} // namespace db

/*
 * Runs one database session over a single ODBC connection, for either server. open() connects,
 * finds out which server answered, sets up the session and prepares the commit witness; the
 * operations that reach the server need it done first. Statements handed to callers come from a
 * pool keyed by their SQL text and return to it through giveBack(), while the engine's own are
 * made and dropped on the spot. begin() switches autocommit off and endTransaction() switches it
 * on again, with inTransaction_ following.
 */
#include "database/odbc/engine.h"

#include <algorithm>

#include "common/text.h"
#include "database/odbc/dialects.h"
#include "database/odbc/statement.h"
#include "database/schema/ddl.h"
#include "database/session.h"

namespace db::odbc {
namespace {

// Distinct statement texts are code constants; the cap only bounds a
// program that would build many.
constexpr std::size_t kPooledStatements = 512;

// A sequence name goes into the statement's text: only a schema-qualified
// name of letters, digits and underscores is taken.
std::string sequenceName(const std::string& qualifiedName) {
    // Trimming and upper-casing come before the check, so " norva.seq_a " is taken as NORVA.SEQ_A,
    // while an empty name, or one with a quote or an inner space, is refused.
    const std::string name = common::upperAscii(common::trim(qualifiedName));
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
    if (!plain) throw Error("nome de sequência inválido: " + name, ErrorCode::NotFound);
    return name;
}

} // namespace

std::string connectionText(const std::string& connection, const std::string& password) {
    std::string text = common::trim(connection);
    // A bare name is a DSN of odbc.ini.
    if (text.find('=') == std::string::npos) text = "DSN=" + text;
    // An empty password adds no PWD at all, which leaves in force whatever the connection string
    // or the DSN says.
    if (!password.empty()) {
        // Inside braces a closing brace is written twice: the password a}b goes out as PWD={a}}b}.
        std::string braced;
        for (char c : password) {
            braced += c;
            if (c == '}') braced += '}';
        }
        if (!text.empty() && text.back() != ';') text += ';';
        text += "PWD={" + braced + "}";
    }
    return text;
}

bool statementLevelRollback(const std::string& connection) {
    // Case and spaces are dropped before the search, so "Protocol = 7.4-2" is recognised too.
    std::string compact;
    for (char c : common::upperAscii(connection))
        if (c != ' ') compact += c;
    return compact.find("PROTOCOL=7.4-2") != std::string::npos;
}

Engine::Engine() = default;

Engine::~Engine() {
    // Pooled statements hang on the connection, so they are freed before it is closed. The
    // connection and environment handles go afterwards with the members, dbc_ before env_ because
    // it is declared later; that order must stay.
    pool_.clear();
    if (connected_) {
        // ODBC refuses to disconnect while a transaction is open, so it is rolled back first.
        // Results are ignored, as a destructor has nobody to report to.
        if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_->get(), SQL_ROLLBACK);
        SQLDisconnect(dbc_->get());
    }
}

void Engine::open(const SessionOptions& options) {
    options_ = options;
    env_ = std::make_unique<Handle>(SQL_HANDLE_ENV, SQLHANDLE{SQL_NULL_HANDLE});
    check(*env_, SQLSetEnvAttr(env_->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    dbc_ = std::make_unique<Handle>(SQL_HANDLE_DBC, env_->get());
    // The timeout is in whole seconds and at least 1, because 0 would mean waiting without limit:
    // 2500 ms gives 2 and 400 ms gives 1.
    SQLSetConnectAttr(dbc_->get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(1, options.busyTimeoutMs / 1000))), 0);
    std::string text = connectionText(options.connection, options.password);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc_->get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    // This text holds the password, so it is blanked before the result is checked: check() throws
    // when the connection failed.
    std::fill(text.begin(), text.end(), '\0');
    check(*dbc_, rc);
    connected_ = true;

    SQLCHAR name[128] = {0};
    SQLSMALLINT length = 0;
    SQLGetInfo(dbc_->get(), SQL_DBMS_NAME, name, sizeof name, &length);
    // Any server whose name lacks ORACLE is treated as PostgreSQL.
    postgres_ = common::upperAscii(reinterpret_cast<const char*>(name)).find("ORACLE") == std::string::npos;
    if (postgres_) {
        SQLCHAR driver[128] = {0};
        SQLGetInfo(dbc_->get(), SQL_DRIVER_NAME, driver, sizeof driver, &length);
        const bool psqlodbc =
            common::upperAscii(reinterpret_cast<const char*>(driver)).find("PSQLODBC") != std::string::npos;
        // The test reads the completed connection string the driver gave back in out, not the text
        // that was passed in.
        if (psqlodbc && !statementLevelRollback(reinterpret_cast<const char*>(out)))
            throw Error("a conexão ao PostgreSQL precisa de Protocol=7.4-2 (um comando que falha desfaz só a si "
                        "mesmo, como no Oracle, e não a transação inteira)");
        // A lock held by another session is waited for as long as the
        // embedded engine waits, then the statement fails as busy.
        run("SET lock_timeout = " + std::to_string(std::max(1, options.busyTimeoutMs)));
        // The FALSE makes the setting last for the whole session instead of the current
        // transaction. serverNow() of the PostgreSQL dialect reads it back.
        if (auto clock = Session::clockOverride())
            run("SELECT SET_CONFIG('erp.server_clock', :RELOGIO, FALSE)", {{"RELOGIO", Value(clock->toIso())}});
        // The session's private key list (Oracle's is a global temporary
        // table of the schema).
        for (const auto& statement : schema::keyListStatements(schema::Target::Postgres)) run(statement);
    }
    // This comes after the server is known, since only PostgreSQL is asked for its process number.
    prepareWitness();
}

const Dialect& Engine::dialect() const { return postgres_ ? postgresDialect() : oracleDialect(); }

std::unique_ptr<BackendStatement> Engine::prepare(const std::string& sql) {
    // A statement leaves the pool while it is in use, so two users of the same text at once get
    // separate statements. The pool is a multimap so that both can come back.
    auto it = pool_.find(sql);
    if (it != pool_.end()) {
        std::unique_ptr<OdbcStatement> kept = std::move(it->second);
        pool_.erase(it);
        return kept;
    }
    return std::make_unique<OdbcStatement>(dbc_->get(), sql);
}

void Engine::giveBack(const std::string& sql, std::unique_ptr<BackendStatement> statement) {
    // A statement of another type, or one that finds the pool full, is simply destroyed when the
    // parameter goes out of scope.
    auto* own = dynamic_cast<OdbcStatement*>(statement.get());
    if (!own || pool_.size() >= kPooledStatements) return;
    own->clear();
    // Ownership passes from the base pointer to a new one of the derived type; without the release
    // both would delete the statement.
    statement.release();
    pool_.emplace(sql, std::unique_ptr<OdbcStatement>(own));
}

void Engine::run(const std::string& sql, const std::vector<std::pair<std::string, Value>>& params) {
    OdbcStatement st(dbc_->get(), sql);
    for (const auto& [name, value] : params) st.bind(name, value);
    // Stepping is what executes the statement, so the loop is needed even where no rows are
    // wanted.
    while (st.step()) {
    }
}

void Engine::executeScript(const std::string& sql) {
    Handle st(SQL_HANDLE_STMT, dbc_->get());
    std::string text = sql;
    check(st, SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())));
}

void Engine::begin() {
    // ODBC has no call to begin: with autocommit off, the next statement opens the transaction.
    check(*dbc_, SQLSetConnectAttr(dbc_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                   0));
    inTransaction_ = true;
}

void Engine::endTransaction(SQLSMALLINT completion) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_->get(), completion);
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics are copied first, because the calls below use the same handle and would
        // replace them.
        Error error = errorOf(*dbc_);
        // The server ends the transaction either way (a failed commit rolls
        // back); the next statement starts clean.
        SQLEndTran(SQL_HANDLE_DBC, dbc_->get(), SQL_ROLLBACK);
        // Autocommit is back on before the throw, so when commit() then reads the witness over
        // this connection, that query does not leave a transaction open.
        SQLSetConnectAttr(dbc_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        inTransaction_ = false;
        throw error;
    }
    SQLSetConnectAttr(dbc_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    inTransaction_ = false;
}


void Engine::rollback() { endTransaction(SQL_ROLLBACK); }

std::int64_t Engine::nextSequenceValue(const std::string& qualifiedName) {
    const std::string name = sequenceName(qualifiedName);
    OdbcStatement st(dbc_->get(), "SELECT " + dialect().nextValue(name) + " V" + dialect().fromNoTable());
    try {
        if (!st.step()) throw Error("ORA-02289: sequence does not exist: " + name, ErrorCode::NotFound);
    } catch (const Error& e) {
        // A missing sequence gets the same text and code on either server: PostgreSQL's own
        // not-found error is replaced by the ORA-02289 wording, and other errors pass unchanged.
        if (e.code() == ErrorCode::NotFound) throw Error("ORA-02289: sequence does not exist: " + name, ErrorCode::NotFound);
        throw;
    }
    return st.column(0).asInt();
}

void Engine::createSequence(const std::string& qualifiedName, std::int64_t start) {
    const std::string name = sequenceName(qualifiedName);
    executeScript(schema::sequenceStatement(name, start, postgres_ ? schema::Target::Postgres : schema::Target::Oracle));
}

DateTime Engine::now() const {
    // An overridden clock answers without a query.
    if (auto clock = Session::clockOverride()) return *clock;
    OdbcStatement st(dbc_->get(), "SELECT " + dialect().serverNow() + " AGORA" + dialect().fromNoTable());
    if (!st.step()) throw Error("o banco de dados não informou a data e hora");
    return st.column(0).asDateTime();
}

void Engine::callProcedure(Session&, const std::string& qualifiedName, const std::vector<Value>& args) {
    // Procedure names are constants of the code, as table names are.
    OdbcStatement st(dbc_->get(), dialect().procedureCall(common::trim(qualifiedName), static_cast<int>(args.size())));
    // Index 0 binds to P1, in step with the placeholders the dialect wrote.
    for (std::size_t i = 0; i < args.size(); ++i) st.bind("P" + std::to_string(i + 1), args[i]);
    while (st.step()) {
    }
}

} // namespace db::odbc

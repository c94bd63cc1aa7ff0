/*
 * Gives the registry tests a database session with two companies, the first of them selected. The
 * constructor writes the companies but no relay settings, so a test that queries the registry
 * calls configurarRelay() first. The code under test is handed the same session, so rows written
 * through exec() or inserirCache() are there for it to read, and count() and cache() read back
 * what it wrote.
 */
#pragma once
// An in-memory ERP database with one company whose Manager eDoc settings
// point at a fake relay, plus the rows the registry tests need.
#include <cctype>
#include <memory>
#include <string>

#include "database/query.h"
#include "database/session.h"
#include "support/erp_database.h"
#include "support/fake_relay.h"

namespace registrytest {

inline const std::string kCnpjEmpresa = "99888777000166";
// The space, the ampersand and the equals sign have a meaning in queries and forms, so a value
// sent without encoding would arrive changed.
inline const std::string kGrupo = "GRUPO NORTE&SUL=1";
inline const std::string kUsuario = "edoc-relay";
inline const std::string kSenha = "S3nh@:Secreta#1";

// Standard base64 with padding: "Ma" gives "TWE=" and an empty input gives an empty string.
inline std::string base64(const std::string& in) {
    static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Without the unsigned casts, bytes from 0x80 up could be negative and would spoil the
        // upper bits.
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += tbl[(v >> 6) & 63];
        out += tbl[v & 63];
    }
    // One byte is left over: its 8 bits fill two characters, so "M" becomes "TQ==".
    if (i + 1 == in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += tbl[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

struct RegistryDb {
    std::unique_ptr<db::Session> session = testsupport::openErpSession();

    RegistryDb() {
        exec("INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'DISTRIBUIDORA', :CGC)",
             {{"CGC", kCnpjEmpresa}});
        // The second company gets no relay settings here.
        exec("INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'FILIAL', '1')");
        testsupport::selectCompany(*session, 1);
    }

    void exec(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params = {}) {
        db::executeSql(*session, sql, params);
    }
    // The text is appended after FROM, so callers may add a WHERE clause to the table name.
    std::int64_t count(const std::string& table) {
        return db::selectAll(*session, "SELECT COUNT(*) N FROM " + table).field("N").asInt();
    }

    void configurarRelay(std::int64_t empresa, const std::string& host, int porta) {
        // Deleting first lets a test call this again to replace the settings instead of adding a
        // second row.
        exec("DELETE FROM NORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E", {{"E", empresa}});
        exec("INSERT INTO NORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
             "EDOC_SENHA) VALUES (:E, :H, :P, :G, :U, :S)",
             {{"E", empresa}, {"H", host}, {"P", porta}, {"G", kGrupo}, {"U", kUsuario}, {"S", kSenha}});
    }
    void configurarRelay(const testsupport::FakeRelay& relay) { configurarRelay(1, relay.host(), relay.port()); }

    // The date is given by the test, so an entry can be as old as the case needs.
    void inserirCache(const std::string& cnpj, const std::string& uf, const std::string& xml, db::DateTime data) {
        exec("INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:C, :U, :X, :D)",
             {{"C", cnpj}, {"U", uf}, {"X", xml}, {"D", data}});
    }
    db::DataSet cache() {
        return db::selectAll(*session, "SELECT CNPJ, UF, XML, DATA FROM NORVA.CACHE_CADASTRO ORDER BY DATA");
    }
};

} // namespace registrytest

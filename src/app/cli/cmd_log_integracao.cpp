// roteirizacao log-integracao: the exchange log of the monitoring services,
// newest first, so an operator sees what failed without opening the
// database. Requests and answers are printed with their secrets masked.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "args.h"
#include "commands.h"
#include "database/session.h"
#include "monitoring/json_fields.h"
#include "monitoring/monitoring_sql.h"

namespace cli {
namespace {

// Both formats walk this list, so it fixes the CSV column order and the JSON key order. Each name
// must be a column of the data set listarLog returns.
const char* const kColunas[] = {"ID_INTEGRACAO_LOG", "TIMESTAMP_LOG", "INTEGRACAO", "NOME_RECURSO",
                                "IDENTIFICADOR",     "CHAVE",         "SITUACAO",   "RESOLVE_INTEGRACAO",
                                "JSON_ENVIO",        "JSON_RETORNO"};

// Reads one cell as text and masks the two JSON columns. Both output formats take their text from
// here; a new one must do the same, or requests and answers would be printed unmasked.
std::string valor(const db::DataSet& d, std::size_t row, const char* coluna) {
    std::string v = d.at(row, coluna).asString();
    // Copied to a std::string so that the comparisons below test the characters; == between two
    // const char* would compare addresses.
    const std::string c = coluna;
    if (c == "JSON_ENVIO" || c == "JSON_RETORNO") v = monitoring::mascararSegredos(v);
    return v;
}

// The separator here is a semicolon, so a,b stays bare while a;b becomes "a;b". Inner quotes are
// doubled.
std::string csv(const std::string& v) {
    if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

int cmdLogIntegracao(const Words& words) {
    Args args(words, {"pendentes"}, {"banco", "recurso", "desde", "formato"});
    const std::string formato = args.option("formato").value_or("csv");
    if (formato != "csv" && formato != "json") throw UsageError("--formato deve ser csv ou json");
    monitoring::sql::FiltroLog filtro;
    filtro.recurso = args.option("recurso");
    if (auto d = args.option("desde")) {
        // A text that does not parse leaves filtro.desde empty, which is refused here, before the
        // database is opened, instead of listing the log without the limit asked for.
        filtro.desde = db::DateTime::parseBrazilian(*d);
        if (!filtro.desde) throw UsageError("--desde deve ser uma data DD/MM/AAAA");
    }
    filtro.pendentes = args.flag("pendentes");

    // The command has no --empresa option, so the database is opened in the mode that does without
    // a company.
    auto session = openBanco(args, Abertura::ExistenteSemEmpresa);
    const db::DataSet log = monitoring::sql::listarLog(*session, filtro);
    if (formato == "json") {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (std::size_t r = 0; r < log.size(); ++r) {
            nlohmann::ordered_json row;
            for (const char* c : kColunas) {
                const db::Value& v = log.at(r, c);
                if (v.isNull())
                    row[c] = nullptr;
                else if (v.isInt())
                    row[c] = v.asInt();
                else
                    row[c] = valor(log, r, c);
            }
            rows.push_back(row);
        }
        // Invalid UTF-8 in a logged message is replaced instead of making dump throw.
        std::cout << rows.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    std::string linha;
    for (const char* c : kColunas)
        linha += (linha.empty() ? "" : ";") + std::string(c);
    std::cout << linha << "\n";
    for (std::size_t r = 0; r < log.size(); ++r) {
        linha.clear();
        // A flag is needed because the first value may be blank: testing linha for emptiness, as
        // the header does with its fixed names, would then drop a separator and shift the columns.
        bool first = true;
        for (const char* c : kColunas) {
            if (!first) linha += ';';
            first = false;
            // Masking comes first, on the raw text; quoting afterwards would otherwise have
            // doubled the quotes inside the JSON being masked.
            linha += csv(valor(log, r, c));
        }
        std::cout << linha << "\n";
    }
    return 0;
}

} // namespace cli

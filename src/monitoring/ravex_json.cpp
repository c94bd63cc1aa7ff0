/*
 * Formats ERP dates, column texts and decimals for the request bodies and tests the service's
 * answers.
 */
#include "monitoring/ravex_json.h"

namespace monitoring::ravex {

std::string iso8601(const db::DateTime& t) {
    std::string s = t.toIso();
    // Position 10 separates date and time: "2024-05-03 14:07:09" becomes
    // "2024-05-03T14:07:09.000Z".
    s[10] = 'T';
    return s + ".000Z";
}

std::optional<std::string> iso8601(const db::Value& v) {
    if (v.isDate()) return iso8601(v.asDateTime());
    if (!v.isText()) return std::nullopt;
    if (auto d = db::DateTime::parseIso(v.asString())) return iso8601(*d);
    return std::nullopt;
}

std::string texto(const db::DataSet& d, std::string_view coluna) {
    // Without a current row the answer is "", so callers need not test for an empty or finished
    // data set.
    if (d.empty() || d.eof() || !d.hasColumn(coluna)) return {};
    const db::Value& v = d.field(coluna);
    return v.isNull() ? std::string() : v.asString();
}

std::string pontoDecimal(std::string texto) {
    const auto virgula = texto.find(',');
    if (virgula != std::string::npos) texto[virgula] = '.';
    return texto;
}

bool sucesso(const Resposta& r) { return r.status == 200 && r.campo("success") == "true"; }

bool sucessoComId(const Resposta& r) { return sucesso(r) && !r.campo("data").empty(); }

} // namespace monitoring::ravex

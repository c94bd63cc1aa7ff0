#pragma once
// What the Ravex operations share: dates as the service reads them, the
// column texts their bodies carry, and the service's success test.
#include <optional>
#include <string>
#include <string_view>

#include "database/dataset.h"
#include "database/value.h"
#include "monitoring/requisicao.h"

namespace monitoring::ravex {

// "yyyy-mm-ddThh:mm:ss.000Z": the wall-clock time as it stands, with no
// time-zone conversion (the service reads the ERP's dates that way).
std::string iso8601(const db::DateTime& t);
// A date column in that form; nothing when the column is null or no date.
std::optional<std::string> iso8601(const db::Value& v);

// The text of a column of the current row: "" when null, numbers in their
// plain form, as the bodies send them.
std::string texto(const db::DataSet& d, std::string_view coluna);

// The number's text with its first decimal comma as a point.
std::string pontoDecimal(std::string texto);

// A Ravex success: HTTP 200 and "success" = "true".
bool sucesso(const Resposta& r);
// A success that carries the new id in "data". A success without it is no
// success: storing an empty id would send the record again and again, and
// what hangs from it (an order's items) would go nowhere.
bool sucessoComId(const Resposta& r);

} // namespace monitoring::ravex

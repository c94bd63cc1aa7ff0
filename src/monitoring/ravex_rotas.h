#pragma once
// Reading the Ravex router's answers of "Processa Retorno": the routes of
// a day and the items of one route, before anything of them is written.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "database/value.h"

namespace monitoring::ravex {

// Beyond this a value is no distance nor loading order but a bad number:
// a double keeps 15 digits exactly, and the ERP's numeric columns no more.
inline constexpr double kMaiorNumero = 1e15;

// The "data" array of an answer; std::runtime_error when the answer has
// none.
const nlohmann::json& dados(const nlohmann::json& resposta);

// The routes of the routes answer; an error (the parser's, or no "data")
// when the answer cannot be read.
std::vector<nlohmann::json> rotasDaResposta(const std::string& texto);

// A JSON scalar as text ("id" may come as text or as a number).
std::string textoDe(const nlohmann::json& v);

// The router writes the distance with the workstation's number format
// (decimal comma, no thousands separator); a JSON number is read as it is.
// Nothing when it is no such number or not below kMaiorNumero.
std::optional<double> distanciaEmMetros(const nlohmann::json& v);

// The order number as the database takes it; null (refused as an unknown
// order) when it is not a whole number.
db::Value numeroPedido(const nlohmann::json& v);

// One stop of a route: its order and its loading order (the previous
// stop's when the router left it null).
struct ItemRota {
    db::Value pedido;
    double ordem = 0;
};

// Every stop of the route items answer, read whole before any order is
// placed: a bad number refuses the route, not its second half. An error
// (the parser's, no "data", or a loading order that is no number) when the
// answer cannot be read.
std::vector<ItemRota> itensDaRota(const std::string& texto);

} // namespace monitoring::ravex

#pragma once
// The answer of the Visilog route service read into routes and stops before
// anything is written: "T" and one separator character are dropped when the
// answer begins with "T", the rest must be a JSON array of routes.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/value.h"

namespace returns {

struct VisilogStop {
    db::Value pedido;     // PED_DOC, SEQUENCIAL_PEDIDO
    double sequencia = 0; // PED_ROTA_SEQ, 1 for the first delivery
    db::Value rota;       // PED_ROTA, the planner's route code of the stop
};

struct VisilogRoute {
    std::string placa;   // ROT_PLACA as text
    std::string codRota; // ROT_CODROTA as text (only for messages)
    std::vector<VisilogStop> stops;

    // The last delivery is loaded first.
    double loadingOrder(const VisilogStop& stop) const {
        return static_cast<double>(stops.size()) - stop.sequencia + 1;
    }
};

// The answer is not JSON at all (empty, cut short, an error page…).
class VisilogAnswerUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON, but not the routes the service describes.
class VisilogAnswerMalformed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The answer from where its JSON begins.
std::string_view visilogJson(std::string_view answer);

std::vector<VisilogRoute> parseVisilogRoutes(std::string_view answer);

} // namespace returns

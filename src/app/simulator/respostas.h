#pragma once
// What every simulated provider answers with (a JSON body), reads (a JSON
// request body) and checks (the bearer and basic authentication headers).
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace simulador {

inline void json(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The request body as JSON; null when it is not JSON.
inline nlohmann::ordered_json parsed(const std::string& body) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(body, nullptr, false);
    return j.is_discarded() ? nlohmann::ordered_json() : j;
}

inline bool bearer(const httplib::Request& req) {
    return req.get_header_value("Authorization").rfind("Bearer ", 0) == 0;
}
inline bool basic(const httplib::Request& req) {
    return req.get_header_value("Authorization").rfind("Basic ", 0) == 0;
}

} // namespace simulador

#pragma once
// The simulator's Ravex master data and orders: state and city lookups that
// find the Brazilian states (and any city of a state found), a carrier lookup
// that knows every company document (14 digits) and no person's, and
// creations that answer a new id or refuse a body without what the service
// needs.
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace simulador {

void instalarCadastrosRavex(httplib::Server& server, std::function<std::string()> novoId);

} // namespace simulador

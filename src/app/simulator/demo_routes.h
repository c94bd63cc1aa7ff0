#pragma once
// The routes the simulator's Ravex router hands out for a demo database:
// the pending orders of its layout-4 companies, three to a route, on the
// active vehicles in turn.
#include <string>
#include <vector>

#include "database/session.h"
#include "provider_simulator.h"

namespace simulador {

std::vector<RotaSimulada> rotasDoBanco(const db::SessionOptions& banco);

} // namespace simulador

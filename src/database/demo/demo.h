#pragma once
// Demo data of the embedded ERP database: a realistic food distributor with
// several companies (one per planner layout), customers, products, fleet,
// orders of the last 60 days in every state the console shows (pending, held
// back, sent, routed), the integration console tables and the registry relay
// settings. Same order count and seed give the same data.
#include <cstdint>
#include <filesystem>

namespace db {
class Session;
}

namespace db::demo {

struct Summary {
    std::int64_t companies = 0;
    std::int64_t customers = 0;
    std::int64_t products = 0;
    std::int64_t vehicles = 0;
    std::int64_t orders = 0;
    std::int64_t items = 0;
    std::int64_t imports = 0;
    std::int64_t manifests = 0;
};

// Creates the schema on an empty database and fills it. Dates are relative
// to the session's server clock (session.now()). Each company's export
// folder is <data folder>/exportacao/<company> (under the system's temporary
// folder for an in-memory session); the folders are created. Runs in one
// transaction: on failure nothing is left half-written.
Summary generate(Session& session, int orders, unsigned seed);

// The default number of orders of `criar-banco`.
constexpr int kDefaultOrders = 3000;
constexpr unsigned kDefaultSeed = 20261215;

// Port of 127.0.0.1 where the demo's monitoring APIs are served by
// roteirizacao-simulador.
constexpr int kSimulatorPort = 18081;

// Folder the companies' dispatch files go to.
std::filesystem::path exportFolder(const Session& session);

} // namespace db::demo

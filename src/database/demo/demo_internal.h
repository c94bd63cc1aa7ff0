#pragma once
// Shared state of the demo generator's steps.
#include <initializer_list>
#include <string>
#include <vector>

#include "database/demo/demo.h"
#include "database/demo/demo_random.h"
#include "database/query.h"
#include "database/session.h"
#include "database/value.h"

namespace db::demo {

// One prepared INSERT reused for every row of a table.
class Insert {
public:
    Insert(Session& s, const std::string& table, std::vector<std::string> columns);
    void row(std::initializer_list<Value> values);

private:
    static std::string statement(const std::string& table, const std::vector<std::string>& columns);
    std::vector<std::string> columns_;
    Query query_;
};

struct Company {
    int code;
    int layout;
    double weight; // share of the orders
};

struct Product {
    std::int64_t id;
    bool unitItem;      // sold by unit ('U'), else by weight
    bool weightUnitKg;  // valued by kilogram
    double netWeight;   // per unit
    double pieceWeight; // average stock weight of a piece, 0 when none
    double price;       // per unit or per kilogram
};

struct Customer {
    std::int64_t code;
    std::vector<std::int64_t> places;
    // The customer's own coordinates, when it has them (the route lines of
    // the demo's manifests pass by them).
    bool hasCoordinates = false;
    double lat = 0;
    double lon = 0;
};

struct Vehicle {
    std::int64_t code;
    std::string plate;
};

struct Context {
    Session& session;
    Random rng;
    DateTime now;
    DateTime today;
    Summary summary;
    std::vector<Company> companies;
    std::vector<Product> products;
    std::vector<Customer> customers;
    std::vector<Vehicle> activeVehicles;
    std::vector<std::int64_t> representatives;
    std::vector<std::int64_t> regions;
    std::vector<std::int64_t> categories;
    std::vector<double> categoryWeights;
};

struct City {
    const char* name;
    const char* uf;
    const char* ibge;
    double lat, lon;
    const char* cep; // first five digits
};
const std::vector<City>& demoCities(); // the last one is abroad ('EX')

void loadCompanies(Context& c);
void loadCustomers(Context& c, int orders);
void loadProducts(Context& c);
void loadFleet(Context& c);
void loadIntegrationSettings(Context& c);
void loadOrders(Context& c, int orders);
void loadTrafegusTrips(Context& c);
void loadRavexTrips(Context& c);

// Keeps a sequence ahead of the keys the demo assigned itself.
void startSequence(Context& c, const std::string& name, std::int64_t next);

} // namespace db::demo

// criar-banco: creates the ERP database with its demo data, in a folder
// (embedded) or on the server the settings file names.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "database/demo/demo.h"
#include "database/embedded/journal.h"
#include "database/schema/schema.h"
#include "database/server/routines.h"
#include "database/session.h"

namespace cli {

namespace {

// A folder already holds an ERP database when any schema file (or the
// sequences) is there: never write over it.
bool holdsDatabase(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& schema : db::erpSchemas())
        if (std::filesystem::exists(dir / (schema + ".db"), ec)) return true;
    return std::filesystem::exists(dir / "SEQUENCES.db", ec);
}

void printSummary(const std::string& where, const db::demo::Summary& summary) {
    std::printf("Informação: Banco de dados ERP criado %s: %lld empresas, %lld clientes, %lld produtos, "
                "%lld veículos, %lld pedidos com %lld itens, %lld importações de rotas com %lld romaneios.\n",
                where.c_str(), static_cast<long long>(summary.companies), static_cast<long long>(summary.customers),
                static_cast<long long>(summary.products), static_cast<long long>(summary.vehicles),
                static_cast<long long>(summary.orders), static_cast<long long>(summary.items),
                static_cast<long long>(summary.imports), static_cast<long long>(summary.manifests));
}

// The server database of the settings file. One that already holds the
// ERP's tables is never written over; a load that fails takes away what it
// created, so that the command can run again.
int createOnServer(const Args& args, int orders, unsigned seed) {
    auto session = openBanco(args, Abertura::Novo);
    if (db::holdsSchema(*session)) {
        std::fprintf(stderr, "Erro: O banco de dados do servidor já contém um banco de dados ERP; nada foi "
                             "alterado.\n");
        return 1;
    }
    try {
        const auto summary = db::demo::generate(*session, orders, seed);
        db::server::installRoutines(*session);
        printSummary("no servidor (pastas de exportação em " + db::demo::exportFolder(*session).string() + ")",
                     summary);
    } catch (...) {
        try {
            db::dropSchema(*session);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Aviso: as tabelas criadas no servidor não puderam ser removidas: %s\n", e.what());
        }
        throw;
    }
    return 0;
}

} // namespace

int cmdCriarBanco(const Words& words) {
    Args args(words, {}, {"banco", "pedidos", "semente"});
    const bool server = !bancoOptions(args).connection.empty();
    const std::string dir = server ? std::string() : bancoFolder(args).string();
    int orders = db::demo::kDefaultOrders;
    if (args.option("pedidos")) {
        const long long n = args.requiredInt("pedidos");
        if (n < 0 || n > 5000000) throw UsageError("--pedidos deve estar entre 0 e 5000000");
        orders = static_cast<int>(n);
    }
    unsigned seed = db::demo::kDefaultSeed;
    if (args.option("semente")) seed = static_cast<unsigned>(args.requiredInt("semente"));
    if (server) return createOnServer(args, orders, seed);

    if (holdsDatabase(dir)) {
        std::fprintf(stderr, "Erro: A pasta %s já contém um banco de dados ERP; nada foi alterado.\n", dir.c_str());
        return 1;
    }
    try {
        auto session = openBanco(args, Abertura::Novo);
        printSummary("em " + dir, db::demo::generate(*session, orders, seed));
    } catch (...) {
        // A half-built database would be refused next time: leave the folder
        // as it was found.
        std::error_code ec;
        std::vector<std::string> bases(db::erpSchemas());
        bases.push_back("SEQUENCES");
        bases.push_back(std::filesystem::path(db::kMainDatabaseFile).stem().string());
        for (const auto& base : bases) {
            for (const char* suffix : {".db", ".db-journal", ".db-wal", ".db-shm"})
                std::filesystem::remove(std::filesystem::path(dir) / (base + suffix), ec);
        }
        throw;
    }
    return 0;
}

} // namespace cli

// Route return import at scale: a PathFind file and a Roadnet file of 250
// routes and 5 000 stops imported into the 200 000-order demo database, and
// the same PathFind file with one bad stop, which must roll back as fast.
//
// The demo database is generated once into $ROTEIRIZACAO_BENCH_BANCO (see
// bench_banco.h) and reused by later runs; each successful import is undone
// between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_banco.h"
#include "paired.h"
#include "../tests/support/returns_files.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"
#include "returns/pathfind_import.h"
#include "returns/return_flow.h"
#include "returns/roadnet_import.h"
#include "ui/scripted_dialogs.h"
#include "settings/company_settings.h"

namespace {

// Times the import of routing return files into one shared demo database. companyOfLayout() picks
// a company with its plates and free orders, the file builders turn these into text in memory, and
// an importer reads that text and returns the id of the new return, or a value that is not
// positive when it fails. That id is what undoImport() needs to free the orders again, so an undo
// has to follow each successful import before the next one can use the same file. The paired
// benchmark writes the same kind of rows with prepared statements and shares the undo.
constexpr int kRoutes = 250;
constexpr int kStopsPerRoute = 20;

// The session is opened at the first call and kept until the program ends. All the benchmarks here
// share it, so rows that one of them leaves behind are seen by the next.
db::Session& demoDatabase() {
    static std::unique_ptr<db::Session> session = bench::abrirBanco();
    return *session;
}

// Plates and order numbers are held as text because the file builders write them as text; the bare
// import turns the order numbers back into integers before binding them.
struct Company {
    std::int64_t code = 0;
    settings::CompanySettings params;
    std::vector<std::string> plates;
    std::vector<std::string> orders;
};

// Takes the lowest company code set up for the given export layout, so repeated runs on the same
// database pick the same company.
Company companyOfLayout(int layout) {
    db::Session& s = demoDatabase();
    Company c;
    c.code = db::selectAll(s, "SELECT MIN(CODIGO_EMPRESA) FROM NORVA_VEN.PARAMETROS WHERE LAYOUT_EXPORTACAO_DADOS = :L",
                           {{"L", db::Value(layout)}})
                 .at(0, 0)
                 .asInt();
    c.params = settings::readCompanySettings(s, c.code);
    // Only active vehicles with an owner are taken, and the fixed order makes the generated files
    // repeatable.
    auto plates = db::selectAll(s, "SELECT NUMERO_PLACA FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' "
                                   "AND CODIGO_PROPRIETARIO IS NOT NULL ORDER BY CODIGO_EQUIPAMENTO");
    for (std::size_t i = 0; i < plates.size(); ++i) c.plates.push_back(plates.at(i, 0).asString());
    // Picks orders that can still be imported: not yet on a manifest and not in situation C or R,
    // an empty situation counting as 'A'. The limit is 250 * 20 = 5000, one order for each stop.
    auto orders = db::selectAll(s,
                                "SELECT SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = :E "
                                "AND SEQUENCIAL_ROMANEIO IS NULL AND COALESCE(SITUACAO, 'A') NOT IN ('C', 'R') "
                                "ORDER BY SEQUENCIAL_PEDIDO LIMIT :N",
                                {{"E", db::Value(static_cast<long long>(c.code))},
                                 {"N", db::Value(kRoutes * kStopsPerRoute)}});
    for (std::size_t i = 0; i < orders.size(); ++i) c.orders.push_back(orders.at(i, 0).asString());
    return c;
}

// Writes per route a header, a polyline and its stops. Plates are shared out in turn, so with 100
// vehicles route 100 gets the plate of route 0 again. Both lists of the company must hold at least
// one entry, since their sizes are used as divisors.
std::string pathfindFile(const Company& c, bool oneBadStop) {
    using namespace returns_files;
    std::string f;
    // Counts stops over the whole file and is not reset per route: route 3, k = 4 is stop 64. That
    // is what gives each stop an order of its own when 5000 are available.
    std::size_t n = 0;
    for (int r = 0; r < kRoutes; ++r) {
        const std::string& plate = c.plates[static_cast<std::size_t>(r) % c.plates.size()];
        f += pathfindHeader(plate, std::to_string(kStopsPerRoute), "184.25", "37.80") + "\r\n";
        f += pathfindPolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@") + "\r\n";
        for (int k = 0; k < kStopsPerRoute; ++k, ++n) {
            std::string order = c.orders[n % c.orders.size()];
            // Replaces one order number halfway through the file. With 5000 orders this is n =
            // 2500, the first stop of route 125, so half of the routes come before the stop that
            // makes the import fail.
            if (oneBadStop && n == c.orders.size() / 2) order = "999999999";
            f += pathfindStop(plate, std::to_string(k + 1), "1", order) + "\r\n";
        }
    }
    return f;
}

// This layout has no header lines: each stop line repeats its plate, distance and date and ends
// with the route number, counted from 1. The distance is written with a decimal comma here, unlike
// the point in the PathFind file.
std::string roadnetFile(const Company& c) {
    using namespace returns_files;
    std::string f;
    std::size_t n = 0;
    for (int r = 0; r < kRoutes; ++r) {
        const std::string& plate = c.plates[static_cast<std::size_t>(r) % c.plates.size()];
        for (int k = 0; k < kStopsPerRoute; ++k, ++n)
            f += roadnetLine(plate, "184,25", std::to_string(k + 1), "2026-12-15", c.orders[n % c.orders.size()],
                             std::to_string(r + 1)) + "\r\n";
    }
    return f;
}

// Gives the orders back and removes what a successful import wrote.
void undoImport(db::Session& s, double id) {
    // The importer returns the id as a double; it is turned into an integer before binding so that
    // it compares with the key as a whole number.
    const db::Value ret(static_cast<long long>(id));
    // The order of these statements matters. Expense items, expenses and manifests are all found
    // by going from the return's link rows to the orders and from there to the manifest, so both
    // the links and the orders' manifest numbers must still be in place. Items go before expenses
    // because they are found through them.
    db::executeSql(s, "DELETE FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN (SELECT L.SEQUENCIAL_CONTROLE "
                      "FROM NORVA_FRO.LANCAMENTO_DESPESA L JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = "
                      "L.SEQUENCIAL_ROMANEIO JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R ON R.SEQUENCIAL_PEDIDO = "
                      "P.SEQUENCIAL_PEDIDO WHERE R.ID_RETORNO_ROTEIRIZADOR = :R)",
                   {{"R", ret}});
    db::executeSql(s, "DELETE FROM NORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO "
                      "FROM NORVA_VEN.PEDIDO P JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R ON R.SEQUENCIAL_PEDIDO = "
                      "P.SEQUENCIAL_PEDIDO WHERE R.ID_RETORNO_ROTEIRIZADOR = :R)",
                   {{"R", ret}});
    db::executeSql(s, "DELETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO "
                      "FROM NORVA_VEN.PEDIDO P JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R ON R.SEQUENCIAL_PEDIDO = "
                      "P.SEQUENCIAL_PEDIDO WHERE R.ID_RETORNO_ROTEIRIZADOR = :R)",
                   {{"R", ret}});
    // Can only run after the three deletes above, which reach the manifests through this column,
    // and before the links go, which tell which orders to free.
    db::executeSql(s, "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO IN (SELECT "
                      "SEQUENCIAL_PEDIDO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = :R)",
                   {{"R", ret}});
    db::executeSql(s, "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = :R", {{"R", ret}});
    db::executeSql(s, "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :R", {{"R", ret}});
}

// Runs one importer type over the same bytes in each iteration. A positive expected value stands
// for any successful import, since the id differs from run to run; any other value must be
// returned exactly.
template <typename Import>
void runImport(benchmark::State& state, const Company& c, const std::string& bytes, double expected) {
    db::Session& s = demoDatabase();
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    for (auto _ : state) {
        Import reader(s, dialogs, progress);
        reader.fretePadrao = db::Value(c.params.fretePadrao);
        // Without a toll expense type in the company's settings the importer is given a null
        // value.
        reader.idTipoDespesaPedagio = c.params.idTipoDespesaPedagio
                                          ? db::Value(static_cast<long long>(*c.params.idTipoDespesaPedagio))
                                          : db::Value();
        double result;
        // The two importers have different signatures, as only the PathFind one takes a variant.
        // With "if constexpr" the branch not chosen is discarded for that type, so the template
        // compiles for both.
        if constexpr (std::is_same_v<Import, returns::PathFindImport>)
            result = reader.importBytes("rotas.txt", bytes, c.code, returns::PathFindVariant::Standard);
        else
            result = reader.importBytes("rotas.txt", bytes, c.code);
        state.PauseTiming();
        // With expected = 1 a result of 57 passes and 0 fails. With a refusal expected, a positive
        // id fails in the first half and a different failure code in the second.
        if ((expected > 0) != (result > 0) || (expected <= 0 && result != expected)) {
            state.SkipWithError(("unexpected result " + std::to_string(result) + ": " +
                                 (dialogs.shown.empty() ? "" : dialogs.shown.back().text))
                                    .c_str());
            state.ResumeTiming();
            break;
        }
        // A refused import returns no id, so there is nothing to look up and undo.
        if (result > 0) undoImport(s, result);
        // Emptied so that an error message quotes a dialog of its own iteration.
        dialogs.shown.clear();
        state.ResumeTiming();
    }
    state.counters["stops"] = kRoutes * kStopsPerRoute;
}

void BM_PathFindImport(benchmark::State& state) {
    // Static, so the company is queried and the file built only on the first call, before the
    // timed loop. The list of free orders stays valid for later calls because each import is
    // undone.
    static const Company c = companyOfLayout(3);
    static const std::string file = pathfindFile(c, false);
    runImport<returns::PathFindImport>(state, c, file, 1);
}

// No undo follows these iterations, so the importer's own rollback is what keeps the orders free
// for the next iteration and for the benchmarks after it.
void BM_PathFindImportOneBadStop(benchmark::State& state) {
    static const Company c = companyOfLayout(3);
    static const std::string file = pathfindFile(c, true);
    runImport<returns::PathFindImport>(state, c, file, returns::kImportRefused);
}

void BM_RoadnetImport(benchmark::State& state) {
    static const Company c = companyOfLayout(5);
    static const std::string file = roadnetFile(c);
    runImport<returns::RoadnetImport>(state, c, file, 1);
}

// The PathFind import of 5 000 stops against the same rows written by the
// bare engine (bench/sql/import.sql) in one transaction; both undone after
// every run, outside the timing.
void BM_PathFindImportPareado(benchmark::State& state) {
    static const Company c = companyOfLayout(3);
    static const std::string file = pathfindFile(c, false);
    db::Session& s = demoDatabase();
    const bench::BareSql sql("import.sql");
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    // Id of the latest import, set by both sides and read by the undo callback at the end.
    double last = 0;
    const db::Value empresa(static_cast<long long>(c.code));
    auto ours = [&] {
        returns::PathFindImport reader(s, dialogs, progress);
        reader.fretePadrao = db::Value(c.params.fretePadrao);
        reader.idTipoDespesaPedagio = c.params.idTipoDespesaPedagio
                                          ? db::Value(static_cast<long long>(*c.params.idTipoDespesaPedagio))
                                          : db::Value();
        last = reader.importBytes("rotas.txt", file, c.code, returns::PathFindVariant::Standard);
        if (last <= 0) throw std::runtime_error("the import did not complete");
    };
    auto bare = [&] {
        db::Transaction t(s);
        const long long id = s.nextSequenceValue("NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR");
        const db::Value ret(id);
        // The loops below add manifest numbers under key 2 and order numbers under key 3. The
        // table belongs to the session, which outlives the pass, so entries of an earlier pass
        // would otherwise still be there.
        db::executeSql(s, "DELETE FROM temp.CLAUSULA_IN WHERE CHAVE IN (1, 2, 3)");
        db::Query retorno(s, sql["retorno"]), veiculo(s, sql["veiculo"]), romaneio(s, sql["romaneio"]),
            chave(s, sql["chave"]), despesa(s, sql["despesa"]), item(s, sql["item_despesa"]),
            checa(s, sql["checa_pedido"]), vinculo(s, sql["vinculo"]), pedido(s, sql["pedido"]),
            parametro(s, sql["atualiza_coordenadas"]), local(s, sql["coordenadas_local"]), cliente(s, sql["cliente"]),
            coordenadasCliente(s, sql["coordenadas_cliente"]);
        retorno.bind("ID", ret).bind("CODIGO_EMPRESA", empresa).execute();
        parametro.bind("CODIGO_EMPRESA", empresa);
        // The setting is read once per pass. No row, an empty value or anything other than 1
        // switches the coordinate updates off.
        const bool coordenadas = parametro.step() && parametro.column(0).tryDouble().value_or(0) == 1;
        parametro.reset();
        std::vector<db::Value> manifests;
        std::size_t n = 0;
        for (int r = 0; r < kRoutes; ++r) {
            const std::string& plate = c.plates[static_cast<std::size_t>(r) % c.plates.size()];
            // The number is drawn before the insert because the manifest, its expense, the key
            // list and the orders all need it; it is also kept for the sequencing call at the end.
            const db::Value manifest(static_cast<long long>(s.nextSequenceValue("NORVA_VEN.SQ_ROMANEIO")));
            manifests.push_back(manifest);
            veiculo.bind("PLACA", plate);
            // Both stay null when no vehicle matches the plate, and the manifest is then written
            // without one.
            db::Value vehicle, owner;
            if (veiculo.step()) {
                vehicle = veiculo.column(0);
                owner = veiculo.column(1);
            }
            romaneio.bind("ROMANEIO", manifest).bind("CODIGO_EMPRESA", empresa).bind("KM_FINAL", 184.25)
                .bind("CODIGO_VEICULO", vehicle).bind("VALOR_PEDAGIO", 37.80).bind("ID", ret)
                .bind("POLYLINE", "_p~iF~ps|U_ulLnnqC_mqNvxq`@").execute();
            chave.bind("CHAVE", 2).bind("NUMERO", manifest).execute();
            if (c.params.idTipoDespesaPedagio) {
                despesa.bind("CODIGO_VEICULO", vehicle).bind("CODIGO_PROPRIETARIO", owner)
                    .bind("ENTREGAS", kStopsPerRoute).bind("KM_FINAL", 184.25).bind("ROMANEIO", manifest)
                    .bind("CODIGO_EMPRESA", empresa).execute();
                item.bind("VALOR", 37.80).bind("CODIGO_EMPRESA", empresa).bind("ROMANEIO", manifest)
                    .bind("TIPO", static_cast<long long>(*c.params.idTipoDespesaPedagio)).execute();
            }
            for (int k = 0; k < kStopsPerRoute; ++k, ++n) {
                const db::Value order(std::stoll(c.orders[n % c.orders.size()]));
                checa.bind("PEDIDO", order);
                // Stops the benchmark if the order is unknown, belongs to another company or
                // already has a manifest. The last case would show that an earlier import had not
                // been undone.
                if (!checa.step() || checa.column(0).asInt() != c.code || !checa.column(1).isNull())
                    throw std::runtime_error("a stop the import would refuse");
                const db::Value localEntrega = checa.column(3);
                vinculo.bind("ID", ret).bind("CODIGO_EMPRESA", empresa).bind("PLACA", plate)
                    .bind("ORDEM", k + 1).bind("PEDIDO", order).execute();
                pedido.bind("ROMANEIO", manifest).bind("PEDIDO", order).execute();
                chave.bind("CHAVE", 3).bind("NUMERO", order).execute();
                if (!coordenadas) continue;
                // The file's stops all carry customer 1 at the same point.
                if (localEntrega.tryDouble().value_or(0) > 0) {
                    local.bind("LATITUDE", -23.550520).bind("LONGITUDE", -46.633308)
                        .bind("SEQUENCIAL_LOCAL_ENTREGA", localEntrega).execute();
                } else {
                    cliente.bind("CODIGO_CLIENTE", 1);
                    const bool existe = cliente.step();
                    cliente.reset();
                    if (existe)
                        coordenadasCliente.bind("LATITUDE", -23.550520).bind("LONGITUDE", -46.633308)
                            .bind("CODIGO_CLIENTE", 1).execute();
                }
            }
        }
        db::executeSql(s, sql["arquivo"], {{"ARQUIVO", db::Value(db::Blob{file})}, {"ID", ret}});
        // The stop sequencing is the ERP's own routine: the database runs it
        // once per manifest for the flow and for the bare statements alike.
        for (const db::Value& m : manifests) s.callProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", {m});
        t.commit();
        // Set only after the commit, so the undo works on an id whose rows were really written.
        last = static_cast<double>(id);
    };
    // The empty braces fill the slot for work before a run; the undo takes the slot after it.
    bench::runPaired(state, {"PathFind import (5 000 stops)", 1.2, 7, ours, bare, {}, [&] {
                                 undoImport(s, last);
                                 dialogs.shown.clear();
                             }});
}

// A fixed count keeps the library from repeating whole imports just to find a suitable number of
// iterations.
BENCHMARK(BM_PathFindImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PathFindImportOneBadStop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoadnetImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PathFindImportPareado)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

BENCHMARK_MAIN();

// "&Localizar" on "Pendentes" for a 30-day period on the 200 000-order demo
// database (company 1, the busiest). The database is built once into
// $ROTEIRIZACAO_BENCH_BANCO (see bench_banco.h) and reused by later runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_banco.h"
#include "paired.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "ui/scripted_dialogs.h"

namespace {

void localizar(benchmark::State& state, console::OrderPage page, int pedidosBanco = bench::kPedidosBanco) {
    auto session = bench::abrirBanco(pedidosBanco);
    db::Connection connection;
    connection.adopt(session.get());
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console(connection, dialogs, progress);
    console.selecionarEmpresa(1);
    console.dataFinal = session->now().startOfDay();
    console.dataInicial = console.dataFinal.addDays(-30);
    console.orderPage = page;
    for (auto _ : state) {
        console.localizar();
        benchmark::DoNotOptimize(console.lista(page).data.size());
    }
    const auto rows = static_cast<double>(console.lista(page).count());
    state.counters["rows"] = rows;
    // Time per row shown: flat across database sizes when the list reads
    // nothing but the period's orders.
    state.counters["s_por_linha"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LocalizarPendentes(benchmark::State& state) { localizar(state, console::OrderPage::Pendentes); }

// The same list on databases of 50 000, 200 000 and 1 000 000 orders (each
// generated once beside the shared one, see bench_banco.h): the period's rows
// grow with the database, the time per row must not.
void BM_EscalaPendentes(benchmark::State& state) {
    localizar(state, console::OrderPage::Pendentes, static_cast<int>(state.range(0)));
}

// "&Localizar" on "Pendentes" against the best single statement of the same
// rows (bench/sql/pending_list.sql, for company 1's date filter), stepped
// through the database layer with every column read.
void BM_PendentesPareado(benchmark::State& state) {
    auto session = bench::abrirBanco();
    db::Connection connection;
    connection.adopt(session.get());
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console(connection, dialogs, progress);
    console.selecionarEmpresa(1);
    console.dataFinal = session->now().startOfDay();
    console.dataInicial = console.dataFinal.addDays(-30);
    console.orderPage = console::OrderPage::Pendentes;
    const bench::BareSql sql("pending_list.sql");
    std::size_t oursRows = 0, bareRows = 0;
    bench::runPaired(state, {"pending list (10 013 rows)", 1.10, 15,
                             [&] {
                                 console.localizar();
                                 oursRows = console.lista(console::OrderPage::Pendentes).data.size();
                             },
                             [&] {
                                 db::Query q(*session, sql["lista"]);
                                 q.bind("CODIGO_EMPRESA", 1).bind("FILTRO", "E");
                                 q.bind("DATA_INICIAL", console.dataInicial).bind("DATA_FINAL", console.dataFinal);
                                 const int n = static_cast<int>(q.columnNames().size());
                                 std::size_t rows = 0;
                                 while (q.step()) {
                                     for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.column(i));
                                     ++rows;
                                 }
                                 bareRows = rows;
                             }});
    if (oursRows != bareRows) state.SkipWithError("the flow and the bare statement listed different rows");
    state.counters["rows"] = static_cast<double>(oursRows);
}
void BM_LocalizarEnviados(benchmark::State& state) { localizar(state, console::OrderPage::Enviados); }

} // namespace

BENCHMARK(BM_LocalizarPendentes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LocalizarEnviados)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EscalaPendentes)->Arg(50000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PendentesPareado)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();

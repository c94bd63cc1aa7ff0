// "&Localizar" on "Pendentes" for a 30-day period on the 200 000-order demo
// database (company 1, the busiest). The database is built once into
// $ROTEIRIZACAO_BENCH_BANCO (see bench_banco.h) and reused by later runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_banco.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/session.h"
#include "ui/scripted_dialogs.h"

namespace {

std::filesystem::path benchDatabase() {
    const std::filesystem::path dir = bench::pastaBanco();
    if (!std::filesystem::exists(dir / "NORVA_VEN.db")) {
        std::filesystem::create_directories(dir);
        db::SessionOptions o;
        o.dataFolder = dir;
        o.createMissing = true;
        auto s = db::Session::open(o);
        db::demo::generate(*s, bench::kPedidosBanco, db::demo::kDefaultSeed);
    }
    return dir;
}

void localizar(benchmark::State& state, console::OrderPage page) {
    db::SessionOptions o;
    o.dataFolder = benchDatabase();
    auto session = db::Session::open(o);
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
    state.counters["rows"] = static_cast<double>(console.lista(page).count());
}

void BM_LocalizarPendentes(benchmark::State& state) { localizar(state, console::OrderPage::Pendentes); }
void BM_LocalizarEnviados(benchmark::State& state) { localizar(state, console::OrderPage::Enviados); }

} // namespace

BENCHMARK(BM_LocalizarPendentes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LocalizarEnviados)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();

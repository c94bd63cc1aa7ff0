// criar-banco at scale: 3 000, 50 000 and 200 000 orders (about a million
// items) into a fresh folder, one iteration each; reports the database size
// and the time per order, which stays flat when the cost is linear in the
// orders.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "database/demo/demo.h"
#include "database/session.h"

namespace {

std::uintmax_t folderSize(const std::filesystem::path& dir) {
    std::uintmax_t total = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

void BM_CriarBanco(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const auto dir = std::filesystem::temp_directory_path() / ("bench_criar_banco_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        {
            db::SessionOptions o;
            o.dataFolder = dir;
            o.createMissing = true;
            auto session = db::Session::open(o);
            auto summary = db::demo::generate(*session, orders, db::demo::kDefaultSeed);
            state.counters["items"] = static_cast<double>(summary.items);
            // Seconds per order (inverted rate), to compare the sizes.
            state.counters["s_por_pedido"] = benchmark::Counter(
                static_cast<double>(orders), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        }
        state.PauseTiming();
        state.counters["MB"] = static_cast<double>(folderSize(dir)) / (1024.0 * 1024.0);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CriarBanco)->Arg(3000)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

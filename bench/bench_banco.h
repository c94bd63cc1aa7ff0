#pragma once
// The 200 000-order demo database the benchmarks share: one folder, named by
// ROTEIRIZACAO_BENCH_BANCO (default <temp>/roteirizacao_bench_200k), generated
// on first use and reused by every later run. Each benchmark leaves it as it
// found it (records rolled back, imports undone), so they can share it.
#include <cstdlib>
#include <filesystem>

namespace bench {

inline constexpr int kPedidosBanco = 200000;

inline std::filesystem::path pastaBanco() {
    if (const char* env = std::getenv("ROTEIRIZACAO_BENCH_BANCO"); env && *env) return env;
    return std::filesystem::temp_directory_path() / "roteirizacao_bench_200k";
}

} // namespace bench

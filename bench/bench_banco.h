#pragma once
// The demo databases the benchmarks share. The 200 000-order one lives in the
// folder ROTEIRIZACAO_BENCH_BANCO names (default <temp>/roteirizacao_bench_200k);
// the other sizes of the scale benchmark beside it in the temporary folder
// (<temp>/roteirizacao_bench_<N>). Each is generated on first use and reused by
// every later run; each benchmark leaves it as it found it (records rolled
// back, imports undone), so they can share it.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "database/demo/demo.h"
#include "database/session.h"

namespace bench {

inline constexpr int kPedidosBanco = 200000;

inline std::filesystem::path pastaBanco(int pedidos = kPedidosBanco) {
    if (pedidos == kPedidosBanco) {
        if (const char* env = std::getenv("ROTEIRIZACAO_BENCH_BANCO"); env && *env) return env;
        return std::filesystem::temp_directory_path() / "roteirizacao_bench_200k";
    }
    return std::filesystem::temp_directory_path() / ("roteirizacao_bench_" + std::to_string(pedidos));
}

// A session on the demo database of that many orders, generated first when
// its folder holds none.
inline std::unique_ptr<db::Session> abrirBanco(int pedidos = kPedidosBanco) {
    const auto dir = pastaBanco(pedidos);
    const bool novo = !std::filesystem::exists(dir / "NORVA_VEN.db");
    db::SessionOptions o;
    o.dataFolder = dir;
    o.createMissing = novo;
    auto s = db::Session::open(o);
    if (novo) db::demo::generate(*s, pedidos, db::demo::kDefaultSeed);
    return s;
}

} // namespace bench

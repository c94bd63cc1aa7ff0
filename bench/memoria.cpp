// Peak memory of the command line's heavy flows on the largest demo database
// (1 000 000 orders, bench_banco.h): "localizar" of a 30-day pending list,
// "gerar" of 5 000 orders, "processar-retorno" of a PathFind file of 250
// routes and 5 000 stops, and its "desfazer". Each runs as a child process of
// its own on a copy of the database (the dispatch and the import change it).
// A child's peak (wait4) also counts the memory of the process that forked
// it, so this process stays small: the database is made by "criar-banco",
// the orders to tick come from the list "localizar" wrote, and nothing big is
// read here. Printed as one "PICO" line per command and as counters.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_banco.h"
#include "../tests/support/returns_files.h"
#include "database/query.h"
#include "database/session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPedidosBanco = 1000000;
constexpr int kRotas = 250;
constexpr int kParadasPorRota = 20;
constexpr int kEmpresa = 1; // PathFind, the busiest company

struct Execucao {
    int saida = -1;
    double picoMb = 0;
};

// Runs the command line with its output in `saida` (discarded when empty)
// and reports its peak memory.
Execucao executar(const std::vector<std::string>& argumentos, const fs::path& saida = {}) {
    const fs::path programa = fs::canonical("/proc/self/exe").parent_path().parent_path() / "roteirizacao";
    std::vector<char*> argv;
    std::string nome = programa.string();
    argv.push_back(nome.data());
    std::vector<std::string> copia(argumentos);
    for (auto& a : copia) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (std::freopen(saida.empty() ? "/dev/null" : saida.c_str(), "w", stdout) == nullptr) ::_exit(126);
        ::execv(programa.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage uso {};
    if (::wait4(pid, &status, 0, &uso) != pid) throw std::runtime_error("wait4 failed");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<double>(uso.ru_maxrss) / 1024.0};
}

// The second field of each line after the header (the order number of the
// list "localizar" wrote as CSV), for the first n lines.
std::vector<std::string> pedidosDaLista(const fs::path& csv, std::size_t n) {
    std::ifstream in(csv);
    std::string linha;
    std::getline(in, linha);
    std::vector<std::string> pedidos;
    while (pedidos.size() < n && std::getline(in, linha)) {
        const auto a = linha.find(',');
        const auto b = linha.find(',', a + 1);
        if (a == std::string::npos || b == std::string::npos) break;
        pedidos.push_back(linha.substr(a + 1, b - a - 1));
    }
    return pedidos;
}

void BM_PicoMemoria(benchmark::State& state) {
    const fs::path origem = bench::pastaBanco(kPedidosBanco);
    if (!fs::exists(origem / "NORVA_VEN.db") &&
        executar({"criar-banco", "--banco", origem.string(), "--pedidos", std::to_string(kPedidosBanco)}).saida != 0) {
        state.SkipWithError("criar-banco falhou");
        return;
    }
    const fs::path copia = fs::temp_directory_path() / ("bench_memoria_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(copia);
        fs::copy(origem, copia, fs::copy_options::recursive);
        std::vector<std::string> placas;
        db::DateTime hoje;
        {
            db::SessionOptions o;
            o.dataFolder = copia;
            auto s = db::Session::open(o);
            hoje = s->now().startOfDay();
            // Without relay settings the registry check exempts every customer,
            // so the dispatch never waits on a relay that is not there.
            db::executeSql(*s, "UPDATE NORVA_NFE.PARAMETROS SET EDOC_HOST = NULL");
            db::executeSql(*s, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P",
                           {{"P", (copia / "exportacao").string()}});
            auto v = db::selectAll(*s, "SELECT NUMERO_PLACA FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A'"
                                       " AND CODIGO_PROPRIETARIO IS NOT NULL ORDER BY CODIGO_EQUIPAMENTO");
            for (std::size_t r = 0; r < v.size(); ++r) placas.push_back(v.at(r, 0).asString());
        }
        const std::string banco = copia.string(), empresa = std::to_string(kEmpresa);
        const std::string de = hoje.addDays(-30).toBrazilianDate(), ate = hoje.addDays(30).toBrazilianDate();
        const fs::path csv = copia / "pendentes.csv", arquivo = copia / "rotas.txt";
        state.ResumeTiming();

        bool falhou = false;
        auto passo = [&](const char* nome, const std::vector<std::string>& argumentos, const fs::path& saida = {}) {
            if (falhou) return;
            const Execucao e = executar(argumentos, saida);
            if (e.saida != 0) {
                state.SkipWithError((std::string(nome) + " saiu com " + std::to_string(e.saida)).c_str());
                falhou = true;
                return;
            }
            state.counters[std::string("MB_") + nome] = e.picoMb;
            std::printf("PICO %-18s %7.1f MB  (banco de %d pedidos)\n", nome, e.picoMb, kPedidosBanco);
        };
        passo("localizar",
              {"localizar", "--banco", banco, "--empresa", empresa, "--de", de, "--ate", ate, "--lista", "pendentes",
               "--formato", "csv"},
              csv);
        // The first 5 000 orders of that list, as a dispatcher ticks them, and
        // a route file that places them.
        const auto pedidos = falhou ? std::vector<std::string>{} : pedidosDaLista(csv, kRotas * kParadasPorRota);
        std::string lista, rotas;
        for (const auto& p : pedidos) lista += (lista.empty() ? "" : ",") + p;
        for (std::size_t r = 0, n = 0; r < kRotas && n < pedidos.size(); ++r) {
            const std::string& placa = placas[r % placas.size()];
            rotas += returns_files::pathfindHeader(placa, std::to_string(kParadasPorRota), "184.25", "37.80") + "\r\n";
            for (int k = 0; k < kParadasPorRota && n < pedidos.size(); ++k, ++n)
                rotas += returns_files::pathfindStop(placa, std::to_string(k + 1), "1", pedidos[n]) + "\r\n";
        }
        std::ofstream(arquivo, std::ios::binary) << rotas;
        state.counters["pedidos"] = static_cast<double>(pedidos.size());
        passo("gerar", {"gerar", "--banco", banco, "--empresa", empresa, "--de", de, "--ate", ate, "--pedidos", lista,
                        "--sim"});
        passo("processar-retorno",
              {"processar-retorno", "--banco", banco, "--empresa", empresa, "--arquivo", arquivo.string(), "--sim"});
        if (falhou) break;
        state.PauseTiming();
        std::string retorno;
        {
            db::SessionOptions o;
            o.dataFolder = copia;
            auto s = db::Session::open(o);
            retorno = db::selectAll(*s, "SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR")
                          .at(0, 0)
                          .asString();
        }
        state.ResumeTiming();
        passo("desfazer", {"desfazer", "--banco", banco, "--empresa", empresa, "--retorno", retorno, "--sim"});
        if (falhou) break;
    }
    fs::remove_all(copia);
}

BENCHMARK(BM_PicoMemoria)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The dispatch of 5 000 ticked orders on the 200 000-order demo database:
// "&Gerar" end to end for PathFind (layout 3) and Roadnet (layout 5), and
// its parts: the file statements alone, the three writers (statements,
// formatting and writing) and the writing of preformatted lines alone.
//
// The demo database is created once in $ROTEIRIZACAO_BENCH_BANCO (see
// bench_banco.h) and reused; every run's records are rolled back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <string>

#include "bench_banco.h"
#include "paired.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"
#include "dispatch/arquivo_remessa.h"
#include "dispatch/escritores.h"
#include "dispatch/gerar_flow.h"
#include "dispatch/integracao.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

namespace {

constexpr int kPedidos = 5000;

struct Cenario {
    std::unique_ptr<db::Session> session;
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::unique_ptr<console::Console> console;
    std::filesystem::path pasta = std::filesystem::temp_directory_path() / "bench_dispatch_files";

    explicit Cenario(int empresa, int pedidosBanco = bench::kPedidosBanco)
        : session(bench::abrirBanco(pedidosBanco)) {
        conexao.adopt(session.get());
        console = std::make_unique<console::Console>(conexao, dialogs, progress);
        console->selecionarEmpresa(empresa);
        db::executeSql(*session, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P",
                       {{"P", pasta.string()}});
        console->selecionarEmpresa(empresa);
        // Every order of the demo (the last 60 days of the day it was made,
        // deliveries a few days later), whatever day the benchmark runs.
        console->dataFinal = session->now().startOfDay().addDays(30);
        console->dataInicial = console->dataFinal.addDays(-150);
    }

    // Opens the pending list and ticks its first 5 000 orders.
    std::size_t marcar() {
        console->orderPage = console::OrderPage::Pendentes;
        console->reabrir(console::OrderPage::Pendentes);
        auto& l = console->pedidos;
        std::size_t n = std::min<std::size_t>(kPedidos, l.data.size());
        for (std::size_t r = 0; r < n; ++r) l.setTicked(r, true);
        return n;
    }

    // Narrows the period to the last days that hold 5 000 pending orders (or
    // every day, on a database with fewer), so the list the dispatch
    // refreshes is about the same on every database size.
    void periodoDeCincoMil() {
        const db::DateTime fim = console->dataFinal, inicio = console->dataInicial;
        for (db::DateTime d = fim.addDays(-1); d.seconds >= inicio.seconds; d = d.addDays(-1)) {
            console->dataInicial = d;
            console->reabrir(console::OrderPage::Pendentes);
            if (console->pedidos.data.size() >= static_cast<std::size_t>(kPedidos)) return;
        }
        console->dataInicial = inicio;
    }

    void limparArquivos() { std::filesystem::remove_all(pasta); }
};

void gerar(benchmark::State& state, int empresa, int pedidosBanco = bench::kPedidosBanco, bool periodoJusto = false) {
    Cenario c(empresa, pedidosBanco);
    if (periodoJusto) c.periodoDeCincoMil();
    for (auto _ : state) {
        state.PauseTiming();
        c.limparArquivos();
        db::Transaction t(*c.session); // the run's records are undone afterwards
        state.counters["orders"] = static_cast<double>(c.marcar());
        state.ResumeTiming();
        auto r = dispatch::B_GerarClick(wiring::contextoGerar(*c.console));
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(c.console->pedidos.data.size());
        if (r != dispatch::ResultadoGerar::Concluido) state.SkipWithError("dispatch did not complete");
        t.rollback();
        state.ResumeTiming();
    }
    c.limparArquivos();
}

void BM_GerarPathFind(benchmark::State& state) { gerar(state, 1); }
void BM_GerarRoadnet(benchmark::State& state) { gerar(state, 2); }

// The PathFind dispatch of 5 000 orders on databases of 50 000, 200 000 and
// 1 000 000 orders (bench_banco.h), over the last days that hold them: the
// same work on every size (the list it refreshes after the records holds
// the rest of those days), so the time must stay about the same.
void BM_EscalaGerar(benchmark::State& state) { gerar(state, 1, static_cast<int>(state.range(0)), true); }

// Key list 1 with the first 5 000 pending orders of company 1.
void prepararChave(Cenario& c) {
    c.marcar();
    dispatch::montarListaPedidosSelecionados(*c.session, c.console->pedidos.tickedOrders());
}

void BM_ConsultasPathFind(benchmark::State& state) {
    Cenario c(1);
    prepararChave(c);
    const auto& d = c.session->dialect();
    long long linhas = 0;
    for (auto _ : state) {
        for (auto consulta : {dispatch::qryRemessaCliente(d), dispatch::qryRemessaProduto(d),
                              dispatch::qryRemessaPedido(d), dispatch::qryRemessaItensPedido(d)}) {
            db::Query q(*c.session, consulta.sql);
            q.bind("CODIGO_EMPRESA", 1);
            while (q.step()) ++linhas;
        }
    }
    state.counters["rows"] = static_cast<double>(linhas) / static_cast<double>(state.iterations());
}

void BM_EscritoresPathFind(benchmark::State& state) {
    Cenario c(1);
    prepararChave(c);
    const auto& d = c.session->dialect();
    dispatch::ContextoRemessa ctx{*c.session, c.dialogs, c.progress, {}};
    for (auto _ : state) {
        state.PauseTiming();
        c.limparArquivos();
        state.ResumeTiming();
        dispatch::gerarRemessaClientes(ctx, c.pasta.string(), 1, dispatch::qryRemessaCliente(d));
        dispatch::gerarRemessaProdutos(ctx, c.pasta.string(), 1, dispatch::ModoArquivo::Remessa,
                                       dispatch::qryRemessaProduto(d));
        dispatch::gerarRemessaPedidos(ctx, c.pasta.string(), 1, dispatch::qryRemessaPedido(d),
                                      dispatch::qryRemessaItensPedido(d));
    }
    c.limparArquivos();
}

void BM_EscritaArquivo(benchmark::State& state) {
    auto pasta = std::filesystem::temp_directory_path() / "bench_dispatch_write";
    const std::string linha(118 + 5 * 68, 'X');
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(pasta);
        state.ResumeTiming();
        dispatch::ArquivoRemessa a;
        dispatch::criarArquivoRemessa(a, pasta.string(), "REMESSA_PEDIDO",
                                      [] { return db::DateTime::fromParts(2026, 12, 15); });
        for (int i = 0; i < kPedidos; ++i) a.escreverLinha(linha);
        a.fechar();
    }
    std::filesystem::remove_all(pasta);
}

// "&Gerar" for PathFind against the same work by the bare engine
// (bench/sql/dispatch.sql): key list 1 filled with the ticked orders, the
// four file statements stepped with every column read and their rows
// written out, one integration record per order (update-or-insert with its
// sequence draw) and one run of the pending list's statement, as the
// refresh after the records.
void BM_GerarPareado(benchmark::State& state) {
    Cenario c(1);
    const bench::BareSql sql("dispatch.sql");
    const bench::BareSql lista("pending_list.sql");
    std::optional<db::Transaction> t;
    std::vector<long long> ticked;
    auto bare = [&] {
        db::Session& s = *c.session;
        db::executeSql(s, sql["limpa_chave"]);
        {
            db::Query ins(s, sql["insere_chave"]);
            for (long long n : ticked) ins.bind("NUMERO", n).execute();
        }
        std::filesystem::create_directories(c.pasta);
        std::ofstream out(c.pasta / "bare.txt", std::ios::binary);
        for (const char* name : {"clientes", "produtos", "pedidos", "itens"}) {
            db::Query q(s, sql[name]);
            q.bind("CODIGO_EMPRESA", 1);
            const int n = static_cast<int>(q.columnNames().size());
            while (q.step()) {
                std::string line;
                for (int i = 0; i < n; ++i) line += q.column(i).asString() + ';';
                out << line << "\r\n";
            }
        }
        out.close();
        {
            db::Query rec(s, sql["registra"]);
            const std::string arquivo = (c.pasta / "bare.txt").string();
            for (long long n : ticked) rec.bind("SEQUENCIAL_PEDIDO", n).bind("NOME_ARQUIVO", arquivo).execute();
        }
        db::Query q(s, lista["lista"]);
        q.bind("CODIGO_EMPRESA", 1).bind("FILTRO", "E");
        q.bind("DATA_INICIAL", c.console->dataInicial).bind("DATA_FINAL", c.console->dataFinal);
        const int n = static_cast<int>(q.columnNames().size());
        while (q.step())
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.column(i));
    };
    bench::runPaired(state, {"dispatch PathFind (5 000 orders)", 1.2, 5,
                             [&] {
                                 if (dispatch::B_GerarClick(wiring::contextoGerar(*c.console)) !=
                                     dispatch::ResultadoGerar::Concluido)
                                     throw std::runtime_error("dispatch did not complete");
                             },
                             bare,
                             [&] {
                                 c.limparArquivos();
                                 t.emplace(*c.session); // each run's records are undone afterwards
                                 c.marcar();
                                 ticked.clear();
                                 const auto& d = c.console->pedidos.data;
                                 for (std::size_t r = 0; r < d.size(); ++r)
                                     if (c.console->pedidos.ticked(r))
                                         ticked.push_back(d.at(r, "SEQUENCIAL_PEDIDO").asInt());
                             },
                             [&] {
                                 t->rollback();
                                 t.reset();
                             }});
    c.limparArquivos();
}

BENCHMARK(BM_GerarPathFind)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GerarRoadnet)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EscalaGerar)->Arg(50000)->Arg(200000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConsultasPathFind)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EscritoresPathFind)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EscritaArquivo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GerarPareado)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();

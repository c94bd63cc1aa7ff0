// Batch registry check over ticked pending orders: all answers in the cache
// (no request at all), and fresh answers from a relay on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "paired.h"
#include "console/console.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "net/http_client.h"
#include "registry/batch_check.h"
#include "registry/text_result_window.h"
#include "support/fake_relay.h"

namespace {

using testsupport::FakeRelay;

// Times the batch registry check in two opposite states: every answer already in the cache table,
// and none there, so that each order costs one request to the relay. A Setup builds the database,
// the order list and the relay; a benchmark then fills or empties the cache and calls run() over
// the same ticked rows. The count of cached answers and the relay's request count are compared
// after each run, so a pass that took the other path ends as an error instead of a timing. The
// paired benchmark sets the full check against four plain statements run over the same orders.
struct Setup {
    std::unique_ptr<db::Session> session = db::Session::open(db::SessionOptions{});
    console::OrderList pedidos;
    FakeRelay relay;
    std::string answer = FakeRelay::fixture("cad_111_ativo.xml");

    explicit Setup(int orders) {
        db::createSchema(*session);
        db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
                                 "VALUES (1, 'DISTRIBUIDORA', '99888777000166')");
        // The port is read from the running relay, so this row can only be written once the relay
        // member exists; member initialisers run before the constructor body, which guarantees it.
        db::executeSql(*session,
                       "INSERT INTO NORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                       "EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'GRUPO', 'u', 'p')",
                       {{"P", relay.port()}});
        session->setCurrentCompany(1);
        // The relay serves the same text that fillCache() stores, so the cached and the fresh runs
        // work on identical answers.
        relay.setAnswer(testsupport::RelayAnswer{200, answer});
        // appendRow() below passes its values by position, so this column order and that argument
        // order must change together.
        pedidos.data = db::DataSet({"SEQUENCIAL_PEDIDO", "CONSULTA_SEFAZ", "SELECIONADO", "CGC", "UF", "TIPO_PESSOA",
                                    "CODIGO_EMPRESA", "CODIGO_CLIENTE", "REPRESENTANTE"});
        pedidos.isOpen = true;
        db::Query ins(*session,
                      "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE) VALUES (:P, 1, :C)");
        for (int i = 1; i <= orders; ++i) {
            // The sum keeps 14 digits and differs for each order: i = 1 gives 10000000000001 and i
            // = 1000 gives 10000000001000. Distinct numbers matter because a repeated one would
            // share a cache entry and upset the one-request-per-order count.
            std::string cnpj = std::to_string(10000000000000LL + i);
            pedidos.data.appendRow({i, 1, "1", cnpj, "SP", "J", 1, i, "VENDEDOR"});
            ins.bind("P", i).bind("C", i).execute();
            ins.reset();
        }
    }

    // Leaves exactly one cached answer per listed order, under the state 'SP' that the constructor
    // gives each row. Deleting first lets it be called again without doubling the rows.
    void fillCache() {
        db::executeSql(*session, "DELETE FROM NORVA.CACHE_CADASTRO");
        db::Query ins(*session, "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:C, 'SP', :X)");
        for (std::size_t r = 0; r < pedidos.data.size(); ++r) {
            ins.bind("C", pedidos.data.at(r, "CGC")).bind("X", answer).execute();
            ins.reset();
        }
    }

    // What the benchmarks check of a run; the summary's rows stay with the
    // check, so copying them is not counted as the flow's work.
    struct Counts {
        int cachedAnswers = 0;
    };
    // Builds the window, the HTTP client and the check anew, so one run hands nothing to the next
    // except what lies in the session, the order list and the relay.
    Counts run() {
        registry::TextResultWindow window;
        net::CurlHttpClient http;
        const ui::SystemClock relogio;
        registry::TF_ConsultaClienteSefazMultiSelecao check(pedidos, *session, window, http, relogio);
        check.gerenciaConsultaClienteSefaz();
        return {check.summary().cachedAnswers};
    }
};

void BM_BatchAllCached(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    Setup s(orders);
    s.fillCache();
    for (auto _ : state) {
        auto summary = s.run();
        // The relay's count is not cleared in this benchmark, so zero here means that no iteration
        // so far has sent a request.
        if (summary.cachedAnswers != orders || s.relay.requestCount() != 0) {
            state.SkipWithError("an answer did not come from the cache");
            break;
        }
    }
    // The rate flag gives orders per second over all iterations and kInvert turns it into seconds
    // per order: 4 iterations of 1000 orders in 2 s are 2000 per second, shown as 0.0005.
    state.counters["per_order"] =
        benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchAllCached)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch check of 1 000 orders with every answer cached against the same
// rows read and written by the bare engine (bench/sql/registry_batch.sql).
void BM_BatchPareado(benchmark::State& state) {
    const int orders = 1000;
    Setup s(orders);
    s.fillCache();
    const bench::BareSql sql("registry_batch.sql");
    // A local named like the namespace is legal here: the name before "::" is looked up among
    // namespaces and types only, so db::Query still resolves.
    db::Session& db = *s.session;
    // The rows the check writes, worked out beforehand: the engine stores
    // the same file name and text (with CR LF line ends) as the flow.
    const std::string arquivo = registry::textoComQuebrasCrLf(s.answer);
    std::vector<std::string> nomes;
    for (std::size_t r = 0; r < s.pedidos.data.size(); ++r)
        nomes.push_back(registry::nomeArquivoOcorrencia(s.pedidos.data.at(r, "CGC").asString(), db.now()));
    auto bare = [&] {
        // Prepared once per pass and reused for all the orders, so the bare side pays for four
        // preparations, not four per order.
        db::Query relay(db, sql["relay"]), cache(db, sql["cache"]), ocorrencia(db, sql["ocorrencia"]),
            situacao(db, sql["situacao"]);
        const db::DateTime desde = db.now().addDays(-1);
        for (std::size_t r = 0; r < s.pedidos.data.size(); ++r) {
            // Like the check, every setting it selected is read and each
            // read is closed before the writes (no read stays open while the
            // window repaints between orders).
            if (!relay.step()) throw std::runtime_error("no relay settings");
            // DoNotOptimize keeps the compiler from dropping reads whose values are not used.
            for (int i = 0; i < 6; ++i) benchmark::DoNotOptimize(relay.column(i).asString());
            relay.reset();
            cache.bind("PCNPJ", s.pedidos.data.at(r, "CGC")).bind("PUF", "SP").bind("DESDE", desde);
            if (!cache.step()) throw std::runtime_error("an answer missing from the cache");
            benchmark::DoNotOptimize(cache.column(0).asString());
            cache.reset();
            ocorrencia.bind("CODIGO_CLIENTE", s.pedidos.data.at(r, "CODIGO_CLIENTE"))
                .bind("NOME_ARQUIVO", nomes[r])
                .bind("ARQUIVO", arquivo)
                .execute();
            situacao.bind("PEDIDO", s.pedidos.data.at(r, "SEQUENCIAL_PEDIDO")).execute();
        }
    };
    bench::runPaired(state, {"registry batch (1 000 cached)", 1.4, 15,
                             [&] {
                                 auto summary = s.run();
                                 if (summary.cachedAnswers != orders || s.relay.requestCount() != 0)
                                     throw std::runtime_error("an answer did not come from the cache");
                             },
                             bare});
}
BENCHMARK(BM_BatchPareado)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_BatchFreshAnswers(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    Setup s(orders);
    for (auto _ : state) {
        state.PauseTiming();
        // Both resets are needed before each iteration: an answer left in the cache would replace
        // a request, and the request count would otherwise add up across iterations. They run with
        // the timer paused.
        db::executeSql(*s.session, "DELETE FROM NORVA.CACHE_CADASTRO");
        s.relay.clearRequests();
        state.ResumeTiming();
        auto summary = s.run();
        if (summary.cachedAnswers != 0 || s.relay.requestCount() != static_cast<std::size_t>(orders)) {
            state.SkipWithError("expected one request per order");
            break;
        }
    }
    state.counters["per_order"] =
        benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchFreshAnswers)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

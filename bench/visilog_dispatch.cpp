// A Visilog dispatch of 5 000 ticked orders of 2 500 new customers: transfer
// records, the customer look-ups and records, and both workbooks.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "dispatch/generic/remessa_generica.h"
#include "ui/scripted_dialogs.h"

namespace {

// Builds the order list in memory, with values derived from the row index, so every run of the
// benchmark works on the same data. The values of a row are matched to the column names by
// position, so a new column needs its value at the same place in each row.
db::DataSet listaPedidos(int pedidos) {
    db::DataSet ds({"SELECIONADO", "SEQUENCIAL_PEDIDO", "SITUACAO", "DATA_ENTREGA", "TEMPO_SERVICO", "TOTAL_QTDE",
                    "TOTAL_PESO", "VALOR_TOTAL", "CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "ENDERECO",
                    "NUMERO", "BAIRRO", "CIDADE", "UF", "ESTADO", "CEP", "SEQUENCIAL_REGIAO_VENDA", "NOME"});
    for (int i = 0; i < pedidos; ++i) {
        // Integer division gives two neighbouring orders the same customer: rows 0 and 1 get 1000,
        // rows 2 and 3 get 1001, and 5000 rows end at customer 3499.
        int cliente = 1000 + i / 2;
        // The leading 1 fills SELECIONADO, the tick. The delivery dates cycle through 16 to 20
        // December.
        ds.appendRow({1, 500000 + i, "F", db::DateTime::fromParts(2024, 12, 16 + i % 5), 20, 12 + i % 7,
                      350.25 + i, 1890.4 + i, cliente, "Comércio de Alimentos Cliente " + std::to_string(cliente),
                      "Mercado " + std::to_string(cliente), "Avenida São João, " + std::to_string(i), i % 900,
                      "Centro", "Ribeirão Preto", "SP", "São Paulo", "14025000", 3, "Região Nordeste Paulista"});
    }
    return ds;
}

void BM_VisilogDispatch(benchmark::State& state) {
    auto session = db::Session::open(db::SessionOptions{});
    db::createSchema(*session);
    auto pasta = std::filesystem::temp_directory_path() / "bench_visilog_dispatch";
    std::filesystem::create_directories(pasta);
    db::DataSet lista = listaPedidos(static_cast<int>(state.range(0)));
    std::vector<std::size_t> linhas;
    for (std::size_t i = 0; i < lista.size(); ++i) linhas.push_back(i);
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the customer integration rows left by the previous iteration, so the iterations
        // start alike; the timer is paused to keep this out of the result.
        db::executeSql(*session, "DELETE FROM NORVA_VEN.CLIENTE_INTEGRACAO");
        // The dialogs object outlives the iterations, so its record of shown messages would
        // otherwise keep growing.
        dialogs.shown.clear();
        state.ResumeTiming();
        // The clock is pinned to one instant and the callback for sent orders does nothing, so
        // neither varies between runs.
        dispatch::generic::RemessaGenerica remessa{
            *session,
            dispatch::generic::ContextoArquivo{dialogs, progress, pasta.string(),
                                               [] { return db::DateTime::fromParts(2024, 12, 13, 15, 30, 45); }},
            [](const std::vector<dispatch::PedidoEnviado>&, const std::string&) {}};
        if (dispatch::generic::enviarLayoutVisilog(remessa, lista, linhas, false) !=
            dispatch::generic::ResultadoEnvio::Enviado)
            state.SkipWithError("dispatch failed");
    }
    // Counts orders rather than dispatches, so the reported rate is orders per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(pasta);
}
BENCHMARK(BM_VisilogDispatch)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Filling and saving an .xls workbook the size of a big grid export or
// planner dispatch: rows of 36 columns, texts and numbers mixed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "spreadsheet/workbook.h"

namespace {

// Fills 36 columns in pairs, a text in the even column and a number in the odd one after it. Both
// benchmarks share it, so the two file formats are measured on the same cells.
void fill(spreadsheet::Sheet& s, int rows) {
    const spreadsheet::CellFormat money{"#,##0.00", false};
    for (int c = 0; c < 36; ++c) s.setColumnWidth(c, 12 + c % 5);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 36; c += 2) {
            s.writeText(r, c, "Cliente " + std::to_string(r) + " Avenida São João " + std::to_string(c));
            // For example, row 2 with c = 4 writes 2 * 1.25 + 4 = 6.5 into column 5.
            s.writeNumber(r, c + 1, r * 1.25 + c, money);
        }
    }
}

void BM_XlsWorkbook(benchmark::State& state) {
    auto path = (std::filesystem::temp_directory_path() / "bench_xls_writer.xls").string();
    for (auto _ : state) {
        // The workbook is created anew inside the timed loop, so construction, filling and saving
        // are all measured, and each save writes to the same path.
        spreadsheet::Workbook book(spreadsheet::FileFormat::Xls);
        fill(book.addSheet("Pedidos_xls"), static_cast<int>(state.range(0)));
        book.save(path);
    }
    // An item is a row, not a cell: 5000 rows stand for 180000 cells.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_XlsWorkbook)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_XlsxWorkbook(benchmark::State& state) {
    auto path = (std::filesystem::temp_directory_path() / "bench_xls_writer.xlsx").string();
    for (auto _ : state) {
        spreadsheet::Workbook book(spreadsheet::FileFormat::Xlsx);
        fill(book.addSheet("Pedidos_xls"), static_cast<int>(state.range(0)));
        book.save(path);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_XlsxWorkbook)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

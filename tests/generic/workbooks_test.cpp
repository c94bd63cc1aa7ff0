// Visilog workbooks read back with an independent reader
// (Spreadsheet::ParseExcel): sheet, headings, widths, cell types, the
// delivery date's format, and the overwrite and save-failure paths.
#include "fixture.h"

#include "support/xls_dump.h"

namespace {

using namespace dispatch::generic;
using generic_test::GenericFixture;
using generic_test::Linha;
using testsupport::readXls;

class Planilhas : public GenericFixture {};

// Two rows cover the contrasts: the first has a delivery date and complete numbers, the second has
// neither date nor weight and a name longer than its column allows.
TEST_F(Planilhas, OrderWorkbookLayout) {
    Linha comData;
    comData.dataEntrega = db::DateTime::fromParts(2024, 12, 20);
    Linha semData;
    semData.pedido = 1002;
    semData.fantasia = std::string(60, 'F');   // cut at 50
    semData.peso = db::Value();                 // null number reads 0
    auto ds = generic_test::lista({comData, semData});
    std::vector<TPedidoRastreador> pedidos = {pedidoRastreador(ds, 0, false), pedidoRastreador(ds, 1, false)};
    auto ctx = contexto();
    std::string nome;
    // The same function name as for the text files; the element type TPedidoRastreador selects the
    // workbook writer and with it the .xls name.
    ASSERT_TRUE(gerarArquivoRoteirizador(ctx, pedidos, nome));
    EXPECT_EQ(nome, "PED13122024_153045.xls");

    auto sheets = readXls(arquivo(nome));
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    EXPECT_EQ(s.name, "Pedidos_xls");
    // Each width is the length of its heading plus 3: "Documento" has 9 letters and gives 12,
    // "CEP" gives 6. A changed heading therefore needs a new width as well.
    const std::pair<const char*, double> colunas[] = {
        {"Documento", 12}, {"CNPJ Cliente", 15}, {"Nome", 7}, {"Dt. Registro", 15},
        {"Dt Prevista de Operacao", 26}, {"Peso", 7}, {"Volume", 9}, {"Valor", 8},
        {"Tempo Servico", 16}, {"Inicio Janela", 16}, {"Fim Janela", 13}, {"Endereco", 11},
        {"Numero", 9}, {"Bairro", 9}, {"Cidade", 9}, {"Estado (UF)", 14},
        {"CEP", 6}, {"Complemento", 14}, {"Referencia", 13}, {"Longitude", 12},
        {"Latitude", 11}, {"Obs.", 7}, {"Tipo Trans (D,I)", 19}, {"Tipo Operacao", 16}};
    for (int c = 0; c < 24; ++c) {
        // The assertion stops the test before a missing heading cell would be dereferenced on the
        // next line.
        ASSERT_TRUE(s.cell(0, c)) << c;
        EXPECT_EQ(s.cell(0, c)->value, colunas[c].first);
        EXPECT_EQ(s.widths.at(c), colunas[c].second) << c;
    }
    // Columns count from 0, so 23 is the last of 24 and proves that nothing was written to the
    // right of the table.
    EXPECT_EQ(s.lastColumn, 23);
    EXPECT_EQ(s.lastRow, 2);

    // The order number is stored as text although it looks like a number.
    EXPECT_EQ(s.cell(1, 0)->type, "Text");
    EXPECT_EQ(s.cell(1, 0)->value, "1001");
    EXPECT_EQ(s.cell(1, 1)->value, "42"); // the customer code, not the taxpayer number
    EXPECT_EQ(s.cell(1, 2)->value, "Mercadinho Ação");
    // A missing cell and a cell holding 0 are different results: empty text and dates produce no
    // cell, empty numbers produce 0.
    EXPECT_EQ(s.cell(1, 3), nullptr);     // empty DTRegistro
    // The date is a real date value with a display format, not text, so the type, the format and
    // the shown string are checked separately.
    EXPECT_EQ(s.cell(1, 4)->type, "Date");
    EXPECT_EQ(s.cell(1, 4)->format, "dd/mm/yyyy");
    EXPECT_EQ(s.cell(1, 4)->shown, "20/12/2024");
    EXPECT_EQ(s.cell(1, 5)->type, "Numeric");
    EXPECT_EQ(s.cell(1, 5)->value.get<double>(), 1234.5);
    EXPECT_EQ(s.cell(1, 6)->value.get<double>(), 3);
    EXPECT_EQ(s.cell(1, 7)->value.get<double>(), 99.9);
    EXPECT_EQ(s.cell(1, 8)->value.get<double>(), 20);
    // The start of the time window is written as the number 0.
    EXPECT_EQ(s.cell(1, 9)->value.get<double>(), 0);
    EXPECT_EQ(s.cell(1, 12)->type, "Text");
    // The house number is a text cell, unlike the quantities beside it.
    EXPECT_EQ(s.cell(1, 12)->value, "12");
    EXPECT_EQ(s.cell(1, 14)->value, "São Paulo");
    EXPECT_EQ(s.cell(1, 19)->type, "Numeric");

    // The 60 letters are cut to 50 without an error.
    EXPECT_EQ(s.cell(2, 2)->value, std::string(50, 'F'));
    EXPECT_EQ(s.cell(2, 4), nullptr); // no delivery date: column 5 empty
    // The null weight becomes a numeric 0 in the same row where the null date left no cell.
    EXPECT_EQ(s.cell(2, 5)->value.get<double>(), 0);
}

TEST_F(Planilhas, CustomerWorkbookLayout) {
    Linha semRegiao;
    Linha comRegiao;
    comRegiao.cliente = 43;
    comRegiao.regiao = 7;
    comRegiao.nomeRegiao = "Região Metropolitana de São Paulo e Arredores"; // cut at 30
    auto ds = generic_test::lista({semRegiao, comRegiao});
    // The last argument is the letter that ends up in column 0. The flow chooses it from the
    // integration records; here it is given directly, so no database rows are needed.
    std::vector<TClienteRastreador> clientes = {clienteRastreador(ds, 0, false, "I"),
                                                clienteRastreador(ds, 1, false, "A")};
    auto ctx = contexto();
    std::string nome;
    ASSERT_TRUE(gerarArquivoRoteirizador(ctx, clientes, nome));
    EXPECT_EQ(nome, "CLI13122024_153045.xls");

    auto sheets = readXls(arquivo(nome));
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    EXPECT_EQ(s.name, "Clientes_xls");
    const char* titulos[] = {"ID_Entrada", "CNPJ", "Nome", "Endereco", "Numero", "Referencia", "Bairro", "Cidade",
                             "Estado (UF)", "CEP", "Interface", "Complemento", "Latitude", "Longitude",
                             "Tipo Transp (D,I)", "Dt. Registro", "Inicio Janela", "Fim Janela", "Tempo Servico",
                             "Cod. Setor", "Descr. Setor", "Cod. SubSetor", "Descr. SubSetor", "Cod Regiao",
                             "Descr. Regiao", "Obs.", "Endere. Transp", "Num. Transp", "CEP Transp",
                             "Bairro Transp", "Cidade Transp", "Estado (UF) Transp", "Complemento Transp",
                             "Nome Transp", "Latitude Transp", "Longitude Transp"};
    // The same rule as in the order workbook, heading length plus 3: "Estado (UF) Transp" has 18
    // characters and gives 21. The positions must stay in step with titulos.
    const double larguras[] = {13, 7, 7, 11, 9, 13, 9, 9, 14, 6, 12, 14, 11, 12, 20, 15, 16, 13,
                               16, 13, 15, 16, 18, 13, 16, 7, 17, 14, 13, 16, 16, 21, 21, 14, 18, 19};
    // All 36 headings are compared by position, so a column inserted in the middle shows up as a
    // run of failures starting at its number.
    for (int c = 0; c < 36; ++c) {
        ASSERT_TRUE(s.cell(0, c)) << c;
        EXPECT_EQ(s.cell(0, c)->value, titulos[c]);
        EXPECT_EQ(s.widths.at(c), larguras[c]) << c;
    }
    EXPECT_EQ(s.cell(1, 0)->value, "I");
    EXPECT_EQ(s.cell(2, 0)->value, "A");
    // As in the order workbook, the column headed CNPJ carries the customer code, which lets the
    // two files be matched.
    EXPECT_EQ(s.cell(1, 1)->value, "42");
    EXPECT_EQ(s.cell(1, 2)->value, "Comércio de Alimentos São João Ltda");
    EXPECT_EQ(s.cell(1, 12)->type, "Numeric"); // Latitude 0
    EXPECT_EQ(s.cell(1, 12)->value.get<double>(), 0);
    EXPECT_EQ(s.cell(1, 23), nullptr);         // customer without a sales region
    EXPECT_EQ(s.cell(2, 23)->value, "7");
    // The limit is 30 characters, not bytes: the two accented letters make this text 32 bytes long
    // in UTF-8.
    EXPECT_EQ(s.cell(2, 24)->value, "Região Metropolitana de São Pa");
    // Column 35 is the last one, so the row is filled out to its end.
    EXPECT_EQ(s.cell(2, 35)->type, "Numeric");
}

// Refusal and consent run against the same file. The clock does not move between the calls, so
// both aim at the same name.
TEST_F(Planilhas, ExistingWorkbookAsksBeforeOverwriting) {
    auto ds = generic_test::lista({Linha{}});
    std::vector<TPedidoRastreador> pedidos = {pedidoRastreador(ds, 0, false)};
    std::string caminho = arquivo("PED13122024_153045.xls");
    // Plain text, not a workbook: the writer has to react to the file's existence, and any change
    // to it is easy to see.
    std::ofstream(caminho) << "anterior";
    auto ctx = contexto();

    dialogs.answers = {false};
    std::string nome;
    // A refusal is reported as false with an empty name, which is how the dispatch knows that
    // there is nothing to record.
    EXPECT_FALSE(gerarArquivoRoteirizador(ctx, pedidos, nome));
    EXPECT_EQ(nome, "");
    EXPECT_EQ(generic_test::ler(caminho), "anterior");
    ASSERT_EQ(dialogs.texts(ui::ShownMessage::Kind::Confirmation).size(), 1u);
    // The blank before the CR LF is part of the expected text.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Confirmation)[0],
              "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");

    dialogs.answers = {true};
    EXPECT_TRUE(gerarArquivoRoteirizador(ctx, pedidos, nome));
    // Reading the file as a workbook proves that the old text was replaced, since "anterior" could
    // not be parsed as one.
    EXPECT_EQ(readXls(caminho).at(0).cell(1, 0)->value, "1001");
}

TEST_F(Planilhas, FailedSaveNamesThePath) {
    std::ofstream(arquivo("nao_e_pasta")) << "x";
    auto ds = generic_test::lista({Linha{}});
    auto ctx = contexto();
    // The export folder points at a regular file, so the target path cannot be created and no
    // overwrite question can apply.
    ctx.pastaExportacao = arquivo("nao_e_pasta");
    std::string nome;
    EXPECT_FALSE(gerarArquivoRoteirizador(ctx, std::vector{clienteRastreador(ds, 0, false, "I")}, nome));
    // Workbooks report a failed save as a warning that carries the full path, while the text
    // writer shows an error. The folder and the name are joined with a forward slash.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Warning),
              std::vector<std::string>{"Erro ao Salvar o arquivo no caminho " + arquivo("nao_e_pasta") +
                                       "/CLI13122024_153045.xls"});
}

} // namespace

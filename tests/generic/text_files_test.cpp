// Layout-1 text files: the two fixed-width lines to the byte, the timestamp
// name and the writer's folder and failure handling. The weight mask is in
// the one table of every mask (tests/dispatch).
#include "fixture.h"

#include <filesystem>

#include "errors/abort.h"

namespace {

using namespace dispatch::generic;
using generic_test::GenericFixture;
using generic_test::Linha;

// The line is customer (15, right-aligned), order (15, right-aligned), one inactive flag, then
// weight and quantity of 16 each, zero-filled with a decimal comma and six decimals: 15 + 15 + 1 +
// 16 + 16 = 63. A weight of 1234.5 becomes 000001234,500000.
TEST(LinhasTexto, OrderLineByteExact) {
    Linha cancelado;
    cancelado.pedido = 1234;
    cancelado.situacao = "C";
    cancelado.inativo = "S";
    Linha semPeso;
    semPeso.pedido = 7;
    semPeso.cliente = 123456789012345678LL; // longer than 15: cut on the right
    semPeso.peso = db::Value();
    semPeso.qtde = 0.5;
    auto ds = generic_test::lista({cancelado, semPeso});

    std::string a = linhaPedido(dispatch::criarPedidoRoteirizador(ds, 0));
    EXPECT_EQ(a, "             42           1234S000001234,500000000000003,000000");
    EXPECT_EQ(a.size(), 63u);
    std::string b = linhaPedido(dispatch::criarPedidoRoteirizador(ds, 1));
    // The null weight still fills its 16 places with zeros and the flag is a blank, so the later
    // columns do not shift.
    EXPECT_EQ(b, "123456789012345              7 000000000,000000000000000,500000");
    EXPECT_EQ(b.size(), 63u);
    // The order status is kept on the record but has no place in the line; the "S" printed above
    // comes from inativo.
    EXPECT_EQ(dispatch::criarPedidoRoteirizador(ds, 0).situacaoPedido, "C");
}

// Widths are 15 code, 60 name, 50 address, 30 city, 20 state, 10 postal code, 20 telephone and 20
// fax, 225 in total. Name, address, city and state are padded on the right, the others on the
// left, and the null fax becomes 20 blanks.
TEST(LinhasTexto, CustomerLineByteExactInWindows1252) {
    Linha l;
    l.razao = "Comércio São João € 東京 " + std::string(60, 'x'); // cut at 60 characters
    l.endereco = "Av. Brasil, 1500";
    l.cidade = "Ribeirão Preto";
    l.estado = "São Paulo";
    l.cep = "14025000";
    l.telefone = "1633334444";
    l.fax = db::Value();
    auto ds = generic_test::lista({l});
    std::string linha = linhaCliente(clienteRoteirizador(ds, 0));

    // In Windows-1252 the euro sign is the byte 80 hex, while the two Japanese characters have no
    // code and turn into question marks.
    std::string nome = "Com\xE9rcio S\xE3o Jo\xE3o \x80 ?? " + std::string(60, 'x');
    // The text before the x's takes 23 bytes, so 37 of the 60 x's remain. Cutting the UTF-8 form
    // at 60 bytes would keep fewer, because accented letters take two bytes there and the other
    // symbols three.
    nome = nome.substr(0, 60);
    std::string esperado = std::string(13, ' ') + "42" + nome + "Av. Brasil, 1500" + std::string(34, ' ') +
                           "Ribeir\xE3o Preto" + std::string(16, ' ') + "S\xE3o Paulo" + std::string(11, ' ') +
                           "  14025000" + std::string(10, ' ') + "1633334444" + std::string(20, ' ');
    EXPECT_EQ(linha.size(), 225u);
    EXPECT_EQ(linha, esperado);
}

TEST(LinhasTexto, TimestampOfTheFileName) {
    EXPECT_EQ(carimboArquivo(db::DateTime::fromParts(2024, 12, 13, 15, 30, 45)), "13122024_153045");
    // Without a time the stamp is the date alone, with no underscore and no zeros for the time.
    EXPECT_EQ(carimboArquivo(db::DateTime::fromParts(2024, 12, 13)), "13122024");
    // One second past midnight is enough to bring the time part back, and day, month and time are
    // zero-padded.
    EXPECT_EQ(carimboArquivo(db::DateTime::fromParts(2024, 1, 2, 0, 0, 1)), "02012024_000001");
}

class ArquivosTexto : public GenericFixture {};

TEST_F(ArquivosTexto, WritesCrLfLinesUnderTheTimestampNameCreatingTheFolder) {
    Linha a, b;
    b.cliente = 43;
    b.pedido = 1002;
    auto ds = generic_test::lista({a, b});
    std::vector<TClienteRoteirizador> clientes = {clienteRoteirizador(ds, 0), clienteRoteirizador(ds, 1)};
    auto ctx = contexto();
    // The blanks around the path must be trimmed before use, and neither "nova" nor "pasta" exists
    // yet, so the writer has to create two levels.
    ctx.pastaExportacao = "  " + pasta.file("nova/pasta") + " ";
    std::string nome;
    // The overload is chosen by the element type of the vector, which also decides the prefix:
    // customers give CLI, orders give PED. The file name comes back through nome.
    ASSERT_TRUE(gerarArquivoRoteirizador(ctx, clientes, nome));
    EXPECT_EQ(nome, "CLI13122024_153045.txt");
    EXPECT_EQ(generic_test::ler(pasta.file("nova/pasta/" + nome)),
              linhaCliente(clientes[0]) + "\r\n" + linhaCliente(clientes[1]) + "\r\n");
    // The progress range is the number of records, here two.
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.texts.back(), "Gerando Arquivo CLI13122024_153045.txt...");

    // The same second again replaces the file.
    std::vector<dispatch::TPedidoRoteirizador> pedidos = {dispatch::criarPedidoRoteirizador(ds, 1)};
    // One customer is written over a file of two. The comparison below would fail if the writer
    // appended or left the old tail in place.
    ASSERT_TRUE(gerarArquivoRoteirizador(ctx, std::vector<TClienteRoteirizador>{clientes[1]}, nome));
    EXPECT_EQ(generic_test::ler(pasta.file("nova/pasta/" + nome)), linhaCliente(clientes[1]) + "\r\n");
    ASSERT_TRUE(gerarArquivoRoteirizador(ctx, pedidos, nome));
    EXPECT_EQ(nome, "PED13122024_153045.txt");
}

TEST_F(ArquivosTexto, EmptyFolderIsRefused) {
    auto ds = generic_test::lista({Linha{}});
    auto ctx = contexto();
    // Blanks alone count as no folder, since trimming leaves nothing.
    ctx.pastaExportacao = "   ";
    std::string nome;
    // A missing folder setting raises SilentAbort once the message has been shown, whereas a
    // failed write returns false. Callers have to be ready for both.
    EXPECT_THROW(gerarArquivoRoteirizador(ctx, std::vector{dispatch::criarPedidoRoteirizador(ds, 0)}, nome), errors::SilentAbort);
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error), std::vector<std::string>{kPastaNaoConfigurada});
    // Neither the progress display nor a file name may be left behind when the call is abandoned.
    EXPECT_EQ(progress.visible, false);
    EXPECT_EQ(nome, "");
}

TEST_F(ArquivosTexto, UnwritableFolderShowsTheWriterMessage) {
    // A regular file stands where the folder should be, so creating the output beneath it must
    // fail.
    std::ofstream(pasta.file("arquivo")) << "x";
    auto ds = generic_test::lista({Linha{}});
    auto ctx = contexto();
    ctx.pastaExportacao = pasta.file("arquivo");
    std::string nome;
    EXPECT_FALSE(gerarArquivoRoteirizador(ctx, std::vector{dispatch::criarPedidoRoteirizador(ds, 0)}, nome));
    EXPECT_EQ(nome, "");
    auto erros = dialogs.texts(ui::ShownMessage::Kind::Error);
    ASSERT_EQ(erros.size(), 1u);
    // Only the beginning is compared, because the cause of the error follows it. The separator is
    // a lone carriage return, not CR LF.
    EXPECT_EQ(erros[0].rfind(std::string(kFalhaPedidos) + "\rOcorreu o seguinte erro: ", 0), 0u) << erros[0];
}

} // namespace

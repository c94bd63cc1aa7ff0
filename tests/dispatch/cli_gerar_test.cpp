// `roteirizacao gerar` on a small demo database, through the program itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "console/order_queries.h"
#include "database/query.h"
#include "database/session.h"
#include "fixture.h"
#include "support/fake_relay.h"

namespace {

// One finished run of the program. status is its exit code, or -1 when the pipe could not be
// opened or the process did not end by exiting, and texto mixes standard output and standard
// error.
struct Saida {
    int status;
    std::string texto;
};

// Goes through the shell, so argumentos is split at blanks and a value containing a space would
// need its own quotes. It blocks until the program has closed its output and ended, so files and
// rows can be checked straight afterwards.
Saida executar(const std::string& argumentos) {
    // The fixed clock is what lets the tests expect file names dated 15-12-2026. Input from
    // /dev/null means there is no terminal to answer on, which the cases run without --sim depend
    // on.
    std::string cmd = "ERP_SERVER_CLOCK=2026-12-15T10:30:00 " + std::string(TEST_BINARY_DIR) + "/roteirizacao " +
                      argumentos + " 2>&1 </dev/null";
    // Starts at -1, a value no expected exit code here uses, so a pipe that fails to open cannot
    // pass for a result of 0, 1 or 2.
    Saida s{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return s;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) s.texto.append(buf.data(), n);
    // pclose returns a wait status, not the exit code, so it has to be unpacked; a process ended
    // by a signal has no exit code and counts as -1.
    int rc = pclose(p);
    s.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return s;
}

// Counts the orders of a list by counting the lines `localizar` prints for the whole of 2026. It
// relies on one header line and one line per order: four line breaks mean three orders, and a
// header alone gives 0.
int linhasDaLista(const std::string& banco, int empresa, const std::string& lista) {
    auto s = executar("localizar --banco " + banco + " --empresa " + std::to_string(empresa) +
                      " --de 01/01/2026 --ate 31/12/2026 --lista " + lista);
    int n = 0;
    for (char c : s.texto) n += c == '\n';
    return n - 1; // header
}

// Refused calls come first, then one full dispatch for each of two companies. The order matters:
// the file lists compared at the end would also show a file left behind by a refused call for
// company 1.
TEST(CliGerar, EnviaOsPedidosDoLayoutDaEmpresa) {
    testsupport::programaCli();
    auto banco = dispatch_test::pastaTemporaria("cli_banco").string();
    ASSERT_EQ(executar("criar-banco --banco " + banco + " --pedidos 300").status, 0);
    const std::string periodo = " --de 01/01/2026 --ate 31/12/2026";

    // Bad arguments.
    EXPECT_EQ(executar("gerar --banco " + banco + " --empresa 1" + periodo).status, 2);
    // --sim is present, so the status 2 comes from the malformed list and not from an unanswered
    // question.
    EXPECT_EQ(executar("gerar --banco " + banco + " --empresa 1" + periodo + " --pedidos 1,x --sim").status, 2);
    // An order outside the list is refused before anything runs.
    auto fora = executar("gerar --banco " + banco + " --empresa 1" + periodo + " --pedidos 999999 --sim");
    // Status 1 stands for a well-formed call that was refused or not fully carried out, against 2
    // for bad arguments.
    EXPECT_EQ(fora.status, 1);
    EXPECT_NE(fora.texto.find("999999"), std::string::npos);
    // Without --sim and without a terminal the question is refused.
    EXPECT_EQ(executar("gerar --banco " + banco + " --empresa 1" + periodo + " --todos").status, 1);

    for (int empresa : {1, 2}) { // PathFind, Roadnet
        SCOPED_TRACE(empresa);
        // Both counts have to be taken before the dispatch, because it empties the pending list.
        int pendentes = linhasDaLista(banco, empresa, "pendentes");
        int enviados = linhasDaLista(banco, empresa, "enviados");
        // With nothing pending the checks below would hold even if no order were sent.
        ASSERT_GT(pendentes, 0);
        auto s = executar("gerar --banco " + banco + " --empresa " + std::to_string(empresa) + periodo +
                          " --todos --sim");
        EXPECT_EQ(s.status, 0) << s.texto;
        EXPECT_NE(s.texto.find("Informação: Arquivos gerados com sucesso!"), std::string::npos) << s.texto;
        EXPECT_EQ(linhasDaLista(banco, empresa, "pendentes"), 0);
        // Orders move from one list to the other without being lost or doubled: 40 pending and 10
        // sent would have to become 0 and 50.
        EXPECT_EQ(linhasDaLista(banco, empresa, "enviados"), enviados + pendentes);
    }
    // The names come back sorted and without their folder, and the whole list is compared, so one
    // file too many fails as surely as a missing one.
    auto arquivos1 = dispatch_test::arquivos(std::filesystem::path(banco) / "exportacao" / "1");
    EXPECT_EQ(arquivos1, (std::vector<std::filesystem::path>{"REMESSA_CLIENTE-15-12-2026.txt",
                                                              "REMESSA_PEDIDO-15-12-2026.txt",
                                                              "REMESSA_PRODUTO-15-12-2026.txt"}));
    // The Roadnet layout names its order and product files differently but keeps the
    // REMESSA_CLIENTE name for customers.
    auto arquivos2 = dispatch_test::arquivos(std::filesystem::path(banco) / "exportacao" / "2");
    EXPECT_EQ(arquivos2, (std::vector<std::filesystem::path>{"Pedido-15-12-2026.txt", "Produto-15-12-2026.txt",
                                                              "REMESSA_CLIENTE-15-12-2026.txt"}));
}

// `roteirizacao carga-inicial`: the page's three buttons on the demo database.
TEST(CliCargaInicial, GravaOsArquivosDaPagina) {
    testsupport::programaCli();
    auto banco = dispatch_test::pastaTemporaria("cli_carga_banco").string();
    ASSERT_EQ(executar("criar-banco --banco " + banco + " --pedidos 200").status, 0);
    // The company is left out here because the cases below run the same command for companies 1,
    // 2, 4 and 5.
    const std::string base = "carga-inicial --banco " + banco;

    // Bad arguments: none or two of the three, a malformed pair, --de without --clientes.
    EXPECT_EQ(executar(base + " --empresa 1 --sim").status, 2);
    EXPECT_EQ(executar(base + " --empresa 1 --produtos 1:11 --veiculos 101 --sim").status, 2);
    EXPECT_EQ(executar(base + " --empresa 1 --produtos 1-11 --sim").status, 2);
    EXPECT_EQ(executar(base + " --empresa 1 --veiculos 101 --de 01/01/2026 --sim").status, 2);
    // Dates are taken as day/month/year, so the year-first form is a bad argument.
    EXPECT_EQ(executar(base + " --empresa 1 --clientes --de 2026-01-01 --ate 31/12/2026").status, 2);
    // A pick that is not on the list, and a page the layout does not have.
    auto fora = executar(base + " --empresa 1 --veiculos 99999 --sim");
    EXPECT_EQ(fora.status, 1);
    EXPECT_NE(fora.texto.find("99999"), std::string::npos);
    EXPECT_EQ(executar(base + " --empresa 5 --veiculos 101 --sim").status, 1); // generic planner
    EXPECT_EQ(executar(base + " --empresa 2 --veiculos 101 --sim").status, 1); // Roadnet: no vehicles
    // Ravex: the vehicles go to the monitoring service, whose log is printed
    // (its outcome depends on whether the demo's simulator is listening).
    auto ravex = executar(base + " --empresa 4 --veiculos 101 --sim");
    // Either colour tag is accepted and the exit status is left unchecked, because both depend on
    // something listening outside the test.
    EXPECT_TRUE(ravex.texto.find("[vermelho] ") != std::string::npos ||
                ravex.texto.find("[verde] ") != std::string::npos)
        << ravex.texto;
    // Separates a service that failed to answer from a layout that lacks the page: company 4 must
    // get past the availability check.
    EXPECT_EQ(ravex.texto.find("não está disponível nesta versão"), std::string::npos) << ravex.texto;
    // Without --sim and without a terminal the question is refused.
    EXPECT_EQ(executar(base + " --empresa 1 --veiculos 101").status, 1);

    // Two well-formed colon pairs joined by a comma, the shape the refused 1-11 lacks.
    auto produtos = executar(base + " --empresa 1 --produtos 1:11,2:21 --sim");
    EXPECT_EQ(produtos.status, 0) << produtos.texto;
    EXPECT_NE(produtos.texto.find("Arquivo gerado com sucesso!"), std::string::npos);
    EXPECT_EQ(executar(base + " --empresa 1 --veiculos 101,102 --sim").status, 0);
    // Runs without --sim and still has to succeed, so the customer export must not ask for
    // confirmation as the vehicle one does.
    auto clientes = executar(base + " --empresa 1 --clientes --de 01/01/2026 --ate 31/12/2026");
    EXPECT_EQ(clientes.status, 0) << clientes.texto;
    // Company 2 was refused for vehicles above, yet its products must be exported: the refusal
    // belongs to the page, not to the company.
    EXPECT_EQ(executar(base + " --empresa 2 --produtos 1:11 --sim").status, 0);

    const auto pasta1 = std::filesystem::path(banco) / "exportacao" / "1";
    // One file of each kind proves the refused calls wrote nothing, since a second file of the
    // same day would appear under a suffixed name.
    EXPECT_EQ(dispatch_test::arquivos(pasta1),
              (std::vector<std::filesystem::path>{"REMESSA_CLIENTE-15-12-2026.txt", "REMESSA_PRODUTO-15-12-2026.txt",
                                                  "REMESSA_VEICULO-15-12-2026.txt"}));
    // One line for each of the two vehicles picked, 101 and 102.
    EXPECT_EQ(dispatch_test::linhas(pasta1 / "REMESSA_VEICULO-15-12-2026.txt").size(), 2u);
    EXPECT_FALSE(dispatch_test::linhas(pasta1 / "REMESSA_PRODUTO-15-12-2026.txt").empty());
    EXPECT_FALSE(dispatch_test::linhas(pasta1 / "REMESSA_CLIENTE-15-12-2026.txt").empty());
    EXPECT_EQ(dispatch_test::arquivos(std::filesystem::path(banco) / "exportacao" / "2"),
              (std::vector<std::filesystem::path>{"REMESSA_PRODUTO-15-12-2026.txt"}));
}

// The registry check on the command line: `gerar` must read the relay
// settings of the company it was given, so an inactive taxpayer's order is
// held back as in the window.
TEST(CliGerar, PedidoDeClienteInativoNoCadastroFicaRetido) {
    testsupport::programaCli();
    auto banco = dispatch_test::pastaTemporaria("cli_banco_sefaz").string();
    ASSERT_EQ(executar("criar-banco --banco " + banco + " --pedidos 300").status, 0);
    // Digits only, the form in which the number is compared with the relay's requests further
    // down.
    const std::string kCnpjInativo = "11222333000181";
    // Declared in the test's outer scope because it must be listening while the program runs as a
    // separate process, and its recorded requests are read after that.
    testsupport::FakeRelay relay;
    relay.setAnswerFor(kCnpjInativo, testsupport::FakeRelay::fixtureAnswer("cad_111_inativo.xml"));

    // Company 2 (Roadnet): its relay is the fake one, and of two pending
    // orders of different customers the first asks for the check and
    // belongs to a legal entity the relay reports inactive.
    long long retido = 0, enviado = 0, clienteRetido = 0;
    {
        // The surrounding block destroys this session before the program is started on the same
        // folder.
        db::SessionOptions o;
        o.dataFolder = banco;
        auto s = db::Session::open(o);
        // Same company and period as the command line below, so the orders picked are on the list
        // that `gerar` accepts.
        auto lista = console::queries::abrirLista(
            *s, console::queries::Lista::Pendentes,
            {2, db::DateTime::fromParts(2026, 1, 1), db::DateTime::fromParts(2026, 12, 31)});
        ASSERT_GE(lista.size(), 2u);
        retido = lista.at(0, "SEQUENCIAL_PEDIDO").asInt();
        clienteRetido = lista.at(0, "CODIGO_CLIENTE").asInt();
        // Looks for the first order of another customer: with customers 7, 7, 9 it takes the third
        // row. An order of the same customer would share the inactive registration and could not
        // show that the rest still goes out.
        for (std::size_t r = 1; r < lista.size() && !enviado; ++r)
            if (lista.at(r, "CODIGO_CLIENTE").asInt() != clienteRetido) enviado = lista.at(r, "SEQUENCIAL_PEDIDO").asInt();
        ASSERT_NE(enviado, 0);
        // The fake relay's port is known only at run time, so it is written into the parameter row
        // of the company under test.
        db::executeSql(*s, "UPDATE NORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P "
                           "WHERE CODIGO_EMPRESA = 2",
                       {{"P", relay.port()}});
        db::executeSql(*s, "UPDATE NORVA_VEN.PEDIDO SET ID_CATEGORIA_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :P",
                       {{"P", retido}});
        db::executeSql(*s, "UPDATE NORVA_FIN.CLIENTE SET TIPO_PESSOA = 'J', CGC = :G WHERE CODIGO_CLIENTE = :C",
                       {{"G", kCnpjInativo}, {"C", clienteRetido}});
    }

    auto s = executar("gerar --banco " + banco + " --empresa 2 --de 01/01/2026 --ate 31/12/2026 --pedidos " +
                      std::to_string(retido) + "," + std::to_string(enviado) + " --sim");
    // Holding back one order makes the run end with 1 even though the other order was sent.
    EXPECT_EQ(s.status, 1) << s.texto;
    EXPECT_NE(s.texto.find("Aviso: Pedido(s) " + std::to_string(retido) + " retido(s)"), std::string::npos) << s.texto;
    std::size_t consultas = 0;
    // Only requests for the inactive number count. Exactly one is expected: none would mean the
    // check was skipped, two that it was repeated.
    for (const auto& r : relay.requests()) consultas += r.field("CNPJConsCad") == kCnpjInativo;
    EXPECT_EQ(consultas, 1u);

    db::SessionOptions o;
    o.dataFolder = banco;
    // A new session, opened after the program has ended, reads what it left in the database.
    auto sessao = db::Session::open(o);
    // Returns the first column of the first row, so the statement must yield a row for the given
    // order.
    auto valor = [&](const std::string& sql, long long pedido) {
        return db::selectAll(*sessao, sql, {{"P", pedido}}).at(0, 0);
    };
    const char* kSintegra = "SELECT SITUACAO_SINTEGRA FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P";
    const char* kIntegracoes = "SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :P";
    EXPECT_EQ(valor(kSintegra, retido).asString(), "B");
    // A row in this table goes with an order that was sent, so the held one has none and the sent
    // one exactly one.
    EXPECT_EQ(valor(kIntegracoes, retido).asInt(), 0);
    EXPECT_EQ(valor(kIntegracoes, enviado).asInt(), 1);

    // Every file of the dispatch lists the order sent and not the one held.
    const auto pasta = std::filesystem::path(banco) / "exportacao" / "2";
    // Collects the distinct first fields, which hold the order number: "20;C1;..." gives "20", and
    // several lines of one order collapse into a single entry.
    auto primeiros = [&](const std::string& arquivo) {
        std::set<std::string> campos;
        for (const auto& l : dispatch_test::linhas(pasta / arquivo)) campos.insert(l.substr(0, l.find(';')));
        return campos;
    };
    EXPECT_EQ(primeiros("Pedido-15-12-2026.txt"), (std::set<std::string>{std::to_string(enviado)}));
    EXPECT_TRUE(primeiros("Produto-15-12-2026.txt").count(std::to_string(enviado)));
    EXPECT_FALSE(primeiros("Produto-15-12-2026.txt").count(std::to_string(retido)));
    for (const auto& l : dispatch_test::linhas(pasta / "REMESSA_CLIENTE-15-12-2026.txt")) {
        // The customer code fills 15 columns from the third on, padded with blanks. Cutting at the
        // first blank compares the whole code, so 30 is not mistaken for 300.
        const auto codigo = l.substr(2, 15);
        EXPECT_NE(codigo.substr(0, codigo.find(' ')), std::to_string(clienteRetido)) << l;
    }
}

} // namespace

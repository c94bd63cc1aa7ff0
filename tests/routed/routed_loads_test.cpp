#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "console/routed/messages.h"
#include "console/routed/routed_queries.h"
#include "database/error.h"
#include "errors/abort.h"
#include "routed_console_fixture.h"

namespace routed_test {
namespace {

using Kind = ui::ShownMessage::Kind;
using Desfazer = routed::RoutedLoads::Desfazer;

// Two imports in the period: 1 (manifest 10, orders 101 and 102, a stored
// file) and 2 (manifest 20 with loading started, order 201).
class RoutedLoadsTest : public RoutedConsole {
protected:
    void SetUp() override {
        RoutedConsole::SetUp();
        exec("INSERT INTO NORVA_MAT.ESTADO (UF, NOME) VALUES ('SP', 'São Paulo')");
        exec("INSERT INTO NORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
             "VALUES (1, 'Vendas Ltda', 'Vendas')");
        exec("INSERT INTO NORVA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, 'Normal')");
        exec("INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) "
             "VALUES (1, 'P1', 'Produto', 1)");
        cliente(1, "Mercado Um", "-23.55", "-46.63");
        exec("UPDATE NORVA_FIN.CLIENTE SET UF = 'SP'");
        romaneio(10);
        romaneio(20);
        retorno(1, "2026-12-14 10:00:00", "C:\\PathFind\\ROTA.TXT", db::Blob{"HEADER\r\n"});
        retorno(2, "2026-12-14 11:00:00");
        pedido(101, 1, 10, 1, 2);
        pedido(102, 1, 10, 2, 1);
        pedido(201, 1, 20, 1, 1);
        vinculo(1, 101);
        vinculo(1, 102);
        vinculo(2, 201);
        lote(201);
        // 201 is labelled throughout: never in the order lists.
        exec("UPDATE NORVA_VEN.ITEM_PEDIDO SET ROTULO = 'L' WHERE SEQUENCIAL_PEDIDO = 201");
        // Listable orders: representative, category, one unlabelled item.
        exec("UPDATE NORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 1, ID_CATEGORIA_PEDIDO = 1");
        for (int p : {101, 102})
            exec("INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (:P, :P, 1, 1, 10, 'U')",
                 {{"P", p}});
        // 102 was sent to the planner before the import.
        exec("INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, "
             "NOME_ARQUIVO) VALUES (1, 102, 'E', 'PEDIDOS.TXT')");
        lista->reabrir();
    }

    int chamadasDoDesfazer = 0;
    void espionarDesfazer(bool falhar) {
        session->registerProcedure(routed::kProcDesfazerRoteirizados,
                                   [this, falhar](db::Session&, const std::vector<db::Value>&) {
                                       ++chamadasDoDesfazer;
                                       if (falhar) throw db::Error("ORA-20001: falhou");
                                   });
    }
    std::size_t retornosGravados() {
        return static_cast<std::size_t>(
            select("SELECT COUNT(*) N FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").field("N").asInt());
    }
    std::vector<std::int64_t> pedidosDaLista(console::OrderPage page) {
        console->reabrir(page);
        std::vector<std::int64_t> out;
        const auto& d = console->lista(page).data;
        for (std::size_t r = 0; r < d.size(); ++r) out.push_back(d.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    }
};

TEST_F(RoutedLoadsTest, ReopeningKeepsTheCurrentImport) {
    ASSERT_EQ(lista->qryRetorno.size(), 2u);
    EXPECT_EQ(lista->idAtual(), 1);
    ASSERT_TRUE(lista->selecionar(2));
    lista->reabrir();
    EXPECT_EQ(lista->idAtual(), 2);
    // The console's own list is refreshed by the console.
    retorno(3, "2026-12-15 09:00:00");
    console->atualizarRoteirizados();
    ASSERT_TRUE(console->roteirizados());
    EXPECT_EQ(console->roteirizados()->size(), 3u);
    // A list the window owns: the console follows it and leaves it alone
    // once it is gone.
    auto propria = std::make_shared<routed::RoutedLoads>(*console, opener);
    console->usarRoteirizados(propria);
    console->atualizarRoteirizados();
    EXPECT_EQ(console->roteirizados(), &propria->qryRetorno);
    propria.reset();
    console->atualizarRoteirizados();
    EXPECT_EQ(console->roteirizados(), nullptr);
}

TEST_F(RoutedLoadsTest, StoredFileIsWrittenUnderItsBaseNameAndOpened) {
    EXPECT_TRUE(lista->temArquivo());
    auto path = lista->visualizarArquivo();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, tempFolder() / "ROTA.TXT");
    ASSERT_EQ(opener.opened, (std::vector<std::filesystem::path>{*path}));
    std::ifstream in(*path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "HEADER\r\n");
    std::filesystem::remove(*path);

    // The desktop could not open it: said so, with the file's place.
    opener.succeed = false;
    lista->visualizarArquivo();
    ASSERT_EQ(dialogs.texts(Kind::Warning).size(), 1u);
    EXPECT_EQ(dialogs.texts(Kind::Warning)[0], std::string(routed::msg::kArquivoNaoAberto) + path->string());
    std::filesystem::remove(*path);

    // An import without a stored file: the button is off and does nothing.
    lista->selecionar(2);
    EXPECT_FALSE(lista->temArquivo());
    EXPECT_FALSE(lista->visualizarArquivo());
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(RoutedLoadsTest, UndoOfARavexCompanyIsRefusedBeforeTheDatabaseIsTouched) {
    espionarDesfazer(false);
    parametros(4, 0);
    EXPECT_THROW(lista->excluirRota(), errors::SilentAbort);
    EXPECT_EQ(chamadasDoDesfazer, 0);
    EXPECT_EQ(retornosGravados(), 2u);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Confirmation);
    // The question names the import, its file and its manifests; No is its
    // default answer.
    const std::string& pergunta = dialogs.shown[0].text;
    EXPECT_EQ(pergunta.rfind(routed::msg::kDesfazerPergunta, 0), 0u) << pergunta;
    EXPECT_NE(pergunta.find("Importação 1 (C:\\PathFind\\ROTA.TXT)\nRomaneios: 10"), std::string::npos) << pergunta;
    EXPECT_EQ(dialogs.defaultNoQuestions, std::vector<std::string>{pergunta});
    EXPECT_EQ(dialogs.shown[1].kind, Kind::Information);
    EXPECT_EQ(dialogs.shown[1].text, routed::msg::kDesfazerRavex);
}

// After an import the refreshed list shows the new import selected; a
// refresh with nothing new keeps the row the user was on.
TEST_F(RoutedLoadsTest, ARefreshSelectsTheImportThatAppeared) {
    lista->selecionar(1);
    lista->reabrir();
    EXPECT_EQ(lista->idAtual(), 1);
    retorno(3, "2026-12-14 12:00:00");
    lista->reabrir();
    EXPECT_EQ(lista->idAtual(), 3);
}

TEST_F(RoutedLoadsTest, UndoAnsweredNoOrWithAnEmptyListDoesNothing) {
    espionarDesfazer(false);
    dialogs.answers = {false};
    EXPECT_EQ(lista->excluirRota(), Desfazer::NaoConfirmado);
    EXPECT_EQ(chamadasDoDesfazer, 0);

    dialogs.shown.clear();
    console->dataInicial = console->dataFinal = db::DateTime::fromParts(2027, 1, 1);
    lista->reabrir();
    EXPECT_EQ(lista->excluirRota(), Desfazer::NadaListado);
    EXPECT_TRUE(dialogs.shown.empty()); // not even the question
    EXPECT_EQ(chamadasDoDesfazer, 0);
}

// Only an undo the database refused (its reason written into
// INCONSISTENCIAS) says "verifique o motivo no campo inconsistências"; an
// undo that failed for any other reason shows that error, and a database
// another process keeps locked says so, naming what could not be done.
TEST_F(RoutedLoadsTest, AFailedUndoShowsItsOwnErrorUnlessTheReasonWasWritten) {
    struct Caso {
        const char* nome;
        std::function<void()> procedimento;
        const char* erro; // nullptr: the refusal message instead
    };
    const Caso casos[] = {
        {"erro da rotina", [] { throw db::Error("ORA-06550: rotina inválida"); }, "ORA-06550: rotina inválida"},
        {"banco ocupado", [] { throw db::Error("database is locked", db::ErrorCode::Busy); },
         "Banco de dados ocupado por outro processo ao desfazer a rota importada; tente novamente."},
        {"somente leitura", [] { throw db::Error("attempt to write a readonly database", db::ErrorCode::ReadOnly); },
         "attempt to write a readonly database"},
        {"recusa com erro",
         [this] {
             exec("UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = 'Romaneio 10 faturado.' "
                  "WHERE ID_RETORNO_ROTEIRIZADOR = 1");
             throw db::Error("ORA-20002: recusado");
         },
         nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = NULL");
        lista->reabrir();
        ASSERT_TRUE(lista->selecionar(1));
        dialogs.shown.clear();
        dialogs.answers.push_back(true);
        session->registerProcedure(routed::kProcDesfazerRoteirizados,
                                   [&caso](db::Session&, const std::vector<db::Value>&) { caso.procedimento(); });
        if (caso.erro) {
            try {
                lista->excluirRota();
                ADD_FAILURE() << "no error";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), caso.erro);
            }
            EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
        } else {
            EXPECT_EQ(lista->excluirRota(), Desfazer::Recusado);
            EXPECT_EQ(dialogs.texts(Kind::Information), (std::vector<std::string>{routed::msg::kDesfazerRecusado}));
        }
        EXPECT_EQ(lista->idAtual(), 1); // the import stays, current in the list
    }
}

TEST_F(RoutedLoadsTest, AnUndoTheDatabaseRefusesKeepsTheRecordWithItsReason) {
    ASSERT_TRUE(lista->selecionar(2)); // its manifest has started loading
    EXPECT_EQ(lista->excluirRota(), Desfazer::Recusado);
    EXPECT_EQ(dialogs.texts(Kind::Information), (std::vector<std::string>{routed::msg::kDesfazerRecusado}));
    EXPECT_EQ(retornosGravados(), 2u);
    // The list was reopened and stays on the refused import, whose reason
    // the "Inconsistências" pop-up shows.
    EXPECT_EQ(lista->idAtual(), 2);
    EXPECT_FALSE(lista->qryRetorno.field("INCONSISTENCIAS").asString().empty());
    EXPECT_EQ(select("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 201")
                  .field("SEQUENCIAL_ROMANEIO")
                  .asInt(),
              20);
}

TEST_F(RoutedLoadsTest, AnUndoThatSucceedsReleasesTheOrders) {
    ASSERT_EQ(lista->idAtual(), 1);
    EXPECT_EQ(lista->excluirRota(), Desfazer::Concluido);
    EXPECT_EQ(dialogs.texts(Kind::Information), (std::vector<std::string>{routed::msg::kDesfazerConcluido}));
    ASSERT_EQ(lista->qryRetorno.size(), 1u);
    EXPECT_EQ(lista->qryRetorno.at(0, "ID_RETORNO_ROTEIRIZADOR").asInt(), 2);
    auto livres = select("SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 102) "
                         "AND SEQUENCIAL_ROMANEIO IS NULL");
    EXPECT_EQ(livres.field("N").asInt(), 2);
    // As their records say: 101 was never sent, 102 was.
    EXPECT_EQ(pedidosDaLista(console::OrderPage::Pendentes), (std::vector<std::int64_t>{101}));
    EXPECT_TRUE(console->pedidos.data.at(0, "SEQUENCIAL_ROMANEIO").isNull());
    EXPECT_EQ(pedidosDaLista(console::OrderPage::Enviados), (std::vector<std::int64_t>{102}));
}

} // namespace
} // namespace routed_test

// Fault injection into "&Gerar": a full disk at any write of any file, a
// failed sync or rename, or integration records that cannot be written. For
// every planner layout the dispatch then leaves the export folder as it was
// (no truncated file, no temporary, none of the files it had completed),
// records no order, and never says the files were generated.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "database/connection.h"
#include "database/file_publication.h"
#include "database/query.h"
#include "dispatch/gerar_flow.h"
#include "dispatch/unidade_remessa.h"
#include "fixture.h"
#include "support/erp_database.h"
#include "support/fault_files.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"

using namespace dispatch;
using namespace dispatch_test;
using Kind = ui::ShownMessage::Kind;
using Passo = testsupport::FaultFiles::Passo;

namespace {

class RemessaComFalhas : public ::testing::Test {
protected:
    Banco banco;
    db::Connection conexao;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::unique_ptr<console::Console> console;
    std::filesystem::path pasta;
    testsupport::FaultFiles falhas;
    DependenciasGerar deps;

    void SetUp() override {
        for (long long codigo : {237LL, 300LL}) {
            Cliente c;
            c.codigo = codigo;
            banco.cliente(c);
        }
        banco.produto({.sequencial = 1, .codigo = "P1", .descricao = "ARROZ"});
        banco.pedido({.sequencial = 10, .cliente = 237});
        banco.pedido({.sequencial = 11, .cliente = 237});
        banco.pedido({.sequencial = 12, .cliente = 300});
        pasta = pastaTemporaria(::testing::UnitTest::GetInstance()->current_test_info()->name());
        testsupport::selectCompany(banco.session(), 1);
        conexao.adopt(&banco.session());
        deps.dataServidor = [] { return db::DateTime::fromParts(2026, 12, 15, 10, 0, 0); };
        deps.arquivos = &falhas;
    }

    // Layout's pending list with every order ticked.
    void prepararLayout(int layout) {
        std::filesystem::remove_all(pasta);
        banco.parametros(layout, pasta.string());
        console = std::make_unique<console::Console>(conexao, dialogs, progress);
        console->show();
        console->dataInicial = db::DateTime::fromParts(2026, 12, 1);
        console->dataFinal = db::DateTime::fromParts(2026, 12, 31);
        console->orderPage = console::OrderPage::Pendentes;
        console->localizar();
        ASSERT_EQ(console->pedidos.data.size(), 3u);
        for (std::size_t r = 0; r < console->pedidos.data.size(); ++r) console->pedidos.setTicked(r, true);
        dialogs.shown.clear();
    }

    long long registros(const char* tabela) {
        return banco.contar(std::string("SELECT COUNT(*) FROM NORVA_VEN.") + tabela);
    }
    bool disseSucesso() {
        auto info = dialogs.texts(Kind::Information);
        return std::any_of(info.begin(), info.end(),
                           [](const std::string& t) { return t.find("gerado") != std::string::npos; });
    }
};

struct Layout {
    int codigo;
    const char* nome;
    int arquivos; // files of a complete dispatch of the three orders
};
constexpr Layout kLayouts[] = {{3, "PathFind", 3}, {5, "Roadnet", 3}, {1, "genérico", 2}, {2, "Visilog", 2}};

TEST_F(RemessaComFalhas, ArquivoQueFalhaNaoDeixaNadaNaPastaNemRegistro) {
    for (const Layout& layout : kLayouts) {
        struct Falha {
            const char* nome;
            Passo passo;
            int n;
        };
        const Falha casos[] = {
            {"disco cheio no primeiro arquivo", Passo::Escrita, 1},
            {"disco cheio no último arquivo", Passo::Escrita, layout.arquivos},
            {"sync do último arquivo", Passo::Sincronizacao, layout.arquivos},
        };
        for (const Falha& f : casos) {
            SCOPED_TRACE(std::string(layout.nome) + ": " + f.nome);
            prepararLayout(layout.codigo);
            falhas.falharNa(f.passo, f.n);
            EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
            EXPECT_TRUE(falhas.falhou());
            EXPECT_TRUE(arquivos(pasta).empty()) << arquivos(pasta).front();
            EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 0);
            EXPECT_EQ(registros("CLIENTE_INTEGRACAO"), 0);
            EXPECT_FALSE(disseSucesso());
            EXPECT_FALSE(dialogs.texts(Kind::Error).empty() && dialogs.texts(Kind::Warning).empty());
            EXPECT_EQ(console->pedidos.data.size(), 3u); // still pending
        }
        // Nothing held back: the same dispatch completes.
        SCOPED_TRACE(layout.nome);
        prepararLayout(layout.codigo);
        falhas.falharNa(Passo::Nenhum, 0);
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Concluido);
        EXPECT_EQ(arquivos(pasta).size(), static_cast<std::size_t>(layout.arquivos));
        EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 3);
        EXPECT_TRUE(disseSucesso());
        db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO");
        db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.CLIENTE_INTEGRACAO");
    }
}

// A rename or the folder's sync fails after the records committed: the
// dispatch is not reported as done (no success message, the failure named),
// the orders stay recorded, and the next opening of the database publishes
// the rest of the set, so files and records end as one outcome.
TEST_F(RemessaComFalhas, PublicacaoQueFalhaDepoisDoCommitEConcluidaNaProximaAbertura) {
    for (const Layout& layout : kLayouts) {
        for (Passo passo : {Passo::Renomeacao, Passo::SincronizacaoPasta}) {
            SCOPED_TRACE(std::string(layout.nome) + (passo == Passo::Renomeacao ? ": renomear" : ": sync da pasta"));
            prepararLayout(layout.codigo);
            falhas.falharNa(passo, 1);
            EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
            EXPECT_TRUE(falhas.falhou());
            EXPECT_FALSE(disseSucesso());
            const auto erros = dialogs.texts(Kind::Error);
            ASSERT_EQ(erros.size(), 1u);
            EXPECT_EQ(erros[0].rfind(kPublicacaoPendente, 0), 0u) << erros[0];
            EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 3);
            db::finishPendingPublications(banco.session()); // what the next opening runs
            const auto nomes = arquivos(pasta);
            EXPECT_EQ(nomes.size(), static_cast<std::size_t>(layout.arquivos));
            for (const auto& n : nomes) EXPECT_NE(n.string().front(), '.') << n;
            db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO");
            db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.CLIENTE_INTEGRACAO");
        }
    }
}

// The records cannot be written (here the database refuses the insert):
// the success message is not shown, and the files of this dispatch are
// removed, so the planner does not receive orders the ERP does not know it
// sent.
TEST_F(RemessaComFalhas, RegistroQueFalhaRemoveOsArquivosESemMensagemDeSucesso) {
    testsupport::refuseInserts(banco.session(), "NORVA_VEN.PEDIDO_INTEGRACAO", "registro recusado");
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.nome);
        prepararLayout(layout.codigo);
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
        EXPECT_TRUE(arquivos(pasta).empty());
        EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 0);
        EXPECT_EQ(registros("CLIENTE_INTEGRACAO"), 0); // Visilog's customers too
        EXPECT_FALSE(disseSucesso());
        EXPECT_EQ(dialogs.texts(Kind::Error), std::vector<std::string>{testsupport::engineError("registro recusado")});
    }
}

// Orders recorded by another dispatch after this console listed them: the
// claim refuses them by number before any file is written.
TEST_F(RemessaComFalhas, PedidosJaEnviadosPorOutraRemessaSaoRecusadosSemArquivo) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.nome);
        prepararLayout(layout.codigo);
        db::executeSql(banco.session(),
                       "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                       "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (900, 10, 'E', 'outra'), (901, 12, 'E', 'outra')");
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Recusado);
        EXPECT_EQ(dialogs.texts(Kind::Error), std::vector<std::string>{mensagemPedidosJaEnviados({10, 12})});
        EXPECT_NE(dialogs.texts(Kind::Error).at(0).find("Pedido(s) 10, 12 já enviado(s)"), std::string::npos);
        EXPECT_TRUE(arquivos(pasta).empty());
        EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 2);
        db::executeSql(banco.session(), "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO");
    }
}

} // namespace

namespace {

// A database that cannot be written at all: the dispatch stops at its claim,
// before any file, and says why.
TEST_F(RemessaComFalhas, BancoSomenteLeituraNaoGeraArquivo) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.nome);
        prepararLayout(layout.codigo);
        // The engine's own switch to a session that may only read.
        const bool servidor = testsupport::onServerEngine();
        db::executeSql(banco.session(), servidor ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"
                                                 : "PRAGMA query_only = ON");
        EXPECT_EQ(B_GerarClick(wiring::contextoGerar(*console), deps), ResultadoGerar::Falhou);
        db::executeSql(banco.session(), servidor ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"
                                                 : "PRAGMA query_only = OFF");
        EXPECT_TRUE(arquivos(pasta).empty());
        EXPECT_EQ(registros("PEDIDO_INTEGRACAO"), 0);
        EXPECT_FALSE(disseSucesso());
        EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1u);
    }
}

} // namespace

// The planner file: never replaces a file, reaches its planner name only
// whole (written under a hidden temporary name, synced, then renamed), and
// leaves nothing behind when it is not completed.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "dispatch/arquivo_remessa.h"
#include "fixture.h"
#include "support/fault_files.h"

using namespace dispatch;
using namespace dispatch_test;

namespace {
db::DateTime dia() { return db::DateTime::fromParts(2026, 12, 15); }
} // namespace

TEST(ArquivoRemessa, SoChegaAoNomeDoRoteirizadorQuandoCompleto) {
    auto pasta = pastaTemporaria("arquivo_completo");
    ArquivoRemessa a;
    auto caminho = criarArquivoRemessa(a, pasta.string(), "REMESSA_PEDIDO", dia);
    for (int i = 0; i < 20000; ++i) a.escreverLinha("linha " + std::to_string(i)); // past the buffer size
    // While it is written the planner sees only a name it ignores.
    EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{".REMESSA_PEDIDO-15-12-2026.txt.tmp"}));
    EXPECT_EQ(a.concluir(), caminho);
    EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{"REMESSA_PEDIDO-15-12-2026.txt"}));
    auto l = linhas(caminho);
    ASSERT_EQ(l.size(), 20000u);
    EXPECT_EQ(l.back(), "linha 19999");
}

TEST(ArquivoRemessa, FalhaNaoDeixaNadaNaPasta) {
    auto pasta = pastaTemporaria("arquivo_falha");
    try {
        ArquivoRemessa a;
        criarArquivoRemessa(a, pasta.string(), "REMESSA_PEDIDO", dia);
        for (int i = 0; i < 20000; ++i) a.escreverLinha("linha " + std::to_string(i));
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(arquivos(pasta).empty());

    // A full disk at the last write, a failed sync or a failed rename:
    // concluir() throws and the temporary goes.
    using Passo = testsupport::FaultFiles::Passo;
    for (Passo passo : {Passo::Escrita, Passo::Sincronizacao, Passo::Renomeacao}) {
        SCOPED_TRACE(static_cast<int>(passo));
        testsupport::FaultFiles falhas;
        LoteArquivos lote(falhas);
        falhas.falharNa(passo, 1);
        ArquivoRemessa a(&lote);
        criarArquivoRemessa(a, pasta.string(), "REMESSA_CLIENTE", dia);
        a.escreverLinha("10CLIENTE");
        EXPECT_THROW(a.concluir(), std::runtime_error);
        EXPECT_TRUE(falhas.falhou());
        EXPECT_TRUE(arquivos(pasta).empty());
        EXPECT_TRUE(lote.publicados().empty());
    }
}

TEST(ArquivoRemessa, NuncaSubstituiUmArquivoExistente) {
    auto pasta = pastaTemporaria("arquivo_existente");
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "REMESSA_CLIENTE-15-12-2026.txt") << "antigo";
    ArquivoRemessa a;
    EXPECT_FALSE(a.criarNovo(pasta / "REMESSA_CLIENTE-15-12-2026.txt"));
    auto caminho = criarArquivoRemessa(a, pasta.string(), "REMESSA_CLIENTE", dia);
    EXPECT_EQ(caminho, (pasta / "REMESSA_CLIENTE-15-12-2026_1.txt").string());
    // A name another dispatch is writing right now is taken as well.
    ArquivoRemessa b;
    EXPECT_EQ(criarArquivoRemessa(b, pasta.string(), "REMESSA_CLIENTE", dia),
              (pasta / "REMESSA_CLIENTE-15-12-2026_2.txt").string());
    a.concluir();
    b.concluir();
    std::ifstream antigo(pasta / "REMESSA_CLIENTE-15-12-2026.txt");
    std::string conteudo;
    antigo >> conteudo;
    EXPECT_EQ(conteudo, "antigo");
}

// The dispatch's batch: files published by a dispatch that then fails are
// removed again; kept once the dispatch completes.
TEST(ArquivoRemessa, LoteRemoveOsArquivosDeUmaRemessaQueNaoSeCompletou) {
    auto pasta = pastaTemporaria("arquivo_lote");
    for (bool completa : {false, true}) {
        SCOPED_TRACE(completa);
        {
            LoteArquivos lote;
            for (const char* base : {"REMESSA_CLIENTE", "REMESSA_PRODUTO"}) {
                ArquivoRemessa a(&lote);
                criarArquivoRemessa(a, pasta.string(), base, dia);
                a.escreverLinha(base);
                a.concluir();
            }
            EXPECT_EQ(lote.publicados().size(), 2u);
            if (completa) lote.manter();
        }
        EXPECT_EQ(arquivos(pasta).size(), completa ? 2u : 0u);
    }
}

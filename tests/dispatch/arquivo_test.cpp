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

    // A full disk at the last write or a failed sync: concluir() throws and
    // the temporary goes. A failed rename or folder sync comes after the
    // dispatch's commit: publicar() throws, no planner name is given, and
    // the temporary stays for the next opening of the database to publish.
    using Passo = testsupport::FaultFiles::Passo;
    for (Passo passo : {Passo::Escrita, Passo::Sincronizacao, Passo::Renomeacao, Passo::SincronizacaoPasta}) {
        SCOPED_TRACE(static_cast<int>(passo));
        const bool depoisDoCommit = passo == Passo::Renomeacao || passo == Passo::SincronizacaoPasta;
        testsupport::FaultFiles falhas;
        {
            LoteArquivos lote(falhas);
            falhas.falharNa(passo, 1);
            ArquivoRemessa a(&lote);
            criarArquivoRemessa(a, pasta.string(), "REMESSA_CLIENTE", dia);
            a.escreverLinha("10CLIENTE");
            if (depoisDoCommit) {
                a.concluir();
                lote.confirmado();
                EXPECT_THROW(lote.publicar(), std::runtime_error);
            } else {
                EXPECT_THROW(a.concluir(), std::runtime_error);
            }
            EXPECT_TRUE(falhas.falhou());
        }
        if (passo == Passo::Renomeacao)
            EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{".REMESSA_CLIENTE-15-12-2026.txt.tmp"}));
        else if (passo == Passo::SincronizacaoPasta)
            EXPECT_EQ(arquivos(pasta), (std::vector<std::filesystem::path>{"REMESSA_CLIENTE-15-12-2026.txt"}));
        else
            EXPECT_TRUE(arquivos(pasta).empty());
        std::filesystem::remove_all(pasta);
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

// The dispatch's batch: its complete files wait under their temporary
// names; a batch that ends unpublished removes them, a published one gives
// them their planner names.
TEST(ArquivoRemessa, LoteSoPublicaDepoisDoCommitERemoveOQueNaoSePublicou) {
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
            EXPECT_EQ(lote.pendentes().size(), 2u);
            for (const auto& nome : arquivos(pasta)) EXPECT_EQ(nome.string().front(), '.') << nome;
            if (completa) {
                lote.confirmado();
                lote.publicar();
                EXPECT_EQ(lote.publicados().size(), 2u);
            }
        }
        EXPECT_EQ(arquivos(pasta).size(), completa ? 2u : 0u);
        for (const auto& nome : arquivos(pasta)) EXPECT_NE(nome.string().front(), '.') << nome;
    }
}

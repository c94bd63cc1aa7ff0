// The planner file: never replaces a file, keeps every whole line written
// before a failure, and never leaves half a line.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "dispatch/arquivo_remessa.h"
#include "fixture.h"

using namespace dispatch;
using namespace dispatch_test;

TEST(ArquivoRemessa, FalhaGuardaAsLinhasJaEscritas) {
    auto pasta = pastaTemporaria("arquivo_falha");
    std::string caminho;
    try {
        ArquivoRemessa a;
        caminho = criarArquivoRemessa(a, pasta.string(), "REMESSA_PEDIDO",
                                      [] { return db::DateTime::fromParts(2026, 12, 15); });
        for (int i = 0; i < 20000; ++i) a.escreverLinha("linha " + std::to_string(i)); // past the buffer size
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    auto l = linhas(caminho);
    ASSERT_EQ(l.size(), 20000u);
    EXPECT_EQ(l.back(), "linha 19999");
}

TEST(ArquivoRemessa, NuncaSubstituiUmArquivoExistente) {
    auto pasta = pastaTemporaria("arquivo_existente");
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "REMESSA_CLIENTE-15-12-2026.txt") << "antigo";
    ArquivoRemessa a;
    EXPECT_FALSE(a.criarNovo(pasta / "REMESSA_CLIENTE-15-12-2026.txt"));
    auto caminho = criarArquivoRemessa(a, pasta.string(), "REMESSA_CLIENTE",
                                       [] { return db::DateTime::fromParts(2026, 12, 15); });
    EXPECT_EQ(caminho, (pasta / "REMESSA_CLIENTE-15-12-2026_1.txt").string());
    a.fechar();
    std::ifstream antigo(pasta / "REMESSA_CLIENTE-15-12-2026.txt");
    std::string conteudo;
    antigo >> conteudo;
    EXPECT_EQ(conteudo, "antigo");
}

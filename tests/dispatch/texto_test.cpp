// Field formatting, cleaning, encoding and the number masks of the planner
// files.
#include <gtest/gtest.h>

#include "dispatch/number_masks.h"
#include "dispatch/text.h"

using namespace dispatch;

TEST(Texto, LimpezaDosNomes) {
    struct Caso {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"CAFÉ SÃO JOÃO", "CAFE SAO JOAO"},
        {"Ú", "U"},
        {"Mercês", "Mercês"},
        {"A&B (LTDA)", "AB LTDA"},
        {"áàãâä ÁÀÃÂÄ éè ÉÈ íì ÍÌ óòöõô ÓÒÖÕÔ úùü ÚÙÜ çÇ ñÑ", "aaaaa AAAAA ee EE ii II ooooo OOOOO uuu UUU cC nN"},
        {"êÊîÎûÛëï", "êÊîÎûÛëï"},
        {"<>!@#$%¨&*()_+={}[]?;:,|~^´æÆø£ØƒªºżĀ¿®½¼ßµþýÝ\"`", "żĀ"},
        {"R. 7/B-12 d'Ávila\\x", "R. 7/B-12 d'Avila\\x"},
    };
    for (const auto& c : casos) EXPECT_EQ(removerAcentos(std::string(c.entrada)), c.saida) << c.entrada;
}

TEST(Texto, FormatarCampoCortaPreencheEApara) {
    struct Caso {
        const char* texto;
        Campo tipo;
        std::size_t largura;
        const char* saida;
    } casos[] = {
        {"  ABC ", Campo::A, 5, "ABC  "},
        {"42", Campo::N, 5, "00042"},
        {"", Campo::A, 3, "   "},
        {"", Campo::N, 9, "000000000"},
        {"1234567.89", Campo::N, 9, "1234567.8"},
        {"1234567890123456", Campo::A, 15, "123456789012345"},
        {"JOÃO", Campo::A, 6, "JO\xC3O  "},
    };
    for (const auto& c : casos) EXPECT_EQ(formatarCampo1252(c.texto, c.tipo, c.largura), c.saida) << c.texto;
}

TEST(Texto, Windows1252ComInterrogacaoParaOQueFalta) {
    EXPECT_EQ(toWindows1252(std::string("é€Ω")), std::string("\xE9\x80?"));
    EXPECT_EQ(toWindows1252(std::string("a\xFF" "b")), "a?b"); // malformed UTF-8
    EXPECT_EQ(toWindows1252(std::string("日本")), "??");
    // The width counts characters: a two-byte letter is one column.
    EXPECT_EQ(formatarCampo1252("Ωé", Campo::A, 3), "?\xE9 ");
}

TEST(Texto, CompletarEsquerdaEDireita) {
    EXPECT_EQ(completarEsquerda("42", 5), "   42");
    EXPECT_EQ(completarEsquerda("ABCDEFG", 3), "ABC");
    EXPECT_EQ(completarDireita("ABCDEFG", 3), "ABC");
    EXPECT_EQ(completarDireita("Ã", 2), "Ã ");
}

TEST(Mascaras, D2D3SemZeroAEsquerda) {
    struct Caso {
        double valor;
        const char* d2;
        const char* d3;
    } casos[] = {
        {0.5, ".50", ".500"},       {0, ".00", ".000"},          {1234.5, "1234.50", "1234.500"},
        {-0.5, "-.50", "-.500"},    {0.125, ".13", ".125"},      {1.2345, "1.23", "1.235"},
        {0.1 + 0.2, ".30", ".300"}, {99.995, "100.00", "99.995"}, {1234.567, "1234.57", "1234.567"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(mascaraD2(c.valor), c.d2) << c.valor;
        EXPECT_EQ(mascaraD3(c.valor), c.d3) << c.valor;
    }
}

TEST(Mascaras, CapacidadeMilharEPesoDoRoteirizador) {
    EXPECT_EQ(mascaraCapacidade(12000.5), "1200050");
    EXPECT_EQ(formatarCampo1252(mascaraCapacidade(12000.5), Campo::N, 9), "001200050");
    EXPECT_EQ(mascaraCapacidade(0.5), "50");
    EXPECT_EQ(mascaraMilhar3(1234.5), "1.234,500");
    EXPECT_EQ(mascaraMilhar3(0), "0,000");
    EXPECT_EQ(mascaraMilhar3(1234567.8915), "1.234.567,892");
    EXPECT_EQ(mascaraMilhar3(-1234.5), "-1.234,500");
    EXPECT_EQ(mascaraMilhar3(999.9996), "1.000,000");
    EXPECT_EQ(mascaraPesoRoteirizador(1234.5), "000001234,500000");
}

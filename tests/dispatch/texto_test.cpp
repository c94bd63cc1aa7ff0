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
        {"Ωé", Campo::A, 3, "?\xE9 "}, // the width counts characters, not bytes
        {"\t 12 \r", Campo::N, 4, "0012"},
        {"A\tB\x7f", Campo::A, 5, "A B  "}, // controls inside become blanks, at the ends go
        {"\x7f" "7\x01", Campo::N, 3, "007"},
        {"123456", Campo::N, 4, "1234"},      // cut on the right, numbers too
    };
    for (const auto& c : casos) EXPECT_EQ(formatarCampo1252(c.texto, c.tipo, c.largura), c.saida) << c.texto;
}

// Every mask of the planner files in one table. Rounding is half away from
// zero on the value's 15 significant digits, so the half-way values below
// (binary noise just under or over the half) all round up in magnitude.
TEST(Mascaras, ArredondamentoEFormatoDeCadaMascara) {
    using Mascara = std::string (*)(double);
    struct Caso {
        Mascara mascara;
        const char* nome;
        double valor;
        const char* saida;
    } casos[] = {
        // D2 / D3: no padding, no leading zero below 1.
        {mascaraD2, "D2", 0.5, ".50"},            {mascaraD3, "D3", 0.5, ".500"},
        {mascaraD2, "D2", 0, ".00"},              {mascaraD3, "D3", 0, ".000"},
        {mascaraD2, "D2", 1234.5, "1234.50"},     {mascaraD3, "D3", 1234.5, "1234.500"},
        {mascaraD2, "D2", -0.5, "-.50"},          {mascaraD3, "D3", -0.5, "-.500"},
        {mascaraD2, "D2", 0.125, ".13"},          {mascaraD3, "D3", 0.125, ".125"},
        {mascaraD2, "D2", 1.2345, "1.23"},        {mascaraD3, "D3", 1.2345, "1.235"},
        {mascaraD2, "D2", 0.1 + 0.2, ".30"},      {mascaraD3, "D3", 0.1 + 0.2, ".300"},
        {mascaraD2, "D2", 99.995, "100.00"},      {mascaraD3, "D3", 99.995, "99.995"},
        {mascaraD2, "D2", 1234.567, "1234.57"},   {mascaraD3, "D3", 1234.567, "1234.567"},
        {mascaraD2, "D2", 1.005, "1.01"},         {mascaraD2, "D2", -1.005, "-1.01"},
        {mascaraD2, "D2", -0.004, ".00"},         // rounds to zero: no sign
        // Vehicle capacities: hundredths without a separator.
        {mascaraCapacidade, "capacidade", 12000.5, "1200050"},
        {mascaraCapacidade, "capacidade", 0.5, "50"},
        // ",0.000": thousands full stop, decimal comma.
        {mascaraMilhar3, "milhar3", 1234.5, "1.234,500"},
        {mascaraMilhar3, "milhar3", 0, "0,000"},
        {mascaraMilhar3, "milhar3", 1234567.8915, "1.234.567,892"},
        {mascaraMilhar3, "milhar3", -1234.5, "-1.234,500"},
        {mascaraMilhar3, "milhar3", 999.9996, "1.000,000"},
        // "000000000.000000": the generic planner's weight and quantity.
        {mascaraPesoRoteirizador, "peso", 1234.5, "000001234,500000"},
        {mascaraPesoRoteirizador, "peso", 0, "000000000,000000"},
        {mascaraPesoRoteirizador, "peso", 8579.5110615, "000008579,511062"},
        {mascaraPesoRoteirizador, "peso", -8579.5110615, "-000008579,511062"},
        {mascaraPesoRoteirizador, "peso", 0.0000005, "000000000,000001"},
        {mascaraPesoRoteirizador, "peso", -0.0000005, "-000000000,000001"},
        {mascaraPesoRoteirizador, "peso", -0.0000004, "000000000,000000"},
        {mascaraPesoRoteirizador, "peso", 2.0000004, "000000002,000000"},
        {mascaraPesoRoteirizador, "peso", 0.9999995, "000000001,000000"},
        {mascaraPesoRoteirizador, "peso", -0.9999995, "-000000001,000000"},
        {mascaraPesoRoteirizador, "peso", 99999999.9999995, "100000000,000000"},
        {mascaraPesoRoteirizador, "peso", -2.5, "-000000002,500000"},
        {mascaraPesoRoteirizador, "peso", 12345678.0000005, "012345678,000001"},
        {mascaraPesoRoteirizador, "peso", 1234567890.25, "1234567890,250000"},
        {mascaraPesoRoteirizador, "peso", 123456789012.5, "123456789012,500000"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.mascara(c.valor), c.saida) << c.nome << " " << c.valor;
    // The capacity goes into its numeric field padded with zeros.
    EXPECT_EQ(formatarCampo1252(mascaraCapacidade(12000.5), Campo::N, 9), "001200050");
}

// A sum worked out in binary (the embedded engine) and the same sum worked
// out in decimals (the server) reach a workbook as the same number.
TEST(Mascaras, NumeroDaPlanilhaComoOBancoGuarda) {
    struct Caso {
        double binario;
        double decimal;
    } casos[] = {
        {0.1 + 0.2, 0.3},
        {235.4 + 0.0005752825, 235.4005752825},
        {3 * 78.4668584275, 235.4005752825},
        {-(0.1 + 0.7), -0.8},
        {1e-20 + 2e-20, 3e-20},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(numeroArmazenado(c.binario), c.decimal) << c.decimal;
        EXPECT_EQ(numeroArmazenado(c.decimal), c.decimal) << c.decimal;
    }
    EXPECT_EQ(numeroArmazenado(0), 0);
    EXPECT_EQ(numeroArmazenado(123456789012345.0), 123456789012345.0);
}

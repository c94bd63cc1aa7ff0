#pragma once
// A small ERP database in memory for the dispatch tests: one company with
// its routing parameters, and helpers that add customers, products, orders
// and items with only the columns a case cares about.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/session.h"

namespace dispatch_test {

struct Cliente {
    long long codigo = 237;
    std::string razao = "CLIENTE TESTE";
    std::string fantasia = "FANTASIA";
    std::string endereco = "RUA A";
    std::string numero = "10";
    std::string bairro = "CENTRO";
    std::string cidade = "SAO PAULO";
    std::string uf = "SP";
    std::string cep = "01001-000";
    std::string latitude = "-23.55";
    std::string longitude = "-46.63";
    std::string situacao = "A";
    std::string cgc = "12.345.678/0001-90";
    std::string tipoPessoa = "J";
};

struct Produto {
    long long sequencial = 1;
    std::string codigo = "P1";
    std::string descricao = "PRODUTO";
    double quantidadeCaixa = 12;
    double pesoBruto = 10.5;
    double pesoLiquido = 10;
    std::string unidadePeso = "KG";
    std::string classificacao{};
    int situacao = 0;
    bool semPeso = false; // PESO_LIQUIDO null
};

struct Item {
    long long produto = 1;
    double quantidade = 2;
    double valorUnitario = 5;
    std::string tipoUnidade = "U";
    int expedido = 0;
};

struct Pedido {
    long long sequencial = 1;
    long long cliente = 237;
    long long representante = 12;
    std::string situacao = "A";
    std::string dataEntrega = "2026-12-16 00:00:00";
    std::string dataEmissao = "2026-12-14 00:00:00";
    std::vector<Item> itens{Item{}};
};

class Banco {
public:
    Banco();
    db::Session& session() { return *session_; }
    // Company 1, layout and export folder of the parameter row.
    void parametros(int layout, const std::string& pasta);
    void cliente(const Cliente& c);
    void produto(const Produto& p);
    void pedido(const Pedido& p);
    void veiculo(long long codigo, const std::string& placa, double carga, double m3);
    void chave(int chave, long long numero);
    std::vector<long long> chaves(int chave);
    long long contar(const std::string& sql);

private:
    std::unique_ptr<db::Session> session_;
    long long proximoItem_ = 1;
};

// A fresh folder under the build tree for one test's files.
std::filesystem::path pastaTemporaria(const std::string& nome);
// Every line of a file, without the CR LF; fails the test on a line not
// ended by CR LF.
std::vector<std::string> linhas(const std::filesystem::path& arquivo);
std::vector<std::filesystem::path> arquivos(const std::filesystem::path& pasta);

} // namespace dispatch_test

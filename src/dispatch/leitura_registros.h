#pragma once
// Reads the current row of a writer's statement into the record structures
// of registros.h, applying the masks to numeric columns. Columns that a
// statement already returns as text are taken as they are.
#include "database/query.h"
#include "dispatch/registros.h"

namespace dispatch {

class LeitorColunas {
public:
    explicit LeitorColunas(db::Query& q);
    // Index of a column, -1 when the statement has none.
    int indice(const char* name) const;
    std::string texto(int idx) const;
    std::string d2(int idx) const;
    std::string d3(int idx) const;
    double numero(int idx) const;

private:
    db::Query& q_;
    std::vector<std::string> names_;
};

class LeitorCliente {
public:
    explicit LeitorCliente(db::Query& q);
    ClienteRemessa ler() const;

private:
    LeitorColunas c_;
    int codigo_, razao_, endereco_, municipio_, bairro_, estado_, cep_, canal_, situacao_, lat_, lon_, hi_, hf_,
        cnpj_;
};

class LeitorProduto {
public:
    explicit LeitorProduto(db::Query& q);
    ProdutoRemessa ler() const;

private:
    LeitorColunas c_;
    int codigo_, linha_, descricao_, caixa_, bruto_, liquido_, situacao_;
};

class LeitorPedido {
public:
    explicit LeitorPedido(db::Query& q);
    PedidoRemessa ler() const;

private:
    LeitorColunas c_;
    int cliente_, tipo_, data_, seq_, codRep_, nomeRep_, valor_, qtde_, peso_, cco_;
};

class LeitorItem {
public:
    explicit LeitorItem(db::Query& q);
    ItemRemessa ler() const;
    std::string pedido() const { return c_.texto(seq_); }

private:
    LeitorColunas c_;
    int seq_, produto_, caixa_, bruto_, valor_, volume_, cco_;
};

class LeitorVeiculo {
public:
    explicit LeitorVeiculo(db::Query& q);
    VeiculoRemessa ler() const;

private:
    LeitorColunas c_;
    int placa_, codigo_, situacao_, carga_, m3_;
};

} // namespace dispatch

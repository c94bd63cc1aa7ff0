#pragma once
// The record layouts of the PathFind and Roadnet files, one function per
// line kind. Input texts are UTF-8 as the database gives them; output is the
// Windows-1252 line without its CR LF.
#include <string>

namespace dispatch {

struct ClienteRemessa {
    std::string codigo, razaoSocial, endereco, municipio, bairro, estado, cep, canal, situacao, latitude, longitude,
        horaInicial, horaFinal, cnpj;
};

struct ProdutoRemessa {
    std::string codigo, linha, descricao, quantidadeCaixa, pesoBruto, pesoLiquido, situacao; // numbers as D2 text
};

struct PedidoRemessa {
    std::string sequencial, codigoCliente, tipoEntrega = "O", ano, mes, dia, codigoRepresentante, nomeRepresentante,
        valorTotal, totalQtde, totalPeso; // valorTotal/totalQtde D2, totalPeso D3
    double pesoCco = 0;
};

struct ItemRemessa {
    std::string sequencialPedido, codigoProduto, pesoBruto, volume = "0", quantidadeCaixa, valorTotal; // D3 / D2
    double pesoCco = 0;
};

struct VeiculoRemessa {
    std::string placa, codigo, situacao, capacidadeCarga, capacidadeM3; // capacities as hundredths text
};

// Customer line (237 characters). Roadnet writes the coordinates with a
// decimal comma.
std::string linhaCliente(const ClienteRemessa& c, bool roadnet = false);
// Product line (153 characters).
std::string linhaProduto(const ProdutoRemessa& p);
// Order line: head (118) then one block (68) per item.
std::string cabecalhoPedido(const PedidoRemessa& p);
std::string blocoItem(const ItemRemessa& i);
// Vehicle line (71 characters).
std::string linhaVeiculo(const VeiculoRemessa& v);

// Roadnet semicolon lines.
std::string linhaPedidoRoadnet(const PedidoRemessa& p);
std::string linhaProdutoRoadnet(const ItemRemessa& i, long long numeroLinha);
std::string linhaProdutoCargaRoadnet(const std::string& codigo, const std::string& descricao);

} // namespace dispatch

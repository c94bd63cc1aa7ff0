#pragma once
// Transfer records of the generic planner (layout 1) and of Visilog
// (layout 2): what one selected row of an order list becomes on its way to
// the planner's files. Texts are UTF-8; numbers are doubles.
#include <cstddef>
#include <optional>
#include <string>

#include "database/dataset.h"
#include "database/value.h"
#include "dispatch/transferencia.h"

namespace dispatch::generic {

// Layout 1 orders are dispatch::TPedidoRoteirizador (dispatch/transferencia.h).

// Layout 1, one per customer (customer list key: id).
struct TClienteRoteirizador {
    std::string id;        // 15, spaces on the left
    std::string nome;      // 60, spaces on the right
    std::string endereco;  // 50, right
    std::string cidade;    // 30, right
    std::string estado;    // 20, right
    std::string cep;       // 10, left
    std::string telefone;  // 20, left
    std::string fax;       // 20, left
};

// Visilog order (order list key: Documento).
struct TPedidoRastreador {
    std::string Documento;
    std::string CNPJCliente;  // the customer code, not the taxpayer number
    std::string Nome;
    std::string DTRegistro;
    std::optional<db::DateTime> DTPrevistaOperacao;
    double Peso = 0, Volume = 0, Valor = 0, TempoServico = 0, InicioJanela = 0, FimJanela = 0;
    std::string Endereco, Numero, Bairro, Cidade, EstadoUF, CEP, Complemento, Referencia;
    double Longitude = 0, Latitude = 0;
    std::string Obs, TipoTrans, TipoOperacao;
    std::string situacaoPedido;
    std::string situacaoIntegracao = "E";
};

// Visilog customer (customer list key: CNPJ).
struct TClienteRastreador {
    std::string IDEntrada;  // 'I' new to the planner, 'A' known to it
    std::string CNPJ;       // the customer code
    std::string Nome, Endereco, Numero, Referencia, Bairro, Cidade, EstadoUF, CEP, Interfac, Complemento;
    double Latitude = 0, Longitude = 0;
    std::string TipoTransp, DTRegistro;
    double InicioJanela = 0, FimJanela = 0, TempoServico = 0;
    std::string CodSetor, DescSetor, CodSubSetor, DescSubSetor, CodRegiao, DescRegiao;
    std::string Obs, EndereTransp, NumTransp, CepTransp, BairroTransp, CidadeTransp, EstadoUFTransp, ComplemTransp,
        NomeTransp;
    double LatitudeTransp = 0, LongitudeTransp = 0;
    std::string situacaoIntegracao = "E";
};

// Builders from one row of an order list. A null cell reads as empty text,
// 0 or no date. `enviados`: the row comes from the sent list, whose
// NUMERO (when present at all) keeps its first 15 characters.
TClienteRoteirizador clienteRoteirizador(const db::DataSet& lista, std::size_t linha);
TPedidoRastreador pedidoRastreador(const db::DataSet& lista, std::size_t linha, bool enviados);
TClienteRastreador clienteRastreador(const db::DataSet& lista, std::size_t linha, bool enviados,
                                     const std::string& idEntrada);

// The customer code as the lists' key (text form, no padding).
std::string codigoCliente(const db::DataSet& lista, std::size_t linha);

} // namespace dispatch::generic

#pragma once
// A PathFind route's toll registered as a fleet expense: one trip control per
// manifest and, under it, one expense item of the toll type. Runs inside the
// import's transaction; its problems become inconsistencies of the import.
#include <cstdint>
#include <string>

#include "database/session.h"
#include "database/value.h"

namespace returns {

class ReturnImport;

inline constexpr const char* kMsgNoTripCategory = "Não foi configurado a Categoria de Viagem no Parametros de Vendas.";
inline constexpr const char* kMsgNoOwnSupplier = "Não Existe nenhuma Fornecedor vinculados a Empresa.";

struct TollExpense {
    std::string placa;
    db::DateTime dataFinalViagem;
    db::DateTime dataInicialViagem;
    double valorPedagio = 0;
    double quantidadeEntrega = 0;
    double kmFinal = 0;
    double kmInicial = 0;
    std::int64_t codigoEmpresa = 0;
    std::int64_t codigoVeiculo = 0;
    std::int64_t romaneio = 0;
    double tipoDespesa = 0; // the toll expense type
};

// Throws only when the trip control cannot be written for a reason that is
// not the insert itself (an update that fails, a vehicle without owner).
void lancarDespesaPedagio(db::Session& session, ReturnImport& import, const TollExpense& e);

} // namespace returns

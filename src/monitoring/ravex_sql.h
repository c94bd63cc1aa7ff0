#pragma once
// Data access of the Ravex route fetch: the return record, manifest,
// route-order link and order update of each route, the three order checks,
// the vehicle lookup and the unknown-vehicle inconsistency. The statements
// the file readers share are reused from returns/return_sql.h.
#include <cstdint>
#include <optional>
#include <string>

#include "database/value.h"

namespace db {
class Session;
}

namespace monitoring::sql {

inline constexpr const char* kNomeArquivoRavex = "Retorno Integração RAVEX";

struct RomaneioRavex {
    std::int64_t sequencial = 0;
    std::int64_t empresa = 0;
    std::int64_t idRetorno = 0;
    std::string idRota;
    std::string modalidadeFrete;
    double km = 0;
    std::int64_t veiculo = 0;
};

std::int64_t proximoRetorno(db::Session& s);
std::int64_t proximoRomaneio(db::Session& s);

void inserirRetornoRavex(db::Session& s, std::int64_t idRetorno, std::int64_t empresa);
void inserirRomaneioRavex(db::Session& s, const RomaneioRavex& r);
void vincularPedidoRota(db::Session& s, std::int64_t idRetorno, std::int64_t empresa, const std::string& placa,
                        double ordemCarregamento, const db::Value& pedido);
void incluirPedidoRomaneio(db::Session& s, const db::Value& pedido, std::int64_t romaneio);
// The stop-order adjustment of the ERP's database for one manifest.
void ajustarSequenciaPedidos(db::Session& s, std::int64_t romaneio);

bool pedidoDaEmpresa(db::Session& s, std::int64_t empresa, const db::Value& pedido);
bool pedidoComRomaneio(db::Session& s, std::int64_t empresa, const db::Value& pedido);
bool pedidoCancelado(db::Session& s, std::int64_t empresa, const db::Value& pedido);

// Active vehicle whose trimmed plate, hyphens read as blanks, matches.
std::optional<std::int64_t> veiculoPorPlaca(db::Session& s, const std::string& placa);
// The company's manifest of a route already imported (its
// ID_INTEGRACAO_RAVEX), if any.
std::optional<std::int64_t> romaneioDaRota(db::Session& s, std::int64_t empresa, const std::string& idRota);
void inserirVeiculoNaoCadastrado(db::Session& s, std::int64_t romaneio, std::int64_t empresa,
                                 const std::string& placa);

} // namespace monitoring::sql

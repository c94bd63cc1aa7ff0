#pragma once
// The statements of the route readers. Table and column names are constants
// here; every value is bound.
#include <string>

#include "database/dialect.h"
#include "database/session.h"

namespace returns::sql {

inline constexpr const char* kSeqRetorno = "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR";
inline constexpr const char* kSeqRomaneio = "NORVA_VEN.SQ_ROMANEIO";
inline constexpr const char* kSeqInconsistencia = "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON";
inline constexpr const char* kSeqRetornoPedido = "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO";
inline constexpr const char* kSeqLancamentoDespesa = "NORVA_FRO.SQ_LANCAMENTO_DESPESA";
inline constexpr const char* kSeqItemLancamento = "NORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA";
inline constexpr const char* kAjustaSequencia = "NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS";

inline constexpr const char* kPedidoDaEmpresa =
    "SELECT 1 FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
    "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
inline constexpr const char* kPedidoComRomaneio =
    "SELECT R.SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO R "
    "JOIN NORVA_VEN.PEDIDO P ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
    "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
inline constexpr const char* kPedidoCancelado =
    "SELECT 1 FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
    "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SITUACAO IN ('C', 'R')";
// What the three refusals of a stop look at, in one look-up: no row when the
// order is not the company's, its current manifest when it has one, its
// situation ('C' and 'R' are cancelled); then the delivery place the stop's
// coordinates go to and the manifest the order row names.
inline constexpr const char* kEstadoDoPedido =
    "SELECT R.SEQUENCIAL_ROMANEIO, P.SITUACAO, P.SEQUENCIAL_LOCAL_ENTREGA, P.SEQUENCIAL_ROMANEIO ROMANEIO_DO_PEDIDO "
    "FROM NORVA_VEN.PEDIDO P "
    "LEFT JOIN NORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
    "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
// The same look-up locking the order's row on a server database: a second
// import placing the order waits there until the first ends.
std::string estadoDoPedidoTravando(const db::Dialect& d);
// The manifests an import created, named in its success message.
inline constexpr const char* kRomaneiosDaImportacao =
    "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
    "ORDER BY SEQUENCIAL_ROMANEIO";
inline constexpr const char* kLimpaInconsistenciaPedido =
    "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The fleet's plates as each planner writes them; the first active vehicle
// wins.
inline constexpr const char* kVeiculoPathFind =
    "SELECT E.CODIGO_EQUIPAMENTO FROM NORVA_FRO.EQUIPAMENTO E WHERE E.ATIVO_INATIVO = 'A' "
    "AND REPLACE(TRIM(E.NUMERO_PLACA), '-', ' ') = REPLACE(TRIM(:PLACA), '-', ' ') "
    "ORDER BY E.CODIGO_EQUIPAMENTO";
inline constexpr const char* kVeiculoRoadnet =
    "SELECT E.CODIGO_EQUIPAMENTO FROM NORVA_FRO.EQUIPAMENTO E WHERE E.ATIVO_INATIVO = 'A' "
    "AND REPLACE(REPLACE(TRIM(E.NUMERO_PLACA), '-', ''), ' ', '') = REPLACE(REPLACE(TRIM(:PLACA), '-', ''), ' ', '') "
    "ORDER BY E.CODIGO_EQUIPAMENTO";
inline constexpr const char* kVeiculoVisilog =
    "SELECT E.CODIGO_EQUIPAMENTO FROM NORVA_FRO.EQUIPAMENTO E WHERE E.ATIVO_INATIVO = 'A' "
    "AND REPLACE(REPLACE(E.NUMERO_PLACA, '-', ''), ' ', '') = REPLACE(REPLACE(:PLACA, '-', ''), ' ', '') "
    "ORDER BY E.CODIGO_EQUIPAMENTO";

inline constexpr const char* kFretePadrao =
    "SELECT FRETE_PADRAO FROM NORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";
inline constexpr const char* kAtualizarCoordenadas =
    "SELECT ATUALIZAR_COORDENADAS_CLIENTE FROM NORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

inline constexpr const char* kInsereRetorno =
    "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
    "NOME_ARQUIVO, SITUACAO) VALUES (:ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :NOME_ARQUIVO, 'F')";
inline constexpr const char* kGravaArquivo =
    "UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR";

inline constexpr const char* kPolyline =
    "UPDATE NORVA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = :POLYLINE_ROTEIRIZADOR "
    "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

inline constexpr const char* kCoordenadasLocalEntrega =
    "UPDATE NORVA_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE "
    "WHERE SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA";
inline constexpr const char* kClienteCoordenadas =
    "SELECT CODIGO_CLIENTE, LATITUDE, LONGITUDE FROM NORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";
inline constexpr const char* kCoordenadasCliente =
    "UPDATE NORVA_FIN.CLIENTE SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";

// Statements that need the engine's own expressions.
std::string insertManifest(const db::Session& s);
std::string insertLink(const db::Session& s);
// Ties the order to its manifest; `extraColumns` (constants of the readers)
// are set from parameters of the same name.
std::string updateOrder(const db::Session& s, const std::vector<std::string>& extraColumns);
std::string keyListNumbers(const db::Session& s);

} // namespace returns::sql

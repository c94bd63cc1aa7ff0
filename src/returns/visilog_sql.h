#pragma once
// The statements of the Visilog reader that differ from the file readers'.
// Table and column names are constants here; every value is bound.
#include <string>

#include "database/session.h"

namespace returns::sql {

inline constexpr const char* kNomeArquivoVisilog = "WSVisilog.txt";

// qryBuscaProprietario: the carrier registered under the taxpayer number of
// the vehicle's owner.
inline constexpr const char* kBuscaProprietario =
    "SELECT T.SEQUENCIAL_TRANSPORTADORA FROM NORVA_VEN.TRANSPORTADORA T "
    "JOIN NORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE "
    "JOIN NORVA_FRO.PROPRIETARIO P ON P.CNPJ_CPF = E.CPF_CNPJ "
    "JOIN NORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_PROPRIETARIO = P.CODIGO_PROPRIETARIO "
    "WHERE EQ.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO ORDER BY T.SEQUENCIAL_TRANSPORTADORA";

inline constexpr const char* kInsereInconsistencia =
    "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
    "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA) VALUES "
    "(:ID_INCONSISTENCIA, :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO, :DESCRICAO_INCONSISTENCIA, :CODIGO_EMPRESA, "
    ":DATA_IMPORTACAO, :PLACA)";

inline constexpr const char* kExcluiRomaneio =
    "DELETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// The manifest of a Visilog route ("TE", no freight code "E", no toll).
std::string insertManifestVisilog(const db::Session& s);
// The import window's list: the stored inconsistencies under key 1.
std::string inconsistenciasVisilog(const db::Session& s);

} // namespace returns::sql

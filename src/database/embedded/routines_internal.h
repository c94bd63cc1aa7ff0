#pragma once
// The parts of the embedded engine's stored routines, one file each, installed
// together by installEmbeddedRoutines.
namespace db {
class Session;
namespace routines {

// SQL functions: SO_NUMERO, PKG_NORVA.GET_EMPRESA, PERMISSAO_EMPRESA,
// PKG_ENTIDADE.TELEFONE_ENTIDADE, PKG_ERRO.MENSAGEM_ERRO, DESCRICAO_EQUIPAMENTO.
void installFunctions(Session& s);
// Procedures of NORVA: SET_NLS_PARAMETERS, PKG_NORVA.SET_EMPRESA.
void installSessionProcedures(Session& s);
// NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.
void installAccounting(Session& s);
// NORVA_VEN.PKG_ROMANEIO.
void installManifestPackage(Session& s);

} // namespace routines
} // namespace db

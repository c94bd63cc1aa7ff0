// NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL on the embedded engine. A failing
// accounting operation leaves its rows in INCONSISTENCIA_CONTABIL_PENDENTE;
// GRAVA_INCONSISTENCIA records them where the error dialog lists them, and
// ZERA_INCONSISTENCIA clears both.
#include "database/embedded/routines_internal.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"

namespace db::routines {

void installAccounting(Session& session) {
    session.registerProcedure(
        "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", [](Session& s, const std::vector<Value>&) {
            // The copy and the delete share one transaction, committed only after both succeed, so
            // a pending row is not listed and still left pending.
            Transaction t(s);
            // Rows go in by ID_PENDENTE: pending rows 7 and 9 are inserted in that order. A row
            // without a date takes the server's current time.
            executeSql(s, "INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                          "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                          "SELECT CODIGO_EMPRESA, COALESCE(DATA, " +
                              s.dialect().serverNow() +
                              "), CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                              "FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE ORDER BY ID_PENDENTE");
            // Emptying the pending table keeps a second call from copying the same rows again.
            executeSql(s, "DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE");
            t.commit();
        });
    session.registerProcedure(
        "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", [](Session& s, const std::vector<Value>&) {
            // Both tables are emptied under one commit, so the pending rows cannot come back
            // through a later GRAVA_INCONSISTENCIA.
            Transaction t(s);
            executeSql(s, "DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE");
            executeSql(s, "DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
            t.commit();
        });
}

} // namespace db::routines

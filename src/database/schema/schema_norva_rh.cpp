// Schema NORVA_RH: employees (drivers and truck helpers of the manifests).
#include "database/schema/schema.h"

namespace db::schema {

const Definition& norvaRh() {
    static const Definition d{
        "NORVA_RH",
        R"SQL(
CREATE TABLE IF NOT EXISTS NORVA_RH.FUNCIONARIO (
    CODIGO_FUNCIONARIO     INTEGER PRIMARY KEY,
    NOME                   TEXT NOT NULL,
    ID_ENTIDADE            INTEGER,
    CODIGO_EMPRESA         INTEGER,
    FUNCAO                 TEXT,
    ATIVO                  INTEGER NOT NULL DEFAULT 1,
    ID_MOTORISTA_TRAFEGUS  TEXT
);
)SQL",
        R"SQL(
CREATE INDEX IF NOT EXISTS NORVA_RH.IX_FUNCIONARIO_ENTIDADE ON FUNCIONARIO (ID_ENTIDADE);
)SQL",
        {}};
    return d;
}

} // namespace db::schema

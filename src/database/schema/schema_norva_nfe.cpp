// Schema NORVA_NFE: electronic invoices with their items, and the per-company
// settings of the "Manager eDoc" registry relay.
#include "database/schema/schema.h"

namespace db::schema {

const Definition& norvaNfe() {
    static const Definition d{
        "NORVA_NFE",
        R"SQL(
CREATE TABLE IF NOT EXISTS NORVA_NFE.PARAMETROS (
    CODIGO_EMPRESA  INTEGER PRIMARY KEY,
    EDOC_HOST       TEXT,
    EDOC_PORTA      INTEGER,
    EDOC_GRUPO      TEXT,
    EDOC_USUARIO    TEXT,
    EDOC_SENHA      TEXT
);

-- SITUACAO 'A' authorised.
CREATE TABLE IF NOT EXISTS NORVA_NFE.NOTA_FISCAL (
    ID_NOTA_FISCAL               INTEGER PRIMARY KEY,
    CODIGO_EMPRESA               INTEGER,
    SEQUENCIAL_NOTA_SAIDA        INTEGER,
    SEQUENCIAL_PEDIDO            INTEGER,
    NUMERO                       INTEGER,
    SERIE                        TEXT,
    CHAVE_ACESSO                 TEXT,
    DATA_EMISSAO                 TEXT,
    VALOR_TOTAL                  NUMERIC,
    SITUACAO                     TEXT,
    ID_INTEGRACAO_MONITORAMENTO  TEXT
);

CREATE TABLE IF NOT EXISTS NORVA_NFE.ITEM_NOTA (
    ID_ITEM_NOTA                 INTEGER PRIMARY KEY,
    ID_NOTA_FISCAL               INTEGER NOT NULL,
    SEQUENCIAL_PRODUTO           INTEGER,
    CODIGO_PRODUTO               TEXT,
    DESCRICAO                    TEXT,
    UNIDADE                      TEXT,
    QUANTIDADE                   NUMERIC,
    VALOR_UNITARIO               NUMERIC,
    ID_INTEGRACAO_MONITORAMENTO  TEXT
);
)SQL",
        R"SQL(
CREATE INDEX IF NOT EXISTS NORVA_NFE.IX_NOTA_FISCAL_NOTA_SAIDA ON NOTA_FISCAL (SEQUENCIAL_NOTA_SAIDA);
CREATE INDEX IF NOT EXISTS NORVA_NFE.IX_ITEM_NOTA_NOTA ON ITEM_NOTA (ID_NOTA_FISCAL);
)SQL",
        {}};
    return d;
}

} // namespace db::schema

// Schema NORVA: the host session's parameters, the registry answer cache, and
// the tables behind the ERP's own stored routines (company permissions, user
// messages for raw engine errors). The session-private key lists
// (CLAUSULA_IN) are not here: every session creates its own.
#include "database/schema/schema.h"

namespace db::schema {

const Definition& norva() {
    static const Definition d{
        "NORVA",
        R"SQL(
-- Rows the host leaves for the library ("*BDE*" parameters), read in n_value order.
CREATE TABLE IF NOT EXISTS NORVA.NORVA_SESSION (
    NAME     TEXT NOT NULL,
    C_VALUE  TEXT,
    N_VALUE  NUMERIC
);

-- Answers of the taxpayer registry relay, reused for a day.
CREATE TABLE IF NOT EXISTS NORVA.CACHE_CADASTRO (
    CNPJ  TEXT NOT NULL,
    UF    TEXT,
    XML   TEXT CHECK (XML IS NULL OR length(XML) <= 4000),
    DATA  TEXT NOT NULL DEFAULT (ERP_SYSDATE())
);

-- Database users of the ERP. ADMINISTRADOR = 1 may work with every company.
CREATE TABLE IF NOT EXISTS NORVA.USUARIO (
    USUARIO        TEXT PRIMARY KEY,
    NOME           TEXT,
    ADMINISTRADOR  INTEGER NOT NULL DEFAULT 0,
    ATIVO          INTEGER NOT NULL DEFAULT 1
);

-- Companies each user may work with (NORVA.PERMISSAO_EMPRESA).
CREATE TABLE IF NOT EXISTS NORVA.USUARIO_EMPRESA (
    USUARIO         TEXT NOT NULL,
    CODIGO_EMPRESA  INTEGER NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- User messages for raw engine errors (NORVA.PKG_ERRO.MENSAGEM_ERRO): a raw
-- error text containing TEXTO_ERRO is shown as MENSAGEM.
CREATE TABLE IF NOT EXISTS NORVA.MENSAGEM_ERRO (
    ID_MENSAGEM_ERRO  INTEGER PRIMARY KEY,
    TEXTO_ERRO        TEXT NOT NULL UNIQUE,
    MENSAGEM          TEXT NOT NULL
);

-- The schema owner works with every company.
INSERT OR IGNORE INTO NORVA.USUARIO (USUARIO, NOME, ADMINISTRADOR) VALUES ('NORVA', 'Proprietário do banco', 1);
)SQL",
        R"SQL(
CREATE INDEX IF NOT EXISTS NORVA.IX_NORVA_SESSION_NAME ON NORVA_SESSION (NAME, N_VALUE);
CREATE INDEX IF NOT EXISTS NORVA.IX_CACHE_CADASTRO_CNPJ ON CACHE_CADASTRO (CNPJ, UF, DATA);
CREATE INDEX IF NOT EXISTS NORVA.IX_CACHE_CADASTRO_DATA ON CACHE_CADASTRO (DATA);
)SQL",
        {}};
    return d;
}

} // namespace db::schema

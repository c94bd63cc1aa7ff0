// Schema NORVA_FIN: customers with their delivery places, cities, sales
// regions, representatives, customer types and registry types, and the
// customer occurrence and blocking history written by the registry check.
#include "database/schema/schema.h"

namespace db::schema {

const Definition& norvaFin() {
    static const Definition d{
        "NORVA_FIN",
        R"SQL(
CREATE TABLE IF NOT EXISTS NORVA_FIN.CIDADE (
    CODIGO_CIDADE           INTEGER PRIMARY KEY,
    DESCRICAO               TEXT NOT NULL,
    UF                      TEXT NOT NULL,
    CODIGO_MUNICIPIO_IBGE   TEXT
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.REGIAO_VENDA (
    SEQUENCIAL_REGIAO_VENDA  INTEGER PRIMARY KEY,
    NOME                     TEXT NOT NULL,
    CODIGO_EMPRESA           INTEGER
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.REPRESENTANTE (
    CODIGO_REPRESENTANTE  INTEGER PRIMARY KEY,
    RAZAO_SOCIAL          TEXT NOT NULL,
    NOME_FANTASIA         TEXT,
    CGC                   TEXT,
    ID_ENTIDADE           INTEGER,
    E_MAIL                TEXT,
    ATIVO                 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.TIPO_CLIENTE (
    SEQUENCIAL_TIPO_CLIENTE  INTEGER PRIMARY KEY,
    DESCRICAO                TEXT NOT NULL,
    ID_INTEGRACAO_RAVEX      TEXT
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.TIPO_CADASTRO (
    ID_TIPO_CADASTRO  INTEGER PRIMARY KEY,
    CODIGO            TEXT NOT NULL,
    DESCRICAO         TEXT
);

-- TIPO_PESSOA 'J' legal entity, 'F' person; SITUACAO 'A' active.
-- UF is the state code (NORVA_MAT.ESTADO); LATITUDE and LONGITUDE are kept as
-- the text the planners return.
CREATE TABLE IF NOT EXISTS NORVA_FIN.CLIENTE (
    CODIGO_CLIENTE           INTEGER PRIMARY KEY,
    RAZAO_SOCIAL             TEXT NOT NULL,
    NOME_FANTAZIA            TEXT,
    CGC                      TEXT,
    TIPO_PESSOA              TEXT NOT NULL DEFAULT 'J',
    INSCRICAO_ESTADUAL       TEXT,
    E_MAIL                   TEXT,
    CONTATO                  TEXT,
    ID_ENTIDADE              INTEGER,
    ENDERECO                 TEXT,
    NUMERO                   TEXT,
    COMPLEMENTO              TEXT,
    BAIRRO                   TEXT,
    CIDADE                   TEXT,
    CODIGO_CIDADE            INTEGER,
    UF                       TEXT,
    CEP                      TEXT,
    LATITUDE                 TEXT,
    LONGITUDE                TEXT,
    SITUACAO                 TEXT NOT NULL DEFAULT 'A',
    SEQUENCIAL_REGIAO_VENDA  INTEGER,
    SEQUENCIAL_TIPO_CLIENTE  INTEGER,
    ID_SETOR_ENTREGA         INTEGER,
    ID_TIPO_CADASTRO         INTEGER,
    CODIGO_REPRESENTANTE     INTEGER,
    ID_INTEGRACAO_RAVEX      TEXT,
    ID_UF_RAVEX              TEXT,
    ID_CIDADE_RAVEX          TEXT,
    DATA_CADASTRO            TEXT
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.LOCAL_ENTREGA (
    SEQUENCIAL_LOCAL_ENTREGA  INTEGER PRIMARY KEY,
    CODIGO_CLIENTE            INTEGER NOT NULL,
    DESCRICAO                 TEXT,
    NOME_FANTASIA             TEXT,
    ENDERECO                  TEXT,
    NUMERO                    TEXT,
    COMPLEMENTO               TEXT,
    BAIRRO                    TEXT,
    CIDADE                    TEXT,
    CODIGO_CIDADE             INTEGER,
    UF                        TEXT,
    CEP                       TEXT,
    LATITUDE                  TEXT,
    LONGITUDE                 TEXT,
    ID_UF_RAVEX               TEXT,
    ID_CIDADE_RAVEX           TEXT,
    ATIVO                     INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.OCORRENCIA_CLIENTE (
    SEQUENCIAL_OCORRENCIA_CLIENTE  INTEGER PRIMARY KEY,
    CODIGO_CLIENTE                 INTEGER NOT NULL,
    DATA                           TEXT,
    TIPO_CONSULTA                  TEXT,
    TIPO_OCORRENCIA                INTEGER,
    HISTORICO                      TEXT,
    DATA_CRIACAO                   TEXT,
    USUARIO                        TEXT,
    NOME_ARQUIVO                   TEXT,
    ARQUIVO                        TEXT
);

CREATE TABLE IF NOT EXISTS NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (
    ID_HISTORICO_BLOQUEIO  INTEGER PRIMARY KEY,
    CODIGO_CLIENTE         INTEGER NOT NULL,
    DATA                   TEXT,
    MOTIVO                 TEXT,
    TIPO                   TEXT,
    USUARIO                TEXT,
    TIPO_MOTIVO            INTEGER
);
)SQL",
        R"SQL(
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_CIDADE_IBGE ON CIDADE (CODIGO_MUNICIPIO_IBGE, UF);
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_CLIENTE_CGC ON CLIENTE (CGC);
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_CLIENTE_RAZAO ON CLIENTE (RAZAO_SOCIAL);
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_LOCAL_ENTREGA_CLIENTE ON LOCAL_ENTREGA (CODIGO_CLIENTE);
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_OCORRENCIA_CLIENTE_CLIENTE ON OCORRENCIA_CLIENTE (CODIGO_CLIENTE, DATA);
CREATE INDEX IF NOT EXISTS NORVA_FIN.IX_HIST_BLOQUEIO_CLIENTE ON HISTORICO_BLOQUEIO_CLIENTE (CODIGO_CLIENTE, DATA);
)SQL",
        {"NORVA_FIN.SQ_OCORRENCIA_CLIENTE", "NORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE"}};
    return d;
}

} // namespace db::schema

// Schema NORVA_FIN: customers with their delivery places, cities, sales
// regions, representatives, customer types and registry types, and the
// customer occurrence and blocking history written by the registry check.
#include "database/schema/description.h"

namespace db::schema {

// Builds the description on the first call and hands the same object to later callers. Tables are
// linked by column name only: CLIENTE.CODIGO_CIDADE points to CIDADE and
// LOCAL_ENTREGA.CODIGO_CLIENTE to CLIENTE, but no foreign key is declared. The engine therefore
// accepts a customer whose city code matches no row, and deleting a customer leaves its delivery
// places, occurrences and blocking history behind. Code that writes these tables has to keep the
// codes matching. For the same reason the tables can be created and dropped in whatever order they
// are listed.
const Schema& norvaFin() {
    // The braces fill Schema by position: name, tables, views, indexes, sequences. The empty pair
    // after the tables stands for no views and must stay, or the indexes would land in the views'
    // place. Columns work alike: name, type, flags, default, so a default needs flags before it.
    // Text defaults bring their own SQL quotes: "'J'" gives TIPO_PESSOA VARCHAR(4000) DEFAULT 'J'
    // NOT NULL on PostgreSQL. text() without a length means 4000, and as no column here has
    // kLengthChecked, the embedded engine also stores longer values that a server would refuse.
    static const Schema s{
        "NORVA_FIN",
        {
            {"CIDADE",
             {
                 {"CODIGO_CIDADE",         integer(), kPrimaryKey},
                 {"DESCRICAO",             text(), kNotNull},
                 {"UF",                    text(), kNotNull},
                 {"CODIGO_MUNICIPIO_IBGE", text()},
             }
            },
            {"REGIAO_VENDA",
             {
                 {"SEQUENCIAL_REGIAO_VENDA", integer(), kPrimaryKey},
                 {"NOME",                    text(), kNotNull},
                 {"CODIGO_EMPRESA",          integer()},
             }
            },
            {"REPRESENTANTE",
             {
                 {"CODIGO_REPRESENTANTE", integer(), kPrimaryKey},
                 {"RAZAO_SOCIAL",         text(), kNotNull},
                 {"NOME_FANTASIA",        text()},
                 {"CGC",                  text()},
                 {"ID_ENTIDADE",          integer()},
                 {"E_MAIL",               text()},
                 {"ATIVO",                integer(), kNotNull, "1"},
             }
            },
            {"TIPO_CLIENTE",
             {
                 {"SEQUENCIAL_TIPO_CLIENTE", integer(), kPrimaryKey},
                 {"DESCRICAO",               text(), kNotNull},
                 {"ID_INTEGRACAO_RAVEX",     text()},
             }
            },
            {"TIPO_CADASTRO",
             {
                 {"ID_TIPO_CADASTRO", integer(), kPrimaryKey},
                 {"CODIGO",           text(), kNotNull},
                 {"DESCRICAO",        text()},
             }
            },
            // TIPO_PESSOA 'J' legal entity, 'F' person; SITUACAO 'A' active.
            // UF is the state code (NORVA_MAT.ESTADO); LATITUDE and LONGITUDE are kept as
            // the text the planners return.
            {"CLIENTE",
             {
                 {"CODIGO_CLIENTE",          integer(), kPrimaryKey},
                 {"RAZAO_SOCIAL",            text(), kNotNull},
                 {"NOME_FANTAZIA",           text()},
                 {"CGC",                     text()},
                 {"TIPO_PESSOA",             text(), kNotNull, "'J'"},
                 {"INSCRICAO_ESTADUAL",      text()},
                 {"E_MAIL",                  text()},
                 {"CONTATO",                 text()},
                 {"ID_ENTIDADE",             integer()},
                 {"ENDERECO",                text()},
                 {"NUMERO",                  text()},
                 {"COMPLEMENTO",             text()},
                 {"BAIRRO",                  text()},
                 {"CIDADE",                  text()},
                 {"CODIGO_CIDADE",           integer()},
                 {"UF",                      text()},
                 {"CEP",                     text()},
                 {"LATITUDE",                text()},
                 {"LONGITUDE",               text()},
                 {"SITUACAO",                text(), kNotNull, "'A'"},
                 {"SEQUENCIAL_REGIAO_VENDA", integer()},
                 {"SEQUENCIAL_TIPO_CLIENTE", integer()},
                 {"ID_SETOR_ENTREGA",        integer()},
                 {"ID_TIPO_CADASTRO",        integer()},
                 {"CODIGO_REPRESENTANTE",    integer()},
                 {"ID_INTEGRACAO_RAVEX",     text()},
                 {"ID_UF_RAVEX",             text()},
                 {"ID_CIDADE_RAVEX",         text()},
                 {"DATA_CADASTRO",           dateTime()},
             }
            },
            {"LOCAL_ENTREGA",
             {
                 {"SEQUENCIAL_LOCAL_ENTREGA", integer(), kPrimaryKey},
                 {"CODIGO_CLIENTE",           integer(), kNotNull},
                 {"DESCRICAO",                text()},
                 {"NOME_FANTASIA",            text()},
                 {"ENDERECO",                 text()},
                 {"NUMERO",                   text()},
                 {"COMPLEMENTO",              text()},
                 {"BAIRRO",                   text()},
                 {"CIDADE",                   text()},
                 {"CODIGO_CIDADE",            integer()},
                 {"UF",                       text()},
                 {"CEP",                      text()},
                 {"LATITUDE",                 text()},
                 {"LONGITUDE",                text()},
                 {"ID_UF_RAVEX",              text()},
                 {"ID_CIDADE_RAVEX",          text()},
                 {"ATIVO",                    integer(), kNotNull, "1"},
             }
            },
            {"OCORRENCIA_CLIENTE",
             {
                 {"SEQUENCIAL_OCORRENCIA_CLIENTE", integer(), kPrimaryKey},
                 {"CODIGO_CLIENTE",                integer(), kNotNull},
                 {"DATA",                          dateTime()},
                 {"TIPO_CONSULTA",                 text()},
                 {"TIPO_OCORRENCIA",               integer()},
                 {"HISTORICO",                     text()},
                 {"DATA_CRIACAO",                  dateTime()},
                 {"USUARIO",                       text()},
                 {"NOME_ARQUIVO",                  text()},
                 {"ARQUIVO",                       text()},
             }
            },
            {"HISTORICO_BLOQUEIO_CLIENTE",
             {
                 {"ID_HISTORICO_BLOQUEIO", integer(), kPrimaryKey},
                 {"CODIGO_CLIENTE",        integer(), kNotNull},
                 {"DATA",                  dateTime()},
                 {"MOTIVO",                text()},
                 {"TIPO",                  text()},
                 {"USUARIO",               text()},
                 {"TIPO_MOTIVO",           integer()},
             }
            },
        },
        {},
        {
            {"IX_CIDADE_IBGE", "CIDADE", {"CODIGO_MUNICIPIO_IBGE", "UF"}},
            {"IX_CLIENTE_CGC", "CLIENTE", {"CGC"}},
            {"IX_CLIENTE_RAZAO", "CLIENTE", {"RAZAO_SOCIAL"}},
            {"IX_LOCAL_ENTREGA_CLIENTE", "LOCAL_ENTREGA", {"CODIGO_CLIENTE"}},
            {"IX_OCORRENCIA_CLIENTE_CLIENTE", "OCORRENCIA_CLIENTE", {"CODIGO_CLIENTE", "DATA"}},
            {"IX_HIST_BLOQUEIO_CLIENTE", "HISTORICO_BLOQUEIO_CLIENTE", {"CODIGO_CLIENTE", "DATA"}},
        },
        {"SQ_OCORRENCIA_CLIENTE", "SQ_HISTORICO_BLOQUEIO_CLIENTE"},
    };
    // The reference stays valid until the program ends. Names are string_views that own nothing,
    // so they must be literals, not strings built at run time. An edit here reaches new tables
    // only: where CLIENTE exists, CREATE TABLE IF NOT EXISTS skips it, and an added column needs
    // its own ALTER TABLE. Only the occurrence and blocking tables have a sequence. An insert that
    // omits an integer key still gets a number from SQLite, where INTEGER PRIMARY KEY is the row
    // id, but fails on PostgreSQL and Oracle, so writers must supply the key.
    return s;
}

} // namespace db::schema

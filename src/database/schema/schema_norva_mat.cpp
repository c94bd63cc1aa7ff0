// Schema NORVA_MAT: states, materials with their families and groups,
// suppliers, outgoing invoices and returns, and the integration console tables
// (APIs, their resources and the exchange log).
#include "database/schema/description.h"

namespace db::schema {

// Describes three largely separate groups of tables in one constant object that all callers share.
// Materials are classified by family and group, with GRUPO itself belonging to a family. Invoices
// lead from NOTA_SAIDA to NOTA_DEVOLUCAO, where a return must name its invoice. The integration
// console is a chain from INTEGRACAO_API to INTEGRACAO_RECURSO to INTEGRACAO_LOG, each level
// holding the id of the one above. A resource must name its API, but a log row may have no
// resource, so an inner join from the log to the resources leaves such rows out.
const Schema& norvaMat() {
    // ESTADO is keyed by text, unlike the other tables here, so its key is the code itself and not
    // a number. PONTEIRO_INTEGRACAO is text with the day first and does not sort by time:
    // '02/01/2025 00:00:00' comes before '31/12/2024 00:00:00' as a string although it is the
    // later moment, so it has to be parsed before two values are compared. The JSON and message
    // columns of the log use longText, as whole request and reply bodies have no small fixed
    // bound.
    static const Schema s{
        "NORVA_MAT",
        {
            // States by their two-letter code; 'EX' is abroad.
            {"ESTADO",
             {
                 {"UF",          text(), kPrimaryKey},
                 {"NOME",        text(), kNotNull},
                 {"CODIGO_IBGE", integer()},
             }
            },
            {"FAMILIA",
             {
                 {"CODIGO_FAMILIA", integer(), kPrimaryKey},
                 {"DESCRICAO",      text(), kNotNull},
             }
            },
            {"GRUPO",
             {
                 {"CODIGO_GRUPO",   integer(), kPrimaryKey},
                 {"CODIGO_FAMILIA", integer(), kNotNull},
                 {"DESCRICAO",      text(), kNotNull},
                 {"ATIVO",          integer(), kNotNull, "1"},
             }
            },
            {"MATERIAL",
             {
                 {"CODIGO_MATERIAL", integer(), kPrimaryKey},
                 {"DESCRICAO",       text(), kNotNull},
                 {"CODIGO_FAMILIA",  integer()},
                 {"CODIGO_GRUPO",    integer()},
             }
            },
            {"FORNECEDOR",
             {
                 {"CODIGO_FORNECEDOR", integer(), kPrimaryKey},
                 {"ID_ENTIDADE",       integer()},
                 {"RAZAO_SOCIAL",      text()},
             }
            },
            // Outgoing invoices of orders; SITUACAO 'C' cancelled.
            {"NOTA_SAIDA",
             {
                 {"SEQUENCIAL_NOTA_SAIDA", integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",        integer()},
                 {"SEQUENCIAL_PEDIDO",     integer()},
                 {"SEQUENCIAL_ROMANEIO",   integer()},
                 {"NUMERO",                integer()},
                 {"SERIE",                 text()},
                 {"DATA_EMISSAO",          dateTime()},
                 {"UF_DESTINO",            text()},
                 {"PESO_BRUTO",            decimal()},
                 {"PESO_LIQUIDO",          decimal()},
                 {"VALOR_TOTAL",           decimal()},
                 {"QUANTIDADE_VOLUMES",    decimal()},
                 {"SITUACAO",              text()},
             }
            },
            {"NOTA_DEVOLUCAO",
             {
                 {"SEQUENCIAL_NOTA_DEVOLUCAO", integer(), kPrimaryKey},
                 {"SEQUENCIAL_NOTA_SAIDA",     integer(), kNotNull},
                 {"DATA",                      dateTime()},
                 {"VALOR_TOTAL",               decimal()},
             }
            },
            // Integration console: one row per external API.
            {"INTEGRACAO_API",
             {
                 {"ID_INTEGRACAO_API", integer(), kPrimaryKey},
                 {"NOME",              text(), kNotNull},
                 {"DOMINIO",           text()},
                 {"USUARIO",           text()},
                 {"SENHA",             text()},
                 {"TOKEN",             text()},
                 {"URL",               text()},
             }
            },
            // Named resources of an API; PONTEIRO_INTEGRACAO 'dd/mm/yyyy hh:mm:ss'.
            {"INTEGRACAO_RECURSO",
             {
                 {"ID_INTEGRACAO_RECURSO", integer(), kPrimaryKey},
                 {"ID_INTEGRACAO_API",     integer(), kNotNull},
                 {"NOME_RECURSO",          text(), kNotNull},
                 {"STORED_PROCEDURE",      text()},
                 {"PONTEIRO_INTEGRACAO",   text()},
                 {"FREQUENCIA",            integer()},
             }
            },
            {"INTEGRACAO_LOG",
             {
                 {"ID_INTEGRACAO_LOG",     integer(), kPrimaryKey},
                 {"ID_INTEGRACAO_RECURSO", integer()},
                 {"TIMESTAMP_LOG",         text()},
                 {"IDENTIFICADOR",         text()},
                 {"CHAVE",                 text()},
                 {"SITUACAO",              text()},
                 {"JSON_ENVIO",            longText()},
                 {"JSON_RETORNO",          longText()},
                 {"MENSAGEM_RETORNO",      longText()},
                 {"RESOLVE_INTEGRACAO",    integer()},
             }
            },
        },
        {},
        {
            {"IX_GRUPO_FAMILIA", "GRUPO", {"CODIGO_FAMILIA"}},
            {"IX_FORNECEDOR_ENTIDADE", "FORNECEDOR", {"ID_ENTIDADE"}},
            {"IX_NOTA_SAIDA_PEDIDO", "NOTA_SAIDA", {"SEQUENCIAL_PEDIDO"}},
            {"IX_NOTA_SAIDA_ROMANEIO", "NOTA_SAIDA", {"SEQUENCIAL_ROMANEIO"}},
            {"IX_NOTA_DEVOLUCAO_NOTA", "NOTA_DEVOLUCAO", {"SEQUENCIAL_NOTA_SAIDA"}},
            {"IX_INTEGRACAO_RECURSO_API", "INTEGRACAO_RECURSO", {"ID_INTEGRACAO_API", "NOME_RECURSO"}},
            {"IX_INTEGRACAO_LOG_RECURSO", "INTEGRACAO_LOG", {"ID_INTEGRACAO_RECURSO"}},
        },
        {"SQ_INTEGRACAO_LOG"},
    };
    // IX_INTEGRACAO_RECURSO_API puts the API id before the resource name, which suits finding a
    // named resource within one API; a search by name alone gains little from it. The other
    // indexes each cover one linking column, for reading the rows that belong to a parent, such as
    // the returns of an invoice. SQ_INTEGRACAO_LOG is the one sequence listed.
    return s;
}

} // namespace db::schema

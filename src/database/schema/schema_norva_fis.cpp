// Schema NORVA_FIS: companies, fixed assets, transport documents (CT-e) and
// the accounting inconsistencies shown by the error dialog.
#include "database/schema/description.h"

namespace db::schema {

// Builds the description of the NORVA_FIS schema once and hands out the same constant object on
// each call. The data forms three groups: the company record, the accounting errors, and a
// three-level transport chain. In that chain CTE_VIAGEM points to CTE through ID_CTE, and
// CTE_VIAGEM_PEDIDO points to CTE_VIAGEM through ID_CTE_VIAGEM, so going from a transport document
// to its outgoing invoices takes two joins. The two error tables have the same columns apart from
// their key, so a change to one usually has to be made to the other for rows to pass across
// unchanged.
const Schema& norvaFis() {
    // The braces fill Schema by position: name, tables, views, indexes, sequences. There are no
    // views or sequences here, but the empty pair before the indexes must stay, or the index list
    // would land in the place of the views. Indexes name their table and columns as plain strings,
    // which the compiler does not match against the tables above, so renaming a column means
    // editing both places. IX_INCONSISTENCIA_CONTAB_DATA leads with DATA: it suits a search by
    // date, or by date and ESPECIE, but helps little with ESPECIE alone.
    static const Schema s{
        "NORVA_FIS",
        {
            {"EMPRESA",
             {
                 {"CODIGO_EMPRESA",     integer(), kPrimaryKey},
                 {"RAZAO_SOCIAL",       text(), kNotNull},
                 {"NOME_FANTASIA",      text()},
                 {"CGC",                text()},
                 {"INSCRICAO_ESTADUAL", text()},
                 {"ENDERECO",           text()},
                 {"NUMERO",             text()},
                 {"COMPLEMENTO",        text()},
                 {"BAIRRO",             text()},
                 {"CIDADE",             text()},
                 {"UF",                 text()},
                 {"CEP",                text()},
                 {"CODIGO_CIDADE",      integer()},
                 {"TELEFONE",           text()},
                 {"ATIVO",              integer(), kNotNull, "1"},
             }
            },
            // Rows of a failed accounting operation, waiting to be recorded
            // (PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA moves them on).
            {"INCONSISTENCIA_CONTABIL_PENDENTE",
             {
                 {"ID_PENDENTE",    integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA", integer()},
                 {"DATA",           dateTime()},
                 {"CHAVE",          text()},
                 {"ESPECIE",        text()},
                 {"DOCUMENTO",      text()},
                 {"DESCRICAO_ERRO", text()},
             }
            },
            {"INCONSISTENCIA_CONTABILIZACAO",
             {
                 {"ID_INCONSISTENCIA", integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",    integer()},
                 {"DATA",              dateTime()},
                 {"CHAVE",             text()},
                 {"ESPECIE",           text()},
                 {"DOCUMENTO",         text()},
                 {"DESCRICAO_ERRO",    text()},
             }
            },
            {"BEM",
             {
                 {"ID_BEM",            integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",    integer()},
                 {"DESCRICAO",         text()},
                 {"NUMERO_PATRIMONIO", text()},
                 {"DATA_AQUISICAO",    dateTime()},
             }
            },
            // Transport documents and the invoices they carry.
            {"CTE",
             {
                 {"ID_CTE",                        integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",                integer()},
                 {"NUMERO_DOCUMENTO",              text()},
                 {"SERIE",                         text()},
                 {"DATA_EMISSAO",                  dateTime()},
                 {"VALOR_PRESTACAO_SERVICO_TOTAL", decimal()},
                 {"SITUACAO",                      text()},
                 {"CODIGO_CLIENTE",                integer()},
             }
            },
            {"CTE_VIAGEM",
             {
                 {"ID_CTE_VIAGEM",       integer(), kPrimaryKey},
                 {"ID_CTE",              integer(), kNotNull},
                 {"SEQUENCIAL_ROMANEIO", integer()},
             }
            },
            {"CTE_VIAGEM_PEDIDO",
             {
                 {"ID_CTE_VIAGEM_PEDIDO",  integer(), kPrimaryKey},
                 {"ID_CTE_VIAGEM",         integer(), kNotNull},
                 {"SEQUENCIAL_NOTA_SAIDA", integer()},
                 {"SEQUENCIAL_PEDIDO",     integer()},
             }
            },
        },
        {},
        {
            {"IX_EMPRESA_CGC", "EMPRESA", {"CGC"}},
            {"IX_INCONSISTENCIA_CONTAB_DATA", "INCONSISTENCIA_CONTABILIZACAO", {"DATA", "ESPECIE"}},
            {"IX_CTE_VIAGEM_CTE", "CTE_VIAGEM", {"ID_CTE"}},
            {"IX_CTE_VIAGEM_ROMANEIO", "CTE_VIAGEM", {"SEQUENCIAL_ROMANEIO"}},
            {"IX_CTE_VIAGEM_PEDIDO_VIAGEM", "CTE_VIAGEM_PEDIDO", {"ID_CTE_VIAGEM"}},
            {"IX_CTE_VIAGEM_PEDIDO_NOTA", "CTE_VIAGEM_PEDIDO", {"SEQUENCIAL_NOTA_SAIDA"}},
        },
        {},
    };
    // The object is a function-local static, so it is built on the first call, even if several
    // threads arrive together, and lives until the program ends. Callers can therefore keep the
    // reference without copying.
    return s;
}

} // namespace db::schema

// Schema NORVA_NFE: electronic invoices with their items, and the per-company
// settings of the "Manager eDoc" registry relay.
#include "database/schema/description.h"

namespace db::schema {

// Describes the electronic invoice schema as one constant object shared by all callers. An
// ITEM_NOTA row must name its NOTA_FISCAL, while the links from the invoice to the outgoing
// invoice and the order may be null. PARAMETROS is keyed by company, so a company has at most one
// row; NORVA_VEN has a table of the same name, so queries need the schema to tell them apart.
const Schema& norvaNfe() {
    // CHAVE_ACESSO is text because an access key has 44 digits, more than a 64-bit integer can
    // hold.
    static const Schema s{
        "NORVA_NFE",
        {
            {"PARAMETROS",
             {
                 {"CODIGO_EMPRESA", integer(), kPrimaryKey},
                 {"EDOC_HOST",      text()},
                 {"EDOC_PORTA",     integer()},
                 {"EDOC_GRUPO",     text()},
                 {"EDOC_USUARIO",   text()},
                 {"EDOC_SENHA",     text()},
             }
            },
            // SITUACAO 'A' authorised.
            {"NOTA_FISCAL",
             {
                 {"ID_NOTA_FISCAL",              integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",              integer()},
                 {"SEQUENCIAL_NOTA_SAIDA",       integer()},
                 {"SEQUENCIAL_PEDIDO",           integer()},
                 {"NUMERO",                      integer()},
                 {"SERIE",                       text()},
                 {"CHAVE_ACESSO",                text()},
                 {"DATA_EMISSAO",                dateTime()},
                 {"VALOR_TOTAL",                 decimal()},
                 {"SITUACAO",                    text()},
                 {"ID_INTEGRACAO_MONITORAMENTO", text()},
             }
            },
            {"ITEM_NOTA",
             {
                 {"ID_ITEM_NOTA",                integer(), kPrimaryKey},
                 {"ID_NOTA_FISCAL",              integer(), kNotNull},
                 {"SEQUENCIAL_PRODUTO",          integer()},
                 {"CODIGO_PRODUTO",              text()},
                 {"DESCRICAO",                   text()},
                 {"UNIDADE",                     text()},
                 {"QUANTIDADE",                  decimal()},
                 {"VALOR_UNITARIO",              decimal()},
                 {"ID_INTEGRACAO_MONITORAMENTO", text()},
             }
            },
        },
        {},
        {
            {"IX_NOTA_FISCAL_NOTA_SAIDA", "NOTA_FISCAL", {"SEQUENCIAL_NOTA_SAIDA"}},
            {"IX_ITEM_NOTA_NOTA", "ITEM_NOTA", {"ID_NOTA_FISCAL"}},
        },
        {},
    };
    // Both indexes follow links downwards: from an outgoing invoice to its electronic one, and
    // from that to its items.
    return s;
}

} // namespace db::schema

// Schema NORVA: the host session's parameters, the registry answer cache, and
// the tables behind the ERP's own stored routines (company permissions, user
// messages for raw engine errors). The session-private key lists
// (CLAUSULA_IN, keyList() below) are not among the tables: every session
// creates its own.
#include "database/schema/description.h"

namespace db::schema {

const Schema& norva() {
    static const Schema s{
        "NORVA",
        {
            // Rows the host leaves for the library ("*BDE*" parameters), read in n_value order.
            {"NORVA_SESSION",
             {
                 {"NAME",    text(), kNotNull},
                 {"C_VALUE", text()},
                 {"N_VALUE", decimal()},
             }
            },
            // Answers of the taxpayer registry relay, reused for a day.
            {"CACHE_CADASTRO",
             {
                 {"CNPJ", text(), kNotNull},
                 {"UF",   text()},
                 {"XML",  text(4000), kLengthChecked},
                 {"DATA", dateTime(), kNotNull | kServerClockDefault},
             }
            },
            // Database users of the ERP. ADMINISTRADOR = 1 may work with every company.
            {"USUARIO",
             {
                 {"USUARIO",       text(), kPrimaryKey},
                 {"NOME",          text()},
                 {"ADMINISTRADOR", integer(), kNotNull, "0"},
                 {"ATIVO",         integer(), kNotNull, "1"},
             }
            },
            // Companies each user may work with (NORVA.PERMISSAO_EMPRESA).
            {"USUARIO_EMPRESA",
             {
                 {"USUARIO",        text(), kNotNull},
                 {"CODIGO_EMPRESA", integer(), kNotNull},
             },
             {"USUARIO", "CODIGO_EMPRESA"}
            },
            // User messages for raw engine errors (NORVA.PKG_ERRO.MENSAGEM_ERRO): a raw
            // error text containing TEXTO_ERRO is shown as MENSAGEM.
            {"MENSAGEM_ERRO",
             {
                 {"ID_MENSAGEM_ERRO", integer(), kPrimaryKey},
                 {"TEXTO_ERRO",       text(), kNotNull | kUnique},
                 {"MENSAGEM",         text(), kNotNull},
             }
            },
        },
        {},
        {
            {"IX_NORVA_SESSION_NAME", "NORVA_SESSION", {"NAME", "N_VALUE"}},
            {"IX_CACHE_CADASTRO_CNPJ", "CACHE_CADASTRO", {"CNPJ", "UF", "DATA"}},
            {"IX_CACHE_CADASTRO_DATA", "CACHE_CADASTRO", {"DATA"}},
        },
        {},
        {
            // The schema owner works with every company.
            {"USUARIO", {"USUARIO", "NOME", "ADMINISTRADOR"}, {R"('NORVA')", R"('Proprietário do banco')", R"(1)"}},
        },
    };
    return s;
}

const Table& keyList() {
    static const Table t{"CLAUSULA_IN",
                         {
                             {"CHAVE", integer()},
                             {"NUMERO", decimal()},
                             {"DATA", dateTime()},
                             {"CARACTER", text()},
                         }};
    return t;
}

const Index& keyListIndex() {
    static const Index i{"CLAUSULA_IN_CHAVE", "CLAUSULA_IN", {"CHAVE", "NUMERO"}};
    return i;
}

} // namespace db::schema

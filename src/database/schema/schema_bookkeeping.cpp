// The plug-in's bookkeeping on a server database, kept per workstation
// (several share the database) and per session.
#include "database/schema/description.h"

namespace db::schema {

const Schema& serverBookkeeping() {
    // A path fits in the widest ordinary text; a workstation's name in 255.
    static const Schema s{
        "NORVA_VEN",
        {
            // Files a committed transaction left due to get their final
            // names (TEMPORARIO, DEFINITIVO, SUBSTITUIR 1 = replace).
            {"PUBLICACAO_PENDENTE",
             {
                 {"MAQUINA",    text(255), kNotNull},
                 {"TEMPORARIO", text(), kNotNull},
                 {"DEFINITIVO", text(), kNotNull},
                 {"SUBSTITUIR", integer(), kNotNull},
             },
             {"MAQUINA", "TEMPORARIO"}
            },
            // Folders where temporaries are written, searched at opening for
            // those a killed writer left.
            {"PASTA_TEMPORARIOS",
             {
                 {"MAQUINA", text(255), kNotNull},
                 {"PASTA",   text(), kNotNull},
             },
             {"MAQUINA", "PASTA"}
            },
            // One row per session: the number of its last commit.
            {"CONFIRMACAO_TRANSACAO",
             {
                 {"SESSAO",  integer(), kPrimaryKey},
                 {"NUMERO",  integer(), kNotNull},
                 {"MOMENTO", integer(), kNotNull},
             }
            },
        },
        {},
        {},
        {},
    };
    return s;
}

} // namespace db::schema

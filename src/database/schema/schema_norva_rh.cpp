// Schema NORVA_RH: employees (drivers and truck helpers of the manifests).
#include "database/schema/description.h"

namespace db::schema {

// Describes the single employee table, built on the first call and shared after that; ID_ENTIDADE
// links an employee to a party and may be null.
const Schema& norvaRh() {
    // ATIVO defaults to 1, so an insert that leaves it out creates an active employee.
    static const Schema s{
        "NORVA_RH",
        {
            {"FUNCIONARIO",
             {
                 {"CODIGO_FUNCIONARIO",    integer(), kPrimaryKey},
                 {"NOME",                  text(), kNotNull},
                 {"ID_ENTIDADE",           integer()},
                 {"CODIGO_EMPRESA",        integer()},
                 {"FUNCAO",                text()},
                 {"ATIVO",                 integer(), kNotNull, "1"},
                 {"ID_MOTORISTA_TRAFEGUS", text()},
             }
            },
        },
        {},
        {
            {"IX_FUNCIONARIO_ENTIDADE", "FUNCIONARIO", {"ID_ENTIDADE"}},
        },
        {},
    };
    return s;
}

} // namespace db::schema

// Schema NORVA_FRO: the fleet (vehicles with their models, owners,
// denominations and types) and the trip expense records of imported routes.
#include "database/schema/description.h"

namespace db::schema {

// Describes the fleet schema as one shared constant object, centred on two tables. EQUIPAMENTO
// holds the codes of its model, owner, denomination and type, and V_EQUIPAMENTO joins those four
// lookups to give their descriptions beside the vehicle's own columns. LANCAMENTO_DESPESA holds a
// trip, tied to a manifest by SEQUENCIAL_ROMANEIO, and ITEM_LANCAMENTO_DESPESA hangs its expenses
// on it through SEQUENCIAL_CONTROLE. The view lists its columns by name, so a column added to
// EQUIPAMENTO does not show there until it is also added to the SQL.
const Schema& norvaFro() {
    // V_EQUIPAMENTO uses left joins because the four codes may be null: a vehicle with no
    // CODIGO_MODELO still appears, with MODELO null, where an inner join would drop it. Each join
    // is on the lookup's primary key, so it matches at most one row and the view keeps one row per
    // vehicle. The {S} before each table name is a placeholder that has to be replaced before the
    // text is valid SQL. The default of ATIVO_INATIVO has quotes inside the string because it is
    // SQL text: without them, A would be read as a name and not as a value.
    static const Schema s{
        "NORVA_FRO",
        {
            {"MODELO",
             {
                 {"CODIGO_MODELO", integer(), kPrimaryKey},
                 {"DESCRICAO",     text(), kNotNull},
                 {"MARCA",         text()},
             }
            },
            {"PROPRIETARIO",
             {
                 {"CODIGO_PROPRIETARIO", integer(), kPrimaryKey},
                 {"DESCRICAO",           text(), kNotNull},
                 {"CNPJ_CPF",            text()},
                 {"ID_INTEGRACAO_RAVEX", text()},
             }
            },
            {"DENOMINACAO",
             {
                 {"CODIGO_DENOMINACAO", integer(), kPrimaryKey},
                 {"DESCRICAO",          text(), kNotNull},
             }
            },
            {"TIPO_FROTA",
             {
                 {"CODIGO_TIPO",         integer(), kPrimaryKey},
                 {"DESCRICAO",           text(), kNotNull},
                 {"CAPACIDADE_KG",       decimal()},
                 {"CAPACIDADE_M3",       decimal()},
                 {"ID_INTEGRACAO_RAVEX", text()},
             }
            },
            // Vehicles. ATIVO_INATIVO 'A' active; TIPO_RODADO '00'..'05' as the fleet
            // registry codes it; plates are stored as typed (with or without a hyphen).
            {"EQUIPAMENTO",
             {
                 {"CODIGO_EQUIPAMENTO",     integer(), kPrimaryKey},
                 {"DESCRICAO",              text()},
                 {"NUMERO_PLACA",           text()},
                 {"UF_PLACA",               text()},
                 {"CODIGO_MODELO",          integer()},
                 {"CODIGO_PROPRIETARIO",    integer()},
                 {"CODIGO_DENOMINACAO",     integer()},
                 {"CODIGO_TIPO",            integer()},
                 {"ID_BEM",                 integer()},
                 {"ATIVO_INATIVO",          text(), kNotNull, "'A'"},
                 {"CAPACIDADE_CARGA",       decimal()},
                 {"CAPACIDADE_M3",          decimal()},
                 {"TARA_KG",                decimal()},
                 {"TIPO_RODADO",            text()},
                 {"NUMERO_PATRIMONIO",      text()},
                 {"ANO_FABRICACAO",         integer()},
                 {"ID_INTEGRACAO_RAVEX",    text()},
                 {"ID_INTEGRACAO_TRAFEGUS", text()},
             }
            },
            {"GRUPO_DESPESA",
             {
                 {"ID_GRUPO_DESPESA", integer(), kPrimaryKey},
                 {"DESCRICAO",        text(), kNotNull},
             }
            },
            {"TIPO_DESPESA",
             {
                 {"SEQUENCIAL_TIPO_DESPESA", integer(), kPrimaryKey},
                 {"DESCRICAO",               text(), kNotNull},
                 {"ID_GRUPO_DESPESA",        integer()},
                 {"NECESSITA_APROVACAO",     integer()},
             }
            },
            {"CATEGORIA_VIAGEM",
             {
                 {"ID_CATEGORIA_VIAGEM", integer(), kPrimaryKey},
                 {"DESCRICAO",           text(), kNotNull},
             }
            },
            // Trip control: one row per manifest.
            {"LANCAMENTO_DESPESA",
             {
                 {"SEQUENCIAL_CONTROLE", integer(), kPrimaryKey},
                 {"CODIGO_EQUIPAMENTO",  integer()},
                 {"CODIGO_PROPRIETARIO", integer()},
                 {"DATA_VIAGEM",         dateTime()},
                 {"DATA_FINAL_VIAGEM",   dateTime()},
                 {"QUANTIDADE_ENTREGA",  integer()},
                 {"KM_INICIAL",          decimal()},
                 {"KM_FINAL",            decimal()},
                 {"SEQUENCIAL_ROMANEIO", integer(), kUnique},
                 {"ID_CATEGORIA_VIAGEM", integer()},
             }
            },
            // Expense items: one per trip control and expense type.
            {"ITEM_LANCAMENTO_DESPESA",
             {
                 {"SEQUENCIAL_ITEM_LANCAMENTO", integer(), kPrimaryKey},
                 {"SEQUENCIAL_CONTROLE",        integer(), kNotNull},
                 {"SEQUENCIAL_TIPO_DESPESA",    integer(), kNotNull},
                 {"DATA_OCORRENCIA",            dateTime()},
                 {"VALOR_DESPESA",              decimal()},
                 {"ID_GRUPO_DESPESA",           integer()},
                 {"ORIGEM",                     text()},
                 {"CODIGO_FORNECEDOR",          integer()},
                 {"SITUACAO_APROVACAO",         text()},
                 {"DATA_CRIACAO",               dateTime()},
                 {"USUARIO_CRIACAO",            text()},
             },
             {},
             {{"SEQUENCIAL_CONTROLE", "SEQUENCIAL_TIPO_DESPESA"}}
            },
        },
        {
            {"V_EQUIPAMENTO", R"SQL(SELECT E.CODIGO_EQUIPAMENTO, E.DESCRICAO, E.NUMERO_PLACA, E.UF_PLACA, E.CODIGO_MODELO, E.CODIGO_PROPRIETARIO,
       E.CODIGO_DENOMINACAO, E.CODIGO_TIPO, E.ID_BEM, E.ATIVO_INATIVO, E.CAPACIDADE_CARGA, E.CAPACIDADE_M3,
       E.TARA_KG, E.TIPO_RODADO, E.NUMERO_PATRIMONIO, E.ANO_FABRICACAO, E.ID_INTEGRACAO_RAVEX,
       E.ID_INTEGRACAO_TRAFEGUS, M.DESCRICAO AS MODELO, P.DESCRICAO AS PROPRIETARIO,
       D.DESCRICAO AS DENOMINACAO, T.DESCRICAO AS TIPO_FROTA
  FROM {S}EQUIPAMENTO E
  LEFT JOIN {S}MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
  LEFT JOIN {S}PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO
  LEFT JOIN {S}DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO
  LEFT JOIN {S}TIPO_FROTA T ON T.CODIGO_TIPO = E.CODIGO_TIPO)SQL"},
        },
        {
            {"IX_EQUIPAMENTO_PLACA", "EQUIPAMENTO", {"NUMERO_PLACA"}},
            {"IX_EQUIPAMENTO_PROPRIETARIO", "EQUIPAMENTO", {"CODIGO_PROPRIETARIO"}},
        },
        {"SQ_LANCAMENTO_DESPESA", "SQ_ITEM_LANCAMENTO_DESPESA"},
    };
    // The last braces of ITEM_LANCAMENTO_DESPESA declare a key over two columns together: trip 10
    // may have expense types 3 and 4, but a second row for trip 10 and type 3 is a duplicate, so
    // code that adds to an existing expense must update that row. The empty braces before it hold
    // a place and must stay. In the same way kUnique on SEQUENCIAL_ROMANEIO stops a second trip
    // for one manifest. The two sequences are named after the trip and expense item tables; the
    // vehicle and lookup tables have none in this list.
    return s;
}

} // namespace db::schema

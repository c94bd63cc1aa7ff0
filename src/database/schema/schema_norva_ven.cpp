// Schema NORVA_VEN: sales orders and their items, products, the per-company
// routing parameters, the integration records of dispatched orders and
// customers, load manifests and the records of every route import.
#include "database/schema/description.h"

namespace db::schema {

// Describes the sales and routing schema as one constant object, built on first use. PEDIDO is the
// centre: items hang on it, picked lots hang on the items, and SEQUENCIAL_ROMANEIO places the
// order on a manifest or is null while it has none. An order sent out for planning is noted in
// PEDIDO_INTEGRACAO. A route that comes back is stored as a RETORNO_ROTEIRIZADOR header with one
// RETORNO_ROTEIRIZADOR_PEDIDO row per order, and ROMANEIO points back to its import through
// ID_RETORNO_ROTEIRIZADOR. Changing the key of an order therefore touches the item, integration,
// import and inconsistency tables alike.
const Schema& norvaVen() {
    // Column flags combine with |. With kNotNull | kUnique, a second PEDIDO_INTEGRACAO row for
    // order 500 is refused, while RETORNO_ROTEIRIZADOR_PEDIDO has no such key, so order 500 may
    // occur in several imports. Flags with a default of "0" are not null, but others, such as
    // ROMANEIO.EXPEDIDO, may be null, and a test for = 0 skips those rows. ITEM_PEDIDO.EXPEDIDO
    // does have the default, so the two need different tests. HORA_INICIAL and HORA_FINAL of an
    // order are decimals while HORA_SAIDA of a manifest is text, so they need converting before
    // they are compared.
    static const Schema s{
        "NORVA_VEN",
        {
            // One row per company. LAYOUT_EXPORTACAO_DADOS: 1 generic, 2 Visilog,
            // 3 PathFind, 4 Ravex, 5 Roadnet. ROTEIRIZAR_PEDIDOS_FILTRO: 'F' billing,
            // 'E' issue, 'T' delivery date. LAYOUT_INTEGRACAO: 'P', 'T' or 'X'.
            {"PARAMETROS",
             {
                 {"CODIGO_EMPRESA",                integer(), kPrimaryKey},
                 {"LAYOUT_EXPORTACAO_DADOS",       integer()},
                 {"CAMINHO_GRAVACAO_ARQUIVO_EXP",  text()},
                 {"ROTEIRIZAR_PEDIDOS",            text()},
                 {"ROTEIRIZAR_PEDIDOS_FILTRO",     text()},
                 {"LAYOUT_INTEGRACAO",             text()},
                 {"UTILIZA_MONITORAMENTO_VIAGEM",  integer(), kNotNull, "0"},
                 {"ID_TIPO_DESPESA_PEDAGIO",       integer()},
                 {"FRETE_PADRAO",                  text()},
                 {"ROTEIRIZACAO_CROSSDOCKING",     integer(), kNotNull, "0"},
                 {"ATUALIZAR_COORDENADAS_CLIENTE", integer(), kNotNull, "0"},
                 {"ID_CATEGORIA_VIAGEM",           integer()},
                 {"URL_WS_VISILOG",                text()},
                 {"NAMESPACE_WS_VISILOG",          text()},
                 {"CONTA_WS_VISILOG",              integer()},
                 {"LOCAL_WS_VISILOG",              text()},
                 {"USUARIO_WS_VISILOG",            text()},
                 {"SENHA_WS_VISILOG",              text()},
                 {"ID_API_CARGA_PATHFIND",         integer()},
                 {"ID_API_CARGA_TRAFEGUS",         integer()},
                 {"CODIGO_PGR_PADRAO",             text()},
                 {"ID_API_RAVEX",                  integer()},
                 {"ID_EMPRESA_RAVEX",              text()},
                 {"ID_EMBARCADOR_RAVEX",           text()},
             }
            },
            {"CATEGORIA_PEDIDO",
             {
                 {"ID_CATEGORIA_PEDIDO",        integer(), kPrimaryKey},
                 {"DESCRICAO",                  text(), kNotNull},
                 {"CONSULTA_SIT_CLIENTE_SEFAZ", integer()},
             }
            },
            {"SETOR_ENTREGA",
             {
                 {"ID_SETOR_ENTREGA", integer(), kPrimaryKey},
                 {"DESCRICAO",        text(), kNotNull},
             }
            },
            // Parties (people and legal entities) shared by customers, carriers,
            // suppliers and employees.
            {"ENTIDADE",
             {
                 {"ID_ENTIDADE", integer(), kPrimaryKey},
                 {"NOME",        text(), kNotNull},
                 {"CPF_CNPJ",    text()},
                 {"DDD",         text()},
                 {"TELEFONE",    text()},
                 {"FAX",         text()},
                 {"E_MAIL",      text()},
             }
            },
            {"TRANSPORTADORA",
             {
                 {"SEQUENCIAL_TRANSPORTADORA", integer(), kPrimaryKey},
                 {"ID_ENTIDADE",               integer()},
                 {"RAZAO_SOCIAL",              text()},
                 {"CGC",                       text()},
                 {"ATIVO",                     integer(), kNotNull, "1"},
             }
            },
            // SITUACAO 0 active. CODIGO_UNIDADE_PESO / CODIGO_UNIDADE_MEDIDA: 'KG', 'UN', 'CX'…
            {"PRODUTO",
             {
                 {"SEQUENCIAL_PRODUTO",    integer(), kPrimaryKey},
                 {"CODIGO_PRODUTO",        text(), kNotNull},
                 {"DESCRICAO",             text(), kNotNull},
                 {"CODIGO_MATERIAL",       integer()},
                 {"SEQUENCIAL_LINHA",      integer()},
                 {"QUANTIDADE_CAIXA",      decimal()},
                 {"PESO_BRUTO",            decimal()},
                 {"PESO_LIQUIDO",          decimal()},
                 {"CODIGO_UNIDADE_MEDIDA", text()},
                 {"CODIGO_UNIDADE_PESO",   text()},
                 {"UNIDADE_MEDIDA_INDEA",  text()},
                 {"TIPO_CLASSIFICACAO",    text()},
                 {"PRECO_VENDA",           decimal()},
                 {"SITUACAO",              integer(), kNotNull, "0"},
                 {"ID_INTEGRACAO_RAVEX",   text()},
             }
            },
            // Load manifests. Dates are 'YYYY-MM-DD HH:MM:SS'; HORA_SAIDA 'HH:MM'.
            {"ROMANEIO",
             {
                 {"SEQUENCIAL_ROMANEIO",        integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",             integer(), kNotNull},
                 {"DATA",                       dateTime()},
                 {"DATA_SAIDA",                 dateTime()},
                 {"HORA_SAIDA",                 text()},
                 {"SITUACAO",                   text()},
                 {"EXPORTACAO",                 integer()},
                 {"EXPEDIDO",                   integer()},
                 {"VALOR_FRETE",                decimal()},
                 {"POSSUI_ROMANEIO_TRANSBORDO", integer()},
                 {"TRANSBORDO_CARGA",           integer()},
                 {"KM_INICIAL",                 decimal()},
                 {"KM_FINAL",                   decimal()},
                 {"VALE",                       decimal()},
                 {"SOBRA",                      decimal()},
                 {"EM_EXPEDICAO",               integer()},
                 {"IMPRESSO_FATURAMENTO",       integer()},
                 {"IMPRESSO_ESTOQUE",           integer()},
                 {"NAO_POSSUI_BO",              integer()},
                 {"NAO_POSSUI_CHEQUE",          integer()},
                 {"PAGAR_DESCARGA",             integer()},
                 {"PAGAR_ENTREGA",              integer()},
                 {"DESPESA_ADICIONAL_FRETE",    decimal()},
                 {"EXPEDICAO_PALM",             integer()},
                 {"LIBERADO",                   integer()},
                 {"TIPO_TRANSPORTE",            text()},
                 {"LOCAL_EXPEDICAO",            text()},
                 {"CODIGO_MODALIDADE_FRETE",    text()},
                 {"FRETE",                      text()},
                 {"USUARIO_VISTO",              text()},
                 {"CODIGO_VEICULO",             integer()},
                 {"PLACA_VEICULO",              text()},
                 {"CODIGO_MOTORISTA",           integer()},
                 {"CODIGO_ENTREGADOR",          integer()},
                 {"CODIGO_ENTREGADOR2",         integer()},
                 {"SEQUENCIAL_TRANSPORTADORA",  integer()},
                 {"VALOR_PEDAGIO",              decimal()},
                 {"POLYLINE_ROTEIRIZADOR",      longText()},
                 {"CROSS_DOCKING",              integer()},
                 {"ID_RETORNO_ROTEIRIZADOR",    integer()},
                 {"ID_INTEGRACAO_RAVEX",        text()},
                 {"STATUS_MONITORAMENTO",       integer()},
                 {"ID_VIAGEM_TRAFEGUS",         text()},
                 {"ID_VIAGEM_MONITORAMENTO",    text()},
             }
            },
            // Sales orders. SITUACAO 'C' cancelled, 'R' rejected; FECHADO 1 closed;
            // SITUACAO_SINTEGRA 'B' blocked, 'H' cleared, 'N' or null not consulted.
            {"PEDIDO",
             {
                 {"SEQUENCIAL_PEDIDO",         integer(), kPrimaryKey},
                 {"NUMERO_PEDIDO",             integer()},
                 {"CODIGO_EMPRESA",            integer(), kNotNull},
                 {"CODIGO_CLIENTE",            integer(), kNotNull},
                 {"CODIGO_CLIENTE_REMESSA",    integer()},
                 {"SEQUENCIAL_LOCAL_ENTREGA",  integer()},
                 {"CODIGO_REPRESENTANTE",      integer()},
                 {"ID_CATEGORIA_PEDIDO",       integer()},
                 {"SEQUENCIAL_REGIAO_VENDA",   integer()},
                 {"SITUACAO",                  text()},
                 {"FECHADO",                   integer(), kNotNull, "0"},
                 {"SITUACAO_SINTEGRA",         text()},
                 {"DATA_EMISSAO",              dateTime()},
                 {"DATA_ENTREGA",              dateTime()},
                 {"DATA_FATURAMENTO",          dateTime()},
                 {"HORA_INICIAL",              decimal()},
                 {"HORA_FINAL",                decimal()},
                 {"OBSERVACAO",                text()},
                 {"VALOR",                     decimal()},
                 {"SEQUENCIAL_ROMANEIO",       integer()},
                 {"ORDEM_CARREGAMENTO",        integer()},
                 {"ORDEM_ENTREGA",             integer()},
                 {"USUARIO_INCLUSAO_ROMANEIO", text()},
                 {"DATA_INCLUSAO_ROMANEIO",    dateTime()},
                 {"ROTA_MONITORAMENTO_ID",     text()},
                 {"ROTA_MONITORAMENTO_CODIGO", text()},
                 {"ROTA_MONITORAMENTO_POI",    text()},
                 {"ID_INTEGRACAO_RAVEX",       text()},
                 {"ID_ENTREGA_MONITORAMENTO",  text()},
             }
            },
            // Order items. TIPO_UNIDADE_MEDIDA 'U' unit items, anything else by weight;
            // EXPEDIDO 1 shipped; MODO_EMBARQUE 'B' counts as not shipped for weight;
            // ROTULO null means the item has no label yet.
            {"ITEM_PEDIDO",
             {
                 {"SEQUENCIAL_ITEM_PEDIDO", integer(), kPrimaryKey},
                 {"SEQUENCIAL_PEDIDO",      integer(), kNotNull},
                 {"SEQUENCIAL_PRODUTO",     integer(), kNotNull},
                 {"QUANTIDADE",             decimal()},
                 {"QUANTIDADE_EXPEDIDO",    decimal()},
                 {"QUANTIDADE_PESO",        decimal()},
                 {"VALOR_UNITARIO",         decimal()},
                 {"TIPO_UNIDADE_MEDIDA",    text()},
                 {"PESO_MEDIO_ESTOQUE",     decimal()},
                 {"EXPEDIDO",               integer(), kNotNull, "0"},
                 {"MODO_EMBARQUE",          text()},
                 {"ROTULO",                 text()},
                 {"ID_INTEGRACAO_RAVEX",    text()},
             }
            },
            // Lots picked for an item: a row here means loading has started.
            {"ITEM_PEDIDO_LOTE",
             {
                 {"ID_ITEM_PEDIDO_LOTE",    integer(), kPrimaryKey},
                 {"SEQUENCIAL_ITEM_PEDIDO", integer(), kNotNull},
                 {"LOTE",                   text()},
                 {"QUANTIDADE",             decimal()},
                 {"DATA",                   dateTime()},
             }
            },
            // One row per order sent to a planner; the unique key keeps two consoles
            // from both recording the same order.
            {"PEDIDO_INTEGRACAO",
             {
                 {"ID_PEDIDO_INTEGRACAO", integer(), kPrimaryKey},
                 {"SEQUENCIAL_PEDIDO",    integer(), kNotNull | kUnique},
                 {"SITUACAO_PEDIDO",      text()},
                 {"SITUACAO_INTEGRACAO",  text()},
                 {"NOME_ARQUIVO",         text()},
             }
            },
            {"CLIENTE_INTEGRACAO",
             {
                 {"ID_CLIENTE_INTEGRACAO", integer(), kPrimaryKey},
                 {"CODIGO_CLIENTE",        integer(), kNotNull | kUnique},
                 {"SITUACAO_INTEGRACAO",   text()},
                 {"NOME_ARQUIVO",          text()},
             }
            },
            // One row per route import. SITUACAO 'F' finished, 'P' pending.
            {"RETORNO_ROTEIRIZADOR",
             {
                 {"ID_RETORNO_ROTEIRIZADOR", integer(), kPrimaryKey},
                 {"CODIGO_EMPRESA",          integer(), kNotNull},
                 {"DATA_IMPORTACAO",         dateTime(), kNotNull},
                 {"NOME_ARQUIVO",            text()},
                 {"SITUACAO",                text()},
                 {"ARQUIVO",                 binary()},
                 {"INCONSISTENCIAS",         longText()},
             }
            },
            {"RETORNO_ROTEIRIZADOR_PEDIDO",
             {
                 {"ID_RETORNO_ROTEIRIZADOR_PEDIDO", integer(), kPrimaryKey},
                 {"ID_RETORNO_ROTEIRIZADOR",        integer(), kNotNull},
                 {"CODIGO_EMPRESA",                 integer()},
                 {"PLACA",                          text()},
                 {"ORDEM_CARREGAMENTO",             integer()},
                 {"SEQUENCIAL_PEDIDO",              integer(), kNotNull},
                 {"CODIGO_ROTA_VISILOG",            text()},
             }
            },
            {"RETORNO_ROTEIRIZADOR_INCONSIS",
             {
                 {"ID_INCONSISTENCIA",        integer(), kPrimaryKey},
                 {"SEQUENCIAL_ROMANEIO",      integer()},
                 {"SEQUENCIAL_PEDIDO",        integer()},
                 {"DESCRICAO_INCONSISTENCIA", text()},
                 {"CODIGO_EMPRESA",           integer()},
                 {"DATA_IMPORTACAO",          dateTime()},
                 {"PLACA",                    text()},
             }
            },
        },
        {},
        {
            {"IX_PEDIDO_EMPRESA_EMISSAO", "PEDIDO", {"CODIGO_EMPRESA", "DATA_EMISSAO"}},
            {"IX_PEDIDO_EMPRESA_ENTREGA", "PEDIDO", {"CODIGO_EMPRESA", "DATA_ENTREGA"}},
            {"IX_PEDIDO_EMPRESA_FATURAMENTO", "PEDIDO", {"CODIGO_EMPRESA", "DATA_FATURAMENTO"}},
            {"IX_PEDIDO_ROMANEIO", "PEDIDO", {"SEQUENCIAL_ROMANEIO"}},
            {"IX_PEDIDO_CLIENTE", "PEDIDO", {"CODIGO_CLIENTE"}},
            {"IX_ITEM_PEDIDO_PEDIDO", "ITEM_PEDIDO", {"SEQUENCIAL_PEDIDO"}},
            {"IX_ITEM_PEDIDO_PRODUTO", "ITEM_PEDIDO", {"SEQUENCIAL_PRODUTO"}},
            {"IX_ITEM_PEDIDO_LOTE_ITEM", "ITEM_PEDIDO_LOTE", {"SEQUENCIAL_ITEM_PEDIDO"}},
            {"IX_PRODUTO_CODIGO", "PRODUTO", {"CODIGO_PRODUTO"}},
            {"IX_PRODUTO_MATERIAL", "PRODUTO", {"CODIGO_MATERIAL"}},
            {"IX_ROMANEIO_EMPRESA_DATA", "ROMANEIO", {"CODIGO_EMPRESA", "DATA"}},
            {"IX_ROMANEIO_RETORNO", "ROMANEIO", {"ID_RETORNO_ROTEIRIZADOR"}},
            {"IX_RETORNO_EMPRESA_DATA", "RETORNO_ROTEIRIZADOR", {"CODIGO_EMPRESA", "DATA_IMPORTACAO"}},
            {"IX_RETORNO_PEDIDO_RETORNO", "RETORNO_ROTEIRIZADOR_PEDIDO", {"ID_RETORNO_ROTEIRIZADOR"}},
            {"IX_RETORNO_PEDIDO_PEDIDO", "RETORNO_ROTEIRIZADOR_PEDIDO", {"SEQUENCIAL_PEDIDO"}},
            {"IX_RETORNO_INCONSIS_PEDIDO", "RETORNO_ROTEIRIZADOR_INCONSIS", {"SEQUENCIAL_PEDIDO"}},
            {"IX_RETORNO_INCONSIS_ROMANEIO", "RETORNO_ROTEIRIZADOR_INCONSIS", {"SEQUENCIAL_ROMANEIO"}},
            {"IX_TRANSPORTADORA_ENTIDADE", "TRANSPORTADORA", {"ID_ENTIDADE"}},
            {"IX_ENTIDADE_CPF_CNPJ", "ENTIDADE", {"CPF_CNPJ"}},
        },
        {"SQ_ROMANEIO", "SQ_PEDIDO_INTEGRACAO", "SQ_CLIENTE_INTEGRACAO", "SQ_RETORNO_ROTEIRIZADOR", "SQ_RETORNO_ROTEIRIZADOR_INCON", "SQ_RETORNO_ROTEIRIZADOR_PEDIDO", "SQ_PEDIDO", "SQ_ITEM_PEDIDO"},
    };
    // Three PEDIDO indexes start with the company and then take the issue, delivery or billing
    // date, one for each value of ROTEIRIZAR_PEDIDOS_FILTRO: 'E', 'T' and 'F'. A query must fix
    // the company to gain fully from them. Sequence names cannot be formed by putting SQ_ before
    // the table name in every case: RETORNO_ROTEIRIZADOR_INCONSIS goes with
    // SQ_RETORNO_ROTEIRIZADOR_INCON. Tables such as PRODUTO, ENTIDADE and ITEM_PEDIDO_LOTE have no
    // sequence in this list, so code that inserts there cannot count on one.
    return s;
}

} // namespace db::schema

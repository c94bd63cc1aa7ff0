#include "console/order_queries.h"

#include <string_view>

#include "database/query.h"
#include "settings/company_settings.h"

namespace console::queries {
namespace {

// Per-item quantities of the totals. A divisor that is zero makes the engine
// reject the statement, as the ERP's server does.
std::string volumeItem(const db::Dialect& d) {
    std::string r = d.divide("I.QUANTIDADE", "COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)");
    return "CASE WHEN I.EXPEDIDO = 1 THEN "
           "  CASE WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END "
           "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(I.QUANTIDADE, 1) "
           "ELSE CASE WHEN " + r + " >= 1 THEN " + r + " ELSE 1 END END";
}

// A unit item's unit weight falls back past a null or a 0, as in the
// dispatch files: the list shows the weight the planner receives.
std::string pesoItem() {
    return "CASE WHEN I.EXPEDIDO = 1 AND I.MODO_EMBARQUE IS NOT NULL AND I.MODO_EMBARQUE <> 'B' THEN "
           "  CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ELSE I.QUANTIDADE END "
           "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * "
           "  CASE WHEN COALESCE(I.PESO_MEDIO_ESTOQUE, 0) <> 0 THEN I.PESO_MEDIO_ESTOQUE "
           "  WHEN COALESCE(PR.PESO_LIQUIDO, 0) <> 0 THEN PR.PESO_LIQUIDO ELSE 0 END "
           "ELSE COALESCE(I.QUANTIDADE, 0) END";
}

std::string valorItem() {
    const std::string kg = "COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
    const std::string qtdPeso = "CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ";
    return "COALESCE(ROUND(CASE "
           "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' AND " + kg + " THEN "
           "  (" + qtdPeso + "ELSE I.QUANTIDADE * PR.PESO_LIQUIDO END) * I.VALOR_UNITARIO "
           "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
           "  (CASE WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END) "
           "  * I.VALOR_UNITARIO "
           "WHEN I.EXPEDIDO = 1 THEN (" + qtdPeso + "ELSE I.QUANTIDADE END) * I.VALOR_UNITARIO "
           "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND " + kg + " THEN I.QUANTIDADE * PR.PESO_LIQUIDO * I.VALOR_UNITARIO "
           "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * I.VALOR_UNITARIO "
           "ELSE COALESCE(I.QUANTIDADE, 0) * I.VALOR_UNITARIO END, 2), 0)";
}

// The three totals, a count of the unlabelled items and of the items whose
// volume divides by zero, in one grouped pass over the items of the
// period's candidate orders (IX_ITEM_PEDIDO_PEDIDO, in order number order, so
// no sort and every order's items summed in the same order as one by one).
// Only items with a product count in the totals; the label test looks at
// every item. The division by zero is counted here and raised only for an
// order the list shows, as a per-order sum would.
std::string totais(const db::Dialect& d, const std::string& pedidosDoPeriodo) {
    const std::string divisor = "COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)";
    const std::string zero = "CASE WHEN I.EXPEDIDO = 1 THEN 0 WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 0 "
                             "WHEN I.QUANTIDADE IS NOT NULL AND " + divisor + " = 0 THEN 1 ELSE 0 END";
    const std::string volume = "CASE WHEN (" + zero + ") = 1 THEN NULL ELSE " + volumeItem(d) + " END";
    auto soma = [](const std::string& expr, const char* alias) {
        return "COALESCE(SUM(CASE WHEN PR.SEQUENCIAL_PRODUTO IS NOT NULL THEN " + expr + " END), 0) " + alias;
    };
    return "WITH T AS (SELECT I.SEQUENCIAL_PEDIDO, " + soma(volume, "TOTAL_QTDE") + ", " +
           soma(pesoItem(), "TOTAL_PESO") + ", " + soma(valorItem(), "VALOR_TOTAL") +
           ", SUM(CASE WHEN PR.SEQUENCIAL_PRODUTO IS NOT NULL THEN " + zero + " ELSE 0 END) DIVISAO_ZERO, "
           "SUM(CASE WHEN I.ROTULO IS NULL THEN 1 ELSE 0 END) SEM_ROTULO "
           "FROM NORVA_VEN.ITEM_PEDIDO I LEFT JOIN NORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
           "WHERE I.SEQUENCIAL_PEDIDO IN (" + pedidosDoPeriodo + ") GROUP BY I.SEQUENCIAL_PEDIDO) ";
}

// The volume total, or the division's error when an item of a listed order
// divides by zero (its argument is a column, so the engine never evaluates
// it ahead of the rows).
std::string totalVolume(const db::Dialect& d) {
    return "CASE WHEN T.DIVISAO_ZERO > 0 THEN " + d.divide("T.DIVISAO_ZERO", "0") + " ELSE T.TOTAL_QTDE END TOTAL_QTDE";
}

// Address columns: the delivery place when the order has one, else the
// customer (LE.SEQUENCIAL_LOCAL_ENTREGA is null when there is none).
std::string endereco(const std::string& col) {
    return "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN LE." + col + " ELSE C." + col + " END";
}

std::string enderecoColumns(const db::Dialect& d, bool numero) {
    std::string rua = endereco("ENDERECO");
    std::string num = endereco("NUMERO");
    std::string s;
    // A place with a number and no street still shows ", number", as on the
    // ERP's database.
    s += "CASE WHEN " + num + " IS NOT NULL THEN " + d.concat({rua, "', '", num}) + " ELSE " + rua + " END ENDERECO, ";
    // NUMERO is text: the default is the text '0' (a number there is a type
    // error on the server engines).
    if (numero) s += "COALESCE(" + num + ", '0') NUMERO, ";
    s += "COALESCE(" + endereco("BAIRRO") + ", ' ') BAIRRO, ";
    s += "COALESCE(" + endereco("CIDADE") + ", ' ') CIDADE, ";
    s += "COALESCE(" + endereco("UF") + ", ' ') UF, ";
    s += "COALESCE(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN EL.NOME ELSE EC.NOME END, ' ') ESTADO, ";
    s += "SUBSTR(" + d.routine("NORVA.SO_NUMERO") + "(" + endereco("CEP") + "), 1, 10) CEP, ";
    return s;
}

std::string telefone(const db::Dialect& d, const char* alias) {
    return "SUBSTR(" + d.routine("NORVA.SO_NUMERO") + "(" + d.routine("NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE") +
           "(C.ID_ENTIDADE, NULL)), 1, 20) " + alias;
}

const char* dateColumn(char filtro) {
    switch (filtro) {
    case 'F': return "P.DATA_FATURAMENTO";
    case 'E': return "P.DATA_EMISSAO";
    case 'T': return "P.DATA_ENTREGA";
    default: return nullptr;
    }
}

} // namespace

db::DataSet empresas(db::Session& session) {
    const auto& d = session.dialect();
    std::string sql = "SELECT /*PRG #9009*/ * FROM (SELECT CODIGO_EMPRESA, " +
                      d.concat({d.numberToText("CODIGO_EMPRESA", "09"), "' - '", "RAZAO_SOCIAL"}) +
                      " RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA WHERE " +
                      d.routine("NORVA.PERMISSAO_EMPRESA") + "(EMPRESA.CODIGO_EMPRESA) = 1) E ORDER BY RAZAO_SOCIAL";
    db::Query q(session, sql);
    return q.open();
}

std::string listaSql(const db::Dialect& d, Lista lista, char filtro) {
    const bool pendentes = lista == Lista::Pendentes;
    const bool enviados = lista == Lista::Enviados;
    const char* data = dateColumn(filtro);

    // Orders of the company and period that may be listed, by the order's
    // own columns: their items are the ones the totals read.
    std::string periodo = "SELECT P0.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P0 WHERE P0.CODIGO_EMPRESA = :CODIGO_EMPRESA ";
    if (data) periodo += "AND P0." + std::string(data + 2) + " BETWEEN :DATA_INICIAL AND :DATA_FINAL ";
    else periodo += "AND 1 = 0 ";
    if (!enviados)
        periodo += "AND P0.FECHADO = 1 AND P0.SITUACAO NOT IN ('C', 'R') AND NOT EXISTS (SELECT 1 FROM "
                   "NORVA_VEN.PEDIDO_INTEGRACAO X0 WHERE X0.SEQUENCIAL_PEDIDO = P0.SEQUENCIAL_PEDIDO) ";

    std::string s = totais(d, periodo) + "SELECT 0 SELECIONADO, P.SEQUENCIAL_PEDIDO, P.SITUACAO, ";
    if (pendentes) s += "P.SITUACAO_SINTEGRA, ";
    else if (!enviados) s += "CASE WHEN P.SITUACAO_SINTEGRA = 'B' THEN 'Bloqueado na SEFAZ' END SITUACAO_SINTEGRA, ";
    s += "P.DATA_EMISSAO, P.DATA_ENTREGA, ";
    if (!enviados) s += "P.SEQUENCIAL_ROMANEIO, ";
    if (pendentes) s += "P.CODIGO_EMPRESA, ";
    s += "CASE WHEN P.SITUACAO = 'C' THEN 'S' END PEDIDO_INATIVO, "
         "SUBSTR(COALESCE(P.OBSERVACAO, C.NOME_FANTAZIA), 1, 20) OBSERVACAO_PEDIDO, "
         "COALESCE(P.HORA_FINAL - P.HORA_INICIAL, 20) TEMPO_SERVICO, ";
    s += totalVolume(d) + ", T.TOTAL_PESO, T.VALOR_TOTAL, ";
    s += "C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, ";
    if (pendentes) s += "C.CGC, C.TIPO_PESSOA, C.INSCRICAO_ESTADUAL, C.E_MAIL, C.CONTATO, C.ID_INTEGRACAO_RAVEX, ";
    s += "C.ID_SETOR_ENTREGA, ";
    s += enderecoColumns(d, !enviados);
    // FAX is the same telephone: filled from TELEFONE after the open, so
    // the party's telephone is looked up once per row.
    s += telefone(d, "TELEFONE") + ", NULL FAX, ";
    s += "'A' ID_ENTRADA, RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME, R.NOME_FANTASIA REPRESENTANTE, ";
    if (pendentes)
        s += "R.CODIGO_REPRESENTANTE, COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) CONSULTA_SEFAZ, "
             "TC.DESCRICAO DESCRICAO_TIPO_CLIENTE, ";
    s += "SE.DESCRICAO DESCRICAO_SETOR_ENTREGA";
    if (enviados) s += ", PI.NOME_ARQUIVO";

    s += " FROM T JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = T.SEQUENCIAL_PEDIDO "
         "JOIN NORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
         "JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
         "JOIN NORVA_MAT.ESTADO EC ON EC.UF = C.UF "
         "JOIN NORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE ";
    if (pendentes)
        s += "JOIN NORVA_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO "
             "LEFT JOIN NORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE ";
    if (enviados)
        s += "JOIN NORVA_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
             "AND PI.SITUACAO_INTEGRACAO = 'E' ";
    s += "LEFT JOIN NORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
         "AND LE.SEQUENCIAL_LOCAL_ENTREGA <> 0 "
         "LEFT JOIN NORVA_MAT.ESTADO EL ON EL.UF = LE.UF "
         "LEFT JOIN NORVA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA "
         "LEFT JOIN NORVA_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA ";

    s += "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PA.ROTEIRIZAR_PEDIDOS_FILTRO = :FILTRO ";
    if (data) {
        s += "AND " + std::string(data) + " BETWEEN :DATA_INICIAL AND :DATA_FINAL ";
    } else {
        // The dates stay parameters of a list that lists nothing; cast, so a
        // server can tell their type where no column gives it.
        s += "AND 1 = 0 AND CAST(:DATA_INICIAL AS TIMESTAMP) IS NOT NULL "
             "AND CAST(:DATA_FINAL AS TIMESTAMP) IS NOT NULL ";
    }
    if (!enviados) {
        s += "AND P.FECHADO = 1 AND P.SITUACAO = PA.ROTEIRIZAR_PEDIDOS "
             "AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.PEDIDO_INTEGRACAO X WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
             "AND P.SITUACAO NOT IN ('C', 'R') ";
        s += pendentes ? "AND COALESCE(P.SITUACAO_SINTEGRA, 'N') <> 'B' " : "AND P.SITUACAO_SINTEGRA = 'B' ";
    }
    s += "AND T.SEM_ROTULO > 0 ORDER BY P.SEQUENCIAL_PEDIDO";
    return s;
}

db::DataSet abrirLista(db::Session& session, Lista lista, const Periodo& periodo) {
    return abrirLista(session, lista, periodo, settings::readCompanySettings(session, periodo.codigoEmpresa).filtroData);
}

db::DataSet abrirLista(db::Session& session, Lista lista, const Periodo& periodo, const std::string& filtro) {
    db::Query q(session, listaSql(session.dialect(), lista, filtro.size() == 1 ? filtro[0] : '?'));
    q.bind("CODIGO_EMPRESA", static_cast<long long>(periodo.codigoEmpresa));
    q.bind("FILTRO", filtro);
    q.bind("DATA_INICIAL", periodo.dataInicial);
    q.bind("DATA_FINAL", periodo.dataFinal);
    auto data = q.open();

    if (int tel = data.columnIndex("TELEFONE"), fax = data.columnIndex("FAX"); tel >= 0 && fax >= 0)
        for (std::size_t r = 0; r < data.size(); ++r) data.set(r, fax, data.at(r, tel));

    // The engine returns dates as text; the lists hold them as dates.
    for (const char* col : {"DATA_EMISSAO", "DATA_ENTREGA"}) {
        int c = data.columnIndex(col);
        if (c < 0) continue;
        for (std::size_t r = 0; r < data.size(); ++r) {
            const auto& v = data.at(r, c);
            if (v.isText())
                if (auto dt = db::DateTime::parseIso(v.asString())) data.set(r, c, db::Value(*dt));
        }
    }
    return data;
}

} // namespace console::queries

/*
 * Supplies the data of one manifest's Trafegus trip and writes the provider's ids back. The select
 * functions differ mainly in their text: most pass through doRomaneio, which binds company and
 * manifest, and the rest bind their own values, but the results of both are opened by abrir.
 * Address rows take one more step, from kLocais through moldarLocais, which renames, cleans and
 * cuts the columns. CT-es are read in two stages, since the ID_CTE of a CT-e row is the argument
 * for reading its invoices. Nothing here begins or commits a transaction itself.
 */
#include "monitoring/trafegus_sql.h"

#include "common/text.h"
#include "common/utf8.h"
#include "database/query.h"
#include "database/session.h"

namespace monitoring::sql {
namespace {

// std::int64_t is long on some platforms and long long on others; the cast hands Value the same
// integer type on all of them.
db::Value key(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

// Leaves the result on its first row, so a reader that moves by cursor starts at the beginning.
// The data set is returned by value and used after the Query, a local of the calling function, is
// gone.
db::DataSet abrir(db::Query& q) {
    db::DataSet d = q.open();
    d.first();
    return d;
}

// The SQL passed in must contain both placeholders and no others, because just these two are
// bound. kFiltroRomaneio, kLocais and kConhecimentos each bring the pair with them.
db::DataSet doRomaneio(db::Session& s, const std::string& sql, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, sql);
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    return abrir(q);
}

// Appended to a text whose manifest table has the alias R and which has no WHERE yet; the leading
// space keeps it apart from the last JOIN.
constexpr const char* kFiltroRomaneio =
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// The manifest's delivery places: one row per customer and loading order,
// the delivery place's address replacing the customer's when the order has
// one. Places abroad ('EX') are not part of a Brazilian trip.
constexpr const char* kLocais =
    "SELECT DISTINCT X.CODIGO_CLIENTE, X.ORDEM_CARREGAMENTO, X.NOME_FANTASIA, X.ENDERECO, X.NUMERO, X.CIDADE,"
    " X.BAIRRO, X.UF, X.CEP, X.LATITUDE, X.LONGITUDE, X.CGC, CI.CODIGO_MUNICIPIO_IBGE"
    " FROM (SELECT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) CODIGO_CLIENTE, P.ORDEM_CARREGAMENTO,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.NOME_FANTAZIA ELSE LE.NOME_FANTASIA END NOME_FANTASIA,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ENDERECO ELSE LE.ENDERECO END ENDERECO,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.NUMERO ELSE LE.NUMERO END NUMERO,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CIDADE ELSE LE.CIDADE END CIDADE,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE LE.BAIRRO END BAIRRO,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.UF ELSE LE.UF END UF,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CEP ELSE LE.CEP END CEP,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LATITUDE ELSE LE.LATITUDE END LATITUDE,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LONGITUDE ELSE LE.LONGITUDE END LONGITUDE,"
    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CODIGO_CIDADE ELSE LE.CODIGO_CIDADE END CODIGO_CIDADE,"
    " C.CGC"
    " FROM NORVA_VEN.ROMANEIO R"
    " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    " JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
    " LEFT JOIN NORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA"
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) X"
    " LEFT JOIN NORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = X.CODIGO_CIDADE"
    " WHERE COALESCE(X.UF, ' ') <> 'EX'"
    " ORDER BY X.ORDEM_CARREGAMENTO, X.CODIGO_CLIENTE";

// Turns null into empty text so the string helpers below can run on any column; after this a null
// and an empty column look the same.
std::string texto(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }

// The address columns as the provider takes them.
db::DataSet moldarLocais(const db::DataSet& bruto, bool comNumero, std::size_t linhas) {
    // These names fix the positions for appendRow below, so a column added or moved here must be
    // added or moved there too. CIDADE, UF and CGC come out as MUNICIPIO, ESTADO and CNPJ.
    // ORDEM_CARREGAMENTO is not carried over, which leaves the row order as the sole record of the
    // loading sequence.
    db::DataSet d({"CODIGO_CLIENTE", "NOME_FANTASIA", "ENDERECO", "NUMERO", "MUNICIPIO", "BAIRRO", "ESTADO", "CEP",
                   "LATITUDE", "LONGITUDE", "CNPJ", "CODIGO_MUNICIPIO_IBGE"});
    // linhas caps the copied rows; testing size() as well lets an empty result stay empty when the
    // cap is 1.
    for (std::size_t i = 0; i < bruto.size() && i < linhas; ++i) {
        const std::string rua = semCedilhaTil(texto(bruto.at(i, "ENDERECO")));
        const std::string numero = texto(bruto.at(i, "NUMERO"));
        // CGC is reduced to digits before the cut to 14: a punctuated number such as
        // 12.345.678/0001-95 has 18 characters, and cutting first would lose its last digits. The
        // number keeps its own column even when it is also joined to the street. Without the
        // number the street is only trimmed, so the 50-character limit of enderecoComNumero does
        // not apply to it.
        d.appendRow({bruto.at(i, "CODIGO_CLIENTE"), common::firstChars(semCedilhaTil(texto(bruto.at(i, "NOME_FANTASIA"))), 30),
                     comNumero ? enderecoComNumero(rua, numero) : common::trim(rua), numero,
                     common::firstChars(texto(bruto.at(i, "CIDADE")), 30), common::firstChars(texto(bruto.at(i, "BAIRRO")), 30),
                     texto(bruto.at(i, "UF")), common::somenteDigitos(texto(bruto.at(i, "CEP"))),
                     common::firstChars(texto(bruto.at(i, "LATITUDE")), 10),
                     common::firstChars(texto(bruto.at(i, "LONGITUDE")), 10),
                     common::firstChars(common::somenteDigitos(texto(bruto.at(i, "CGC"))), 14),
                     texto(bruto.at(i, "CODIGO_MUNICIPIO_IBGE"))});
    }
    // Rewinds after the appends, giving callers the same starting position as a result of abrir.
    d.first();
    return d;
}

} // namespace

// Each replacement swaps one character for one, so limits counted in characters give the same cut
// before or after it: CONCEIÇÃO becomes CONCEICAO, nine characters both times. In UTF-8 the byte
// length does shrink. Other accented letters, such as É, pass through unchanged.
std::string semCedilhaTil(const std::string& texto) {
    std::string r = common::SubstituiTexto(texto, "Ç", "C");
    r = common::SubstituiTexto(r, "Ã", "A");
    return common::SubstituiTexto(r, "Õ", "O");
}

// The number is kept whole and the street takes what is left of the 50. Number 1250 makes the
// suffix ",1250", five characters, so the street may use 45. With an empty number the suffix is
// the comma alone.
std::string enderecoComNumero(const std::string& rua, const std::string& numero) {
    const std::string sufixo = "," + numero;
    // The comparison comes before the subtraction because the sizes are unsigned: a suffix longer
    // than 50 would otherwise wrap to a huge allowance. From 50 characters on, no street is left.
    const std::size_t cabe = 50 > common::charCount(sufixo) ? 50 - common::charCount(sufixo) : 0;
    return common::trim(common::firstChars(rua, cabe) + sufixo);
}

// The left joins keep the manifest's row when carrier, driver or helpers are absent, so an empty
// result means the manifest itself was not found. POSSUI_ENTREGADOR is computed from the
// manifest's helper codes, not from the joined tables; it can therefore be 1 while a helper's CPF
// is null, the case faltasTrafegus looks for.
db::DataSet Q_BuscaAjudanteRomaneio(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    return doRomaneio(
        s,
        std::string("SELECT T.RAZAO_SOCIAL, M.NOME MOTORISTA_NOME,"
                    " A1.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ CPF_CNPJ_ENTREGADOR, A1.NOME ENTREGADOR_NOME,"
                    " A2.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR2, E2.CPF_CNPJ CPF_CNPJ_ENTREGADOR2, A2.NOME ENTREGADOR_NOME2,"
                    " SUBSTR(" + s.dialect().routine("NORVA_FRO.DESCRICAO_EQUIPAMENTO") +
                    "(R.CODIGO_VEICULO), 1, 100) VEICULO_DESCRICAO,"
                    " CASE WHEN R.CODIGO_ENTREGADOR IS NULL AND R.CODIGO_ENTREGADOR2 IS NULL THEN 0 ELSE 1 END"
                    " POSSUI_ENTREGADOR"
                    " FROM NORVA_VEN.ROMANEIO R"
                    " LEFT JOIN NORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
                    " LEFT JOIN NORVA_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
                    " LEFT JOIN NORVA_RH.FUNCIONARIO A1 ON A1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR"
                    " LEFT JOIN NORVA_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = A1.ID_ENTIDADE"
                    " LEFT JOIN NORVA_RH.FUNCIONARIO A2 ON A2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2"
                    " LEFT JOIN NORVA_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = A2.ID_ENTIDADE") +
            kFiltroRomaneio,
        empresa, romaneio);
}

// One row sums the manifest's invoices. The inner SUM counts those going to another state: three
// invoices with one leaving the state give 1, hence type '2'. A null state on either side makes
// the comparison untrue and counts as 0. Cancelled invoices ('C') are dropped in the join, so they
// affect neither type nor value. Invoices and carrier are inner joins: a manifest lacking either
// returns no row, as does a cancelled manifest.
db::DataSet Q_InserirViagemTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // Interstate (2) as soon as one invoice leaves the company's state.
    db::Query q(s, "SELECT R.SEQUENCIAL_ROMANEIO VIAG_CODIGO_EXTERNO,"
                   " CASE WHEN SUM(CASE WHEN NS.UF_DESTINO <> EMP.UF THEN 1 ELSE 0 END) = 0 THEN '1' ELSE '2' END"
                   " VIAG_TTRA_CODIGO,"
                   " PAR.CODIGO_PGR_PADRAO VIAG_PGPG_CODIGO, T.CGC DOCUMENTO_TRANSPORTADOR, T.RAZAO_SOCIAL,"
                   " T.ID_ENTIDADE, SUM(NS.VALOR_TOTAL) VIAG_VALOR_CARGA"
                   " FROM NORVA_VEN.ROMANEIO R"
                   " JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                   " AND COALESCE(NS.SITUACAO, ' ') <> 'C'"
                   " LEFT JOIN NORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                   " LEFT JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                   " JOIN NORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
                   " WHERE (:CODIGO_EMPRESA = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)"
                   " AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND UPPER(COALESCE(R.SITUACAO, ' ')) <> 'C'"
                   " GROUP BY R.SEQUENCIAL_ROMANEIO, PAR.CODIGO_PGR_PADRAO, T.CGC, T.RAZAO_SOCIAL, T.ID_ENTIDADE");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio));
    return abrir(q);
}

// An inner join: a manifest without a vehicle gives an empty result, not a row of nulls.
db::DataSet Q_VeiculoTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    return doRomaneio(s,
                      std::string("SELECT EQ.NUMERO_PLACA PLACA, EQ.UF_PLACA FROM NORVA_VEN.ROMANEIO R"
                                  " JOIN NORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO") +
                          kFiltroRomaneio,
                      empresa, romaneio);
}

// The employee is required but the entity is optional, so a driver without an entity still gives a
// row, with CPF_MOTO null.
db::DataSet Q_MotoristaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    return doRomaneio(s,
                      std::string("SELECT F.NOME MOTORISTA_NOME, E.CPF_CNPJ CPF_MOTO FROM NORVA_VEN.ROMANEIO R"
                                  " JOIN NORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
                                  " LEFT JOIN NORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE") +
                          kFiltroRomaneio,
                      empresa, romaneio);
}

// Latitude, longitude and code come from three scalar subqueries sharing one tail. The common
// filter and order make all three pick the same customer row. When no customer has the company's
// CGC the three columns are null, but the company's address row is still returned.
db::DataSet Q_OrigemEmpresaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // The company's own customer registration, the first by code.
    const std::string primeiro = " FROM NORVA_FIN.CLIENTE C WHERE C.CGC = EMP.CGC ORDER BY C.CODIGO_CLIENTE" +
                                 s.dialect().firstRowOnly() + ")";
    // The tail already ends with the closing parenthesis of the subquery, so each use opens one
    // and adds just its alias.
    return doRomaneio(
        s,
        "SELECT EMP.NOME_FANTASIA, EMP.ENDERECO, EMP.CEP, EMP.NUMERO, EMP.BAIRRO, EMP.CIDADE, EMP.UF,"
        " (SELECT C.LATITUDE" + primeiro + " REFE_LATITUDE, (SELECT C.LONGITUDE" + primeiro +
            " REFE_LONGITUDE, (SELECT C.CODIGO_CLIENTE" + primeiro +
            " CODIGO_CLIENTE FROM NORVA_VEN.ROMANEIO R JOIN NORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = "
            "R.CODIGO_EMPRESA" + kFiltroRomaneio,
        empresa, romaneio);
}

// kLocais picks every address column by whether the order has a delivery place, not column by
// column: a place without a number yields a null number and never borrows the customer's. CGC is
// the customer's in both cases. DISTINCT merges orders with the same customer, loading order and
// address, while a customer with two loading orders appears twice. Places with a null state are
// kept, since COALESCE makes them differ from 'EX'.
db::DataSet Q_LocalEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    const db::DataSet bruto = doRomaneio(s, kLocais, empresa, romaneio);
    return moldarLocais(bruto, true, bruto.size());
}

// Runs the same query as Q_LocalEntregaTrafegus, so its single row is that function's row 0 apart
// from the street. No places means an empty result.
db::DataSet Q_ClienteUltimaEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    return moldarLocais(doRomaneio(s, kLocais, empresa, romaneio), false, 1);
}

namespace {
// Active CT-es of the manifest, reached from its outgoing invoices.
constexpr const char* kConhecimentos =
    "SELECT CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE, MIN(P.ORDEM_CARREGAMENTO) ORDEM"
    " FROM NORVA_VEN.ROMANEIO R"
    " JOIN NORVA_FIS.CTE_VIAGEM CV ON CV.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    " JOIN NORVA_FIS.CTE CT ON CT.ID_CTE = CV.ID_CTE"
    " JOIN NORVA_FIS.CTE_VIAGEM_PEDIDO CVP ON CVP.ID_CTE_VIAGEM = CV.ID_CTE_VIAGEM"
    " JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = CVP.SEQUENCIAL_NOTA_SAIDA"
    " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
    " AND CT.SITUACAO = 'A'";
} // namespace

// Continues the open WHERE of kConhecimentos. The customer expression is the one kLocais uses, so
// CODIGO_CLIENTE of a place row can be passed in directly. Grouping is needed because the joins
// give a row per invoice: a CT-e with three invoices of this customer comes back once.
db::DataSet Q_ConhecimentosTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio,
                                    std::int64_t cliente) {
    db::Query q(s, std::string(kConhecimentos) +
                       " AND COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) = :CODIGO_CLIENTE"
                       " GROUP BY CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE ORDER BY CT.ID_CTE");
    q.bind("CODIGO_EMPRESA", key(empresa))
        .bind("SEQUENCIAL_ROMANEIO", key(romaneio))
        .bind("CODIGO_CLIENTE", key(cliente));
    return abrir(q);
}

// Returns at most one CT-e, the one holding the lowest loading order, with ID_CTE settling ties.
// If CT-e 10 covers orders 3 and 5 and CT-e 12 covers order 2, their ORDEM values are 3 and 2, and
// 12 is chosen. The row limit has to follow the ORDER BY.
db::DataSet Q_ConhecimentoUltimaEntregaTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    return doRomaneio(s,
                      std::string(kConhecimentos) +
                          " GROUP BY CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE"
                          " ORDER BY ORDEM, CT.ID_CTE" + s.dialect().firstRowOnly(),
                      empresa, romaneio);
}

// Lists the invoices of one CT-e within this manifest, with idCte taken from the ID_CTE of the
// CT-e queries. There is no customer filter, so a CT-e shared by two customers shows the invoices
// of both.
db::DataSet Q_NFeConhecimentosTrafegus(db::Session& s, std::int64_t empresa, std::int64_t romaneio,
                                       std::int64_t idCte) {
    db::Query q(s, "SELECT DISTINCT NF.NUMERO VNFI_NUMERO, NF.SEQUENCIAL_PEDIDO VNFI_PEDIDO,"
                   " NF.VALOR_TOTAL VNFI_VALOR"
                   " FROM NORVA_VEN.ROMANEIO R"
                   " JOIN NORVA_FIS.CTE_VIAGEM CV ON CV.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                   " JOIN NORVA_FIS.CTE_VIAGEM_PEDIDO CVP ON CVP.ID_CTE_VIAGEM = CV.ID_CTE_VIAGEM"
                   " JOIN NORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA_SAIDA = CVP.SEQUENCIAL_NOTA_SAIDA"
                   " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
                   " AND CV.ID_CTE = :ID_CTE ORDER BY NF.NUMERO");
    q.bind("CODIGO_EMPRESA", key(empresa)).bind("SEQUENCIAL_ROMANEIO", key(romaneio)).bind("ID_CTE", key(idCte));
    return abrir(q);
}

void atualizarVeiculoTrafegus(db::Session& s, std::int64_t codigoEquipamento, const std::string& id) {
    db::Query q(s, "update NORVA_FRO.EQUIPAMENTO set id_integracao_trafegus = :id_integracao_trafegus"
                   " where codigo_equipamento = :codigo_equipamento");
    q.bind("id_integracao_trafegus", id).bind("codigo_equipamento", key(codigoEquipamento));
    q.execute();
}

// Matches by entity, not by employee code, so every employee row sharing that entity receives the
// id.
void atualizarMotoristaTrafegus(db::Session& s, std::int64_t idEntidade, const std::string& id) {
    db::Query q(s, "update NORVA_RH.FUNCIONARIO set id_motorista_trafegus = :id_motorista_trafegus"
                   " where id_entidade = :id_entidade");
    q.bind("id_motorista_trafegus", id).bind("id_entidade", key(idEntidade));
    q.execute();
}

// Id and status 1 go in one statement, so a manifest this puts in status 1 also has the trip id
// that AtualizarViagem and CancelarViagem need.
void atualizarViagemTrafegus(db::Session& s, std::int64_t romaneio, const std::string& idViagem) {
    db::Query q(s, "update NORVA_VEN.ROMANEIO set status_monitoramento = 1, id_viagem_trafegus = :id_viagem_trafegus"
                   " where sequencial_romaneio = :sequencial_romaneio");
    q.bind("id_viagem_trafegus", idViagem).bind("sequencial_romaneio", key(romaneio));
    q.execute();
}

} // namespace monitoring::sql

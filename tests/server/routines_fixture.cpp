#include "server/routines_fixture.h"

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/server/routines.h"

namespace servertest {
namespace {

using testsupport::PgCluster;

constexpr const char* kDatabase = "rotinas";

// The tables the routines read and write, emptied before every test.
const std::vector<std::string>& tables() {
    static const std::vector<std::string> names{
        "NORVA.USUARIO", "NORVA.USUARIO_EMPRESA", "NORVA.MENSAGEM_ERRO", "NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE",
        "NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "NORVA_VEN.ENTIDADE", "NORVA_VEN.ROMANEIO", "NORVA_VEN.PEDIDO",
        "NORVA_VEN.ITEM_PEDIDO", "NORVA_VEN.ITEM_PEDIDO_LOTE", "NORVA_VEN.RETORNO_ROTEIRIZADOR",
        "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS", "NORVA_FRO.MODELO",
        "NORVA_FRO.EQUIPAMENTO", "NORVA_FRO.LANCAMENTO_DESPESA", "NORVA_FRO.ITEM_LANCAMENTO_DESPESA",
        "NORVA_MAT.NOTA_SAIDA"};
    return names;
}

// The server's tables, with the columns the routines and the tests name.
constexpr const char* kServerTables = R"SQL(
CREATE SCHEMA NORVA; CREATE SCHEMA NORVA_FIS; CREATE SCHEMA NORVA_VEN; CREATE SCHEMA NORVA_FRO; CREATE SCHEMA NORVA_MAT;
CREATE TABLE NORVA.USUARIO (USUARIO VARCHAR(30) PRIMARY KEY, NOME VARCHAR(100),
    ADMINISTRADOR NUMERIC(1) DEFAULT 0 NOT NULL, ATIVO NUMERIC(1) DEFAULT 1 NOT NULL);
CREATE TABLE NORVA.USUARIO_EMPRESA (USUARIO VARCHAR(30) NOT NULL, CODIGO_EMPRESA NUMERIC(10) NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA));
CREATE TABLE NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO NUMERIC(10) PRIMARY KEY, TEXTO_ERRO VARCHAR(4000) NOT NULL UNIQUE,
    MENSAGEM VARCHAR(4000) NOT NULL);
CREATE TABLE NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (ID_PENDENTE NUMERIC(10) PRIMARY KEY,
    CODIGO_EMPRESA NUMERIC(10), DATA TIMESTAMP(0), CHAVE VARCHAR(4000), ESPECIE VARCHAR(4000),
    DOCUMENTO VARCHAR(4000), DESCRICAO_ERRO VARCHAR(4000));
CREATE TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA NUMERIC(10) PRIMARY KEY,
    CODIGO_EMPRESA NUMERIC(10), DATA TIMESTAMP(0), CHAVE VARCHAR(4000), ESPECIE VARCHAR(4000),
    DOCUMENTO VARCHAR(4000), DESCRICAO_ERRO VARCHAR(4000));
CREATE TABLE NORVA_VEN.ENTIDADE (ID_ENTIDADE NUMERIC(10) PRIMARY KEY, NOME VARCHAR(100) NOT NULL, DDD VARCHAR(4),
    TELEFONE VARCHAR(20));
CREATE TABLE NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMERIC(10) PRIMARY KEY, CODIGO_EMPRESA NUMERIC(10) NOT NULL,
    CROSS_DOCKING NUMERIC(1), ID_RETORNO_ROTEIRIZADOR NUMERIC(10));
CREATE TABLE NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMERIC(10) PRIMARY KEY, CODIGO_EMPRESA NUMERIC(10) NOT NULL,
    CODIGO_CLIENTE NUMERIC(10) NOT NULL, SITUACAO VARCHAR(1), SEQUENCIAL_ROMANEIO NUMERIC(10),
    ORDEM_CARREGAMENTO NUMERIC(10), ORDEM_ENTREGA NUMERIC(10), USUARIO_INCLUSAO_ROMANEIO VARCHAR(30),
    DATA_INCLUSAO_ROMANEIO TIMESTAMP(0), ROTA_MONITORAMENTO_ID VARCHAR(100), ROTA_MONITORAMENTO_CODIGO VARCHAR(100),
    ROTA_MONITORAMENTO_POI VARCHAR(100));
CREATE TABLE NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMERIC(10) PRIMARY KEY,
    SEQUENCIAL_PEDIDO NUMERIC(10) NOT NULL, SEQUENCIAL_PRODUTO NUMERIC(10) NOT NULL, QUANTIDADE NUMERIC);
CREATE TABLE NORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE NUMERIC(10) PRIMARY KEY,
    SEQUENCIAL_ITEM_PEDIDO NUMERIC(10) NOT NULL, LOTE VARCHAR(30));
CREATE TABLE NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR NUMERIC(10) PRIMARY KEY,
    CODIGO_EMPRESA NUMERIC(10) NOT NULL, DATA_IMPORTACAO TIMESTAMP(0) NOT NULL, SITUACAO VARCHAR(1),
    INCONSISTENCIAS VARCHAR(4000));
CREATE TABLE NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO NUMERIC(10) PRIMARY KEY,
    ID_RETORNO_ROTEIRIZADOR NUMERIC(10) NOT NULL, CODIGO_EMPRESA NUMERIC(10), PLACA VARCHAR(10),
    ORDEM_CARREGAMENTO NUMERIC(10), SEQUENCIAL_PEDIDO NUMERIC(10) NOT NULL, CODIGO_ROTA_VISILOG VARCHAR(100));
CREATE TABLE NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA NUMERIC(10) PRIMARY KEY,
    SEQUENCIAL_ROMANEIO NUMERIC(10), SEQUENCIAL_PEDIDO NUMERIC(10), DESCRICAO_INCONSISTENCIA VARCHAR(4000),
    CODIGO_EMPRESA NUMERIC(10), DATA_IMPORTACAO TIMESTAMP(0), PLACA VARCHAR(10));
CREATE TABLE NORVA_FRO.MODELO (CODIGO_MODELO NUMERIC(10) PRIMARY KEY, DESCRICAO VARCHAR(100) NOT NULL);
CREATE TABLE NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO NUMERIC(10) PRIMARY KEY, DESCRICAO VARCHAR(100),
    NUMERO_PLACA VARCHAR(10), CODIGO_MODELO NUMERIC(10));
CREATE TABLE NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE NUMERIC(10) PRIMARY KEY,
    SEQUENCIAL_ROMANEIO NUMERIC(10) UNIQUE);
CREATE TABLE NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO NUMERIC(10) PRIMARY KEY,
    SEQUENCIAL_CONTROLE NUMERIC(10) NOT NULL, SEQUENCIAL_TIPO_DESPESA NUMERIC(10) NOT NULL, VALOR_DESPESA NUMERIC);
CREATE TABLE NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMERIC(10) PRIMARY KEY, SEQUENCIAL_PEDIDO NUMERIC(10),
    SEQUENCIAL_ROMANEIO NUMERIC(10), SITUACAO VARCHAR(1));
)SQL";

void prepareServerDatabase(PgCluster& cluster) {
    static bool made = false;
    if (made) return;
    cluster.createDatabase(kDatabase);
    auto s = db::Session::open(cluster.options(kDatabase));
    s->executeScript(kServerTables);
    db::server::installRoutines(*s);
    made = true;
}

} // namespace

std::vector<std::string> asText(db::Session& s, const std::string& sql, const Params& params) {
    const db::DataSet ds = db::selectAll(s, sql, params);
    std::vector<std::string> out;
    std::string header;
    for (const auto& c : ds.columns()) header += c + "|";
    out.push_back(header);
    for (std::size_t r = 0; r < ds.size(); ++r) {
        std::string line;
        for (const auto& v : ds.row(r)) line += (v.isNull() ? std::string("<null>") : v.asString()) + "|";
        out.push_back(line);
    }
    return out;
}

void ServerRoutines::SetUp() {
    cluster = PgCluster::shared();
    if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
    prepareServerDatabase(*cluster);
    reopen();
    db::createSchema(*embedded);
    clear();
}

void ServerRoutines::clear() {
    for (const auto& t : tables()) both("DELETE FROM " + t);
}

void ServerRoutines::reopen() {
    server = db::Session::open(cluster->options(kDatabase));
    if (!embedded) embedded = db::Session::open(db::SessionOptions{});
}

void ServerRoutines::both(const std::string& sql, const Params& params) {
    SCOPED_TRACE(sql);
    db::executeSql(*server, sql, params);
    db::executeSql(*embedded, sql, params);
}

std::pair<ServerRoutines::Outcome, ServerRoutines::Outcome>
ServerRoutines::callBoth(const std::string& procedure, const std::vector<db::Value>& args) {
    const auto call = [&](db::Session& s) {
        Outcome o;
        try {
            s.callProcedure(procedure, args);
        } catch (const db::Error& e) {
            o.failed = true;
            o.message = e.what();
            o.code = e.code();
        }
        return o;
    };
    return {call(*server), call(*embedded)};
}

std::vector<std::string> ServerRoutines::same(const std::string& sql, const Params& params) {
    const auto expected = asText(*embedded, sql, params);
    EXPECT_EQ(asText(*server, sql, params), expected) << sql;
    return expected;
}

} // namespace servertest

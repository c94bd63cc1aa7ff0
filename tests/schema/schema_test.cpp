/*
 * Checks that db::createSchema builds a database holding the tables, columns and sequences listed
 * here. Two fixed lists drive the first two tests: a table name goes through columnsOf, which asks
 * SQLite for its columns, and the answer is compared with the list. The other tests write rows and
 * look at what the schema does with them: repeated creation, second records, the server time and
 * session-private keys. SchemaTest gives each of its tests a new session with the schema already
 * created. The last test stands apart, since it needs a folder on disk and has to close and reopen
 * the database.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/transaction.h"

namespace {

// Every SCHEMA.TABLE the flows name, with the columns they read or write.
struct TableColumns {
    // Written as SCHEMA.TABLE with one dot, because columnsOf splits the text there to get the
    // schema and the table.
    const char* table;
    // These columns must exist, but the list need not be complete: a further column in the
    // database fails no test. The pointers refer to string literals, which live as long as the
    // program.
    std::vector<const char*> columns;
};

// A flow that starts to use another table or column needs its name added here, or the schema can
// lose it without a failing test. The reference stays valid after the call because the list is a
// function static.
const std::vector<TableColumns>& namedTables() {
    // Names are compared letter for letter, case included, so the spelling must be that of the
    // database. NORVA_FIS.EMPRESA has NOME_FANTASIA while NORVA_FIN.CLIENTE has NOME_FANTAZIA, and
    // both are expected exactly so.
    static const std::vector<TableColumns> t{
        {"NORVA.NORVA_SESSION", {"NAME", "C_VALUE", "N_VALUE"}},
        {"NORVA.CACHE_CADASTRO", {"CNPJ", "UF", "XML", "DATA"}},
        {"NORVA_FIS.EMPRESA",
         {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "ENDERECO", "CEP", "NUMERO", "BAIRRO", "CIDADE",
          "UF"}},
        {"NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
        {"NORVA_FIS.BEM", {"ID_BEM"}},
        {"NORVA_FIS.CTE", {"ID_CTE", "NUMERO_DOCUMENTO", "VALOR_PRESTACAO_SERVICO_TOTAL", "SITUACAO"}},
        {"NORVA_FIN.CIDADE", {"DESCRICAO", "CODIGO_MUNICIPIO_IBGE", "UF"}},
        {"NORVA_FIN.CLIENTE",
         {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "CGC", "TIPO_PESSOA", "INSCRICAO_ESTADUAL", "E_MAIL",
          "CONTATO", "ID_INTEGRACAO_RAVEX", "ID_SETOR_ENTREGA", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP",
          "LATITUDE", "LONGITUDE", "SITUACAO", "ID_TIPO_CADASTRO", "SEQUENCIAL_REGIAO_VENDA",
          "SEQUENCIAL_TIPO_CLIENTE", "ID_ENTIDADE", "ID_UF_RAVEX", "ID_CIDADE_RAVEX"}},
        {"NORVA_FIN.LOCAL_ENTREGA",
         {"SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_CLIENTE", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP",
          "LATITUDE", "LONGITUDE", "ID_UF_RAVEX", "ID_CIDADE_RAVEX"}},
        {"NORVA_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA", "NOME"}},
        {"NORVA_FIN.REPRESENTANTE", {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL"}},
        {"NORVA_FIN.TIPO_CLIENTE", {"SEQUENCIAL_TIPO_CLIENTE", "DESCRICAO", "ID_INTEGRACAO_RAVEX"}},
        {"NORVA_FIN.TIPO_CADASTRO", {"ID_TIPO_CADASTRO", "CODIGO"}},
        {"NORVA_FIN.OCORRENCIA_CLIENTE",
         {"SEQUENCIAL_OCORRENCIA_CLIENTE", "CODIGO_CLIENTE", "DATA", "TIPO_CONSULTA", "TIPO_OCORRENCIA", "HISTORICO",
          "DATA_CRIACAO", "USUARIO", "NOME_ARQUIVO", "ARQUIVO"}},
        {"NORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE",
         {"ID_HISTORICO_BLOQUEIO", "DATA", "MOTIVO", "TIPO", "CODIGO_CLIENTE", "USUARIO", "TIPO_MOTIVO"}},
        {"NORVA_VEN.PARAMETROS",
         {"CODIGO_EMPRESA", "LAYOUT_EXPORTACAO_DADOS", "CAMINHO_GRAVACAO_ARQUIVO_EXP", "ROTEIRIZAR_PEDIDOS",
          "ROTEIRIZAR_PEDIDOS_FILTRO", "LAYOUT_INTEGRACAO", "UTILIZA_MONITORAMENTO_VIAGEM",
          "ID_TIPO_DESPESA_PEDAGIO", "FRETE_PADRAO", "ROTEIRIZACAO_CROSSDOCKING", "USUARIO_WS_VISILOG",
          "SENHA_WS_VISILOG", "ATUALIZAR_COORDENADAS_CLIENTE", "ID_CATEGORIA_VIAGEM", "ID_API_CARGA_PATHFIND",
          "ID_API_CARGA_TRAFEGUS", "CODIGO_PGR_PADRAO", "ID_API_RAVEX", "ID_EMPRESA_RAVEX", "ID_EMBARCADOR_RAVEX"}},
        {"NORVA_VEN.PEDIDO",
         {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_CLIENTE_REMESSA",
          "SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_REPRESENTANTE", "SITUACAO", "FECHADO", "SITUACAO_SINTEGRA",
          "DATA_EMISSAO", "DATA_ENTREGA", "DATA_FATURAMENTO", "HORA_INICIAL", "HORA_FINAL", "OBSERVACAO", "VALOR",
          "SEQUENCIAL_ROMANEIO", "ORDEM_CARREGAMENTO", "ORDEM_ENTREGA", "USUARIO_INCLUSAO_ROMANEIO",
          "DATA_INCLUSAO_ROMANEIO", "SEQUENCIAL_REGIAO_VENDA", "ROTA_MONITORAMENTO_ID", "ROTA_MONITORAMENTO_CODIGO",
          "ROTA_MONITORAMENTO_POI", "ID_INTEGRACAO_RAVEX", "ID_ENTREGA_MONITORAMENTO"}},
        {"NORVA_VEN.ITEM_PEDIDO",
         {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "ROTULO", "EXPEDIDO",
          "QUANTIDADE_EXPEDIDO", "QUANTIDADE", "TIPO_UNIDADE_MEDIDA", "PESO_MEDIO_ESTOQUE", "MODO_EMBARQUE",
          "QUANTIDADE_PESO", "VALOR_UNITARIO", "ID_INTEGRACAO_RAVEX"}},
        {"NORVA_VEN.ITEM_PEDIDO_LOTE", {"SEQUENCIAL_ITEM_PEDIDO"}},
        {"NORVA_VEN.PRODUTO",
         {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "SEQUENCIAL_LINHA", "DESCRICAO", "QUANTIDADE_CAIXA", "PESO_BRUTO",
          "PESO_LIQUIDO", "SITUACAO", "CODIGO_UNIDADE_PESO", "CODIGO_UNIDADE_MEDIDA", "TIPO_CLASSIFICACAO",
          "CODIGO_MATERIAL", "ID_INTEGRACAO_RAVEX", "UNIDADE_MEDIDA_INDEA", "PRECO_VENDA"}},
        {"NORVA_VEN.PEDIDO_INTEGRACAO",
         {"ID_PEDIDO_INTEGRACAO", "SEQUENCIAL_PEDIDO", "SITUACAO_PEDIDO", "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"}},
        {"NORVA_VEN.CLIENTE_INTEGRACAO",
         {"ID_CLIENTE_INTEGRACAO", "CODIGO_CLIENTE", "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"}},
        {"NORVA_VEN.CATEGORIA_PEDIDO", {"CONSULTA_SIT_CLIENTE_SEFAZ"}},
        {"NORVA_VEN.SETOR_ENTREGA", {"ID_SETOR_ENTREGA", "DESCRICAO"}},
        {"NORVA_VEN.ENTIDADE", {"ID_ENTIDADE", "CPF_CNPJ"}},
        {"NORVA_VEN.TRANSPORTADORA", {"SEQUENCIAL_TRANSPORTADORA", "ID_ENTIDADE", "CGC", "RAZAO_SOCIAL"}},
        {"NORVA_VEN.ROMANEIO",
         {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "EXPORTACAO", "EXPEDIDO", "VALOR_FRETE",
          "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL", "VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO",
          "IMPRESSO_ESTOQUE", "NAO_POSSUI_BO", "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA",
          "DESPESA_ADICIONAL_FRETE", "EXPEDICAO_PALM", "LIBERADO", "TIPO_TRANSPORTE", "LOCAL_EXPEDICAO",
          "CODIGO_MODALIDADE_FRETE", "FRETE", "DATA", "DATA_SAIDA", "HORA_SAIDA", "KM_FINAL", "USUARIO_VISTO",
          "CODIGO_VEICULO", "VALOR_PEDAGIO", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO", "POLYLINE_ROTEIRIZADOR",
          "CROSS_DOCKING", "ID_INTEGRACAO_RAVEX", "ID_RETORNO_ROTEIRIZADOR", "STATUS_MONITORAMENTO",
          "ID_VIAGEM_TRAFEGUS", "ID_VIAGEM_MONITORAMENTO", "CODIGO_MOTORISTA", "CODIGO_ENTREGADOR",
          "CODIGO_ENTREGADOR2", "SITUACAO", "TRANSBORDO_CARGA"}},
        {"NORVA_VEN.RETORNO_ROTEIRIZADOR",
         {"ID_RETORNO_ROTEIRIZADOR", "CODIGO_EMPRESA", "DATA_IMPORTACAO", "NOME_ARQUIVO", "SITUACAO", "ARQUIVO",
          "INCONSISTENCIAS"}},
        {"NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
         {"ID_RETORNO_ROTEIRIZADOR_PEDIDO", "ID_RETORNO_ROTEIRIZADOR", "CODIGO_EMPRESA", "PLACA",
          "ORDEM_CARREGAMENTO", "SEQUENCIAL_PEDIDO", "CODIGO_ROTA_VISILOG"}},
        {"NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
         {"ID_INCONSISTENCIA", "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_PEDIDO", "DESCRICAO_INCONSISTENCIA",
          "CODIGO_EMPRESA", "DATA_IMPORTACAO", "PLACA"}},
        {"NORVA_FRO.EQUIPAMENTO",
         {"CODIGO_EQUIPAMENTO", "NUMERO_PLACA", "UF_PLACA", "CODIGO_MODELO", "CODIGO_PROPRIETARIO",
          "CODIGO_DENOMINACAO", "CODIGO_TIPO", "ID_BEM", "ATIVO_INATIVO", "CAPACIDADE_CARGA", "CAPACIDADE_M3",
          "ID_INTEGRACAO_RAVEX", "ID_INTEGRACAO_TRAFEGUS", "TIPO_RODADO", "NUMERO_PATRIMONIO", "TARA_KG"}},
        {"NORVA_FRO.V_EQUIPAMENTO",
         {"CODIGO_EQUIPAMENTO", "CODIGO_TIPO", "CODIGO_PROPRIETARIO", "NUMERO_PLACA", "NUMERO_PATRIMONIO",
          "TARA_KG", "TIPO_RODADO", "ID_INTEGRACAO_RAVEX"}},
        {"NORVA_FRO.MODELO", {"CODIGO_MODELO", "DESCRICAO"}},
        {"NORVA_FRO.PROPRIETARIO", {"CODIGO_PROPRIETARIO", "DESCRICAO", "CNPJ_CPF", "ID_INTEGRACAO_RAVEX"}},
        {"NORVA_FRO.DENOMINACAO", {"CODIGO_DENOMINACAO", "DESCRICAO"}},
        {"NORVA_FRO.TIPO_FROTA", {"CODIGO_TIPO", "CAPACIDADE_M3", "CAPACIDADE_KG", "ID_INTEGRACAO_RAVEX"}},
        {"NORVA_FRO.TIPO_DESPESA", {"SEQUENCIAL_TIPO_DESPESA", "ID_GRUPO_DESPESA", "NECESSITA_APROVACAO"}},
        {"NORVA_FRO.LANCAMENTO_DESPESA",
         {"SEQUENCIAL_CONTROLE", "CODIGO_EQUIPAMENTO", "CODIGO_PROPRIETARIO", "DATA_VIAGEM", "DATA_FINAL_VIAGEM",
          "QUANTIDADE_ENTREGA", "KM_INICIAL", "KM_FINAL", "SEQUENCIAL_ROMANEIO", "ID_CATEGORIA_VIAGEM"}},
        {"NORVA_FRO.ITEM_LANCAMENTO_DESPESA",
         {"SEQUENCIAL_ITEM_LANCAMENTO", "SEQUENCIAL_CONTROLE", "SEQUENCIAL_TIPO_DESPESA", "DATA_OCORRENCIA",
          "VALOR_DESPESA", "ID_GRUPO_DESPESA", "ORIGEM", "CODIGO_FORNECEDOR", "SITUACAO_APROVACAO", "DATA_CRIACAO",
          "USUARIO_CRIACAO"}},
        {"NORVA_MAT.ESTADO", {"UF", "NOME"}},
        {"NORVA_MAT.FAMILIA", {"CODIGO_FAMILIA", "DESCRICAO"}},
        {"NORVA_MAT.GRUPO", {"CODIGO_GRUPO", "CODIGO_FAMILIA", "DESCRICAO", "ATIVO"}},
        {"NORVA_MAT.MATERIAL", {"CODIGO_MATERIAL", "CODIGO_FAMILIA", "CODIGO_GRUPO"}},
        {"NORVA_MAT.FORNECEDOR", {"CODIGO_FORNECEDOR", "ID_ENTIDADE"}},
        {"NORVA_MAT.NOTA_SAIDA",
         {"SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PEDIDO", "PESO_BRUTO", "PESO_LIQUIDO", "VALOR_TOTAL",
          "QUANTIDADE_VOLUMES"}},
        {"NORVA_MAT.NOTA_DEVOLUCAO", {"SEQUENCIAL_NOTA_SAIDA"}},
        {"NORVA_MAT.INTEGRACAO_API", {"ID_INTEGRACAO_API", "NOME", "DOMINIO", "USUARIO", "SENHA", "TOKEN", "URL"}},
        {"NORVA_MAT.INTEGRACAO_RECURSO",
         {"ID_INTEGRACAO_RECURSO", "ID_INTEGRACAO_API", "NOME_RECURSO", "STORED_PROCEDURE", "PONTEIRO_INTEGRACAO",
          "FREQUENCIA"}},
        {"NORVA_MAT.INTEGRACAO_LOG",
         {"ID_INTEGRACAO_LOG", "ID_INTEGRACAO_RECURSO", "TIMESTAMP_LOG", "IDENTIFICADOR", "CHAVE", "SITUACAO",
          "JSON_ENVIO", "JSON_RETORNO", "MENSAGEM_RETORNO", "RESOLVE_INTEGRACAO"}},
        {"NORVA_RH.FUNCIONARIO", {"CODIGO_FUNCIONARIO", "NOME", "ID_ENTIDADE", "ID_MOTORISTA_TRAFEGUS"}},
        {"NORVA_NFE.PARAMETROS", {"CODIGO_EMPRESA", "EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO",
                                  "EDOC_SENHA"}},
        {"NORVA_NFE.NOTA_FISCAL",
         {"ID_NOTA_FISCAL", "NUMERO", "SERIE", "SITUACAO", "VALOR_TOTAL", "ID_INTEGRACAO_MONITORAMENTO"}},
        {"NORVA_NFE.ITEM_NOTA", {"ID_ITEM_NOTA", "ID_NOTA_FISCAL", "ID_INTEGRACAO_MONITORAMENTO"}},
    };
    return t;
}

// Sequences have a list of their own because their names cannot be worked out from the tables: the
// table RETORNO_ROTEIRIZADOR_INCONSIS goes with a sequence ending in INCON.
const std::vector<const char*>& namedSequences() {
    static const std::vector<const char*> s{
        "NORVA_VEN.SQ_ROMANEIO",         "NORVA_VEN.SQ_PEDIDO_INTEGRACAO",
        "NORVA_VEN.SQ_CLIENTE_INTEGRACAO", "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR",
        "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON", "NORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO",
        "NORVA_FRO.SQ_LANCAMENTO_DESPESA", "NORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA",
        "NORVA_FIN.SQ_OCORRENCIA_CLIENTE", "NORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE",
        "NORVA_MAT.SQ_INTEGRACAO_LOG"};
    return s;
}

std::set<std::string> columnsOf(db::Session& s, const std::string& qualified) {
    // For NORVA_FIN.CIDADE the dot is at position 9, so the table is the text from 10 on, CIDADE,
    // and the schema is the first 9 characters, NORVA_FIN. Without a dot, both parts would become
    // the whole name.
    auto dot = qualified.find('.');
    std::string sql = "SELECT NAME FROM pragma_table_info('" + qualified.substr(dot + 1) + "', '" +
                      qualified.substr(0, dot) + "')";
    auto ds = db::selectAll(s, sql);
    std::set<std::string> names;
    for (std::size_t i = 0; i < ds.size(); ++i) {
        // field() reads the current row, so the data set has to be moved to row i before its name
        // is taken.
        ds.moveTo(i);
        names.insert(ds.field("NAME").asString());
    }
    return names;
}

// GoogleTest makes a new fixture object for each test, so rows written or numbers drawn through
// one test's session member are not carried over by a later fixture.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options stay at their defaults and name no folder here; SchemaOnFiles covers the
        // case with one.
        session = db::Session::open(db::SessionOptions{});
        // Runs before each test body, so a test that calls createSchema itself is making a second
        // call on the same session.
        db::createSchema(*session);
    }
    std::unique_ptr<db::Session> session;
};

// Walks the table list and looks up each listed column in the set the database returned.
TEST_F(SchemaTest, EveryNamedTableHasItsNamedColumns) {
    for (const auto& t : namedTables()) {
        auto cols = columnsOf(*session, t.table);
        // A missing table ends the test here, as otherwise each of its columns would be reported
        // as well. A missing column only records a failure, so one run shows all the gaps up to
        // that point.
        ASSERT_FALSE(cols.empty()) << t.table << " does not exist";
        for (const char* c : t.columns) EXPECT_TRUE(cols.count(c)) << t.table << "." << c << " is missing";
    }
}

// A number once drawn must stay used even if the transaction that drew it is undone. With a first
// draw of 1, the draw after the rollback has to give 2; a sequence that rolled back with the data
// would give 1 again and hand out the same key twice.
TEST_F(SchemaTest, EveryNamedSequenceDrawsAndSurvivesRollback) {
    for (const char* name : namedSequences()) {
        std::int64_t first = 0;
        {
            // The inner block ends the transaction object before the next draw, which therefore
            // happens outside it.
            db::Transaction t(*session);
            // This draw goes through the SQL expression of the dialect, the later one through
            // nextSequenceValue. Expecting consecutive numbers also proves that both use the same
            // counter. The alias V gives the expression a name that field() can ask for.
            first = db::selectAll(*session, "SELECT " + session->dialect().nextValue(name) + " V FROM DUAL")
                        .field("V")
                        .asInt();
            t.rollback();
        }
        EXPECT_EQ(session->nextSequenceValue(name), first + 1) << name;
    }
}

// createSchema has to be repeatable on a database already in use: it may neither empty a table nor
// restart a sequence.
TEST_F(SchemaTest, CreatingTwiceKeepsDataAndSequences) {
    db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
    // Drawn before the second creation to mark where the sequence stands. If v is 1, the draw
    // afterwards must be 2, whereas a sequence created anew would start over.
    auto v = session->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO");
    db::createSchema(*session);
    EXPECT_EQ(db::selectAll(*session, "SELECT COUNT(*) N FROM NORVA_FIS.EMPRESA").field("N").asInt(), 1);
    EXPECT_EQ(session->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), v + 1);
}

// The key list is a working table whose name comes from the dialect, so the test never writes that
// name itself. It must not turn up as CLAUSULA_IN in the NORVA schema, and keys put in by one
// session must not be seen by another.
TEST_F(SchemaTest, KeyListIsSessionPrivateNotAnErpTable) {
    // An empty set is how columnsOf reports that the table does not exist.
    EXPECT_TRUE(columnsOf(*session, "NORVA.CLAUSULA_IN").empty());
    db::executeSql(*session, "INSERT INTO " + session->dialect().keyListTable() + " (CHAVE, NUMERO) VALUES (1, 5)");
    // The second session creates its schema too, so that its own key list exists and can be
    // counted; the count must be 0 while the first session holds one key.
    auto other = db::Session::open(db::SessionOptions{});
    db::createSchema(*other);
    EXPECT_EQ(db::selectAll(*other, "SELECT COUNT(*) N FROM " + other->dialect().keyListTable()).field("N").asInt(),
              0);
}

// An order or a customer may have one integration record only. Each insert is run twice with
// another ID but the same order 10 or customer 7, so the refusal cannot come from a repeated ID.
TEST_F(SchemaTest, OneIntegrationRecordPerOrderAndCustomer) {
    const char* order = "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                        "SITUACAO_INTEGRACAO) VALUES (:ID, 10, 'E')";
    db::executeSql(*session, order, {{"ID", 1}});
    // The first insert sits outside any EXPECT_THROW, so an error there fails the test instead of
    // passing for the expected refusal.
    EXPECT_THROW(db::executeSql(*session, order, {{"ID", 2}}), db::Error);
    const char* customer = "INSERT INTO NORVA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE) "
                           "VALUES (:ID, 7)";
    db::executeSql(*session, customer, {{"ID", 1}});
    EXPECT_THROW(db::executeSql(*session, customer, {{"ID", 2}}), db::Error);
}

TEST_F(SchemaTest, CacheRowGetsTheServerTimeAndLongAnswersAreRefused) {
    // SetUp has already opened the session, so the clock setting must take effect for a session
    // that is open, not just at opening. The last argument, 1, replaces a value already in the
    // environment.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    // DATA is left out on purpose, so the value read back is the one the database filled in. It
    // comes back with a space between date and time, where the setting has a T.
    db::executeSql(*session, "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'SP', '<x/>')");
    EXPECT_EQ(db::selectAll(*session, "SELECT DATA FROM NORVA.CACHE_CADASTRO").field("DATA").asString(),
              "2026-12-15 10:30:00");
    // The environment belongs to the whole process, so the fixed time is removed before it can
    // reach later tests.
    unsetenv("ERP_SERVER_CLOCK");
    EXPECT_THROW(db::executeSql(*session, "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'SP', :X)",
                                {{"X", std::string(4001, 'a')}}),
                 db::Error);
}

// A plain TEST, because the fixture's session names no folder. It creates the files, closes them,
// and then reads the row back through a second session.
TEST(SchemaOnFiles, TablesLiveInOneFilePerSchema) {
    // The process number keeps test programs running at the same time out of each other's folders.
    // Numbers are reused, so the folder is cleared first in case an earlier run left one behind;
    // removing a missing folder is no error.
    auto dir = std::filesystem::temp_directory_path() / ("schema_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        db::SessionOptions o;
        o.dataFolder = dir;
        // Set for the first opening only, when the folder has just been removed. The second
        // opening leaves the option at its default and must find the files.
        o.createMissing = true;
        auto s = db::Session::open(o);
        db::createSchema(*s);
        db::executeSql(*s, "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE) "
                           "VALUES (1, 1, 1)");
    }
    // The file name is the schema name with .db added. The block above has closed its session, so
    // this looks at what is left on disk.
    for (const auto& schema : db::erpSchemas()) EXPECT_TRUE(std::filesystem::exists(dir / (schema + ".db")));
    db::SessionOptions o;
    o.dataFolder = dir;
    // createSchema is not called again, so the count of 1 shows that both the table and its row
    // came from the files.
    auto s = db::Session::open(o);
    EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO").field("N").asInt(), 1);
    // Ends the session before its folder is deleted, so no open database is left working on
    // removed files.
    s.reset();
    std::filesystem::remove_all(dir);
}

} // namespace

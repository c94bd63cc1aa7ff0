// "Envia Pedido" against a scripted Ravex: the whole chain for an order whose
// every record is new (bodies compared whole, so values and key order), the
// same order again, runs stopped half way and resumed, an order without
// items, lookups that miss, and answers the send cannot use.
#include <string>
#include <vector>

#include "fixture.h"
#include "monitoring/texts.h"
#include "net/http_client.h"
#include "provider_simulator.h"
#include "support/table_rows.h"

namespace monitoring_test {
namespace {

using testsupport::ScriptedAnswer;

// Builds the answer to an accepted POST, where "data" is the new id as a JSON string:
// criado("G-1") yields {"success":true,"data":"G-1"}. The id is pasted in unescaped, so it must
// not contain quotes or backslashes.
std::string criado(const std::string& id) { return R"({"success":true,"data":")" + id + R"("})"; }
// Builds the answer to a lookup, where "data" is a list and the id sits inside its element. The
// send has to read this shape differently from criado's: achado("UF-35") must end up as the id
// UF-35 on the customer.
std::string achado(const std::string& id) { return R"({"success":true,"data":[{"id":")" + id + R"(","nome":"x"}]})"; }
// A refusal that arrives as an ordinary ok answer, so the "success" field is what tells it apart
// from an accepted request. The window's failure line quotes this body, so the text expected in
// the SecondItemRefused case has to change together with it.
const std::string kRecusa = R"({"success":false,"message":"produtoId inválido"})";

// Starts each test from order 401 with no Ravex id on its customer type, customer, products, items
// or on the order itself. Tests fill in ids to move the starting point further along the chain,
// because a record that carries its id is not sent again.
class RavexPedidoTest : public MonitoringTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up first: the script below runs on its session and
        // updates the parameters of company 3, a row the script does not insert itself.
        MonitoringTest::SetUp();
        // The rows are laid out so that mix-ups show. Item 4011 comes first, yet its product 61
        // has the later code P-002, so item order and code order give different results. The null
        // district, the hyphens in postcode and telephone and the separate area code feed the
        // conversions checked in the body sent to /rx/pontos.
        s->executeScript(R"SQL(
UPDATE NORVA_VEN.PARAMETROS SET ID_EMPRESA_RAVEX = '517' WHERE CODIGO_EMPRESA = 3;
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (20, 3, 'enviarGrupoReferencia', '/grupos'), (21, 3, 'enviarPontoReferencia', '/pontos'),
  (22, 3, 'obterEstado', '/estados?sigla=:sigla&pais=:pais'),
  (23, 3, 'obterCidade', '/cidades?estadoId=:estadoId&nome=:nome'), (24, 3, 'enviarProdutos', '/produtos'),
  (25, 3, 'enviarPedido', '/pedidos'), (26, 3, 'enviarItensPedido', '/pedidos/:id_pedido/itens');
INSERT INTO NORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'Supermercado');
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (50, 'Mercado', '11', '3333-4444');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, E_MAIL, CONTATO, ID_ENTIDADE,
  ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SEQUENCIAL_TIPO_CLIENTE) VALUES
  (40, 'Mercado Bom Preço Ltda', '12345678000190', '110042', 'compras@bompreco.com', 'Ana', 50, 'Rua das Flores',
   '100', NULL, 'São Paulo', 'SP', '01234-567', '-23.55', '-46.63', 1);
INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO,
  UNIDADE_MEDIDA_INDEA) VALUES (61, 'P-002', 'Queijo', 1.2, 1, 'KG'), (62, 'P-001', 'Presunto', 3.5, 3, 'UN');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO, DATA_ENTREGA, VALOR,
  OBSERVACAO) VALUES (401, 3, 40, '2026-12-10 08:30:00', '2026-12-16', 150.5, 'Entregar pela manhã');
INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,
  VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE) VALUES
  (4011, 401, 61, 7, 12.5, 'K', NULL), (4012, 401, 62, 4, 8.75, 'U', 2.5);
)SQL");
        // Registered with on, while the chain's answers use once: a test may open several windows
        // and any of them may ask for a token, whereas a chain answer belongs to one request.
        rx.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx-token","token_type":"bearer"})"));
    }

    // The console-mode window of the layout-4 company sends one order.
    std::unique_ptr<monitoring::Monitoramento> enviar(std::int64_t pedido = 401) {
        // Each call opens a new window, so its log and error flag start afresh, while the database
        // and the requests recorded in rx carry over. That lets a test send the same order twice
        // and compare the runs. Console mode is set before formShow, and formShow(3) picks the
        // company before the order is sent.
        auto m = std::make_unique<monitoring::Monitoramento>(monitoring::Servicos{*s, rx, dialogs, clock});
        m->modoConsole();
        m->formShow(3);
        m->btnEnviaPedidosClick(pedido);
        return m;
    }

    // Everything the order hangs from already at Ravex.
    void clienteEProdutosIntegrados() {
        // The order and its items are left without ids, so a send after this begins at the order.
        // These updates have no WHERE clause and touch every row of their tables; a test that
        // wants one record unsent must clear its id afterwards.
        exec("UPDATE NORVA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 'G-1'");
        exec("UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-1', ID_UF_RAVEX = 'UF-35', "
             "ID_CIDADE_RAVEX = 'C-3550'");
        // The id is derived from the key: product 61 gets PROD-61 and product 62 gets PROD-62.
        exec("UPDATE NORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'PROD-' || SEQUENCIAL_PRODUTO");
    }

    std::vector<std::string> chamadas() {
        std::vector<std::string> out;
        for (const auto& r : rx.requests())
            if (testsupport::ScriptedHttpClient::pathOf(r.url) != "/rx/token")
                out.push_back(r.method + " " + r.url.substr(std::string("http://127.0.0.1:9").size()));
        return out;
    }
    // Tests compare these bodies as whole strings, so a changed key order, number format or
    // missing field fails them. A path that got no POST gives an empty list.
    std::vector<std::string> corpos(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : rx.requestsTo("POST", path)) out.push_back(r.body);
        return out;
    }
    std::string integracao(int pedido = 401) {
        return texto("SELECT SITUACAO_PEDIDO || ' ' || SITUACAO_INTEGRACAO || ' ' || NOME_ARQUIVO FROM "
                     "NORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = " +
                     std::to_string(pedido));
    }
    // Gives one text per log row, as "resource: identifier [key]". The key is included because its
    // meaning changes with the resource: the product rows hold the local number 61 or 62, the
    // order row holds the Ravex id 9001.
    std::vector<std::string> identificadores() {
        std::vector<std::string> out;
        auto rows = logRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.push_back(rows.at(i, "NOME_RECURSO").asString() + ": " + rows.at(i, "IDENTIFICADOR").asString() +
                          " [" + rows.at(i, "CHAVE").asString() + "]");
        return out;
    }

    // A fixture member, so it outlives the windows held by a test body and keeps the requests of
    // several runs in one list.
    testsupport::ScriptedHttpClient rx;
};

// Follows the ids through the chain: what one answer returns must reappear in a later request. G-1
// becomes grupoReferenciaId, UF-35 goes into the city lookup, C-3550 becomes cidadeId, PR-1
// becomes pontoReferenciaId and 9001 ends up in the path of the items. A changed order of calls
// would leave one of these without its value.
TEST_F(RavexPedidoTest, AnOrderWhoseEveryRecordIsNewSendsTheWholeChainInOrder) {
    rx.once("POST", "/rx/grupos", ScriptedAnswer::ok(criado("G-1")));
    rx.once("GET", "/rx/estados", ScriptedAnswer::ok(achado("UF-35")));
    rx.once("GET", "/rx/cidades", ScriptedAnswer::ok(achado("C-3550")));
    rx.once("POST", "/rx/pontos", ScriptedAnswer::ok(criado("PR-1")));
    // Two answers for the same path are handed out in the order they are scripted: PROD-A goes to
    // product 61, which is sent first, and PROD-B to product 62.
    rx.once("POST", "/rx/produtos", ScriptedAnswer::ok(criado("PROD-A")));
    rx.once("POST", "/rx/produtos", ScriptedAnswer::ok(criado("PROD-B")));
    // Here the id is a JSON number rather than the string criado would give. It must still work as
    // text, both in the path /rx/pedidos/9001/itens and in the order's stored id.
    rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(R"({"success":true,"data":9001})"));
    rx.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-1")));
    rx.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-2")));
    auto m = enviar();

    EXPECT_FALSE(m->estado().vErro);
    // The lookup values must be percent-encoded: in "São Paulo" the "ã" becomes its two UTF-8
    // bytes, %C3%A3, and the blank becomes %20. Comparing the full list also catches an extra or
    // repeated call.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{
                              "POST /rx/grupos", "GET /rx/estados?sigla=SP&pais=Brasil",
                              "GET /rx/cidades?estadoId=UF-35&nome=S%C3%A3o%20Paulo", "POST /rx/pontos",
                              "POST /rx/produtos", "POST /rx/produtos", "POST /rx/pedidos", "POST /rx/pedidos/9001/itens",
                              "POST /rx/pedidos/9001/itens"}));
    // The token request is skipped because it is the one that obtains the token. The check covers
    // the POSTs of the chain, not the two lookups.
    for (const auto& r : rx.requests())
        if (r.method == "POST" && r.url.find("/token") == std::string::npos) {
            EXPECT_EQ(r.bearerToken, "rx-token");
        }
    EXPECT_EQ(corpos("/rx/grupos"), std::vector<std::string>{R"({"nome":"Supermercado"})"});
    // The telephone is area code plus digits, "11" and "3333-4444" giving 1133334444, and the
    // postcode loses its hyphen. Street and number are joined as "Rua das Flores, 100". The null
    // district is sent as a single blank, while the complement is an empty string.
    EXPECT_EQ(corpos("/rx/pontos"),
              std::vector<std::string>{
                  R"({"codigo":"40","tipoPessoa":"F","cnPjCpf":"12345678000190","numeroIdentificacao":"110042",)"
                  R"("nome":"Mercado Bom Preço Ltda","telefone":"1133334444","email":"compras@bompreco.com",)"
                  R"("contato":"Ana","endereco":"Rua das Flores, 100","complemento":"","bairro":" ","cep":"01234567",)"
                  R"("latitude":"-23.55","longitude":"-46.63","grupoReferenciaId":"G-1","cidadeId":"C-3550"})"});
    // Products in item order, each from its own item.
    EXPECT_EQ(corpos("/rx/produtos"),
              (std::vector<std::string>{
                  R"({"codigo":"P-002","descricao":"Queijo","unidade":"KG","pesoLiquido":"1","pesoBruto":"1.2"})",
                  R"({"codigo":"P-001","descricao":"Presunto","unidade":"UN","pesoLiquido":"3","pesoBruto":"3.5"})"}));
    // Both weights are the first product's by code (P-001: 4 units of 2.5).
    EXPECT_EQ(corpos("/rx/pedidos"),
              std::vector<std::string>{
                  R"({"numero":"401","estimativaEntrega":"2026-12-16T00:00:00.000Z",)"
                  R"("dataPedido":"2026-12-10T08:30:00.000Z","pesoBruto":"10.00","pesoLiquido":"10.00",)"
                  R"("valorPedido":"150.5","observacoes":"Entregar pela manhã","unidadeId":"517",)"
                  R"("pontoReferenciaId":"PR-1"})"});
    // Each item must carry the id its own product received in this run: item 4011 sells product 61
    // and names PROD-A, item 4012 sells product 62 and names PROD-B. Swapped ids would still
    // produce two accepted requests, so the bodies have to be compared.
    EXPECT_EQ(corpos("/rx/pedidos/9001/itens"),
              (std::vector<std::string>{R"({"quantidade":"7","valorUnitario":"12.5","produtoId":"PROD-A"})",
                                        R"({"quantidade":"4","valorUnitario":"8.75","produtoId":"PROD-B"})"}));

    // The ids are read back from the tables because they are what the next run decides by. A
    // success line in the window would not show that an id was stored.
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_FIN.TIPO_CLIENTE"), "G-1");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX || '/' || ID_UF_RAVEX || '/' || ID_CIDADE_RAVEX FROM NORVA_FIN.CLIENTE "
                    "WHERE CODIGO_CLIENTE = 40"),
              "PR-1/UF-35/C-3550");
    EXPECT_EQ(testsupport::joined(db::selectAll(*s, "SELECT ID_INTEGRACAO_RAVEX FROM "
                    "NORVA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO")),
              "PROD-A,PROD-B");
    EXPECT_EQ(texto("SELECT ID_INTEGRACAO_RAVEX FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 401"), "9001");
    EXPECT_EQ(testsupport::joined(db::selectAll(*s, "SELECT ID_INTEGRACAO_RAVEX FROM "
                    "NORVA_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO")),
              "IT-1,IT-2");
    // No integration record existed before, so the send inserts one, with "API" standing where a
    // file dispatch has its file name.
    EXPECT_EQ(integracao(), "F E API");

    // The order has no success line of its own after "Enviando Pedido"; the closing line follows
    // the last item, once the whole order is through. The texts are compared letter by letter,
    // colour tag included.
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Enviando Tipo de Cliente...",
                              "[verde] Tipo de Cliente enviado com sucesso...",
                              "[preto] Buscando Estado...",
                              "[verde] Estado encontrado com sucesso...",
                              "[preto] Buscando Cidade...",
                              "[verde] Cidade encontrado com sucesso...",
                              "[preto] Enviando Ponto de Referencia...",
                              "[verde] Ponto de Referência enviado com sucesso...",
                              "[preto] Enviando Produto: 61",
                              "[verde] Produto: 61 enviado com sucesso!",
                              "[preto] Enviando Produto: 62",
                              "[verde] Produto: 62 enviado com sucesso!",
                              "[preto] Enviando Pedido",
                              "[preto] Enviando Item: 4011",
                              "[verde] Itens do Pedido: 4011 enviado com sucesso...",
                              "[preto] Enviando Item: 4012",
                              "[verde] Itens do Pedido: 4012 enviado com sucesso...",
                              "[verde] Pedido integrado com sucesso...",
                          }));
    // The key in brackets varies by resource: both lookups log the order number 401, the reference
    // point logs its new Ravex id, products and items log their local numbers, and the group logs
    // an empty key.
    EXPECT_EQ(identificadores(),
              (std::vector<std::string>{
                  "Authenticate: Atualização Token INCLUSÃO [0]",
                  "enviarGrupoReferencia: Confirmação de Envio do Grupo de Referência Concluído INCLUSÃO []",
                  "obterEstado: ObterEstado CONSULTA [401]", "obterCidade: ObterCidade CONSULTA [401]",
                  "enviarPontoReferencia: Envio de Ponto de Referência Concluído INCLUSÃO [PR-1]",
                  "enviarProdutos: Envio de Produto Concluído INCLUSÃO [61]",
                  "enviarProdutos: Envio de Produto Concluído INCLUSÃO [62]",
                  "enviarPedido: Confirmação de Envio do Pedido Concluído INCLUSÃO [9001]",
                  "enviarItensPedido: Confirmação de Envio de Itens do Pedido Concluído INCLUSÃO [4011]",
                  "enviarItensPedido: Confirmação de Envio de Itens do Pedido Concluído INCLUSÃO [4012]"}));

    // The same order again: every record carries its id, so nothing is sent
    // and the integration record stays as it is.
    const std::size_t antes = rx.requestCount();
    // A second window on the same database and client: whatever it skips, it skips because of the
    // stored ids and not because of something the first window remembers.
    auto again = enviar();
    EXPECT_FALSE(again->estado().vErro);
    // Compares the full request count instead of chamadas(), which would hide a token request. Not
    // even a token may be fetched when there is nothing to send.
    EXPECT_EQ(rx.requestCount(), antes);
    EXPECT_EQ(textos(*again), std::vector<std::string>{"[verde] Pedido integrado com sucesso..."});
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.PEDIDO_INTEGRACAO"), "1");
}

// Starts with ids on the order and on both items, so the step that writes the integration record
// is left to run alone.
TEST_F(RavexPedidoTest, AnOrderAlreadyAtRavexOnlyGetsItsIntegrationRecord) {
    clienteEProdutosIntegrados();
    exec("UPDATE NORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = '9001' WHERE SEQUENCIAL_PEDIDO = 401");
    exec("UPDATE NORVA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = 'IT-' || SEQUENCIAL_ITEM_PEDIDO");
    // A record of an earlier file dispatch, not in situation 'E', is moved to 'E'.
    exec("INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO VALUES (77, 401, 'A', 'P', 'REMESSA_PEDIDO-01-12-2026.txt')");
    auto m = enviar();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(chamadas(), std::vector<std::string>{});
    // Of the three values just the middle one changes, from P to E. The order situation A and the
    // old file name stay, whereas a newly inserted record would read "F E API".
    EXPECT_EQ(integracao(), "A E REMESSA_PEDIDO-01-12-2026.txt");
    EXPECT_EQ(textos(*m), std::vector<std::string>{"[verde] Pedido integrado com sucesso..."});
}

TEST_F(RavexPedidoTest, AnOrderWithoutItemsIsSentWeighingNothingAndRecorded) {
    clienteEProdutosIntegrados();
    // With the items gone there is no product left to send and no weight to compute, though the
    // products themselves still exist.
    exec("DELETE FROM NORVA_VEN.ITEM_PEDIDO");
    exec("UPDATE NORVA_VEN.PEDIDO SET DATA_ENTREGA = NULL, OBSERVACAO = NULL");
    rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(criado("9001")));
    auto m = enviar();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(chamadas(), std::vector<std::string>{"POST /rx/pedidos"});
    // Shows how missing values are written: the null delivery date becomes a JSON null without
    // quotes, the null note becomes an empty string, and both weights become "0.00" instead of
    // being left out.
    EXPECT_EQ(corpos("/rx/pedidos"),
              std::vector<std::string>{R"({"numero":"401","estimativaEntrega":null,)"
                                       R"("dataPedido":"2026-12-10T08:30:00.000Z","pesoBruto":"0.00",)"
                                       R"("pesoLiquido":"0.00","valorPedido":"150.5","observacoes":"",)"
                                       R"("unidadeId":"517","pontoReferenciaId":"PR-1"})"});
    EXPECT_EQ(integracao(), "F E API");
}

// A product on two items of the order is sent once; the second item finds
// the id the first stored.
TEST_F(RavexPedidoTest, AProductOnTwoItemsIsSentOnce) {
    clienteEProdutosIntegrados();
    // Has to follow clienteEProdutosIntegrados, which gives every product an id. Product 61 alone
    // is made unsent again, and the next update points both items at it.
    exec("UPDATE NORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = NULL WHERE SEQUENCIAL_PRODUTO = 61");
    exec("UPDATE NORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 61");
    // Just one product answer is scripted, so a second product request would find none waiting.
    // The list of calls below checks the same from the other side.
    rx.once("POST", "/rx/produtos", ScriptedAnswer::ok(criado("PROD-A")));
    rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(criado("9001")));
    rx.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-1")));
    rx.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-2")));
    auto m = enviar();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"POST /rx/produtos", "POST /rx/pedidos",
                                                    "POST /rx/pedidos/9001/itens", "POST /rx/pedidos/9001/itens"}));
    for (const auto& corpo : corpos("/rx/pedidos/9001/itens"))
        EXPECT_NE(corpo.find(R"("produtoId":"PROD-A")"), std::string::npos) << corpo;
}

// The state and city come from the delivery place when it has a state, and
// their ids are kept there; a lookup that finds nothing is noted and the
// customer is sent without the id.
TEST_F(RavexPedidoTest, LookupsOfTheDeliveryPlaceThatMissAreNotedAndTheSendGoesOn) {
    // clienteEProdutosIntegrados is not used here because it would give the customer its id, and
    // then neither the lookups nor the reference point would be requested. Group, products, items
    // and order get ids so that the customer is the one record left to send.
    exec("UPDATE NORVA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 'G-1'");
    exec("UPDATE NORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'PROD-' || SEQUENCIAL_PRODUTO");
    exec("UPDATE NORVA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = 'IT-' || SEQUENCIAL_ITEM_PEDIDO");
    exec("UPDATE NORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = '9001', SEQUENCIAL_LOCAL_ENTREGA = 8");
    // The customer's own ids are for São Paulo: never used for the place.
    exec("UPDATE NORVA_FIN.CLIENTE SET ID_UF_RAVEX = 'UF-35'");
    exec("INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
         "CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES (8, 40, 'Av. Atlântica', NULL, 'Copacabana', 'Rio de "
         "Janeiro', 'RJ', '22010-000', NULL, NULL)");
    // Two different ways to miss: a success with an empty list, and an answer with success false.
    // Both must count as "not found", with vErro staying false.
    rx.once("GET", "/rx/estados", ScriptedAnswer::ok(R"({"success":true,"data":[]})"));
    rx.once("GET", "/rx/cidades", ScriptedAnswer::ok(R"({"success":false,"message":"não encontrada"})"));
    rx.once("POST", "/rx/pontos", ScriptedAnswer::ok(criado("PR-1")));
    auto m = enviar();

    EXPECT_FALSE(m->estado().vErro);
    // The missed state leaves estadoId empty in the city lookup, which is still made. The
    // customer's UF-35 must not slip in there.
    EXPECT_EQ(chamadas(), (std::vector<std::string>{"GET /rx/estados?sigla=RJ&pais=Brasil",
                                                    "GET /rx/cidades?estadoId=&nome=Rio%20de%20Janeiro",
                                                    "POST /rx/pontos"}));
    const auto corpo = corpos("/rx/pontos").at(0);
    // Address, district and postcode are the place's; with no number, nothing follows the street.
    // The place has no coordinates, so the customer's -23.55 and -46.63 are sent. The missed city
    // gives an empty cidadeId, not a missing key.
    EXPECT_NE(corpo.find(R"("endereco":"Av. Atlântica","complemento":"","bairro":"Copacabana","cep":"22010000",)"
                         R"("latitude":"-23.55","longitude":"-46.63","grupoReferenciaId":"G-1","cidadeId":""})"),
              std::string::npos)
        << corpo;
    EXPECT_EQ(textos(*m), (std::vector<std::string>{"[preto] Buscando Estado...", "[destaque] Estado não encontrada",
                                                    "[preto] Buscando Cidade...", "[destaque] Cidade não encontrada",
                                                    "[preto] Enviando Ponto de Referencia...",
                                                    "[verde] Ponto de Referência enviado com sucesso...",
                                                    "[verde] Pedido integrado com sucesso..."}));

    // Found on a second run for another order of the place: the ids go to
    // the place, the customer's stay as they were.
    exec("UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = NULL");
    // The order sent is 401 again. Clearing the customer's id is what makes the reference point go
    // out once more, and the misses stored no ids on the place, so both lookups are repeated.
    rx.once("GET", "/rx/estados", ScriptedAnswer::ok(achado("UF-33")));
    rx.once("GET", "/rx/cidades", ScriptedAnswer::ok(achado("C-3304")));
    rx.once("POST", "/rx/pontos", ScriptedAnswer::ok(criado("PR-2")));
    enviar();
    // Takes the last city request because the first run's, with its empty estadoId, is still in
    // the list.
    EXPECT_EQ(rx.requestsTo("GET", "/rx/cidades").back().url,
              "http://127.0.0.1:9/rx/cidades?estadoId=UF-33&nome=Rio%20de%20Janeiro");
    EXPECT_EQ(texto("SELECT ID_UF_RAVEX || '/' || ID_CIDADE_RAVEX FROM NORVA_FIN.LOCAL_ENTREGA"), "UF-33/C-3304");
    // COALESCE makes the missing city id visible as "-"; without it the null would blur the
    // comparison. "UF-35/-" means the customer's row was not touched by the place's lookups.
    EXPECT_EQ(texto("SELECT ID_UF_RAVEX || '/' || COALESCE(ID_CIDADE_RAVEX, '-') FROM NORVA_FIN.CLIENTE"), "UF-35/-");
}

// Answers the send cannot use stop it before anything is stored: a success
// without the new id, a refusal, an answer that is not JSON.
TEST_F(RavexPedidoTest, AnswersWithoutAnIdStopTheSendWithoutStoringAnything) {
    clienteEProdutosIntegrados();
    // In the second answer success is the string "false" and an id is present, so neither a test
    // for the field's mere presence nor one for the id alone would be enough to refuse it.
    const char* respostas[] = {R"({"success":true})", R"({"success":"false","data":"9001"})", "<html>erro</html>"};
    for (const char* resposta : respostas) {
        SCOPED_TRACE(resposta);
        // The loop needs no reset between answers: each failed run must leave the order without an
        // id, and that is why the next run posts it again and uses up its own answer.
        rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(resposta));
        auto m = enviar();
        EXPECT_TRUE(m->estado().vErro);
        EXPECT_EQ(textos(*m).back(), std::string("[vermelho] Atenção! Falha no Envio do Pedido - ") + resposta +
                                         ", verique no console de integração");
        EXPECT_EQ(texto("SELECT COALESCE(ID_INTEGRACAO_RAVEX, '-') FROM NORVA_VEN.PEDIDO"), "-");
        // The second answer did contain 9001, so a send that took the id despite the refusal would
        // show up here.
        EXPECT_EQ(rx.requestsTo("POST", "/rx/pedidos/9001/itens").size(), 0u);
        EXPECT_EQ(integracao(), "<none>");
    }
}

// The demo's simulator answers the whole chain over HTTP, the values placed
// into the lookups' query strings included.
TEST_F(RavexPedidoTest, TheSimulatorAnswersTheWholeChain) {
    // Uses a real HTTP server on this machine in place of the scripted client. Port 0 lets the
    // system pick a free port, so porta() can be asked for it just after iniciar has succeeded.
    simulador::Simulador sim;
    ASSERT_TRUE(sim.iniciar(0));
    exec("UPDATE NORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" + std::to_string(sim.porta()) +
         "/ravex/api' WHERE ID_INTEGRACAO_API = 3");
    // Moves the resource paths to those the simulator serves. The CASE has no ELSE and would set
    // any other resource's path to null, so the WHERE clause must stay limited to rows 20 to 26,
    // the ones SetUp inserted.
    s->executeScript(R"SQL(
UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '/token' WHERE ID_INTEGRACAO_RECURSO = 8;
UPDATE NORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = CASE NOME_RECURSO
  WHEN 'enviarGrupoReferencia' THEN '/v1/grupos-referencia' WHEN 'enviarPontoReferencia' THEN '/v1/pontos-referencia'
  WHEN 'obterEstado' THEN '/v1/estados?sigla=:sigla&pais=:pais'
  WHEN 'obterCidade' THEN '/v1/cidades?estadoId=:estadoId&nome=:nome' WHEN 'enviarProdutos' THEN '/v1/produtos'
  WHEN 'enviarPedido' THEN '/v1/pedidos' WHEN 'enviarItensPedido' THEN '/v1/pedidos/:id_pedido/itens' END
 WHERE ID_INTEGRACAO_RECURSO BETWEEN 20 AND 26;
)SQL");
    // enviar() cannot be used here because it wires the window to rx. The same steps are repeated
    // with a client that really opens connections.
    net::CurlHttpClient curl;
    monitoring::Monitoramento m(monitoring::Servicos{*s, curl, dialogs, clock});
    m.modoConsole();
    m.formShow(3);
    m.btnEnviaPedidosClick(401);
    // The server can stop before the checks, since they read just the window and the database.
    sim.parar();
    EXPECT_FALSE(m.estado().vErro) << ::testing::PrintToString(textos(m));
    EXPECT_EQ(textos(m).back(), "[verde] Pedido integrado com sucesso...");
    EXPECT_EQ(texto("SELECT ID_UF_RAVEX FROM NORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 40"), "35");
    EXPECT_EQ(texto("SELECT COUNT(*) FROM NORVA_VEN.ITEM_PEDIDO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"), "2");
    EXPECT_EQ(integracao(), "F E API");
}

// A run stopped by a refusal or an error keeps what it stored; the next run
// sends only what is still missing.
struct Retomada {
    const char* nome;
    // Plain function pointers, so the lambdas in the value list cannot capture anything. They can
    // use criado and kRecusa because those live at namespace scope.
    void (*falha)(testsupport::ScriptedHttpClient&);
    void (*retomar)(testsupport::ScriptedHttpClient&);
    // Holds the calls of the second run alone; those of the failed run are cut off before
    // comparing.
    std::vector<std::string> chamadasRetomada;
    const char* textoFalha;
};

class RavexPedidoRetomada : public RavexPedidoTest, public ::testing::WithParamInterface<Retomada> {};

TEST_P(RavexPedidoRetomada, TheNextRunSendsOnlyWhatIsMissing) {
    const Retomada& c = GetParam();
    clienteEProdutosIntegrados();
    // The answers must be scripted before the window sends. Customer and products already have
    // ids, so the failure falls on the order or on one of its items.
    c.falha(rx);
    auto primeira = enviar();
    EXPECT_TRUE(primeira->estado().vErro);
    EXPECT_EQ(textos(*primeira).back(), c.textoFalha);
    // The integration record is written at the end of a complete send. A run that stored the order
    // and its first item but failed on the second must still leave none.
    EXPECT_EQ(integracao(), "<none>");

    const std::size_t antes = chamadas().size();
    c.retomar(rx);
    auto retomada = enviar();
    EXPECT_FALSE(retomada->estado().vErro);
    const auto todas = chamadas();
    // Skips the first run's calls. For SecondItemRefused these are three, the order and two items,
    // so what remains is the single repeated item. The cast gives the signed type that iterator
    // arithmetic expects.
    EXPECT_EQ(std::vector<std::string>(todas.begin() + static_cast<std::ptrdiff_t>(antes), todas.end()),
              c.chamadasRetomada);
    EXPECT_EQ(testsupport::joined(db::selectAll(*s, "SELECT ID_INTEGRACAO_RAVEX FROM "
                    "NORVA_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO")),
              "IT-1,IT-2");
    EXPECT_EQ(integracao(), "F E API");
}

// The two cases stop at different depths. A refused second item leaves the order and IT-1 stored,
// so one request is left; an order that timed out stored nothing, so the order and both items are
// sent. The name of a case becomes part of the test's name and must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Ravex, RavexPedidoRetomada,
    ::testing::Values(
        Retomada{"SecondItemRefused",
                 [](testsupport::ScriptedHttpClient& h) {
                     h.once("POST", "/rx/pedidos", ScriptedAnswer::ok(criado("9001")));
                     h.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-1")));
                     h.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(kRecusa));
                 },
                 [](testsupport::ScriptedHttpClient& h) {
                     // Scripts an answer for the second item alone: a resumed run that sent the
                     // order or item 4011 again would not match the expected calls.
                     h.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-2")));
                 },
                 {"POST /rx/pedidos/9001/itens"},
                 "[vermelho] Atenção! Falha no Envio de Itens do Pedido - {\"success\":false,\"message\":"
                 "\"produtoId inválido\"}, verifique no console de integração"},
        Retomada{"OrderSendTimedOut",
                 [](testsupport::ScriptedHttpClient& h) { h.once("POST", "/rx/pedidos", ScriptedAnswer::timeOut()); },
                 [](testsupport::ScriptedHttpClient& h) {
                     h.once("POST", "/rx/pedidos", ScriptedAnswer::ok(criado("9001")));
                     h.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-1")));
                     h.once("POST", "/rx/pedidos/9001/itens", ScriptedAnswer::ok(criado("IT-2")));
                 },
                 {"POST /rx/pedidos", "POST /rx/pedidos/9001/itens", "POST /rx/pedidos/9001/itens"},
                 "[vermelho] Atenção! Falha no Envio do Pedido - tempo de resposta esgotado (30 s), verique no console de "
                 "integração"}),
    [](const ::testing::TestParamInfo<Retomada>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace monitoring_test

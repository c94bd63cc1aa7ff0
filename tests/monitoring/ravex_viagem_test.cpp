// The Ravex invoiced trip: a manifest with two deliveries and two invoices
// with items, sent (bodies byte for byte, so every field and its key order),
// cancelled and sent again; refusals in the middle of the loops and the run
// that resumes; records that already carry their ids.
#include <algorithm>
#include <cstdlib>

#include "fixture.h"
#include "monitoring/ravex_corpos.h"
#include "monitoring/ravex_viagem_sql.h"
#include "support/erp_database.h"

namespace monitoring_test {
namespace {

// Company 3 (Ravex) with manifest 700: orders 301 (loaded first, customer
// 10) and 302 (loaded second, customer 11 at its delivery place), one
// outgoing and electronic invoice each; invoice 21 has two items, invoice
// 22 one item and an active CT-e.
class RavexViagemTest : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // The variable belongs to the whole process, so its value is kept for TearDown. It is
        // copied into a string because a later setenv may invalidate the pointer getenv returned.
        if (const char* c = std::getenv("ERP_SERVER_CLOCK")) relogioAnterior_ = c;
        // The trip's estimated start is this clock and its end one day later, so the expected body
        // holds only with the clock fixed. The manifest's departure of 14 December does not appear
        // in it.
        testsupport::setServerClock(*s, "2026-12-15 10:00:00");
        // Some rows are there to be ignored: invoice 23 and CT-e 401 are cancelled ('C') and must
        // not show in any count or body. Others reach an edge: order 301 has no delivery place,
        // product 2 has no Ravex id, and item 33 has its unit in lower case. The names after a
        // colon in the paths are filled with ids from earlier answers, so each level can be
        // addressed only once the one above it has its id.
        s->executeScript(R"SQL(
UPDATE NORVA_VEN.PARAMETROS SET ID_EMPRESA_RAVEX = '517', ID_EMBARCADOR_RAVEX = '88' WHERE CODIGO_EMPRESA = 3;
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'CARNES PARANA LTDA', '3');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
VALUES (40, 3, 'localizarViagemFaturadaIdentificador', '/viagens-faturadas/identificador/'),
  (41, 3, 'enviarViagemFaturada', '/viagens-faturadas'),
  (42, 3, 'cancelarViagemFaturada', '/viagens-faturadas/:id_viagem_monitoramento/cancelar'),
  (43, 3, 'localizarEntrega', '/viagens/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido'),
  (44, 3, 'enviarEntregas', '/viagens/:id_viagem_monitoramento/entregas'),
  (45, 3, 'enviarNotasFiscais', '/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas'),
  (46, 3, 'enviarItensNotasFiscais',
   '/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas/:id_integracao_monitoramento_nota/itens');
INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, ID_INTEGRACAO_RAVEX) VALUES (9, 'COOPER', 'PRO-9');
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_PROPRIETARIO, ID_INTEGRACAO_RAVEX)
  VALUES (4, 'RVX1A23', 9, 'VEI-4');
INSERT INTO NORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'MERCEARIA'), (2, 'SUPERMERCADO');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, BAIRRO, CIDADE, UF, LATITUDE, LONGITUDE,
  SEQUENCIAL_TIPO_CLIENTE, ID_INTEGRACAO_RAVEX) VALUES
  (10, 'MERCEARIA DO ZÉ', 'CENTRO', 'CASCAVEL', 'PR', '-24.95', '-53.45', 1, 'PR-10'),
  (11, 'SUPER BOM', 'JARDIM', 'CASCAVEL', 'PR', '-24.96', '-53.46', 2, 'PR-11');
INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, BAIRRO, CIDADE, UF, LATITUDE, LONGITUDE)
  VALUES (50, 11, 'VILA', 'TOLEDO', 'PR', '-24.7', '-53.7');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, DATA_SAIDA, KM_FINAL)
  VALUES (700, 3, 4, '2026-12-14 06:00:00', 123.5);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA,
  SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO) VALUES (301, 3, 10, NULL, 700, 1), (302, 3, 11, 50, 700, 2);
INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO,
  NUMERO, SERIE, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, QUANTIDADE_VOLUMES, SITUACAO) VALUES
  (2001, 3, 301, 700, 9001, '1', 100.5, 98, 1500.25, 10, 'A'),
  (2002, 3, 302, 700, 9002, '1', 50.25, 48, 700, 5, 'A');
INSERT INTO NORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO,
  SERIE, SITUACAO) VALUES (21, 3, 2001, 301, 9001, '1', 'A'), (22, 3, 2002, 302, 9002, '1', 'A'),
  (23, 3, 2002, 302, 9003, '1', 'C');
INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, ID_INTEGRACAO_RAVEX) VALUES
  (1, 'P001', 'COXA', 2.5, 'P-1'), (2, 'P002', 'IOGURTE', 0.75, NULL);
INSERT INTO NORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE,
  QUANTIDADE, VALOR_UNITARIO) VALUES (31, 21, 1, 'P001', 'COXA KG', 'KG', 12.5, 20.9),
  (32, 21, 2, 'P002', 'IOGURTE UN', 'UN', 4, 3.5), (33, 22, 1, 'P001', 'COXA KG', 'kg', 7, 21);
INSERT INTO NORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, DATA_EMISSAO, VALOR_PRESTACAO_SERVICO_TOTAL,
  SITUACAO) VALUES (400, 3, '555', '2026-12-14 08:30:00', 45.9, 'A'), (401, 3, '554', '2026-12-13 08:00:00', 9, 'C');
INSERT INTO NORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (1, 400, 700), (2, 401, 700);
INSERT INTO NORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO)
  VALUES (1, 1, 2002, 302), (2, 2, 2001, 301);
)SQL");
        // Standing, because a test opens several windows and each may ask for a token.
        http.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"tok-rx","token_type":"bearer"})"));
    }
    // A variable that was not set before is removed, not left empty, so that later tests see the
    // same environment.
    void TearDown() override {
        if (relogioAnterior_)
            setenv("ERP_SERVER_CLOCK", relogioAnterior_->c_str(), 1);
        else
            unsetenv("ERP_SERVER_CLOCK");
    }

    // The "data" text is the id the send stores on the record.
    static ScriptedAnswer criado(const std::string& id) {
        return ScriptedAnswer::ok(R"({"success":true,"data":")" + id + "\"}");
    }
    // A lookup answered like this means "not there yet" and the send goes on, unlike a lookup that
    // times out, which ends it.
    static ScriptedAnswer naoEncontrado() {
        return ScriptedAnswer::withStatus(404, R"({"success":false,"message":"não encontrado"})");
    }

    // Ravex knows nothing yet and accepts the trip (T-1) and the invoices
    // (N-21, N-22), every time they come.
    void servico() {
        // The trip is looked up by the manifest's number, but a delivery by the Ravex id of its
        // customer: PR-11 stands for order 302 and PR-10 for order 301.
        http.on("GET", "/rx/viagens-faturadas/identificador/700", naoEncontrado());
        http.on("POST", "/rx/viagens-faturadas", criado("T-1"));
        http.on("GET", "/rx/viagens/T-1/entregas/PR-11", naoEncontrado());
        http.on("GET", "/rx/viagens/T-1/entregas/PR-10", naoEncontrado());
        // The path contains E-301, so this answer is reached only if the delivery of 301 was given
        // that id.
        http.on("POST", kNotas301, criado("N-21"));
        http.on("POST", kNotas302, criado("N-22"));
    }
    // The next answers to the deliveries and to the items of each invoice.
    void respostas(const char* path, std::initializer_list<ScriptedAnswer> lista) {
        // Queued answers are served once each, in list order, and before a standing answer to the
        // same path. Both deliveries post to one path, so the order of the list decides which
        // order gets which id.
        for (const auto& a : lista) http.once("POST", path, a);
    }
    // Everything accepted: deliveries E-302 then E-301, items I-31, I-32, I-33.
    void ravexAceita() {
        // The queued answers serve a single run; a test that sends again has to queue them anew.
        servico();
        respostas(kEntregas, {criado("E-302"), criado("E-301")});
        respostas(kItens21, {criado("I-31"), criado("I-32")});
        respostas(kItens22, {criado("I-33")});
    }

    // These paths hold the ids the scripted answers give out, so changing T-1, E-301, E-302, N-21
    // or N-22 in an answer means changing it here too.
    static constexpr const char* kEntregas = "/rx/viagens/T-1/entregas";
    static constexpr const char* kNotas301 = "/rx/viagens/T-1/entregas/E-301/notas";
    static constexpr const char* kNotas302 = "/rx/viagens/T-1/entregas/E-302/notas";
    static constexpr const char* kItens21 = "/rx/viagens/T-1/entregas/E-301/notas/N-21/itens";
    static constexpr const char* kItens22 = "/rx/viagens/T-1/entregas/E-302/notas/N-22/itens";

    // Each call opens a new window on company 3 and manifest 700, so a second run can resume only
    // from what the database holds.
    std::unique_ptr<monitoring::Monitoramento> envia() {
        auto m = janela(3, 700);
        m->btn_EnviaClick();
        return m;
    }
    // The operation runs inside executarAcao, and the returned window then shows the outcome in
    // its state and log.
    std::unique_ptr<monitoring::Monitoramento> cancela() {
        auto m = janela(3, 700);
        m->executarAcao("Cancela", [&] { m->OperacaoCancela(3); });
        return m;
    }

    // Every id of the trip, in one line: trip; deliveries 301, 302;
    // invoices 21, 22; items 31, 32, 33 ("-" for none).
    std::string ids() {
        // The order of the queries is the order of the words in kTodosIds and in the expected
        // strings of the tests.
        const char* consultas[] = {
            "SELECT ID_VIAGEM_MONITORAMENTO FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 700",
            "SELECT ID_ENTREGA_MONITORAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 301",
            "SELECT ID_ENTREGA_MONITORAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 302",
            "SELECT ID_INTEGRACAO_MONITORAMENTO FROM NORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 21",
            "SELECT ID_INTEGRACAO_MONITORAMENTO FROM NORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 22",
            "SELECT ID_INTEGRACAO_MONITORAMENTO FROM NORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 31",
            "SELECT ID_INTEGRACAO_MONITORAMENTO FROM NORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 32",
            "SELECT ID_INTEGRACAO_MONITORAMENTO FROM NORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 33",
        };
        std::string out;
        for (const char* c : consultas) {
            const auto d = db::selectAll(*s, c);
            // A NULL keeps its place as "-", so the line has eight words however far a send got:
            // "T-1 - E-302 - - - - -" is a trip with only the delivery of 302.
            out += (out.empty() ? "" : " ") + (d.at(0, 0).isNull() ? std::string("-") : d.at(0, 0).asString());
        }
        return out;
    }
    // Counts from the start of the test, so after a second run the expected number includes the
    // first run's posts.
    std::size_t posts(const std::string& path) { return http.requestsTo("POST", path).size(); }

    // Empty when the variable was not set before the test.
    std::optional<std::string> relogioAnterior_;
};

// Trip, deliveries, invoices and items, in the order ids() reads them.
constexpr const char* kTodosIds = "T-1 E-301 E-302 N-21 N-22 I-31 I-32 I-33";
constexpr const char* kNenhumId = "- - - - - - - -";

// Written by hand from the invoiced-trip layout.
constexpr const char* kCorpoViagem =
    R"({"identificador":"700","estimativaInicio":"2026-12-15T10:00:00.000Z","estimativaFim":"2026-12-16T10:00:00.000Z",)"
    R"("temperaturaMinima":"0","temperaturaMaxima":"0","produto":"","observacoes":"","tipo":"DIS",)"
    R"("pesoBrutoTotal":"150.75","pesoLiquidoTotal":"146","valor":"2200.25","numeroOrdemCarregamento":"",)"
    R"("kmEstimado":"123.5","quantidadeCaixas":"15","possuiOrdemEspecial":false,"divisaoEmpresarial":"0",)"
    R"("computarIndicador":true,"origemId":"0","destinoId":"0","tabelaFreteId":"0","motoristaId":"0",)"
    R"("embarcadorId":"88","unidadeId":"517","cooperativaId":"PRO-9","transportadoraId":"PRO-9","veiculoId":"VEI-4",)"
    R"("viagemPlanejadaId":"0","projetoId":"0"})";
// The last loaded order is the first delivery.
constexpr const char* kCorpoEntrega302 =
    R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1","latitude":"-24.7","longitude":"-53.7",)"
    R"("dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,"pesoBruto":"50.25","pesoLiquido":"48",)"
    R"("cubagem":0,"tipoCliente":"SUPERMERCADO","cidade":"TOLEDO/PR","bairro":"VILA","pontoReferenciaId":"PR-11",)"
    R"("agendamentoDataHora":null})";
// Order 301 was loaded first and so is delivered second. It has no delivery place, so the town and
// coordinates are the customer's own; 302 takes TOLEDO from its place although customer 11 is in
// CASCAVEL.
constexpr const char* kCorpoEntrega301 =
    R"({"sequencia":"2","quantidadeEstimadaNotasFiscais":"1","latitude":"-24.95","longitude":"-53.45",)"
    R"("dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,"pesoBruto":"100.5","pesoLiquido":"98",)"
    R"("cubagem":0,"tipoCliente":"MERCEARIA","cidade":"CASCAVEL/PR","bairro":"CENTRO","pontoReferenciaId":"PR-10",)"
    R"("agendamentoDataHora":null})";
// Without an active CT-e the three CT-e keys are left out.
constexpr const char* kCorpoNota21 =
    R"({"sequencia":"1","numero":"9001","serie":"1","tipoOperacao":"E","estimativaInicio":null,"estimativaFim":null,)"
    R"("pesoBruto":"100.5","pesoLiquido":"98","cubagem":0,"valor":"1500.25","quantidadeCaixas":"10",)"
    R"("observacoes":null,"numeroOrdem":null,"ordemEspecial":false,"remetenteId":"88","quantidadeEstimadaItens":"10",)"
    R"("gerenteId":0,"supervisorId":0,"vendedorId":0,"numeroPedido":"E-301"})";
// The CT-e is tied to outgoing invoice 2002, so only this body has the three keys, with the
// number, date and value of the active CT-e 555. numeroPedido carries the delivery's Ravex id, not
// the order number.
constexpr const char* kCorpoNota22 =
    R"({"sequencia":"1","numero":"9002","serie":"1","tipoOperacao":"E","estimativaInicio":null,"estimativaFim":null,)"
    R"("pesoBruto":"50.25","pesoLiquido":"48","cubagem":0,"valor":"700","quantidadeCaixas":"5",)"
    R"("observacoes":null,"numeroOrdem":null,"ordemEspecial":false,"numeroCte":"555",)"
    R"("dataEmissaoCte":"2026-12-14T08:30:00.000Z","valorCte":"45.9","remetenteId":"88",)"
    R"("quantidadeEstimadaItens":"5","gerenteId":0,"supervisorId":0,"vendedorId":0,"numeroPedido":"E-302"})";
// A kilogram item weighs its quantity; any other its quantity times the
// product's gross weight.
constexpr const char* kCorpoItem31 =
    R"({"sequencia":"1","referenciaItem":"P001","descricaoItem":"COXA KG","unidade":"KG","valorUnitario":"20.9",)"
    R"("quantidade":"12.5","pesoBruto":"12.5","pesoLiquido":"12.5","prioridade":"1","validoAte":null,)"
    R"("dataFabricacao":null,"produtoId":"P-1"})";
// 4 units of 0.75 weigh 3. The product has no Ravex id, which goes as an empty string and does not
// stop the item.
constexpr const char* kCorpoItem32 =
    R"({"sequencia":"2","referenciaItem":"P002","descricaoItem":"IOGURTE UN","unidade":"UN","valorUnitario":"3.5",)"
    R"("quantidade":"4","pesoBruto":"3","pesoLiquido":"3","prioridade":"2","validoAte":null,"dataFabricacao":null,)"
    R"("produtoId":""})";
// The lower-case "kg" counts as kilograms too: the weight is the quantity 7, not 7 x 2.5 = 17.5.
// The sequence starts again at 1 for each invoice.
constexpr const char* kCorpoItem33 =
    R"({"sequencia":"1","referenciaItem":"P001","descricaoItem":"COXA KG","unidade":"kg","valorUnitario":"21",)"
    R"("quantidade":"7","pesoBruto":"7","pesoLiquido":"7","prioridade":"1","validoAte":null,"dataFabricacao":null,)"
    R"("produtoId":"P-1"})";

// Three runs over the same database: a full send, a cancel that clears the ids, and a second full
// send. Each depends on what the one before left stored.
TEST_F(RavexViagemTest, SendsTheTripDeliveriesInvoicesAndItemsThenCancelsAndSendsAgain) {
    ravexAceita();
    auto m = envia();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    // Deliveries go in reverse loading order, 302 before 301, and all of them before the first
    // invoice. Each invoice is followed by its own items before the next invoice, since the item
    // path needs the invoice's new id.
    EXPECT_EQ(textos(*m), (std::vector<std::string>{
                              "[preto] Localizando Viagem Faturada",
                              "[destaque] Viagem Faturada não encontrada",
                              "[preto] Enviando Viagem Faturada",
                              "[verde] Viagem Faturada enviada com sucesso",
                              "[preto] Localizando Entrega: 302",
                              "[destaque] Entrega não encontrada",
                              "[preto] Enviando Entrega",
                              "[preto] Entrega do pedido: 302",
                              "[verde] Entrega enviada com sucesso",
                              "[preto] Localizando Entrega: 301",
                              "[destaque] Entrega não encontrada",
                              "[preto] Enviando Entrega",
                              "[preto] Entrega do pedido: 301",
                              "[verde] Entrega enviada com sucesso",
                              "[preto] Enviando Notas Fiscais",
                              "[preto] Nota Fiscal Documento: 9001 Série: 1",
                              "[verde] Nota Fiscal enviada com sucesso",
                              "[preto] Enviando Itens da Nota Fiscal",
                              "[preto] Item Nota Fiscal: 31",
                              "[verde] Itens da Nota Fiscal enviado com sucesso...",
                              "[preto] Item Nota Fiscal: 32",
                              "[verde] Itens da Nota Fiscal enviado com sucesso...",
                              "[preto] Nota Fiscal Documento: 9002 Série: 1",
                              "[verde] Nota Fiscal enviada com sucesso",
                              "[preto] Enviando Itens da Nota Fiscal",
                              "[preto] Item Nota Fiscal: 33",
                              "[verde] Itens da Nota Fiscal enviado com sucesso...",
                              "[verde] Notas Fiscal Concluída",
                          }));

    // The bodies, in the order they went.
    std::vector<std::string> corpos;
    // Lookups are GETs and the token is a POST with another purpose, so what stays are the records
    // sent.
    for (const auto& r : http.requests())
        if (r.method == "POST" && r.url.find("/token") == std::string::npos) corpos.push_back(r.body);
    // The trip's totals are the sums over the two active invoices: gross 100.5 + 50.25 = 150.75,
    // net 98 + 48 = 146, value 1500.25 + 700 = 2200.25 and boxes 10 + 5 = 15.
    EXPECT_EQ(corpos, (std::vector<std::string>{kCorpoViagem, kCorpoEntrega302, kCorpoEntrega301, kCorpoNota21,
                                                kCorpoItem31, kCorpoItem32, kCorpoNota22, kCorpoItem33}));
    for (const auto& r : http.requests()) {
        // The token request comes before there is a token to carry, so it is left out of the
        // bearer check.
        if (r.url.find("/token") != std::string::npos) continue;
        EXPECT_EQ(r.bearerToken, "tok-rx") << r.url;
        if (r.method != "POST") continue;
        const std::pair<std::string, std::string> json{"Content-Type", "application/json"};
        EXPECT_NE(std::find(r.headers.begin(), r.headers.end(), json), r.headers.end()) << r.url;
    }

    // The exchange rows: the token's, then one per record sent; the token
    // never in the clear.
    auto rows = logRows();
    // One for the token, one for the trip, two deliveries, two invoices and three items make nine.
    // The three lookups answered with 404 leave no row.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO");
    EXPECT_EQ(rows.at(1, "JSON_ENVIO").asString(), kCorpoViagem);
    EXPECT_EQ(rows.at(2, "IDENTIFICADOR").asString(), "Confirmação de Envio de Entrega Concluído INCLUSÃO");
    // The key is the local number of the record: the order for a delivery, the invoice id for an
    // invoice, the item id for an item.
    EXPECT_EQ(rows.at(2, "CHAVE").asString(), "302");
    // Row 3 is the delivery of 301, so the invoices start at 4, each followed by its items.
    EXPECT_EQ(rows.at(4, "IDENTIFICADOR").asString(), "Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO");
    EXPECT_EQ(rows.at(4, "CHAVE").asString(), "21");
    EXPECT_EQ(rows.at(5, "IDENTIFICADOR").asString(), "Envio Itens da Nota Fiscal Concluído INCLUSÃO");
    EXPECT_EQ(rows.at(5, "CHAVE").asString(), "31");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 is the exchange whose answer contained the token, so this shows that it was stored
        // without it.
        EXPECT_EQ(rows.at(i, "JSON_RETORNO").asString().find("tok-rx"), std::string::npos);
        EXPECT_EQ(rows.at(i, "JSON_ENVIO").asString().find("rx-secret"), std::string::npos);
    }

    // Cancela: the reason code, then every id cleared.
    http.on("PUT", "/rx/viagens-faturadas/T-1/cancelar", ScriptedAnswer::ok(R"({"success":true,"data":null})"));
    // A null "data" is accepted here, as a cancel returns no id to keep.
    auto c = cancela();
    EXPECT_FALSE(c->estado().vErro);
    // The cancel also clears the ids of deliveries, invoices and items, not just the trip's; any
    // left behind would make the next send skip that record.
    EXPECT_EQ(ids(), kNenhumId);
    EXPECT_EQ(textos(*c), (std::vector<std::string>{"[preto] Cancelando Viagem Faturada",
                                                    "[verde] Viagem Faturada cancelada com sucesso"}));
    // The address still holds T-1, so the trip's id is read before it is cleared.
    const auto put = http.requestsTo("PUT", "/rx/viagens-faturadas/T-1/cancelar");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].body, R"({"motivoId":20020})");
    EXPECT_EQ(logRows().at(logRows().size() - 1, "IDENTIFICADOR").asString(),
              "Cancelamento Viagem Faturada Concluído INCLUSÃO");

    // Sent again: Ravex still knows the trip, but no id is kept here, so the
    // whole trip goes again and takes the new ids.
    http.on("GET", "/rx/viagens-faturadas/identificador/700", ScriptedAnswer::ok(R"({"success":true,"data":"T-1"})"));
    // The first run used up its queued answers. The trip and the invoices have standing ones and
    // need nothing new.
    respostas(kEntregas, {criado("E-302"), criado("E-301")});
    respostas(kItens21, {criado("I-31"), criado("I-32")});
    respostas(kItens22, {criado("I-33")});
    auto de_novo = envia();
    EXPECT_FALSE(de_novo->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    EXPECT_EQ(textos(*de_novo).at(1), "[verde] Viagem Faturada encontrada");
    // Two posts although the lookup found the trip: the id stored here decides whether a record is
    // sent, not the lookup's answer.
    EXPECT_EQ(posts("/rx/viagens-faturadas"), 2u);
    EXPECT_EQ(posts(kItens22), 2u);
}

// Each level is tested half done, so the send has to skip a record and still go down to what is
// missing below it.
TEST_F(RavexViagemTest, RecordsWithTheirIdsAreNotSentAgain) {
    // The trip and the delivery of 302 are at Ravex; invoice 21 too, with
    // only its first item.
    exec("UPDATE NORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = 'T-1'");
    exec("UPDATE NORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = 'E-302' WHERE SEQUENCIAL_PEDIDO = 302");
    exec("UPDATE NORVA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = 'N-21' WHERE ID_NOTA_FISCAL = 21");
    exec("UPDATE NORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = 'I-31' WHERE ID_ITEM_NOTA = 31");
    // This comes first because it sets the 404 lookups; the two answers after it replace those for
    // the trip and for PR-11.
    servico();
    http.on("GET", "/rx/viagens-faturadas/identificador/700", ScriptedAnswer::ok(R"({"success":true,"data":"T-1"})"));
    http.on("GET", "/rx/viagens/T-1/entregas/PR-11", ScriptedAnswer::ok(R"({"success":true,"data":"E-302"})"));
    // A single answer, as only the delivery of 301 is missing; the item queues likewise hold just
    // I-32 and I-33.
    respostas(kEntregas, {criado("E-301")});
    respostas(kItens21, {criado("I-32")});
    respostas(kItens22, {criado("I-33")});
    auto m = envia();
    EXPECT_FALSE(m->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    EXPECT_EQ(posts("/rx/viagens-faturadas"), 0u);
    EXPECT_EQ(posts(kEntregas), 1u);
    // Invoice 21 is not posted again, yet the next check shows its missing item was.
    EXPECT_EQ(posts(kNotas301), 0u);
    EXPECT_EQ(posts(kItens21), 1u);
    const auto log = textos(*m);
    // Only the first nine lines are compared in order, up to the lookup of 301; later lines are
    // searched for one by one.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 9),
              (std::vector<std::string>{"[preto] Localizando Viagem Faturada", "[verde] Viagem Faturada encontrada",
                                        "[destaque] Viagem já está integrado com Ravex",
                                        "[preto] Localizando Entrega: 302", "[verde] Entrega encontrada",
                                        "[preto] Enviando Entrega",
                                        "[destaque] Entrega do pedido: 302 já está integrado com Ravex",
                                        "[preto] Localizando Entrega: 301", "[destaque] Entrega não encontrada"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "[destaque] Nota Fiscal Documento: 9001 Série: 1 já está integrado com Ravex"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "[preto] Verificando Itens Pendentes de Nota Fiscal Integrada"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "[destaque] Item Nota Fiscal: 31 já está integrado com Ravex"),
              log.end());
    // The found lookups are logged as queries with their address.
    auto rows = logRows();
    // Row 0 is the token's. A lookup that finds its record does leave a row, unlike one answered
    // with 404.
    EXPECT_EQ(rows.at(1, "IDENTIFICADOR").asString(), "Localiza Viagem Faturada CONSULTA");
    EXPECT_EQ(rows.at(1, "JSON_ENVIO").asString(), "http://127.0.0.1:9/rx/viagens-faturadas/identificador/700");
    EXPECT_EQ(rows.at(2, "IDENTIFICADOR").asString(), "Localiza Entrega CONSULTA");
    // The key of a delivery lookup is the manifest, not the order.
    EXPECT_EQ(rows.at(2, "CHAVE").asString(), "700");
}

// A refusal in the middle of the loops: the ids stored so far stay, and the
// next Envia sends only what is still missing.
TEST_F(RavexViagemTest, ARefusedDeliveryEndsTheSendAndTheNextRunResumes) {
    servico();
    // The second delivery, 301, is refused with a 200 whose "success" is false, so the status
    // alone does not decide.
    respostas(kEntregas, {criado("E-302"), ScriptedAnswer::ok(R"({"success":false,"message":"ponto inativo"})")});
    auto m = envia();
    EXPECT_TRUE(m->estado().vErro);
    // 302 goes first and keeps its id; 301 has none, and nothing below the deliveries was reached.
    EXPECT_EQ(ids(), "T-1 - E-302 - - - - -");
    // No invoice goes before every delivery is at Ravex.
    EXPECT_EQ(textos(*m).back(), R"([vermelho] {"success":false,"message":"ponto inativo"})");
    // Order 302 already has its delivery and could have taken its invoice, so a zero here shows
    // that the refusal of 301 holds back both.
    EXPECT_EQ(posts(kNotas302), 0u);

    // Only 301 is queued; a repeated send of 302 would take its answer and upset the ids.
    respostas(kEntregas, {criado("E-301")});
    respostas(kItens21, {criado("I-31"), criado("I-32")});
    respostas(kItens22, {criado("I-33")});
    auto r = envia();
    EXPECT_FALSE(r->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    // Still the one post of the first run, as the stored T-1 is reused.
    EXPECT_EQ(posts("/rx/viagens-faturadas"), 1u);
    EXPECT_EQ(posts(kEntregas), 3u); // 302 once, 301 twice
    // The body still says "sequencia" 2, so a delivery sent alone in a later run keeps its place
    // in the route.
    EXPECT_EQ(http.requestsTo("POST", kEntregas).back().body, kCorpoEntrega301);
}

// Unlike a refused item, a refused invoice aborts the whole action; its own items have no invoice
// id to go under.
TEST_F(RavexViagemTest, ARefusedInvoiceStopsTheActionAndTheNextRunResumes) {
    servico();
    respostas(kEntregas, {criado("E-302"), criado("E-301")});
    respostas(kItens21, {criado("I-31"), criado("I-32")});
    // Served before the standing N-22 of servico(), so the first run gets the 409 and the second
    // gets the id.
    http.once("POST", kNotas302, ScriptedAnswer::withStatus(409, R"({"success":false,"message":"nota duplicada"})"));
    auto m = envia();
    EXPECT_TRUE(m->estado().vErro);
    // Invoice 21 and both its items were complete before 22 was tried, and they keep their ids.
    EXPECT_EQ(ids(), "T-1 E-301 E-302 N-21 - I-31 I-32 -");
    const auto log = textos(*m);
    // Fatal on a mismatch, since the next check reads the line before the last.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], R"([vermelho] {"success":false,"message":"nota duplicada"})");
    // The abort adds its own line after the refusal; a refused delivery ends with the refusal
    // itself as the last line.
    EXPECT_EQ(log.back(), "[preto] Operation aborted");
    EXPECT_EQ(m->estado().vRecurso, "enviarNotasFiscais");
    auto rows = logRows();
    // The refused body is kept in the exchange row, so a failed send can be read there.
    EXPECT_EQ(rows.at(rows.size() - 1, "JSON_ENVIO").asString(), kCorpoNota22);
    EXPECT_EQ(rows.at(rows.size() - 1, "SITUACAO").asString(), "Integração Pendente (Cliente)");

    respostas(kItens22, {criado("I-33")});
    auto r = envia();
    EXPECT_FALSE(r->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    EXPECT_EQ(posts(kNotas301), 1u);
    EXPECT_EQ(posts(kNotas302), 2u);
    // Both posts are from the first run: I-31 and I-32.
    EXPECT_EQ(posts(kItens21), 2u);
}

TEST_F(RavexViagemTest, ARefusedItemIsReportedTheOthersGoOnAndTheNextRunSendsIt) {
    servico();
    respostas(kEntregas, {criado("E-302"), criado("E-301")});
    // Item 32 gets the 400. Nothing is sent below an item, so the loop can go on without its id.
    respostas(kItens21, {criado("I-31"), ScriptedAnswer::withStatus(400, R"({"success":false,"message":"sem produto"})")});
    respostas(kItens22, {criado("I-33")});
    auto m = envia();
    // The action failed, though the loop went on to the next invoice.
    EXPECT_TRUE(m->estado().vErro);
    // The gap is in the middle: I-33 was stored after the refusal of item 32.
    EXPECT_EQ(ids(), "T-1 E-301 E-302 N-21 N-22 I-31 - I-33");
    const auto log = textos(*m);
    EXPECT_NE(std::find(log.begin(), log.end(), R"([vermelho] {"success":false,"message":"sem produto"})"), log.end());

    respostas(kItens21, {criado("I-32")});
    auto r = envia();
    EXPECT_FALSE(r->estado().vErro);
    EXPECT_EQ(ids(), kTodosIds);
    // Two posts in the first run and one in the second.
    EXPECT_EQ(posts(kItens21), 3u);
    // The item keeps "sequencia" 2 although it is the only one sent in this run.
    EXPECT_EQ(http.requestsTo("POST", kItens21).back().body, kCorpoItem32);
    EXPECT_EQ(posts(kItens22), 1u);
}

// The trip send's answers: only a 200 with "success" true and an id keeps
// the id and goes on to the deliveries.
TEST_F(RavexViagemTest, TripSendAnswersThatKeepNoId) {
    // An answer to the trip's POST and the last log line it must lead to.
    struct Caso {
        ScriptedAnswer resposta;
        std::string ultimaLinha;
    };
    // The two 200 answers are logged as they came, while the 500 and the refused connection are
    // wrapped in a failure message. The second case carries an id, T-9, next to "success" false,
    // to show that the id alone is not enough.
    const Caso casos[] = {
        {ScriptedAnswer::ok(R"({"success":true})"), R"([vermelho] {"success":true})"},
        {ScriptedAnswer::ok(R"({"success":false,"data":"T-9"})"), R"([vermelho] {"success":false,"data":"T-9"})"},
        {ScriptedAnswer::withStatus(500, "<html>erro</html>"),
         "[vermelho] Atenção! Falha no Envio de Viagem Faturada - <html>erro</html>, verique no console de integração"},
        {ScriptedAnswer::refused(),
         "[vermelho] Atenção! Falha no Envio de Viagem Faturada - " + kConexaoRecusada +
             ", verique no console de integração"},
    };
    http.on("GET", "/rx/viagens-faturadas/identificador/700", naoEncontrado());
    // No cleanup between the cases is needed: none stores an id, so each run starts again from a
    // trip not yet sent.
    for (const auto& c : casos) {
        http.once("POST", "/rx/viagens-faturadas", c.resposta);
        auto m = envia();
        EXPECT_TRUE(m->estado().vErro) << c.ultimaLinha;
        EXPECT_EQ(textos(*m).back(), c.ultimaLinha);
        // Checks all eight places, so neither T-9 nor anything below the trip was stored.
        EXPECT_EQ(ids(), kNenhumId);
    }
    // No delivery was ever asked for.
    EXPECT_EQ(http.requestsTo("GET", "/rx/viagens/T-1/entregas/PR-11").size(), 0u);
}

// Without an answer it is unknown whether the trip exists, so the send stops rather than risk
// sending it twice.
TEST_F(RavexViagemTest, ALookupThatFailsEndsTheSendBeforeTheTrip) {
    http.once("GET", "/rx/viagens-faturadas/identificador/700", ScriptedAnswer::timeOut());
    auto m = envia();
    EXPECT_TRUE(m->estado().vErro);
    EXPECT_EQ(posts("/rx/viagens-faturadas"), 0u);
    EXPECT_EQ(m->estado().vIdentificador, "Localiza Viagem Faturada Pendente");
    // rfind with position 0 tests only the start of the line; the text after the dash is left
    // open.
    EXPECT_EQ(textos(*m).back().rfind("[vermelho] Atenção! Falha no Localiza Viagem Faturada - ", 0), 0u);
}

// A cancelled manifest, a transshipment or one with a returned invoice is no
// invoiced trip: nothing is sent.
TEST_F(RavexViagemTest, ManifestsThatAreNoInvoicedTripAreRefused) {
    // Each case with the statement that puts the manifest back as it was.
    const std::pair<const char*, const char*> casos[] = {
        {"UPDATE NORVA_VEN.ROMANEIO SET SITUACAO = 'c'", "UPDATE NORVA_VEN.ROMANEIO SET SITUACAO = NULL"},
        {"UPDATE NORVA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1", "UPDATE NORVA_VEN.ROMANEIO SET TRANSBORDO_CARGA = NULL"},
        {"INSERT INTO NORVA_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 2002)",
         "DELETE FROM NORVA_MAT.NOTA_DEVOLUCAO"},
    };
    // The cases run on one manifest, so each undo must run before the next case. The checks are
    // non-fatal, which lets the loop reach the undo even when one fails.
    for (const auto& [c, desfaz] : casos) {
        exec(c);
        auto m = envia();
        EXPECT_TRUE(m->estado().vErro) << c;
        // One message covers the three reasons, so it does not tell which of them applied.
        EXPECT_EQ(textos(*m).back(), "[vermelho] Atenção, romaneio sem viagem faturada: cancelado, transbordo ou "
                                     "com nota fiscal devolvida")
            << c;
        exec(desfaz);
    }
    // Only the token was asked for.
    for (const auto& r : http.requests()) EXPECT_NE(r.url.find("/token"), std::string::npos) << r.url;
    // With the last undo done, the query finds the manifest again, as a single row although it has
    // two invoices.
    EXPECT_EQ(monitoring::sql::Q_ViagemFaturada(*s, 0, 700).size(), 1u);
}

// Two cancels: one without a stored trip id, which ends before any request, and one that Ravex
// refuses.
TEST_F(RavexViagemTest, CancelaWithoutATripAtRavexAsksNothingAndARefusalKeepsTheIds) {
    auto m = cancela();
    EXPECT_TRUE(m->estado().vErro);
    // The whole log is these two lines. No PUT is scripted, since the cancel address cannot be
    // built without the trip's id.
    EXPECT_EQ(textos(*m), (std::vector<std::string>{"[preto] Cancelando Viagem Faturada",
                                                    "[vermelho] Viagem Faturada não integrada com Ravex"}));

    // The ids are written directly instead of running a send; 'E-' || 301 gives E-301.
    exec("UPDATE NORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = 'T-1'");
    exec("UPDATE NORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = 'E-' || SEQUENCIAL_PEDIDO WHERE SEQUENCIAL_PEDIDO > 300");
    http.once("PUT", "/rx/viagens-faturadas/T-1/cancelar",
              ScriptedAnswer::ok(R"({"success":false,"message":"viagem em andamento"})"));
    auto r = cancela();
    EXPECT_TRUE(r->estado().vErro);
    EXPECT_EQ(textos(*r).back(), R"([vermelho] {"success":false,"message":"viagem em andamento"})");
    // Ids are cleared only after Ravex accepts the cancel, so a refused one leaves the trip as it
    // was and can be tried again.
    EXPECT_EQ(ids(), "T-1 E-301 E-302 - - - - -");
}

// Plain conversions without a database, hence no fixture.
TEST(RavexCorpos, DatesAndDecimalPoints) {
    using monitoring::ravex::dataHoraIsoZ;
    using monitoring::ravex::pontoDecimal;
    // Parts are padded to two digits and the milliseconds are always zero here. The hour is not
    // shifted: 3 stays 03 before the "Z".
    EXPECT_EQ(monitoring::ravex::iso8601(db::DateTime::fromParts(2026, 1, 2, 3, 4, 5)), "2026-01-02T03:04:05.000Z");
    // A date held as text is accepted as well and gives the same form.
    EXPECT_EQ(dataHoraIsoZ(db::Value("2026-12-14 08:30:00")), "2026-12-14T08:30:00.000Z");
    // NULL becomes an empty string, not a date.
    EXPECT_EQ(dataHoraIsoZ(db::Value()), "");
    // A decimal comma becomes a point, so the text does not depend on how the number was written.
    EXPECT_EQ(pontoDecimal(db::Value("1234,5")), "1234.5");
    // Numbers carry no padding: 12.25 keeps its two decimals and 7 gets no point, as in the
    // "quantidade" values of the item bodies.
    EXPECT_EQ(pontoDecimal(db::Value(12.25)), "12.25");
    EXPECT_EQ(pontoDecimal(db::Value(7)), "7");
    EXPECT_EQ(pontoDecimal(db::Value()), "");
}

} // namespace
} // namespace monitoring_test

/*
 * Erp builds a database the console can be pointed at: its constructor creates the schema, lends
 * the session to connection, inserts the reference rows and adds company 1. A test then describes
 * an order through Order and Item, whose defaults refer to seeded rows, changes the fields it
 * cares about and passes them to addOrder and addItem. The rows go in by direct SQL on the
 * session, so no console code takes part in setting up the data. Items and integration rows draw
 * their keys from one counter, while order keys come from the test.
 */
#pragma once
// A small ERP for the console's tests: two states, a few customers,
// products with and without weights, companies of every planner layout, and
// helpers that add one order with its items.
#include <memory>
#include <optional>
#include <string>

#include "database/connection.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "support/erp_database.h"

namespace consoletest {

// The defaults point at seeded rows (company 1, customer 100, representative 1, category 1), so a
// test sets just the fields it is about. The constructor is explicit and there is no default one:
// the key must be given, as in Order{1}.
struct Order {
    explicit Order(long long s) : seq(s) {}
    long long seq;
    long long empresa = 1;
    long long cliente = 100;
    // Empty optionals are stored as NULL through opt(); setting 500 in localEntrega gives customer
    // 100 the seeded delivery place in another state.
    std::optional<long long> clienteRemessa;
    std::optional<long long> localEntrega;
    std::optional<long long> representante = 1;
    std::optional<long long> categoria = 1;
    std::string situacao = "L";
    int fechado = 1;
    std::optional<std::string> sintegra;
    std::string emissao = "2026-12-10 00:00:00";
    std::string entrega = "2026-12-12 00:00:00";
    std::string faturamento = "2026-12-11 00:00:00";
    std::optional<std::string> observacao;
};

// Stands for one unit of product 1 at price 10 unless changed. The quantities, the price and
// pesoMedio are optional so that a test can store NULL, which is not the same as zero to a query.
struct Item {
    long long produto = 1;
    std::optional<double> quantidade = 1;
    std::optional<double> quantidadeExpedido;
    std::optional<double> quantidadePeso;
    std::optional<double> valorUnitario = 10;
    std::string tipoUnidade = "P";
    std::optional<double> pesoMedio;
    int expedido = 0;
    std::optional<std::string> modoEmbarque;
    std::optional<std::string> rotulo;
};

// Turns an empty optional into the null db::Value, so the inserts below can bind a missing field
// without a second form of the SQL.
template <class T>
db::Value opt(const std::optional<T>& v) {
    return v ? db::Value(*v) : db::Value();
}

class Erp {
public:
    Erp() : Erp(testsupport::openErpSession()) {}
    // On a given session (a database folder, for the command line).
    explicit Erp(std::unique_ptr<db::Session> s) : session(std::move(s)) {
        // The tables must exist before the script below fills them.
        db::createSchema(*session);
        // connection gets a bare pointer; ownership stays with the session member.
        connection.adopt(session.get());
        // Customer 100 has every link filled in; the others each lack something: 101 has no trade
        // name or region, 102 has a UF that ESTADO does not hold, 103 has no entity. Product 3 has
        // no net weight, and product 4 is counted in UN but weighed in KG. Delivery place 500 lies
        // in MG while its customer is in SP, so the two addresses can be told apart.
        session->executeScript(R"SQL(
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, DDD, TELEFONE) VALUES (55, 'Mercado São João Ltda', '11', '5555-1234 ramal 0009876543210');
INSERT INTO NORVA_MAT.ESTADO (UF, NOME) VALUES ('SP', 'São Paulo'), ('MG', 'Minas Gerais');
INSERT INTO NORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 'Representações Um Ltda', 'Vendedor Um');
INSERT INTO NORVA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'Venda', 1), (2, 'Bonificação', NULL);
INSERT INTO NORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (7, 'Capital');
INSERT INTO NORVA_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES (3, 'Setor Norte');
INSERT INTO NORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (4, 'Varejo');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, ID_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TIPO_CLIENTE, ID_SETOR_ENTREGA)
  VALUES (100, 'Mercado São João Ltda', 'Mercadinho do João', '12345678000190', 'J', 55, 'Rua das Flores', '120', 'Centro', 'Campinas', 'SP', '13.010-100', 7, 4, 3),
         (101, 'Padaria Estrela', NULL, '98765432000110', 'J', NULL, 'Av. Brasil', NULL, NULL, NULL, 'MG', NULL, NULL, NULL, NULL),
         (102, 'Cliente Sem Estado', 'Sem UF', NULL, 'F', NULL, 'Rua X', '1', 'B', 'C', 'XX', NULL, NULL, NULL, NULL),
         (103, 'Açougue Boi Gordo', 'Boi Gordo', NULL, 'J', NULL, 'Rua Y', '2', 'Vila', 'Santos', 'SP', NULL, NULL, NULL, NULL);
INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP)
  VALUES (500, 100, 'Estrada do Depósito', NULL, 'Distrito Industrial', 'Uberaba', 'MG', '38.000-000');
INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO)
  VALUES (1, 'P1', 'Carne moída', 4, 'KG', NULL),
         (2, 'P2', 'Refrigerante', 0.5, 'UN', NULL),
         (3, 'P3', 'Queijo peça', NULL, 'CX', NULL),
         (4, 'P4', 'Linguiça bandeja', 2, 'UN', 'KG');
)SQL");
        // Company 1 gets layout 3, so a test that opens it sees the return button and the initial
        // load without adding a company.
        addCompany(1, "Alfa Alimentos", 3, "E");
    }

    // A company with its parameter row (layout null when < 0; no row when
    // filtro is empty).
    void addCompany(long long code, const std::string& name, int layout, const std::string& filtro = "E") {
        db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :N)",
                       {{"C", code}, {"N", name}});
        // Stopping here leaves a company without a PARAMETROS row, which differs from a row whose
        // layout is null.
        if (filtro.empty()) return;
        // With layout -1 the row holds a NULL layout, with 3 it holds 3. Both arms of the
        // conditional must be db::Value to have a common type.
        db::executeSql(*session,
                       "INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS, "
                       "ROTEIRIZAR_PEDIDOS_FILTRO) VALUES (:C, :L, 'L', :F)",
                       {{"C", code}, {"L", layout < 0 ? db::Value() : db::Value(layout)}, {"F", filtro}});
    }

    // The key is o.seq itself, so a test can later name the order by the number it chose.
    void addOrder(const Order& o) {
        db::executeSql(*session,
                       "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                       "CODIGO_CLIENTE_REMESSA, SEQUENCIAL_LOCAL_ENTREGA, CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, "
                       "SITUACAO, FECHADO, SITUACAO_SINTEGRA, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, OBSERVACAO) "
                       "VALUES (:S, :E, :C, :CR, :LE, :R, :CAT, :SIT, :F, :SIN, :DE, :DT, :DF, :OBS)",
                       {{"S", o.seq}, {"E", o.empresa}, {"C", o.cliente}, {"CR", opt(o.clienteRemessa)},
                        {"LE", opt(o.localEntrega)}, {"R", opt(o.representante)}, {"CAT", opt(o.categoria)},
                        {"SIT", o.situacao}, {"F", o.fechado}, {"SIN", opt(o.sintegra)}, {"DE", o.emissao},
                        {"DT", o.entrega}, {"DF", o.faturamento}, {"OBS", opt(o.observacao)}});
    }

    // The order is given by key and is not created here. Item keys come from the counter: the
    // first row keyed in a new Erp gets 900001, well away from the small numbers tests use for
    // orders.
    void addItem(long long order, const Item& i) {
        db::executeSql(*session,
                       "INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                       "QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, "
                       "PESO_MEDIO_ESTOQUE, EXPEDIDO, MODO_EMBARQUE, ROTULO) "
                       "VALUES (:K, :P, :PR, :Q, :QE, :QP, :VU, :TU, :PM, :EX, :ME, :RO)",
                       {{"K", ++lastKey_},
                        {"P", order},
                        {"PR", i.produto},
                        {"Q", opt(i.quantidade)},
                        {"QE", opt(i.quantidadeExpedido)},
                        {"QP", opt(i.quantidadePeso)}, {"VU", opt(i.valorUnitario)}, {"TU", i.tipoUnidade},
                        {"PM", opt(i.pesoMedio)}, {"EX", i.expedido}, {"ME", opt(i.modoEmbarque)},
                        {"RO", opt(i.rotulo)}});
    }

    // An order with one plain unlabelled item (listed as pending).
    void addPlainOrder(long long seq, long long cliente = 100, const std::string& situacao = "L") {
        Order o{seq};
        o.cliente = cliente;
        o.situacao = situacao;
        addOrder(o);
        addItem(seq, Item{});
    }

    // Adds the integration row and leaves PEDIDO as it is. SITUACAO_PEDIDO is written as 'L'
    // whatever the order holds, so an order stored with 'C' then differs from its integration row;
    // the situacao argument goes to SITUACAO_INTEGRACAO instead.
    void markSent(long long seq, const std::string& arquivo = "PEDIDOS_1.TXT", const std::string& situacao = "E") {
        db::executeSql(*session,
                       "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                       "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:K, :S, 'L', :SI, :N)",
                       {{"K", ++lastKey_}, {"S", seq}, {"SI", situacao}, {"N", arquivo}});
    }

    // Declared before connection, so it is destroyed after it: connection still has a live session
    // behind its pointer while it goes away.
    std::unique_ptr<db::Session> session;
    db::Connection connection;

private:
    // Keys the rows get here, as the ERP's sequences would give them (only
    // SQLite would make them up).
    long long lastKey_ = 900000;
};

} // namespace consoletest

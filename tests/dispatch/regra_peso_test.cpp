// The weight of a unit item: quantity × the item's average stock weight, or
// the product's net weight when that is null or 0, or 0. The same weight
// goes to the item lines and order totals of the planner files and to the
// pending list the generic planners read.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "console/order_queries.h"
#include "database/query.h"
#include "dispatch/consultas_remessa.h"
#include "fixture.h"

using namespace dispatch_test;

namespace {

// One combination of the two weights an item can draw on. An empty optional is written to its
// column as NULL, so null and 0 are tested as separate states.
struct Caso {
    std::optional<double> pesoMedio;   // ITEM_PEDIDO.PESO_MEDIO_ESTOQUE
    std::optional<double> pesoLiquido; // PRODUTO.PESO_LIQUIDO
    double peso;                       // of 2 units
};

// The nine rows cross null, 0 and a positive value for both weights. With {0.0, 5.0} the average
// counts as absent and 2 × 5 gives 10; with {3.0, 5.0} the average wins and 2 × 3 gives 6.
const Caso kCasos[] = {
    {std::nullopt, std::nullopt, 0}, {std::nullopt, 0.0, 0}, {std::nullopt, 5.0, 10},
    {0.0, std::nullopt, 0},          {0.0, 0.0, 0},          {0.0, 5.0, 10},
    {3.0, std::nullopt, 6},          {3.0, 0.0, 6},          {3.0, 5.0, 6},
};

// An empty optional becomes a default-constructed Value, which the updates below bind as NULL.
db::Value valor(const std::optional<double>& v) { return v ? db::Value(*v) : db::Value(); }

TEST(RegraPeso, ItemUnitarioSemPesoMedioUsaOPesoLiquidoEmTodosOsArquivosENaLista) {
    Banco banco;
    banco.cliente(Cliente{});
    for (std::size_t i = 0; i < std::size(kCasos); ++i) {
        // Each case gets its own product and order, numbered from its index: case 2 is product 3
        // and order 103. The checking loop rebuilds the same order number to find its rows.
        const long long n = static_cast<long long>(i) + 1;
        // Every product is of the class whose weight also goes to PESO_CCO.
        banco.produto({.sequencial = n, .codigo = "P" + std::to_string(n), .classificacao = "CCO"});
        db::executeSql(banco.session(), "UPDATE NORVA_VEN.PRODUTO SET PESO_LIQUIDO = :PL WHERE SEQUENCIAL_PRODUTO = :S",
                       {{"PL", valor(kCasos[i].pesoLiquido)}, {"S", n}});
        banco.pedido({.sequencial = 100 + n, .itens = {{.produto = n, .quantidade = 2, .tipoUnidade = "U"}}});
        // Filtering by order alone is enough, because each order here has a single item.
        db::executeSql(banco.session(),
                       "UPDATE NORVA_VEN.ITEM_PEDIDO SET PESO_MEDIO_ESTOQUE = :PM WHERE SEQUENCIAL_PEDIDO = :P",
                       {{"PM", valor(kCasos[i].pesoMedio)}, {"P", 100 + n}});
        banco.chave(1, 100 + n);
    }
    const auto& d = banco.session().dialect();
    // Runs one planner query for company 1 and maps each order number to its row, so the checks
    // don't depend on the order of the rows. The map's size is the number of distinct orders,
    // which must match the number of cases.
    auto porPedido = [&](const dispatch::ConsultaRemessa& q) {
        auto ds = db::selectAll(banco.session(), q.sql, {{"CODIGO_EMPRESA", 1}});
        std::map<long long, std::size_t> linhas;
        for (std::size_t r = 0; r < ds.size(); ++r) linhas[ds.at(r, "SEQUENCIAL_PEDIDO").asInt()] = r;
        EXPECT_EQ(linhas.size(), std::size(kCasos));
        return std::make_pair(ds, linhas);
    };
    auto [itens, linhaItem] = porPedido(dispatch::qryRemessaItensPedido(d));
    auto [pedidos, linhaPedido] = porPedido(dispatch::qryRemessaPedido(d));
    // The pending list is filtered by period, so the orders must fall in December 2026 to appear.
    auto lista = console::queries::abrirLista(
        banco.session(), console::queries::Lista::Pendentes,
        {1, db::DateTime::fromParts(2026, 12, 1), db::DateTime::fromParts(2026, 12, 31)});
    std::map<long long, std::size_t> linhaLista;
    for (std::size_t r = 0; r < lista.size(); ++r) linhaLista[lista.at(r, "SEQUENCIAL_PEDIDO").asInt()] = r;

    for (std::size_t i = 0; i < std::size(kCasos); ++i) {
        const auto& c = kCasos[i];
        const long long pedido = 100 + static_cast<long long>(i) + 1;
        SCOPED_TRACE("peso médio " + (c.pesoMedio ? std::to_string(*c.pesoMedio) : "nulo") + ", peso líquido " +
                     (c.pesoLiquido ? std::to_string(*c.pesoLiquido) : "nulo"));
        EXPECT_DOUBLE_EQ(itens.at(linhaItem[pedido], "PESO_BRUTO").asDouble(), c.peso);
        // Every product is of class CCO, so this column must carry the item's whole weight.
        EXPECT_DOUBLE_EQ(itens.at(linhaItem[pedido], "PESO_CCO").asDouble(), c.peso);
        EXPECT_DOUBLE_EQ(pedidos.at(linhaPedido[pedido], "TOTAL_PESO").asDouble(), c.peso);
        EXPECT_DOUBLE_EQ(pedidos.at(linhaPedido[pedido], "PESO_CCO").asDouble(), c.peso);
        // The list's map was not counted as the other two were. Without this stop, operator[]
        // would add a missing order with row 0 and compare another order's weight.
        ASSERT_TRUE(linhaLista.count(pedido));
        EXPECT_DOUBLE_EQ(lista.at(linhaLista[pedido], "TOTAL_PESO").asDouble(), c.peso);
    }
}

} // namespace

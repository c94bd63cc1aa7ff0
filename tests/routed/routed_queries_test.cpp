#include <gtest/gtest.h>

#include "console/routed/polyline.h"
#include "console/routed/routed_queries.h"
#include "routed_fixture.h"

namespace routed_test {
namespace {

class RoutedQueries : public RoutedDb {};

TEST_F(RoutedQueries, ListOfImportsFiltersByImportDayAndCompany) {
    retorno(3, "2026-12-01 23:59:59");                       // first day, late: in
    retorno(1, "2026-12-15 00:00:00", "rota.txt", db::Blob{"x"}); // last day: in
    retorno(2, "2026-11-30 23:59:59");                       // day before: out
    retorno(4, "2026-12-16 00:00:00");                       // day after: out
    retorno(5, "2026-12-10 10:00:00", {}, {}, 2);            // other company: out
    retorno(6, "2026-12-10 10:00:00", {}, {}, kEmpresa, "P");
    retorno(7, "2026-12-10 10:00:00", {}, {}, kEmpresa, "X");
    // Period fields carry a time of day; only their dates count.
    auto ds = routed::abrirRetorno(*session, kEmpresa, db::DateTime::fromParts(2026, 12, 1, 18, 0),
                                   db::DateTime::fromParts(2026, 12, 15, 8, 0));
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < ds.size(); ++i) ids.push_back(ds.at(i, "ID_RETORNO_ROTEIRIZADOR").asInt());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 6, 7}));
    for (const char* c : {"CODIGO_EMPRESA", "ID_RETORNO_ROTEIRIZADOR", "DATA_IMPORTACAO", "SITUACAODESC", "SITUACAO",
                          "ARQUIVO", "NOME_ARQUIVO", "INCONSISTENCIAS"})
        EXPECT_TRUE(ds.hasColumn(c)) << c;
    EXPECT_EQ(ds.at(0, "SITUACAODESC").asString(), "Finalizado");
    EXPECT_EQ(ds.at(2, "SITUACAODESC").asString(), "Pendente");
    EXPECT_TRUE(ds.at(3, "SITUACAODESC").isNull());
    EXPECT_EQ(ds.at(0, "ARQUIVO").asBlob().bytes, "x");
}

TEST_F(RoutedQueries, ManifestsOfAnImportWithLoadingStartedAndVehicle) {
    exec("INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'Accelo 815')");
    exec("INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO) VALUES (1, 'Frota Própria')");
    exec("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MODELO, CODIGO_PROPRIETARIO) "
         "VALUES (9, 'ABC-1234', 1, 1)");
    cliente(1, "Mercado Um");
    romaneio(20, {}, 1, 9);
    romaneio(10);
    romaneio(30); // only another import's order: not listed
    retorno(1, "2026-12-14 10:00:00");
    retorno(2, "2026-12-14 11:00:00");
    for (int p : {101, 102}) pedido(p, 1, 10, p - 100);
    pedido(201, 1, 20, 1);
    pedido(202, 1, 20, 2); // on manifest 20 but not of this import: still counts for loading
    pedido(301, 1, 30, 1);
    for (int p : {101, 102, 201}) vinculo(1, p);
    vinculo(2, 301);
    lote(202);
    lote(202);

    auto ds = routed::abrirRomaneios(*session, 1);
    ASSERT_EQ(ds.size(), 2u); // grouped: one row per manifest, in manifest order
    EXPECT_EQ(ds.at(0, "SEQUENCIAL_ROMANEIO").asInt(), 10);
    EXPECT_EQ(ds.at(0, "CROSS_DOCKING").asInt(), 0); // null reads as 0
    EXPECT_EQ(ds.at(0, "CARREGAMENTO_INICIADO").asInt(), 0);
    EXPECT_TRUE(ds.at(0, "NUMERO_PLACA").isNull());
    EXPECT_EQ(ds.at(1, "SEQUENCIAL_ROMANEIO").asInt(), 20);
    EXPECT_EQ(ds.at(1, "CROSS_DOCKING").asInt(), 1);
    EXPECT_EQ(ds.at(1, "CARREGAMENTO_INICIADO").asInt(), 2);
    EXPECT_EQ(ds.at(1, "NUMERO_PLACA").asString(), "ABC-1234");
    EXPECT_EQ(ds.at(1, "MODELO").asString(), "Accelo 815");
    EXPECT_EQ(ds.at(1, "PROPRIETARIO").asString(), "Frota Própria");

    // A manifest whose orders all moved to another manifest is gone.
    exec("UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 20 WHERE SEQUENCIAL_ROMANEIO = 10");
    ds = routed::abrirRomaneios(*session, 1);
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds.at(0, "SEQUENCIAL_ROMANEIO").asInt(), 20);

    // No import: the columns, no rows.
    ds = routed::abrirRomaneios(*session, std::nullopt);
    EXPECT_TRUE(ds.empty());
    EXPECT_TRUE(ds.hasColumn("CARREGAMENTO_INICIADO"));
}

TEST_F(RoutedQueries, OrdersOfAnImportByManifestThenLoadingOrder) {
    cliente(1, "Mercado Um");
    romaneio(10);
    romaneio(20);
    retorno(1, "2026-12-14 10:00:00");
    pedido(5, 1, 20, 1);
    pedido(4, 1, 10, 2);
    pedido(3, 1, 10, 1);
    pedido(2, 1, 10, {}); // no loading order: after the numbered ones
    pedido(1, 1, 10, 2);  // same loading order: by order number
    for (int p : {1, 2, 3, 4, 5}) vinculo(1, p);
    auto ds = routed::abrirPedidos(*session, 1);
    std::vector<std::int64_t> seq;
    for (std::size_t i = 0; i < ds.size(); ++i) seq.push_back(ds.at(i, "SEQUENCIAL_PEDIDO").asInt());
    EXPECT_EQ(seq, (std::vector<std::int64_t>{3, 1, 4, 2, 5}));
    EXPECT_EQ(ds.at(0, "RAZAO_SOCIAL").asString(), "Mercado Um");
}

// Loading orders before, delivery orders, the action, and the loading
// orders after, for one manifest of three orders.
TEST_F(RoutedQueries, CrossDockingRewritesTheLoadingOrder) {
    struct Case {
        const char* name;
        std::vector<db::Value> antes;
        std::vector<db::Value> entrega;
        bool ativar;
        std::vector<std::int64_t> depois;
        std::int64_t marca;
    } cases[] = {
        {"on: delivery order", {1, 2, 3}, {3, 1, 2}, true, {3, 1, 2}, 1},
        {"off: reversed", {1, 2, 3}, {3, 1, 2}, false, {3, 2, 1}, 0},
        {"off: renumbered from 1", {10, 20, 30}, {1, 2, 3}, false, {3, 2, 1}, 0},
        {"off: gaps and disorder", {7, 2, 5}, {1, 2, 3}, false, {1, 3, 2}, 0},
        // Oracle puts unnumbered orders first when sorting down.
        {"off: unnumbered first", {1, db::Value(), 2}, {1, 2, 3}, false, {3, 1, 2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        cliente(1, "Mercado Um");
        romaneio(10, {}, c.ativar ? 0 : 1);
        romaneio(20);
        for (int i = 0; i < 3; ++i) pedido(100 + i, 1, 10, c.antes[i], c.entrega[i]);
        pedido(200, 1, 20, 1, 2); // another manifest: untouched
        if (c.ativar)
            routed::ativarCrossDocking(*session, 10);
        else
            routed::desativarCrossDocking(*session, 10);
        EXPECT_EQ(ordens(10), c.depois);
        EXPECT_EQ(crossDocking(10), c.marca);
        EXPECT_EQ(ordens(20), (std::vector<std::int64_t>{1}));
        EXPECT_FALSE(session->inTransaction()); // committed on its own
    }
}

TEST_F(RoutedQueries, MapStopsInLoadingOrderFromPlaceOrCustomer) {
    cliente(1, "Mercado Um", "-23.5505", "-46.6333");
    cliente(2, "Mercado Dois", "-23,6000", "-46,7000"); // decimal comma
    cliente(3, "Sem Coordenadas");
    localEntrega(7, 1, "-23.4000", "-46.5000");
    localEntrega(8, 3, "", "");
    std::vector<routed::GeoPoint> linha{{-23.55, -46.63}, {-23.40, -46.50}, {-23.60, -46.70}};
    romaneio(10, routed::encodePolyline(linha));
    pedido(1, 1, 10, 3);           // customer's coordinates
    pedido(2, 1, 10, 1, {}, 7);    // its delivery place's
    pedido(3, 2, 10, 2, {}, 0);    // place 0 means none
    pedido(4, 3, 10, 4, {}, 8);    // neither has any: left off
    auto map = routed::carregarMapa(*session, 10);
    ASSERT_EQ(map.stops.size(), 3u);
    EXPECT_EQ(map.stops[0].ordem, 1);
    EXPECT_EQ(map.stops[0].pedido, 2);
    EXPECT_DOUBLE_EQ(map.stops[0].pos.lat, -23.4);
    EXPECT_EQ(map.stops[1].pedido, 3);
    EXPECT_DOUBLE_EQ(map.stops[1].pos.lon, -46.7);
    EXPECT_EQ(map.stops[2].pedido, 1);
    EXPECT_EQ(map.stops[2].cliente, "Mercado Um");
    EXPECT_EQ(map.stopsWithoutCoordinates, 1);
    ASSERT_EQ(map.line.size(), 3u);
    EXPECT_NEAR(map.line[1].lat, -23.40, 1e-9);
    EXPECT_FALSE(map.lineUnreadable);

    romaneio(11, "_p~iF~ps|"); // cut short
    pedido(5, 1, 11, 1);
    map = routed::carregarMapa(*session, 11);
    EXPECT_TRUE(map.line.empty());
    EXPECT_TRUE(map.lineUnreadable);
    EXPECT_EQ(map.stops.size(), 1u);
}

} // namespace
} // namespace routed_test

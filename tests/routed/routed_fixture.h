/*
 * Opens an ERP session for each test and offers short helpers that insert the rows a route import
 * leaves behind. A test builds its case from customers, manifests and orders, then ties the orders
 * to an import with vinculo, because placing an order on a manifest does not link it to one.
 * Optional columns are passed as db::Value so that a test can leave them out. The readers at the
 * end go straight to the tables, past anything the console holds.
 */
#pragma once
// A small ERP database for the routed-loads tests: one company, customers
// with coordinates, orders placed on manifests by one route import.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/erp_database.h"

namespace routed_test {

class RoutedDb : public ::testing::Test {
protected:
    static constexpr std::int64_t kEmpresa = 1;

    void SetUp() override {
        session = testsupport::openErpSession();
    }

    void exec(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params = {}) {
        db::executeSql(*session, sql, params);
    }
    db::DataSet select(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params = {}) {
        return db::selectAll(*session, sql, params);
    }

    // Coordinates are passed as text such as "-23.55", the form in which the tests store them; a
    // customer without them is made by leaving both out.
    void cliente(std::int64_t codigo, const std::string& nome, const db::Value& lat = {}, const db::Value& lon = {}) {
        exec("INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LATITUDE, LONGITUDE) "
             "VALUES (:C, :N, :LAT, :LON)",
             {{"C", codigo}, {"N", nome}, {"LAT", lat}, {"LON", lon}});
    }
    // A delivery place with coordinates of its own, apart from its customer's. An order uses it
    // only when its number is passed as the last argument of pedido.
    void localEntrega(std::int64_t seq, std::int64_t cliente, const db::Value& lat, const db::Value& lon) {
        exec("INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LATITUDE, LONGITUDE) "
             "VALUES (:S, :C, :LAT, :LON)",
             {{"S", seq}, {"C", cliente}, {"LAT", lat}, {"LON", lon}});
    }
    // The departure date is fixed at 2026-12-14, and the manifest always belongs to company 1.
    void romaneio(std::int64_t seq, const db::Value& polyline = {}, const db::Value& crossDocking = {},
                  const db::Value& veiculo = {}) {
        exec("INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, HORA_SAIDA, "
             "CODIGO_VEICULO, POLYLINE_ROTEIRIZADOR, CROSS_DOCKING) "
             "VALUES (:S, :E, '2026-12-14 00:00:00', '07:30', :V, :P, :X)",
             {{"S", seq}, {"E", kEmpresa}, {"V", veiculo}, {"P", polyline}, {"X", crossDocking}});
    }
    // An order placed on a manifest with its loading and delivery orders.
    void pedido(std::int64_t seq, std::int64_t cliente, const db::Value& romaneio, const db::Value& ordemCarregamento,
                const db::Value& ordemEntrega = {}, const db::Value& localEntrega = {}) {
        exec("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, "
             "ORDEM_CARREGAMENTO, ORDEM_ENTREGA, SEQUENCIAL_LOCAL_ENTREGA, DATA_EMISSAO, VALOR, SITUACAO, FECHADO) "
             "VALUES (:S, :E, :C, :R, :OC, :OE, :L, '2026-12-10 00:00:00', 1234.5, 'A', 1)",
             {{"S", seq},
              {"E", kEmpresa},
              {"C", cliente},
              {"R", romaneio},
              {"OC", ordemCarregamento},
              {"OE", ordemEntrega},
              {"L", localEntrega}});
    }
    // The import date decides whether the import falls in the period a test lists. The company can
    // be changed to make an import that belongs to another one, while vinculo always writes
    // company 1.
    void retorno(std::int64_t id, const std::string& dataImportacao, const db::Value& nomeArquivo = {},
                 const db::Value& arquivo = {}, std::int64_t empresa = kEmpresa, const db::Value& situacao = "F") {
        exec("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
             "NOME_ARQUIVO, SITUACAO, ARQUIVO) VALUES (:I, :E, :D, :N, :S, :A)",
             {{"I", id}, {"E", empresa}, {"D", dataImportacao}, {"N", nomeArquivo}, {"S", situacao}, {"A", arquivo}});
    }
    void vinculo(std::int64_t retorno, std::int64_t pedido, std::int64_t ordem = 0) {
        // Static, so the numbers keep rising across the tests of one process. Tests must not rely
        // on a particular ID, only on its being unused; the first one is 1001.
        static std::int64_t next = 1000;
        exec("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
             "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) "
             "VALUES (:ID, :R, :E, :O, :P)",
             {{"ID", ++next}, {"R", retorno}, {"E", kEmpresa}, {"O", ordem}, {"P", pedido}});
    }
    // A lot picked for an item of the order: loading has started.
    void lote(std::int64_t pedido) {
        static std::int64_t next = 5000;
        // The same number serves as the ID of the new item and of its lot. It starts at 5001, well
        // above the item IDs that tests take from order numbers such as 101. Each call adds
        // another item to the order, so calling it twice gives two items with a lot each.
        ++next;
        exec("INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
             "QUANTIDADE) VALUES (:I, :P, 1, 1)",
             {{"I", next}, {"P", pedido}});
        exec("INSERT INTO NORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, LOTE) "
             "VALUES (:I, :I, 'L1')",
             {{"I", next}});
    }

    // Loading orders of a manifest's orders, by order number.
    std::vector<std::int64_t> ordens(std::int64_t romaneio) {
        // Sorting by order number keeps each position tied to the same order, so a new loading
        // order shows as changed values: orders 101, 102, 103 loaded 1, 2, 3 read {3, 2, 1} once
        // reversed. Sorted by loading order, both would read the same.
        auto ds = select("SELECT ORDEM_CARREGAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
                         "ORDER BY SEQUENCIAL_PEDIDO",
                         {{"R", romaneio}});
        std::vector<std::int64_t> out;
        for (std::size_t i = 0; i < ds.size(); ++i) out.push_back(ds.at(i, "ORDEM_CARREGAMENTO").asInt());
        return out;
    }
    std::int64_t crossDocking(std::int64_t romaneio) {
        // A manifest inserted without the mark holds NULL, which counts as unmarked and reads as
        // 0.
        return select("SELECT COALESCE(CROSS_DOCKING, 0) X FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                      {{"R", romaneio}})
            .field("X")
            .asInt();
    }

    // Owns the session for the whole test. Being a base class member, it is destroyed after the
    // members of a derived fixture, which can therefore hold plain pointers to it.
    std::unique_ptr<db::Session> session;
};

} // namespace routed_test

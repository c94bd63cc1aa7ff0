#pragma once
// A small ERP database for the import tests: two companies, a few vehicles
// (plates with a hyphen and with a blank), orders in every situation the
// checks tell apart, an expense type for tolls and the company's own
// supplier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/erp_database.h"
#include "returns/return_import.h"
#include "ui/scripted_dialogs.h"

namespace returns_test {

inline constexpr const char* kAjusta = "NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS";

class ReturnDb : public ::testing::Test {
protected:
    std::unique_ptr<db::Session> s;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    std::vector<long long> adjusted; // manifests handed to the stop-order adjustment

    // False for a test that needs the database's own stop sequencing
    // instead of the spy that records the manifests handed to it.
    virtual bool spiesOnStopSequencing() const { return true; }
    void SetUp() override {
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
        s = testsupport::openErpSession();
        if (spiesOnStopSequencing())
            s->registerProcedure(kAjusta, [this](db::Session&, const std::vector<db::Value>& a) {
                adjusted.push_back(a.at(0).asInt());
            });
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa Um', '11222333000144');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Empresa Dois', '99888777000166');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, ID_CATEGORIA_VIAGEM)
  VALUES (1, 3, '2', 5);
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS) VALUES (2, 5);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 'Empresa Um', '11222333000144');
INSERT INTO NORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (500, 1);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO)
  VALUES (10, 'ABC-1234', 'A', 77), (11, 'XYZ 9876', 'A', 77), (12, 'OLD1111', 'I', 77), (13, 'NOP5555', 'A', NULL);
INSERT INTO NORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, NECESSITA_APROVACAO)
  VALUES (3, 'PEDÁGIO', 9, 0), (4, 'PEDÁGIO COM APROVAÇÃO', 9, 1);
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LATITUDE, LONGITUDE) VALUES (1000, 'Mercado São José', '0', '0');
INSERT INTO NORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LATITUDE, LONGITUDE)
  VALUES (70, 1000, '0', '0');
INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (9000, 1);
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES
  (101, 1, 1000, 'A'), (102, 1, 1000, 'A'), (103, 1, 1000, 'A'), (104, 1, 1000, 'A'),
  (105, 1, 1000, 'C'), (106, 1, 1000, 'R'), (107, 1, 1000, 'A'), (108, 1, 1000, 'A'),
  (201, 2, 1000, 'A'), (202, 2, 1000, 'A'), (203, 2, 1000, 'A');
UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 70 WHERE SEQUENCIAL_PEDIDO = 104;
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_ROMANEIO)
  VALUES (111, 1, 1000, 'C', 9000);
)SQL");
    }

    db::DataSet rows(const std::string& sql) { return db::selectAll(*s, sql); }
    long long scalar(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() || r.at(0, 0).isNull() ? 0 : r.at(0, 0).asInt();
    }
    std::string text(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() ? std::string("<none>") : r.at(0, 0).asString();
    }

    // Every row the imports may write, as text: equal snapshots mean the
    // database holds exactly what it held.
    std::string snapshot() {
        static const char* tables[] = {
            "NORVA_VEN.RETORNO_ROTEIRIZADOR",         "NORVA_VEN.ROMANEIO",
            "NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",  "NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
            "NORVA_VEN.PEDIDO",                       "NORVA_FIN.CLIENTE",
            "NORVA_FIN.LOCAL_ENTREGA",                "NORVA_FRO.LANCAMENTO_DESPESA",
            "NORVA_FRO.ITEM_LANCAMENTO_DESPESA"};
        std::string out;
        for (const char* t : tables) {
            auto r = rows(std::string("SELECT * FROM ") + t + " ORDER BY 1");
            out += std::string(t) + "\n";
            for (std::size_t i = 0; i < r.size(); ++i) {
                for (const auto& v : r.row(i)) out += (v.isBlob() ? "<blob>" : v.asString()) + "|";
                out += "\n";
            }
        }
        return out;
    }

    // The last value drawn from a sequence (draws one more to see it).
    long long lastDrawn(const std::string& sequence) { return s->nextSequenceValue(sequence) - 1; }

    bool showed(ui::ShownMessage::Kind kind, const std::string& text) const {
        for (const auto& m : dialogs.shown)
            if (m.kind == kind && m.text == text) return true;
        return false;
    }
    // The success message of an import, with the manifests it created.
    std::string importSucceeded(const std::string& query) {
        auto m = rows(query);
        std::string lista;
        for (std::size_t i = 0; i < m.size(); ++i) lista += (i ? ", " : "") + m.at(i, 0).asString();
        return std::string(returns::kMsgImportSucceeded) + (m.size() == 1 ? "\nRomaneio criado: " : "\nRomaneios criados: ") +
               lista + ".";
    }
};

} // namespace returns_test

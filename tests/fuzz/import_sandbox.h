#pragma once
// One in-memory ERP database shared by every run of a fuzz target, with a
// company, a vehicle and a few orders, so that files the reader accepts
// also go through the import (checks, manifests, rollback). Each target
// clears the dialogs it showed after every run.
#include <memory>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "ui/scripted_dialogs.h"

namespace fuzz {

struct ImportSandbox {
    std::unique_ptr<db::Session> session;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;

    ImportSandbox() {
        session = db::Session::open(db::SessionOptions{});
        db::createSchema(*session);
        session->registerProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS",
                                   [](db::Session&, const std::vector<db::Value>&) {});
        session->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa', '1');
INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ID_CATEGORIA_VIAGEM,
  ATUALIZAR_COORDENADAS_CLIENTE) VALUES (1, 3, 1, 1);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO)
  VALUES (10, 'ABC-1234', 'A', 7);
INSERT INTO NORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, NECESSITA_APROVACAO)
  VALUES (3, 'PEDAGIO', 1, 1);
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1000, 'Cliente');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO)
  VALUES (101, 1, 1000, 'A'), (102, 1, 1000, 'A'), (103, 1, 1000, 'C');
)SQL");
    }
    // Undoes what an import committed, so every run starts alike. Called
    // only after a run that committed: a refused or failed import rolled
    // back on its own, and most inputs are refused (so the fuzzer's runs
    // are not spent on deleting from empty tables).
    void reset() {
        session->executeScript(
            "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR; DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO;"
            "DELETE FROM NORVA_VEN.ROMANEIO; DELETE FROM NORVA_FRO.LANCAMENTO_DESPESA;"
            "DELETE FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA; UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL;");
        dialogs.shown.clear();
    }
    // No return record: what a refused or failed import leaves.
    bool noReturnRecord() {
        return db::selectAll(*session, "SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR").at(0, 0).asInt() == 0;
    }
};

} // namespace fuzz

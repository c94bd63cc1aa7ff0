#pragma once
// What every route reader shares: the return record, one load manifest per
// route, the route-order links and order updates, the three order checks, the
// vehicle lookup, the inconsistency list of the running import and the
// common course of a file import (one transaction, all or nothing).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "database/dataset.h"
#include "database/session.h"
#include "ui/dialogs.h"

namespace db {
class Query;
}

namespace returns {

class StatementCache;

// Outcome of a reader: the new return record's identifier, 0 when
// inconsistencies stopped the import, -1 when it failed.
inline constexpr double kImportRefused = 0;
inline constexpr double kImportFailed = -1;

inline constexpr const char* kMsgImportSucceeded = "Arquivo importado com sucesso!";
inline constexpr const char* kMsgImportInconsistent =
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.";
inline constexpr const char* kMsgImportErrorPrefix = "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";
inline constexpr const char* kMsgOrderOtherCompany = "O pedido não é da empresa selecionada.";
inline constexpr const char* kMsgOrderOnManifest = "O pedido já está vinculado ao romaneio ";
inline constexpr const char* kMsgOrderCancelled = "O pedido está cancelado ou reprovado.";
inline constexpr const char* kMsgVehicleUnknown = "Veículo não cadastrado.";

// How a reader matches the file's plate against the fleet's.
enum class PlateRule {
    HyphenAsBlank,        // PathFind: trimmed, each "-" read as a blank
    NoHyphensNorBlanks,   // Roadnet: trimmed, "-" and blanks removed
    NoHyphensNorBlanksUntrimmed, // Visilog: "-" and blanks removed, no trim
};

// A number read from a file as the database should receive it: whole
// values as integers, anything else as it is.
db::Value numberValue(double v);

class ReturnImport {
public:
    ReturnImport(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress, std::string caption,
                 PlateRule plateRule);
    virtual ~ReturnImport();

    // Expense type of tolls (ID_TIPO_DESPESA_PEDAGIO); null counts as 0.
    db::Value idTipoDespesaPedagio;
    // FRETE_PADRAO of the console's parameter row; when left unset the
    // reader reads the company's parameter row itself.
    std::optional<db::Value> fretePadrao;

    // The import window's caption and grid: ID_INCONSISTENCIA,
    // SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA (first 250
    // characters), SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_IMPORTACAO.
    const std::string& caption() const { return caption_; }
    virtual const db::DataSet& inconsistencias() const { return grid_; }
    int inconsistencyCount() const { return count_; }

    // The shared checks of a stop, in their order: the order is not the
    // company's, it is already on a manifest, it was cancelled. The first
    // that fires records its inconsistency; true (and the count raised)
    // then.
    bool orderRefused(const std::string& placa, std::int64_t codigoEmpresa, const db::Value& pedido,
                      std::int64_t romaneio);
    // Active vehicle's code for the plate, or 0 after listing the vehicle.
    std::int64_t codigoVeiculo(const std::string& placa, std::int64_t codigoEmpresa, std::int64_t romaneio);
    void limpaInconsistenciaPedido(const db::Value& pedido);
    // Stop-order adjustment of every manifest under key 2.
    void AjustaOrdemPedidos();

    // Lists one inconsistency of the running import (grid and key 1).
    virtual void recordInconsistency(std::int64_t romaneio, const db::Value& pedido, const std::string& mensagem,
                                     const std::string& placa);
    void addInconsistency() { ++count_; }

protected:
    struct Manifest {
        std::int64_t number = 0;
        std::int64_t vehicle = 0;
    };

    // The common course of a file import. `readLines` gets the file's bytes
    // and reads them inside the transaction; `closing` may replace the
    // inconsistency message by an error of its own (then the result is -1).
    double runFileImport(const std::string& caminho, std::int64_t codigoEmpresa, const std::string* preloaded,
                         const std::function<void(std::string_view bytes)>& readLines,
                         const std::function<std::optional<std::string>()>& closing = {});

    // Opens a route: key 3 cleared (for the route's orders), manifest number
    // drawn, vehicle looked up, manifest written and put under key 2.
    Manifest openManifest(const std::string& placa, double distance, double toll);
    // Route-order link. `codigoRota` is the planner's route code of the stop,
    // when the planner gives one (null otherwise).
    void linkOrder(const std::string& placa, double loadingOrder, const db::Value& pedido,
                   const db::Value& codigoRota = {});
    // Puts the order under key 3 (written when the file has been read) and
    // ties it to the manifest, setting the reader's own columns too (names
    // are constants of the readers).
    void updateOrder(const db::Value& pedido, std::int64_t romaneio,
                     const std::vector<std::pair<std::string, db::Value>>& extra = {});

    void progressLine(std::size_t line);
    // "Arquivo importado com sucesso!" and, on a line of its own, the
    // manifests the committed import created.
    std::string mensagemSucesso();

    db::Session& session_;
    ui::Dialogs& dialogs_;
    ui::Progress& progress_;
    std::int64_t empresa_ = 0;
    std::int64_t retorno_ = 0;
    std::string freteModalidade_;
    db::DateTime importTime_;
    std::unique_ptr<StatementCache> sql_;
    // SEQUENCIAL_LOCAL_ENTREGA of the order orderRefused() last let through.
    db::Value localEntrega_;

private:
    std::string estadoDoPedido_;
    // The current route's orders, for key 3.
    std::vector<std::int64_t> chave3_;
    std::string caption_;
    PlateRule plateRule_;
    db::DataSet grid_;
    // The link insert and the plain order update, run once per stop: their
    // texts are built once (the statements live in sql_ as long as this).
    db::Query* link_ = nullptr;
    db::Query* updateOrder_ = nullptr;
    int count_ = 0;
    std::size_t totalLines_ = 0;
};

} // namespace returns

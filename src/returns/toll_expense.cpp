/*
 * Posts a route's toll as an expense item under the trip control row of its manifest.
 * lancarDespesaPedagio looks up the trip category and expense type, updates or creates the control
 * row, finds the supplier, then updates or inserts the item. The control row has to come before
 * the item, which is keyed by its SEQUENCIAL_CONTROLE. A missing category or supplier, or a
 * database error in the control insert or the item write, is recorded as an inconsistency and does
 * not stop the import from here; a new control row without a vehicle or a numeric owner throws.
 */
#include "returns/toll_expense.h"

#include "database/error.h"
#include "database/query.h"
#include "database/savepoint.h"
#include "database/shared_routines.h"
#include "returns/file_errors.h"
#include "returns/return_import.h"
#include "returns/return_sql.h"

namespace returns {
namespace {

db::Value integer(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

const char* kCategoria = "SELECT P.ID_CATEGORIA_VIAGEM FROM NORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
const char* kTipoDespesa =
    "SELECT TD.SEQUENCIAL_TIPO_DESPESA, TD.ID_GRUPO_DESPESA, TD.NECESSITA_APROVACAO FROM NORVA_FRO.TIPO_DESPESA TD "
    "WHERE TD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA";
const char* kControle = "SELECT * FROM NORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";
// Owner, start date and trip category are not touched here: an existing control row keeps the ones
// it has.
const char* kAtualizaControle =
    "UPDATE NORVA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO, KM_INICIAL = :KM_INICIAL, "
    "KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA "
    "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";
// The supplier is the company itself: its CGC is matched to an entity's CPF_CNPJ, and that entity
// leads to the supplier code.
const char* kFornecedor =
    "SELECT F.CODIGO_FORNECEDOR FROM NORVA_FIS.EMPRESA EMP "
    "JOIN NORVA_VEN.ENTIDADE ET ON ET.CPF_CNPJ = EMP.CGC "
    "JOIN NORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = ET.ID_ENTIDADE "
    "WHERE EMP.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The key is drawn from the sequence inside the statement, so the caller has to read the row back
// to learn it.
std::string insertControle(const db::Session& s) {
    return "INSERT INTO NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, "
           "DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, "
           "ID_CATEGORIA_VIAGEM) VALUES (" +
           s.dialect().nextValue(sql::kSeqLancamentoDespesa) +
           ", :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, :DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, "
           ":KM_INICIAL, :KM_FINAL, :SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)";
}

// Control row and expense type identify the item, so posting the same type again for a manifest
// overwrites the amount instead of adding to it. The parameter names are the same seven as in
// insertItem, which lets one list serve both; keep them in step.
std::string updateItem(const db::Session& s) {
    return "UPDATE NORVA_FRO.ITEM_LANCAMENTO_DESPESA SET DATA_OCORRENCIA = :DATA_OCORRENCIA, "
           "VALOR_DESPESA = :VALOR_DESPESA, ID_GRUPO_DESPESA = :ID_GRUPO_DESPESA, ORIGEM = 'A', "
           "CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, SITUACAO_APROVACAO = :SITUACAO_APROVACAO, DATA_CRIACAO = " +
           s.dialect().serverNow() + ", USUARIO_CRIACAO = " + s.dialect().sessionUser() +
           " WHERE SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA";
}

std::string insertItem(const db::Session& s) {
    return "INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
           "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, "
           "SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (" +
           s.dialect().nextValue(sql::kSeqItemLancamento) +
           ", :SEQUENCIAL_CONTROLE, :SEQUENCIAL_TIPO_DESPESA, :DATA_OCORRENCIA, :VALOR_DESPESA, :ID_GRUPO_DESPESA, "
           "'A', :CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, " +
           s.dialect().serverNow() + ", " + s.dialect().sessionUser() + ")";
}

// The expense item's update-or-insert is one unit, as one block on the
// server is: a failure leaves neither half behind.
constexpr const char* kSavepointItem = "TOLL_ITEM";

} // namespace

void lancarDespesaPedagio(db::Session& session, ReturnImport& import, const TollExpense& e) {
    // Zero or a negative expense type means there is nothing to post. Written as a negation, the
    // test also returns on NaN.
    if (!(e.tipoDespesa > 0)) return;
    const db::Value romaneio = integer(e.romaneio);
    // Reporting does not leave the function: the code after each call goes on with the values it
    // has, such as the 0 defaults below.
    auto inconsistency = [&](const std::string& message) {
        import.recordInconsistency(e.romaneio, db::Value(0), message, e.placa);
        import.addInconsistency();
    };

    // A missing row and a null category both leave 0, which a new control row is then given. The
    // inconsistency is recorded even when the control row exists and the category goes unused.
    db::Value categoria(0);
    auto cat = db::selectAll(session, kCategoria, {{"CODIGO_EMPRESA", integer(e.codigoEmpresa)}});
    if (!cat.empty() && !cat.at(0, "ID_CATEGORIA_VIAGEM").isNull()) categoria = cat.at(0, "ID_CATEGORIA_VIAGEM");
    else inconsistency(kMsgNoTripCategory);

    // An expense type that is not found is not reported: the group stays 0 and the approval flag
    // 0, so the item is written with situation "A".
    db::Value grupo(0);
    db::Value aprovacao(0);
    auto tipo = db::selectAll(session, kTipoDespesa, {{"SEQUENCIAL_TIPO_DESPESA", numberValue(e.tipoDespesa)}});
    if (!tipo.empty()) {
        grupo = tipo.at(0, "ID_GRUPO_DESPESA");
        aprovacao = tipo.at(0, "NECESSITA_APROVACAO");
    }

    // The control row is looked up by manifest, so a further posting for the same manifest updates
    // it rather than adding another.
    auto controle = db::selectAll(session, kControle, {{"SEQUENCIAL_ROMANEIO", romaneio}});
    if (!controle.empty()) {
        // The row read above stays usable after this update, because the one column taken from it
        // later, SEQUENCIAL_CONTROLE, is not changed.
        db::executeSql(session, kAtualizaControle,
                       {{"CODIGO_EQUIPAMENTO", integer(e.codigoVeiculo)},
                        {"KM_INICIAL", numberValue(e.kmInicial)},
                        {"KM_FINAL", numberValue(e.kmFinal)},
                        {"DATA_FINAL_VIAGEM", db::Value(e.dataFinalViagem)},
                        {"QUANTIDADE_ENTREGA", numberValue(e.quantidadeEntrega)},
                        {"SEQUENCIAL_ROMANEIO", romaneio}});
    } else {
        // The trip control needs the vehicle's owner; a route whose plate no
        // active vehicle has cannot post its toll, and the import fails.
        if (e.codigoVeiculo == 0)
            throw std::runtime_error("Veículo não cadastrado (placa " + escapeControls(e.placa) +
                                     "): o pedágio da rota não pode ser lançado sem o proprietário do veículo.");
        db::Value owner = db::BuscaCampo(session, "NORVA_FRO.EQUIPAMENTO", "CODIGO_PROPRIETARIO", "CODIGO_EQUIPAMENTO",
                                         integer(e.codigoVeiculo));
        // A null owner counts as no number and throws just like text that does not convert.
        auto ownerCode = owner.isNull() ? std::nullopt : owner.tryDouble();
        if (!ownerCode)
            throw std::runtime_error("\"" + owner.asString() + "\" não é um número válido (proprietário do veículo " +
                                     escapeControls(e.placa) + ").");
        // A database error in this insert is recorded and the posting continues, unlike the two
        // checks above, which throw out of the function.
        try {
            db::executeSql(session, insertControle(session),
                           {{"CODIGO_EQUIPAMENTO", integer(e.codigoVeiculo)},
                            {"CODIGO_PROPRIETARIO", numberValue(*ownerCode)},
                            {"DATA_VIAGEM", db::Value(e.dataInicialViagem)},
                            {"DATA_FINAL_VIAGEM", db::Value(e.dataFinalViagem)},
                            {"QUANTIDADE_ENTREGA", numberValue(e.quantidadeEntrega)},
                            {"KM_INICIAL", numberValue(e.kmInicial)},
                            {"KM_FINAL", numberValue(e.kmFinal)},
                            {"SEQUENCIAL_ROMANEIO", romaneio},
                            {"ID_CATEGORIA_VIAGEM", categoria}});
        } catch (const db::Error& err) {
            inconsistency(err.what());
        }
        // Fetches the key the sequence gave the new row. The result is empty if the insert failed
        // and no such row exists.
        controle = db::selectAll(session, kControle, {{"SEQUENCIAL_ROMANEIO", romaneio}});
    }

    db::Value fornecedor(0);
    auto forn = db::selectAll(session, kFornecedor, {{"CODIGO_EMPRESA", integer(e.codigoEmpresa)}});
    if (!forn.empty()) fornecedor = forn.at(0, "CODIGO_FORNECEDOR");
    else inconsistency(kMsgNoOwnSupplier);

    // With no control row the item is still tried, under control 0.
    const db::Value sequencialControle = controle.empty() ? db::Value(0) : controle.at(0, "SEQUENCIAL_CONTROLE");
    // A flag of 1 gives situation "P"; another number, or a value that is not a number, gives "A".
    const bool needsApproval = aprovacao.tryDouble().value_or(0) == 1;
    // One list feeds both the update and the insert. The occurrence date is the server's day
    // without its time: 14:30 becomes 00:00 of the same day.
    const std::vector<std::pair<std::string, db::Value>> item = {
        {"SEQUENCIAL_CONTROLE", sequencialControle},
        {"SEQUENCIAL_TIPO_DESPESA", numberValue(e.tipoDespesa)},
        {"DATA_OCORRENCIA", db::Value(db::DataHoraServidor(session).startOfDay())},
        {"VALOR_DESPESA", numberValue(e.valorPedagio)},
        {"ID_GRUPO_DESPESA", grupo},
        {"CODIGO_FORNECEDOR", fornecedor},
        {"SITUACAO_APROVACAO", db::Value(needsApproval ? "P" : "A")}};
    try {
        // Declared inside the try, the savepoint has ended before the catch block runs, so the
        // inconsistency recorded there lies outside it.
        db::Savepoint block(session, kSavepointItem);
        // No row updated means this control has no item of this type yet, so one is inserted.
        if (db::executeSql(session, updateItem(session), item) == 0) db::executeSql(session, insertItem(session), item);
        // Reached after the update, and the insert if needed, went through; an exception from
        // either skips it.
        block.release();
    } catch (const db::Error& err) {
        inconsistency(err.what());
    }
}

} // namespace returns

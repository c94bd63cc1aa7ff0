/*
 * Builds the input of a RemessaGenerica run and captures what comes out of it. Rows described as
 * Linha become a dataset through lista, todas selects them by index, and remessa() joins the
 * session, dialogs, progress and scratch folder into the object under test. A test then reads
 * files back with arquivo and ler, and finds the orders passed to the callback in gravados. The
 * fixture owns all of this state, so nothing recorded by one test reaches another.
 */
#pragma once
// Shared set-up of the generic planner and Visilog tests: an in-memory ERP
// database, scripted dialogs, a scratch export folder and order-list rows
// with the columns the dispatch reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/dataset.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/erp_database.h"
#include "dispatch/generic/remessa_generica.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"

namespace generic_test {

// One order-list row; null fields stay null in the dataset.
struct Linha {
    int selecionado = 1;
    db::Value pedido = 1001;
    db::Value situacao = "F";
    db::Value inativo;
    db::Value dataEntrega;
    db::Value tempoServico = 20;
    db::Value qtde = 3;
    db::Value peso = 1234.5;
    db::Value valor = 99.9;
    db::Value cliente = 42;
    db::Value razao = "Comércio de Alimentos São João Ltda";
    db::Value fantasia = "Mercadinho Ação";
    db::Value endereco = "Rua das Flores, 12";
    // Reaches the dataset only when lista is called with comNumero true; endereco already ends in
    // the same 12.
    db::Value numero = 12;
    db::Value bairro = "Centro";
    db::Value cidade = "São Paulo";
    db::Value uf = "SP";
    db::Value estado = "São Paulo";
    db::Value cep = "01001000";
    db::Value telefone = "1133334444";
    db::Value fax = "1133335555";
    db::Value regiao;
    db::Value nomeRegiao;
};

inline db::DataSet lista(const std::vector<Linha>& linhas, bool comNumero = true) {
    // Values meet their columns by position alone, so this list and the row built below must keep
    // the same order.
    std::vector<std::string> colunas = {"SELECIONADO", "SEQUENCIAL_PEDIDO", "SITUACAO", "PEDIDO_INATIVO",
                                        "DATA_ENTREGA", "TEMPO_SERVICO", "TOTAL_QTDE", "TOTAL_PESO", "VALOR_TOTAL",
                                        "CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "ENDERECO", "BAIRRO",
                                        "CIDADE", "UF", "ESTADO", "CEP", "TELEFONE", "FAX",
                                        "SEQUENCIAL_REGIAO_VENDA", "NOME"};
    // NUMERO comes last in both lists, so leaving it out shifts no other value: 22 columns without
    // it, 23 with it.
    if (comNumero) colunas.push_back("NUMERO");
    db::DataSet ds(colunas);
    for (const Linha& l : linhas) {
        std::vector<db::Value> row = {l.selecionado, l.pedido, l.situacao, l.inativo, l.dataEntrega, l.tempoServico,
                                      l.qtde, l.peso, l.valor, l.cliente, l.razao, l.fantasia, l.endereco, l.bairro,
                                      l.cidade, l.uf, l.estado, l.cep, l.telefone, l.fax, l.regiao, l.nomeRegiao};
        if (comNumero) row.push_back(l.numero);
        ds.appendRow(std::move(row));
    }
    return ds;
}

inline std::vector<std::size_t> todas(const db::DataSet& ds) {
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < ds.size(); ++i) v.push_back(i);
    return v;
}

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, just as an empty file does.
inline std::string ler(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordingProgress : public ui::Progress {
public:
    // Stays empty until setVisible is called, which tells "never touched" from "hidden"; maximum
    // starts at -1 for the same distinction.
    std::optional<bool> visible;
    int maximum = -1;
    std::vector<std::string> texts;
    void setVisible(bool v) override { visible = v; }
    void setRange(int m) override { maximum = m; }
    void setPosition(int) override {}
    void setText(const std::string& t) override { texts.push_back(t); }
    void processEvents() override {}
};

class GenericFixture : public ::testing::Test {
protected:
    GenericFixture() : session(testsupport::openErpSession()) {}

    dispatch::generic::ContextoArquivo contexto() {
        // The clock lambda reads agora when it is called, so a test may change the time even after
        // remessa(); it holds this and must not outlive the fixture.
        return dispatch::generic::ContextoArquivo{dialogs, progress, pasta.path().string(), [this] { return agora; }};
    }

    dispatch::generic::RemessaGenerica remessa() {
        return dispatch::generic::RemessaGenerica{
            *session, contexto(),
            [this](const std::vector<dispatch::PedidoEnviado>& p, const std::string& nome) {
                // Only records the call, in call order, and writes nothing to the database.
                gravados.push_back({p, nome});
            }};
    }

    std::string arquivo(const std::string& nome) const { return pasta.file(nome); }

    std::unique_ptr<db::Session> session;
    ui::ScriptedDialogs dialogs;
    RecordingProgress progress;
    testsupport::ScratchDir pasta;
    db::DateTime agora = db::DateTime::fromParts(2024, 12, 13, 15, 30, 45);
    std::vector<std::pair<std::vector<dispatch::PedidoEnviado>, std::string>> gravados;
};

} // namespace generic_test

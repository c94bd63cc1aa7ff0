#include "dispatch/carga_inicial.h"

#include <algorithm>
#include <exception>
#include <set>

#include "console/layout.h"
#include "database/shared_routines.h"
#include "dispatch/consultas_carga_inicial.h"
#include "dispatch/escritores.h"
#include "dispatch/gerar_flow.h"
#include "errors/abort.h"

namespace dispatch {
namespace {

console::GridColumn tick() { return {console::kSelecionado, "Selecionado", "", true, true}; }
console::GridColumn col(const char* field, const char* caption) { return {field, caption, "", false, false}; }

// The family and group codes stay in the rows but are not shown.
std::vector<console::GridColumn> colunasProdutos() { return {tick(), col("FAMILIA", "Família"), col("GRUPO", "Grupo")}; }

std::vector<console::GridColumn> colunasVeiculos() {
    return {tick(),
            col("CODIGO", "Código"),
            col("ID_INTEGRACAO_RAVEX", "ID Ravex"),
            col("DENOMINACAO", "Descrição"),
            col("NUMERO_PLACA", "Placa"),
            col("UF_PLACA", "UF"),
            col("MODELO", "Modelo"),
            col("PROPRIETARIO", "Proprietário")};
}

std::vector<console::GridColumn> colunasClientes() {
    return {col("CODIGO_CLIENTE", "Código"), col("RAZAO_SOCIAL", "Razão Social"), col("ENDERECO", "Endereço"),
            col("CEP", "CEP"),           col("MUNICIPIO", "Cidade"),         col("ESTADO", "UF")};
}

const char* textoSelecao(AcaoSelecao a) {
    switch (a) {
    case AcaoSelecao::Selecionar: return "Selecionando registros...";
    case AcaoSelecao::Desmarcar: return "Desmarcando registros...";
    default: return "Invertendo seleção de registros...";
    }
}

bool marcado(const console::OrderList& l, std::size_t row) {
    auto v = l.data.at(row, console::kSelecionado).tryInt();
    return v && *v == 1;
}

// Puts a list back on the row it was on when the button was pressed, also
// when the handler leaves by the silent abort or an error.
class VoltaLinha {
public:
    explicit VoltaLinha(console::OrderList& l) : l_(l), linha_(l.data.recNo()) {}
    ~VoltaLinha() {
        if (l_.isOpen && linha_ < l_.data.size()) l_.data.moveTo(linha_);
    }
    VoltaLinha(const VoltaLinha&) = delete;
    VoltaLinha& operator=(const VoltaLinha&) = delete;

private:
    console::OrderList& l_;
    std::size_t linha_;
};

void mostrarPainel(ui::Progress& p) {
    p.setVisible(true);
    p.setPosition(0);
    p.setText("");
    p.processEvents();
}

ResultadoCarga resultado(const ResultadoRemessa& r) { return r.ok ? ResultadoCarga::Concluido : ResultadoCarga::Falhou; }

} // namespace

bool paginaCargaDisponivel(int layout, console::CargaPage pagina) {
    if (!console::layoutRules(layout).cargaInicial) return false;
    if (layout == console::LayoutRavex) return pagina == console::CargaPage::Veiculos;
    if (layout == console::LayoutRoadnet) return pagina != console::CargaPage::Veiculos;
    return true;
}

CargaInicial::CargaInicial(console::Console& console)
    : produtos("qryProdutos", colunasProdutos()),
      veiculos("qryVeiculos", colunasVeiculos()),
      clientes("Q_CargaIinicialCliente", colunasClientes()),
      console_(console) {}

void CargaInicial::mudou(console::OrderList& l) {
    if (onListaMudou) onListaMudou(l);
}

void CargaInicial::abrirProdutos() {
    produtos.close();
    produtos.data = abrirQryProdutos(console_.session());
    produtos.isOpen = true;
    mudou(produtos);
}

void CargaInicial::abrirVeiculos() {
    veiculos.close();
    veiculos.data = abrirQryVeiculos(console_.session());
    veiculos.isOpen = true;
    mudou(veiculos);
}

void CargaInicial::atualizarCargaClientes() {
    clientes.close();
    mudou(clientes);
    auto consulta = qCargaInicialCliente(console_.session().dialect(), console_.empresa(),
                                         console_.dataInicialCarga.startOfDay(), console_.dataFinalCarga.startOfDay());
    clientes.data = abrirQCargaInicialCliente(console_.session(), consulta);
    clientes.isOpen = true;
    mudou(clientes);
}

void CargaInicial::selecionarRegistros(TipoLista tipo, AcaoSelecao acao) {
    console::OrderList& l = lista(tipo);
    ui::Progress& p = console_.progress();
    auto terminar = [&] {
        mudou(l);
        p.setText("");
        p.setVisible(false);
    };
    try {
        p.setVisible(true);
        p.setPosition(0);
        p.setText(textoSelecao(acao));
        // Only the rows the grid shows, after its filter.
        auto linhas = l.visibleRows();
        // Positions run 0 … n − 1; an empty grid keeps a range of 0.
        p.setRange(std::max(0, static_cast<int>(linhas.size()) - 1));
        if (!linhas.empty()) {
            const int coluna = l.data.columnIndex(console::kSelecionado);
            if (coluna < 0) throw std::runtime_error("Campo SELECIONADO não encontrado.");
            for (std::size_t i = 0; i < linhas.size(); ++i) {
                const std::size_t r = linhas[i];
                l.data.moveTo(r);
                int valor = static_cast<int>(acao);
                if (acao == AcaoSelecao::Inverter) valor = marcado(l, r) ? 0 : 1;
                l.data.set(r, coluna, db::Value(valor));
                p.setPosition(static_cast<int>(i));
                p.processEvents();
            }
        }
        terminar();
    } catch (const std::exception& e) {
        terminar();
        console_.dialogs().error(std::string(kErroSelecao) + e.what());
    }
}

int CargaInicial::montarListaFamiliasGrupos() {
    db::Session& s = console_.session();
    db::LimpaClausulaIn(s, kChaveFamilias);
    db::LimpaClausulaIn(s, kChaveGrupos);
    if (!produtos.isOpen || produtos.data.empty()) return 0;
    int n = 0;
    for (std::size_t r = 0; r < produtos.data.size(); ++r) {
        produtos.data.moveTo(r);
        if (!marcado(produtos, r)) continue;
        db::InsereClausulaIn(s, kChaveFamilias, produtos.data.at(r, "CODIGO_FAMILIA"));
        db::InsereClausulaIn(s, kChaveGrupos, produtos.data.at(r, "CODIGO_GRUPO"));
        ++n;
    }
    return n;
}

int CargaInicial::montarListaVeiculos() {
    db::Session& s = console_.session();
    db::LimpaClausulaIn(s, kChaveVeiculos);
    if (!veiculos.isOpen || veiculos.data.empty()) return 0;
    int n = 0;
    for (std::size_t r = 0; r < veiculos.data.size(); ++r) {
        veiculos.data.moveTo(r);
        if (!marcado(veiculos, r)) continue;
        db::InsereClausulaIn(s, kChaveVeiculos, veiculos.data.at(r, "CODIGO"));
        ++n;
    }
    return n;
}

std::string CargaInicial::pasta() {
    // No check of its own: a missing folder makes the writer fail with its
    // message, as the dispatch writers do.
    return pastaExportacao(console_);
}

void CargaInicial::recusar(const char* mensagem) {
    console_.dialogs().error(mensagem);
    console_.progress().setVisible(false);
    throw errors::SilentAbort();
}

ResultadoCarga CargaInicial::btnCargaProdutosClick() {
    if (!console_.dialogs().confirm(kPerguntaProdutos)) return ResultadoCarga::Cancelado;
    VoltaLinha volta(produtos);
    mostrarPainel(console_.progress());
    if (montarListaFamiliasGrupos() < 1) recusar(kSemRegistro);
    ContextoRemessa ctx{console_.session(), console_.dialogs(), console_.progress(), dataServidor};
    const auto consulta = qryCargaInicialProduto(console_.session().dialect());
    if (console_.layout() == console::LayoutRoadnet)
        return resultado(gerarRemessaProdutosRoadnet(ctx, pasta(), console_.empresa(), ModoProduto::CargaInicial,
                                                     consulta));
    return resultado(gerarRemessaProdutos(ctx, pasta(), console_.empresa(), ModoProduto::CargaInicial, consulta));
}

ResultadoCarga CargaInicial::btnCargaVeiculosClick() {
    if (!console_.dialogs().confirm(kPerguntaVeiculos)) return ResultadoCarga::Cancelado;
    VoltaLinha volta(veiculos);
    mostrarPainel(console_.progress());
    if (montarListaVeiculos() < 1) recusar(kSemVeiculo);
    if (console_.layout() == console::LayoutRavex) return enviarVeiculosMonitoramento();
    ContextoRemessa ctx{console_.session(), console_.dialogs(), console_.progress(), dataServidor};
    return resultado(gerarRemessaVeiculos(ctx, pasta(), qryRemessaVeiculo(console_.session().dialect())));
}

ResultadoCarga CargaInicial::enviarVeiculosMonitoramento() {
    if (!abrirCargaMonitoramento) recusar(kCargaMonitoramentoIndisponivel);
    {
        auto janela = abrirCargaMonitoramento(console_, console_.empresa());
        for (std::size_t r = 0; r < veiculos.data.size(); ++r) {
            if (!marcado(veiculos, r)) continue;
            veiculos.data.moveTo(r);
            janela->enviarCarga(veiculos.data);
        }
        janela->mostrar();
    }
    // Reopening clears the selection: every vehicle shows as not selected.
    abrirVeiculos();
    return ResultadoCarga::Concluido;
}

ResultadoCarga CargaInicial::SpeedButton2Click() {
    // The file and the list both take the period now in the date fields: the
    // list is reopened with it and the writer reads the same statement, so
    // what the user sees after the click is what the file holds.
    auto consulta = qCargaInicialCliente(console_.session().dialect(), console_.empresa(),
                                         console_.dataInicialCarga.startOfDay(), console_.dataFinalCarga.startOfDay());
    ContextoRemessa ctx{console_.session(), console_.dialogs(), console_.progress(), dataServidor};
    ResultadoRemessa r = console_.layout() == console::LayoutRoadnet
                             ? gerarRemessaClientesRoadnet(ctx, pasta(), console_.empresa(), consulta)
                             : gerarRemessaClientes(ctx, pasta(), console_.empresa(), consulta);
    atualizarCargaClientes();
    return resultado(r);
}

void instalarCargaInicial(console::Console& console, std::shared_ptr<CargaInicial> carga) {
    auto& h = console.hooks;
    h.abrirProdutos = [carga] { carga->abrirProdutos(); };
    h.abrirVeiculos = [carga] { carga->abrirVeiculos(); };
    h.produtosAbertos = [carga] { return carga->produtos.isOpen; };
    h.veiculosAbertos = [carga] { return carga->veiculos.isOpen; };
    h.atualizarCargaClientes = [carga] { carga->atualizarCargaClientes(); };
    h.cargaProdutos = [carga] { carga->btnCargaProdutosClick(); };
    h.cargaVeiculos = [carga] { carga->btnCargaVeiculosClick(); };
    h.cargaClientes = [carga] { carga->SpeedButton2Click(); };
}

} // namespace dispatch

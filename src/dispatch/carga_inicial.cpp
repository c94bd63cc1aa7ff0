/*
 * Turns the ticks of the product and vehicle lists, or a billing period for customers, into a
 * statement and hands it to a writer. The product and vehicle clicks run in a fixed order:
 * confirm, show the panel, rebuild the key lists, then write, because the statements find the
 * ticked codes only through those key lists. The customer click needs no ticks; it writes from the
 * period and then reopens its list. The layout chooses between the Roadnet and the general
 * writers, and under Ravex the vehicles go to a monitoring window instead of a file. Opening a
 * list or changing its ticks ends in mudou, which tells the listener.
 */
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

// The field names are the column aliases of abrirQryVeiculos, so an alias renamed there must be
// renamed here too.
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

// There is no tick column, because the customers are chosen by the period alone. The statement
// also returns columns the file needs and the grid leaves out, such as CANAL and CNPJ.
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

// Puts a list back on the row it was on when the button was pressed, also
// when the handler leaves by the silent abort or an error.
class VoltaLinha {
public:
    // The row is read at construction, so the object must exist before a loop over the list moves
    // it.
    explicit VoltaLinha(console::OrderList& l) : l_(l), linha_(l.data.recNo()) {}
    ~VoltaLinha() {
        // The handler may have reopened the list with fewer rows: with row 9 saved and 8 rows
        // left, 9 < 8 fails and the list stays where the reopening put it.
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

// Only two outcomes come from here: a No has already returned and a refusal has already thrown
// before a writer runs.
ResultadoCarga resultado(const ResultadoRemessa& r) { return r.ok ? ResultadoCarga::Concluido : ResultadoCarga::Falhou; }

} // namespace

// The layout rule is asked first, so the lines after it only name the exceptions; a layout that
// passes and is neither Ravex nor Roadnet gets every sub-page.
bool paginaCargaDisponivel(settings::PlannerLayout layout, console::CargaPage pagina) {
    if (!console::layoutRules(layout).cargaInicial) return false;
    if (layout == settings::PlannerLayout::Ravex) return pagina == console::CargaPage::Veiculos;
    if (layout == settings::PlannerLayout::Roadnet) return pagina != console::CargaPage::Veiculos;
    return true;
}

// The context is copied, but its members are references: the session, dialogs, settings and date
// fields must outlive this object, and a later change to them is seen at the next click.
CargaInicial::CargaInicial(ContextoCarga contexto)
    : produtos("qryProdutos", colunasProdutos()),
      veiculos("qryVeiculos", colunasVeiculos()),
      clientes("Q_CargaIinicialCliente", colunasClientes()),
      contexto_(contexto) {}

void CargaInicial::mudou(console::OrderList& l) {
    if (onListaMudou) onListaMudou(l);
}

// isOpen is set only after the query has returned, so a query that throws leaves the list closed
// and the listener uncalled.
void CargaInicial::abrirProdutos() {
    produtos.close();
    produtos.data = abrirQryProdutos(contexto_.session);
    produtos.isOpen = true;
    mudou(produtos);
}

void CargaInicial::abrirVeiculos() {
    veiculos.close();
    veiculos.data = abrirQryVeiculos(contexto_.session);
    veiculos.isOpen = true;
    mudou(veiculos);
}

// The listener is called twice: once for the closed list, so old rows are not taken for the new
// period while the query runs, and once for the reopened one.
void CargaInicial::atualizarCargaClientes() {
    clientes.close();
    mudou(clientes);
    // The time of day is dropped from both ends, so the same two dates give the same parameters
    // whatever hour the fields hold.
    auto consulta = qCargaInicialCliente(contexto_.session.dialect(), contexto_.parametros.codigoEmpresa,
                                         contexto_.dataInicialCarga.startOfDay(), contexto_.dataFinalCarga.startOfDay());
    clientes.data = abrirQCargaInicialCliente(contexto_.session, consulta);
    clientes.isOpen = true;
    mudou(clientes);
}

void CargaInicial::selecionarRegistros(TipoLista tipo, AcaoSelecao acao) {
    console::OrderList& l = lista(tipo);
    ui::Progress& p = contexto_.progress;
    // Shared by the normal end and the error path. On an error it runs before the dialog, so the
    // panel is gone by then and the listener learns of rows already changed, which are not rolled
    // back.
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
            // Thrown inside the try, so it reaches the user through the same error dialog; an
            // empty grid never gets this far.
            if (coluna < 0) throw std::runtime_error("Campo SELECIONADO não encontrado.");
            for (std::size_t i = 0; i < linhas.size(); ++i) {
                const std::size_t r = linhas[i];
                l.data.moveTo(r);
                // The enum's number is the tick itself for Desmarcar (0) and Selecionar (1).
                // Inverter is 2 and must never be stored, so the next line replaces it: a ticked
                // row gets 0, an unticked one 1.
                int valor = static_cast<int>(acao);
                if (acao == AcaoSelecao::Inverter) valor = l.ticked(r) ? 0 : 1;
                l.data.set(r, coluna, db::Value(valor));
                p.setPosition(static_cast<int>(i));
                p.processEvents();
            }
        }
        terminar();
    } catch (const std::exception& e) {
        terminar();
        contexto_.dialogs.error(std::string(kErroSelecao) + e.what());
    }
}

// Returns the number of ticked rows, not of different keys: two ticked groups of one family give
// 2. It moves the list's current row, which the caller restores with VoltaLinha.
int CargaInicial::montarListaFamiliasGrupos() {
    db::Session& s = contexto_.session;
    // Clearing comes before the early return, so the keys of an earlier click cannot stay behind
    // when the list is closed or empty.
    db::LimpaClausulaIn(s, kChaveFamilias);
    db::LimpaClausulaIn(s, kChaveGrupos);
    if (!produtos.isOpen || produtos.data.empty()) return 0;
    int n = 0;
    // This walks all the rows, not visibleRows() as the selection does, so a row ticked and then
    // hidden by the filter still counts.
    for (std::size_t r = 0; r < produtos.data.size(); ++r) {
        produtos.data.moveTo(r);
        if (!produtos.ticked(r)) continue;
        db::InsereClausulaIn(s, kChaveFamilias, produtos.data.at(r, "CODIGO_FAMILIA"));
        db::InsereClausulaIn(s, kChaveGrupos, produtos.data.at(r, "CODIGO_GRUPO"));
        ++n;
    }
    return n;
}

int CargaInicial::montarListaVeiculos() {
    db::Session& s = contexto_.session;
    db::LimpaClausulaIn(s, kChaveVeiculos);
    if (!veiculos.isOpen || veiculos.data.empty()) return 0;
    int n = 0;
    for (std::size_t r = 0; r < veiculos.data.size(); ++r) {
        veiculos.data.moveTo(r);
        if (!veiculos.ticked(r)) continue;
        db::InsereClausulaIn(s, kChaveVeiculos, veiculos.data.at(r, "CODIGO"));
        ++n;
    }
    return n;
}

std::string CargaInicial::pasta() {
    // No check of its own: a missing folder makes the writer fail with its
    // message, as the dispatch writers do.
    return pastaExportacao(contexto_.parametros);
}

// The throw unwinds the click handler, which is what lets VoltaLinha put the row back. The panel
// is hidden first because nothing after the throw in the handler would do it.
void CargaInicial::recusar(const char* mensagem) {
    contexto_.dialogs.error(mensagem);
    contexto_.progress.setVisible(false);
    throw errors::SilentAbort();
}

ResultadoCarga CargaInicial::btnCargaProdutosClick() {
    // Asked before anything is touched, so a No leaves the key lists, the panel and the current
    // row as they were.
    if (!contexto_.dialogs.confirm(kPerguntaProdutos)) return ResultadoCarga::Cancelado;
    VoltaLinha volta(produtos);
    mostrarPainel(contexto_.progress);
    if (montarListaFamiliasGrupos() < 1) recusar(kSemRegistro);
    ContextoRemessa ctx{contexto_.session, contexto_.dialogs, contexto_.progress, dataServidor};
    const auto consulta = qryCargaInicialProduto(contexto_.session.dialect());
    // Both writers read the same statement; only the file they make from it differs.
    if (contexto_.parametros.layout == settings::PlannerLayout::Roadnet)
        return resultado(gerarRemessaProdutosRoadnet(ctx, pasta(), contexto_.parametros.codigoEmpresa, ModoArquivo::CargaInicial,
                                                     consulta));
    return resultado(gerarRemessaProdutos(ctx, pasta(), contexto_.parametros.codigoEmpresa, ModoArquivo::CargaInicial, consulta));
}

ResultadoCarga CargaInicial::btnCargaVeiculosClick() {
    if (!contexto_.dialogs.confirm(kPerguntaVeiculos)) return ResultadoCarga::Cancelado;
    VoltaLinha volta(veiculos);
    mostrarPainel(contexto_.progress);
    // The key list is built for Ravex too, although that branch reads the ticks directly; there
    // the count serves as the check that something is selected.
    if (montarListaVeiculos() < 1) recusar(kSemVeiculo);
    if (contexto_.parametros.layout == settings::PlannerLayout::Ravex) return enviarVeiculosMonitoramento();
    ContextoRemessa ctx{contexto_.session, contexto_.dialogs, contexto_.progress, dataServidor};
    return resultado(gerarRemessaVeiculos(ctx, pasta(), qryRemessaVeiculo(contexto_.session.dialect())));
}

ResultadoCarga CargaInicial::enviarVeiculosMonitoramento() {
    // Calling an empty std::function would throw std::bad_function_call, so the missing
    // integration is refused here with its own message.
    if (!abrirCargaMonitoramento) recusar(kCargaMonitoramentoIndisponivel);
    bool falhou = false;
    {
        // The inner block destroys the window before the list is reopened, which is why its
        // failure flag is copied out first.
        auto janela = abrirCargaMonitoramento(contexto_, contexto_.parametros.codigoEmpresa);
        for (std::size_t r = 0; r < veiculos.data.size(); ++r) {
            if (!veiculos.ticked(r)) continue;
            veiculos.data.moveTo(r);
            janela->enviarCarga(veiculos.data);
        }
        janela->mostrar();
        falhou = janela->falhou();
    }
    // Reopening clears the selection: every vehicle shows as not selected.
    abrirVeiculos();
    return falhou ? ResultadoCarga::Falhou : ResultadoCarga::Concluido;
}

ResultadoCarga CargaInicial::SpeedButton2Click() {
    // The file and the list both take the period now in the date fields: the
    // list is reopened with it and the writer reads the same statement, so
    // what the user sees after the click is what the file holds.
    auto consulta = qCargaInicialCliente(contexto_.session.dialect(), contexto_.parametros.codigoEmpresa,
                                         contexto_.dataInicialCarga.startOfDay(), contexto_.dataFinalCarga.startOfDay());
    ContextoRemessa ctx{contexto_.session, contexto_.dialogs, contexto_.progress, dataServidor};
    // The file is written before the list is reopened, and the writer's result is kept, so the
    // list is refreshed even when the writer reports a failure. If the writer throws, the list
    // stays as it was.
    ResultadoRemessa r = contexto_.parametros.layout == settings::PlannerLayout::Roadnet
                             ? gerarRemessaClientesRoadnet(ctx, pasta(), contexto_.parametros.codigoEmpresa, consulta)
                             : gerarRemessaClientes(ctx, pasta(), contexto_.parametros.codigoEmpresa, consulta,
                                                    ModoArquivo::CargaInicial);
    atualizarCargaClientes();
    return resultado(r);
}

} // namespace dispatch

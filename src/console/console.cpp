/*
 * Keeps the state behind the console window: the selected company and its settings, three order
 * lists, the list of routed loads, and the visibility flags and captions a window reads. Selecting
 * a company reads its settings, and the planner layout found there decides the view. Lists are
 * loaded for the current company and period and remember both, so a later change of either can be
 * detected. Button actions are handed to a separately joined flows object, and views learn of
 * changes through optional callbacks. show() comes first, because it sets the company, settings
 * and default period that the list queries use.
 */
#include "console/console.h"

#include "console/layout.h"
#include "console/order_queries.h"
#include "console/routed/routed_loads.h"
#include "database/error.h"
#include "database/shared_routines.h"

namespace console {
namespace {

// Used both in the column definitions and in the masks set at each reopening, so the two stay in
// step.
const char* kPeso = "##,##0.00";
const char* kVolumes = "##,##0";

// The fourth field is what makes this the check-box column; col() passes false there, so a list
// has ticks in its grid only if its column set starts with this one.
GridColumn tick() { return {kSelecionado, "Selecionado", "", true, false}; }
GridColumn col(const char* field, const char* caption, const char* format = "", bool editable = false) {
    return {field, caption, format, false, editable};
}

// The sales region is the one editable column here, and the edit stays in the list's memory.
std::vector<GridColumn> colunasPendentes() {
    return {tick(),
            col("SEQUENCIAL_PEDIDO", "Pedido"),
            col("SEQUENCIAL_ROMANEIO", "Romaneio"),
            col("RAZAO_SOCIAL", "Razão Social"),
            col("NOME_FANTAZIA", "Nome Fantasia"),
            col("BAIRRO", "Bairro"),
            col("CIDADE", "Cidade"),
            col("REPRESENTANTE", "Vendedor"),
            col("DESCRICAO_SETOR_ENTREGA", "Setor Entrega"),
            col("DATA_EMISSAO", "Emissão"),
            col("DATA_ENTREGA", "Entrega"),
            col("TOTAL_PESO", "Peso", kPeso),
            col("TOTAL_QTDE", "Volumes", kVolumes),
            col("NOME", "Região Venda", "", true)};
}

// There is no tick column, so these rows cannot be picked in the grid; the registry situation is
// shown as the reason instead.
std::vector<GridColumn> colunasInconsistentes() {
    return {col("SEQUENCIAL_PEDIDO", "Pedido"),
            col("SEQUENCIAL_ROMANEIO", "Romaneio"),
            col("SITUACAO_SINTEGRA", "Motivo"),
            col("RAZAO_SOCIAL", "Razão Social"),
            col("NOME_FANTAZIA", "Nome Fantasia"),
            col("BAIRRO", "Bairro"),
            col("CIDADE", "Cidade"),
            col("REPRESENTANTE", "Vendedor"),
            col("DESCRICAO_SETOR_ENTREGA", "Setor Entrega"),
            col("DATA_EMISSAO", "Emissão"),
            col("DATA_ENTREGA", "Entrega"),
            col("TOTAL_PESO", "Peso", kPeso),
            col("TOTAL_QTDE", "Volumes", kVolumes),
            col("NOME", "Região Venda")};
}

// Unlike the pending list, the editable column is the trade name, and the file name takes the
// place of the sales region.
std::vector<GridColumn> colunasEnviados() {
    return {tick(),
            col("SEQUENCIAL_PEDIDO", "Pedido"),
            col("RAZAO_SOCIAL", "Cliente"),
            col("NOME_FANTAZIA", "Nome Fantasia", "", true),
            col("BAIRRO", "Bairro"),
            col("CIDADE", "Cidade"),
            col("REPRESENTANTE", "Vendedor"),
            col("DESCRICAO_SETOR_ENTREGA", "Setor Entrega"),
            col("DATA_EMISSAO", "Emissão"),
            col("DATA_ENTREGA", "Entrega"),
            col("TOTAL_PESO", "Peso", kPeso),
            col("TOTAL_QTDE", "Volumes", kVolumes),
            col("NOME_ARQUIVO", "Arquivo")};
}

// Exact, case-sensitive match against the given codes. A null situation matches none of them, so
// such a row is not painted red.
bool situacaoEm(const db::DataSet& d, std::size_t row, std::initializer_list<const char*> codes) {
    const auto& v = d.at(row, "SITUACAO");
    if (v.isNull()) return false;
    std::string s = v.asString();
    for (const char* c : codes)
        if (s == c) return true;
    return false;
}

// Roteirizados has no query of its own and would fall into the pending one, so reabrir() turns
// that page away before calling this.
queries::Lista queryOf(OrderPage page) {
    switch (page) {
    case OrderPage::Inconsistentes: return queries::Lista::Inconsistentes;
    case OrderPage::Enviados: return queries::Lista::Enviados;
    default: return queries::Lista::Pendentes;
    }
}

} // namespace

// Runs no query: the company stays 0 and the lists stay closed until show(). Dialogs and progress
// are held as pointers because their setters can replace them later; the caller keeps ownership.
Console::Console(db::Connection& connection, ui::Dialogs& dialogs, ui::Progress& progress)
    : pedidos("Q_Pedidos", colunasPendentes()),
      pedidosInconsistentes("Q_PedidosInconsistente", colunasInconsistentes()),
      pedidosEnviados("Q_PedidosEnviados", colunasEnviados()),
      connection_(connection),
      dialogs_(&dialogs),
      progress_(&progress) {
    // The same situation code can look different by list: "R" is red among the sent orders but not
    // among the pending ones.
    pedidos.redRow = [](const db::DataSet& d, std::size_t r) { return situacaoEm(d, r, {"C"}); };
    pedidosEnviados.redRow = [](const db::DataSet& d, std::size_t r) { return situacaoEm(d, r, {"C", "R"}); };
    view.caption = kDesignCaption;
    view.gerarCaption = kGerarCaption;
    view.gerarCargaVeiculosCaption = "Gerar Carga";
}

Console::~Console() = default;

// Any page without an order list of its own gets the pending list, so callers must deal with
// Roteirizados first.
OrderList& Console::lista(OrderPage page) {
    switch (page) {
    case OrderPage::Inconsistentes: return pedidosInconsistentes;
    case OrderPage::Enviados: return pedidosEnviados;
    default: return pedidos;
    }
}

void Console::viewChanged() {
    if (onViewChanged) onViewChanged();
}

void Console::abrirParametros() {
    // Must come before layoutRules(), since layout() reads the settings just loaded here.
    parametros_ = settings::readCompanySettings(session(), empresa_);
    // After-open: which buttons and pages exist for this company's layout.
    auto rules = layoutRules(layout());
    view.processarRetorno = rules.processarRetorno;
    view.roteirizados = rules.processarRetorno;
    view.cargaInicial = rules.cargaInicial;
    // The caption and the button captions name what the buttons do for the
    // selected company: "Enviar" on a company that writes files (or "&Gerar"
    // on a Ravex one) would promise the wrong action.
    view.caption = rules.caption ? *rules.caption : kDesignCaption;
    view.produtos = !rules.ravex;
    view.clientes = !rules.ravex;
    // Restores the vehicles tab, which mudarPagina() hides for Roadnet.
    view.veiculos = true;
    view.idRavex = rules.ravex;
    view.gerarCaption = rules.ravex ? kEnviarCaption : kGerarCaption;
    view.gerarCargaVeiculosCaption = rules.ravex ? kEnviarCaption : "Gerar Carga";
    if (onParametrosAbertos) onParametrosAbertos();
    viewChanged();
}

void Console::show() {
    empresas_ = queries::empresas(session());
    empresas_.first();
    empresa_ = db::EmpresaCorrente(session());
    // Moves the company cursor from the first row to the session's company, so the company box and
    // empresa_ agree.
    if (empresas_.hasColumn("CODIGO_EMPRESA")) empresas_.locate("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa_)));
    abrirParametros();

    db::DateTime hoje = db::DataHoraServidor(session()).startOfDay();
    // The default period covers 30 days back: with a server date of 31 March it starts on 1 March.
    // The server's clock is used, not the workstation's.
    dataInicial = hoje.addDays(-30);
    dataFinal = hoje;
    dataInicialCarga = hoje.addDays(-360);
    dataFinalCarga = hoje;

    auto rules = layoutRules(layout());
    // Has to follow abrirParametros(), which assigns cargaInicial from the general rule and would
    // overwrite this one.
    if (rules.cargaInicialAtShow) view.cargaInicial = true;
    mainPage = MainPage::Pedidos;
    orderPage = OrderPage::Pendentes;
    progress().setVisible(false);
    viewChanged();
}

void Console::selecionarEmpresa(std::int64_t codigoEmpresa) {
    // Choosing the same company again keeps the open lists but still reads its settings anew.
    if (codigoEmpresa != empresa_) {
        // A list belongs to the company it was opened for: shown under
        // another company, its rows would be sent with that company's
        // settings into that company's folder.
        for (auto page : {OrderPage::Pendentes, OrderPage::Inconsistentes, OrderPage::Enviados}) {
            auto& l = lista(page);
            if (!l.isOpen) continue;
            l.close();
            if (onListaAberta) onListaAberta(page);
        }
        if (auto* l = listaRoteirizados()) l->fechar();
    }
    empresa_ = codigoEmpresa;
    if (empresas_.hasColumn("CODIGO_EMPRESA")) empresas_.locate("CODIGO_EMPRESA", db::Value(static_cast<long long>(codigoEmpresa)));
    abrirParametros();
}

void Console::reabrir(OrderPage page) {
    if (page == OrderPage::Roteirizados) return;
    auto& l = lista(page);
    // Closed and announced before the query runs, so if the query throws, views already show an
    // empty list rather than rows of the old period.
    l.close();
    if (onListaAberta) onListaAberta(page);
    queries::Periodo p{empresa_, dataInicial.startOfDay(), dataFinal.startOfDay()};
    l.data = queries::abrirLista(session(), queryOf(page), p, parametros_.filtroData);
    l.data.first();
    l.isOpen = true;
    // Taken from the period actually queried; listaAtual() compares these with the console's
    // present fields.
    l.empresaAberta = p.codigoEmpresa;
    l.inicioAberto = p.dataInicial;
    l.fimAberto = p.dataFinal;
    // Display masks are set again at every open of any list.
    for (auto* each : {&pedidos, &pedidosInconsistentes, &pedidosEnviados}) {
        each->displayFormats["TOTAL_PESO"] = kPeso;
        each->displayFormats["TOTAL_QTDE"] = kVolumes;
    }
    if (onListaAberta) onListaAberta(page);
}

bool Console::listaAtual(OrderPage page) {
    // Both sides are cut to the start of the day, so a change of time within the same day does not
    // make the list stale.
    const auto& l = lista(page);
    return l.isOpen && l.empresaAberta == empresa_ && l.inicioAberto == dataInicial.startOfDay() &&
           l.fimAberto == dataFinal.startOfDay();
}

void Console::localizar() {
    if (mainPage == MainPage::CargaInicial) {
        if (fluxos_) fluxos_->atualizarCargaClientes();
        return;
    }
    if (orderPage != OrderPage::Roteirizados) reabrir(orderPage);
    // Runs whichever order page is active, but is not reached if reabrir() throws.
    atualizarRoteirizados();
    progress().setVisible(false);
    progress().processEvents();
}

void Console::mudarPagina(MainPage page) {
    mainPage = page;
    // Page "Pedidos" always comes back on "Pendentes".
    if (page == MainPage::Pedidos) orderPage = OrderPage::Pendentes;
    // Overrides the tabs chosen by the layout rules; the change lasts until the settings are next
    // opened.
    if (page == MainPage::CargaInicial && layout() == settings::PlannerLayout::Roadnet) {
        view.clientes = true;
        view.produtos = true;
        view.veiculos = false;
        viewChanged();
    }
    // Replays the remembered sub-page, whose entry step was skipped if it was chosen while another
    // main page was in front.
    if (page == MainPage::CargaInicial) mudarPaginaCarga(cargaPage);
}

void Console::mudarPaginaCarga(CargaPage page) {
    // Remembered even when nothing more happens, for mudarPagina() to use later. Clientes has no
    // entry step.
    cargaPage = page;
    if (mainPage != MainPage::CargaInicial) return;
    if (!fluxos_) return;
    if (page == CargaPage::Produtos) fluxos_->entrarEmProdutos();
    if (page == CargaPage::Veiculos) fluxos_->entrarEmVeiculos();
}

// Takes the flow as a member pointer so that the check for missing flows is written once for all
// five buttons.
void Console::executarFluxo(void (FluxosConsole::*acao)()) {
    if (!fluxos_) {
        dialogs().information(kAcaoSemFluxo);
        return;
    }
    (fluxos_.get()->*acao)();
}

void Console::gerar() { executarFluxo(&FluxosConsole::gerar); }
void Console::processarRetorno() { executarFluxo(&FluxosConsole::processarRetorno); }
void Console::cargaProdutos() { executarFluxo(&FluxosConsole::cargaProdutos); }
void Console::cargaVeiculos() { executarFluxo(&FluxosConsole::cargaVeiculos); }
void Console::cargaClientes() { executarFluxo(&FluxosConsole::cargaClientes); }

void Console::usarRoteirizados(const std::shared_ptr<routed::RoutedLoads>& lista) {
    roteirizadosDaTela_ = lista;
    // A separate flag is needed because an expired weak pointer looks the same as one never given;
    // with it, the console does not fall back to its own list after the page is gone.
    usaRoteirizadosDaTela_ = true;
    roteirizadosProprios_.reset();
}

routed::RoutedLoads* Console::listaRoteirizados() {
    // The temporary shared pointer ends with this statement, so the result is valid only while the
    // page keeps its list, and is null once that is gone.
    if (usaRoteirizadosDaTela_) return roteirizadosDaTela_.lock().get();
    if (!roteirizadosProprios_) {
        // Without a desktop there is nothing to open a stored file with.
        static routed::NoFileOpener semAbrir;
        roteirizadosProprios_ = std::make_shared<routed::RoutedLoads>(*this, semAbrir);
    }
    return roteirizadosProprios_.get();
}

void Console::atualizarRoteirizados() {
    if (auto* l = listaRoteirizados()) l->reabrir();
}

const db::DataSet* Console::roteirizados() {
    auto* l = listaRoteirizados();
    // Points into the list's own data, so callers must not keep it beyond the list's life.
    return l && l->isOpen ? &l->qryRetorno : nullptr;
}

} // namespace console

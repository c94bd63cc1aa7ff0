#include "dispatch/escritores.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <optional>

#include "database/file_publication.h"
#include "database/query.h"
#include "dispatch/arquivo_remessa.h"
#include "dispatch/leitura_registros.h"
#include "dispatch/mensagens.h"

namespace dispatch {
namespace {

// Statements opened as they are, without setting the company.
constexpr std::int64_t kSemEmpresa = INT64_MIN;

constexpr const char* kArquivoGerado = "Arquivo gerado com sucesso!";
constexpr const char* kArquivosGerados = "Arquivos gerados com sucesso!";

std::function<db::DateTime()> relogio(ContextoRemessa& ctx) {
    if (ctx.serverNow) return ctx.serverNow;
    db::Session* s = &ctx.session;
    return [s] { return s->now(); };
}

// Binds the statement's parameters, with the company when it asks for one.
void preparar(db::Query& q, const ConsultaRemessa& c, std::int64_t empresa) {
    for (const auto& [name, value] : c.params)
        if (q.hasParam(name)) q.bind(name, value);
    if (empresa != kSemEmpresa && q.hasParam("CODIGO_EMPRESA"))
        q.bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa)));
}

// Runs the statement once, keeping its rows: their number is the progress
// bar's maximum, and the file is written from the kept rows.
int contar(db::Query& q) { return static_cast<int>(q.fetchAll()); }

void iniciarProgresso(ContextoRemessa& ctx, int total, const std::string& caminho) {
    ctx.progress.setText("...");
    ctx.progress.setRange(total);
    ctx.progress.processEvents();
    ctx.progress.setText("Gerando arquivo " + caminho + "...");
}

// A file that stands alone (the initial load) is published as soon as it is
// complete; its folder is remembered so that the next opening of the
// database removes the temporary a killed run left there. A dispatch
// remembers its folder before its transaction (unidade_remessa.h).
// Remembering is a help for later, not part of the file: a database that
// cannot note it (read-only) does not stop the file.
void lembrarPasta(ContextoRemessa& ctx, const std::string& folder) {
    if (ctx.lote) return;
    try {
        db::registerTemporaryFolder(ctx.session, folder);
    } catch (const std::exception&) {
    }
}

// One record per row of the statement: the common path of the customer,
// product and vehicle files.
template <typename Leitor, typename Linha>
ResultadoRemessa arquivoSimples(ContextoRemessa& ctx, const std::string& folder, const std::string& base,
                                const ConsultaRemessa& consulta, std::int64_t empresa,
                                const char* textoFalha, Linha linha, bool ocultarPainel, const char* sucesso) {
    ResultadoRemessa r;
    try {
        db::Query q(ctx.session, consulta.sql);
        preparar(q, consulta, empresa);
        int total = contar(q);
        Leitor leitor(q);
        lembrarPasta(ctx, folder);
        ArquivoRemessa arquivo(ctx.lote);
        r.caminho = criarArquivoRemessa(arquivo, folder, base, relogio(ctx));
        iniciarProgresso(ctx, total, r.caminho);
        int escritos = 0;
        while (q.step()) {
            ctx.progress.setPosition(escritos);
            arquivo.escreverLinha(linha(leitor.ler()));
            ++escritos;
            ctx.progress.processEvents();
        }
        arquivo.concluir();
        if (ocultarPainel) ctx.progress.setVisible(false);
        r.ok = true;
        if (sucesso) ctx.dialogs.information(sucessoComArquivo(sucesso, r.caminho));
    } catch (const std::exception& e) {
        ctx.dialogs.error(mensagemFalha(textoFalha, e.what()));
    }
    return r;
}

// Order and items read in step: both statements list the orders in the
// same sequence, so each order takes the item rows that carry its number.
class ItensEmPasso {
public:
    ItensEmPasso(db::Session& s, const ConsultaRemessa& c, std::int64_t empresa) : q_(s, c.sql) {
        preparar(q_, c, empresa);
        leitor_.emplace(q_);
        avancar();
    }
    template <typename F>
    void doPedido(const std::string& sequencial, F&& f) {
        while (temLinha_ && leitor_->pedido() == sequencial) {
            f(leitor_->ler());
            avancar();
        }
    }

private:
    void avancar() { temLinha_ = q_.step(); }
    db::Query q_;
    std::optional<LeitorItem> leitor_;
    bool temLinha_ = false;
};

} // namespace

std::string mensagemFalha(const char* texto, const std::string& erro) {
    return std::string(texto) + "\rOcorreu o seguinte erro: " + erro;
}

ResultadoRemessa gerarRemessaClientes(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                      ConsultaRemessa query, ModoArquivo mode) {
    return arquivoSimples<LeitorCliente>(
        ctx, folder, "REMESSA_CLIENTE", query, empresa, kFalhaClientes,
        [](const ClienteRemessa& c) { return linhaCliente(c, false); }, false,
        mode == ModoArquivo::CargaInicial ? kArquivoGerado : nullptr);
}

ResultadoRemessa gerarRemessaClientesRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                             ConsultaRemessa query) {
    return arquivoSimples<LeitorCliente>(
        ctx, folder, "REMESSA_CLIENTE", query, empresa, kFalhaClientes,
        [](const ClienteRemessa& c) { return linhaCliente(c, true); }, false, kArquivoGerado);
}

ResultadoRemessa gerarRemessaProdutos(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                      ModoArquivo mode, ConsultaRemessa query) {
    std::int64_t comEmpresa = mode == ModoArquivo::Remessa ? empresa : kSemEmpresa;
    return arquivoSimples<LeitorProduto>(
        ctx, folder, "REMESSA_PRODUTO", query, comEmpresa, kFalhaProdutos,
        [](const ProdutoRemessa& p) { return linhaProduto(p); }, true,
        mode == ModoArquivo::CargaInicial ? kArquivoGerado : nullptr);
}

ResultadoRemessa gerarRemessaProdutosRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                             ModoArquivo mode, ConsultaRemessa query) {
    std::int64_t comEmpresa = mode == ModoArquivo::Remessa ? empresa : kSemEmpresa;
    return arquivoSimples<LeitorProduto>(
        ctx, folder, "REMESSA_PRODUTO", query, comEmpresa, kFalhaProdutos,
        [](const ProdutoRemessa& p) { return linhaProdutoCargaRoadnet(p.codigo, p.descricao); }, true,
        kArquivoGerado);
}

ResultadoRemessa gerarRemessaVeiculos(ContextoRemessa& ctx, const std::string& folder, ConsultaRemessa query) {
    return arquivoSimples<LeitorVeiculo>(
        ctx, folder, "REMESSA_VEICULO", query, kSemEmpresa, kFalhaVeiculos,
        [](const VeiculoRemessa& v) { return linhaVeiculo(v); }, true, kArquivoGerado);
}

ResultadoRemessa gerarRemessaPedidos(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                     ConsultaRemessa pedidos, ConsultaRemessa itens) {
    ResultadoRemessa r;
    try {
        db::Query q(ctx.session, pedidos.sql);
        preparar(q, pedidos, empresa);
        int total = contar(q);
        LeitorPedido leitor(q);
        ArquivoRemessa arquivo(ctx.lote);
        r.caminho = criarArquivoRemessa(arquivo, folder, "REMESSA_PEDIDO", relogio(ctx));
        iniciarProgresso(ctx, total, r.caminho);
        ItensEmPasso passo(ctx.session, itens, empresa);
        int escritos = 0;
        std::string linha;
        while (q.step()) {
            ctx.progress.setPosition(escritos);
            PedidoRemessa p = leitor.ler();
            linha = cabecalhoPedido(p);
            passo.doPedido(p.sequencial, [&](const ItemRemessa& i) { linha += blocoItem(i); });
            arquivo.escreverLinha(linha);
            ++escritos;
            ctx.progress.processEvents();
        }
        arquivo.concluir();
        ctx.progress.setVisible(false);
        r.ok = true;
        ctx.dialogs.information(
            sucessoComResumo(kArquivosGerados, static_cast<std::size_t>(escritos), naPasta(folder)));
    } catch (const std::exception& e) {
        ctx.dialogs.error(mensagemFalha(kFalhaPedidos, e.what()));
    }
    return r;
}

ResultadoRemessa gerarRemessaPedidosRoadnet(ContextoRemessa& ctx, const std::string& folder, std::int64_t empresa,
                                            ConsultaRemessa pedidos, ConsultaRemessa itens) {
    ResultadoRemessa r;
    try {
        db::Query q(ctx.session, pedidos.sql);
        preparar(q, pedidos, empresa);
        int total = contar(q);
        LeitorPedido leitor(q);
        auto agora = relogio(ctx);
        ArquivoRemessa pedido(ctx.lote), produto(ctx.lote);
        r.caminho = criarArquivoRemessa(pedido, folder, "Pedido", agora);
        criarArquivoRemessa(produto, folder, "Produto", agora);
        iniciarProgresso(ctx, total, r.caminho);
        ItensEmPasso passo(ctx.session, itens, empresa);
        long long numeroLinha = 1;
        int escritos = 0;
        std::string linhasProduto;
        while (q.step()) {
            ctx.progress.setPosition(escritos);
            PedidoRemessa p = leitor.ler();
            // An order's Pedido line and its Produto lines reach the files
            // together, so after a failure both files stop at the same order.
            std::vector<std::string> linhas;
            passo.doPedido(p.sequencial,
                           [&](const ItemRemessa& i) { linhas.push_back(linhaProdutoRoadnet(i, numeroLinha++)); });
            pedido.escreverLinha(linhaPedidoRoadnet(p));
            for (const auto& l : linhas) produto.escreverLinha(l);
            ++escritos;
            ctx.progress.processEvents();
        }
        pedido.concluir();
        produto.concluir();
        ctx.progress.setVisible(false);
        r.ok = true;
        ctx.dialogs.information(
            sucessoComResumo(kArquivosGerados, static_cast<std::size_t>(escritos), naPasta(folder)));
    } catch (const std::exception& e) {
        ctx.dialogs.error(mensagemFalha(kFalhaPedidos, e.what()));
    }
    return r;
}

} // namespace dispatch

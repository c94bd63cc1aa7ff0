#include "dispatch/integracao.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "database/key_batches.h"
#include "database/query.h"
#include "database/shared_routines.h"
#include "dispatch/tabelas.h"

namespace dispatch {
namespace {

constexpr auto kIntervaloAtualizacao = std::chrono::milliseconds(500);

} // namespace

int montarListaPedidosSelecionados(db::Session& session, const std::vector<std::int64_t>& pedidos) {
    db::LimpaClausulaIn(session, 1);
    db::InsereNumerosClausulaIn(session, 1, pedidos);
    return static_cast<int>(pedidos.size());
}

std::vector<std::int64_t> pedidosJaRegistrados(db::Session& session, const std::vector<std::int64_t>& pedidos) {
    // A few hundred orders to a statement: one look-up each would cost a
    // round trip per order on a server database.
    std::unordered_set<std::int64_t> achados;
    for (std::size_t inicio = 0; inicio < pedidos.size(); inicio += db::kKeysPerStatement) {
        const std::size_t n = std::min(db::kKeysPerStatement, pedidos.size() - inicio);
        db::Query q(session, std::string("SELECT SEQUENCIAL_PEDIDO FROM ") + tabela::PEDIDO_INTEGRACAO +
                                 " WHERE SEQUENCIAL_PEDIDO IN " + db::keyParameters(n));
        db::bindKeys(q, pedidos, inicio, n);
        while (q.step()) achados.insert(q.column(0).asInt());
    }
    // In the order of the list, as the message names them.
    std::vector<std::int64_t> registrados;
    for (auto n : pedidos)
        if (achados.count(n)) registrados.push_back(n);
    return registrados;
}

void gravarIntegracaoPedidos(db::Session& session, const std::vector<PedidoEnviado>& pedidos,
                             const std::string& nomeArquivo, const std::function<void()>& atualizar,
                             const RelogioMonotonico& relogio) {
    auto agora = relogio ? relogio : RelogioMonotonico([] { return std::chrono::steady_clock::now(); });
    // Q_AtualizaPedidoIntegracao: update, and insert when no row was there.
    // The unique key on SEQUENCIAL_PEDIDO keeps two consoles from both
    // inserting the same order.
    db::Query update(session, std::string("UPDATE ") + tabela::PEDIDO_INTEGRACAO +
                                  " SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO, SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, "
                                  "NOME_ARQUIVO = :NOME_ARQUIVO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    // Every order draws one key, recorded anew or not; a new record takes
    // its draw inside its insert (one round trip less to a server).
    db::Query insert(session, std::string("INSERT INTO ") + tabela::PEDIDO_INTEGRACAO +
                                  " (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, "
                                  "NOME_ARQUIVO) VALUES (" +
                                  session.dialect().nextValue(tabela::SQ_PEDIDO_INTEGRACAO) +
                                  ", :SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, :NOME_ARQUIVO)");
    // Paced from the end of the previous refresh, and never closer than four
    // times what a refresh took, so that on a long list recording is not
    // spent mostly refreshing.
    auto ultima = agora();
    auto intervalo = std::chrono::steady_clock::duration(kIntervaloAtualizacao);
    bool pendente = false; // recorded since the last refresh
    auto atualizarSeFor = [&](bool sempre) {
        if (!atualizar) return;
        auto inicio = agora();
        if (sempre || inicio - ultima >= intervalo) {
            pendente = false;
            atualizar();
            ultima = agora();
            intervalo = std::max<std::chrono::steady_clock::duration>(kIntervaloAtualizacao, 4 * (ultima - inicio));
        }
    };
    for (const auto& p : pedidos) {
        try {
            const auto numero = static_cast<long long>(p.pedido);
            update.bind("SITUACAO_PEDIDO", db::Value(p.situacaoPedido))
                .bind("SITUACAO_INTEGRACAO", db::Value(p.situacaoIntegracao))
                .bind("NOME_ARQUIVO", db::Value(nomeArquivo))
                .bind("SEQUENCIAL_PEDIDO", db::Value(numero));
            if (update.execute() > 0) {
                db::ProximoValorSequencia(session, tabela::SQ_PEDIDO_INTEGRACAO);
            } else {
                insert.bind("SEQUENCIAL_PEDIDO", db::Value(numero))
                    .bind("SITUACAO_PEDIDO", db::Value(p.situacaoPedido))
                    .bind("SITUACAO_INTEGRACAO", db::Value(p.situacaoIntegracao))
                    .bind("NOME_ARQUIVO", db::Value(nomeArquivo));
                insert.execute();
            }
            pendente = true;
        } catch (...) {
            atualizarSeFor(true);
            throw;
        }
        atualizarSeFor(false);
    }
    if (pendente) atualizarSeFor(true);
}

} // namespace dispatch

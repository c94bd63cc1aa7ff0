/*
 * Looks up and stores the integration state of customers in NORVA_VEN.CLIENTE_INTEGRACAO. The
 * lookup returns one customer's state; the writer takes a list and, for each customer, tries an
 * update and inserts only when no row matched. Both sides turn the customer code into a bind value
 * through the same helper, so a lookup compares the code in the same form as the write did.
 */
#include "dispatch/generic/integracao_clientes.h"

#include "database/query.h"
#include "database/shared_routines.h"

namespace dispatch::generic {
namespace {

constexpr const char* kSequencia = "NORVA_VEN.SQ_CLIENTE_INTEGRACAO";

// The customer code is a number column; a code that is not a number is
// bound as it came, as the host database would try to convert it.
db::Value codigo(const std::string& texto) {
    db::Value v(texto);
    if (auto n = v.tryInt()) return db::Value(static_cast<long long>(*n));
    return v;
}

} // namespace

std::optional<std::string> situacaoClienteIntegrado(db::Session& session, const std::string& codigoCliente) {
    db::Query q(session,
                "SELECT SITUACAO_INTEGRACAO FROM NORVA_VEN.CLIENTE_INTEGRACAO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    q.bind("CODIGO_CLIENTE", codigo(codigoCliente));
    // The dispatch relies on this difference: no row makes the customer new to the planner ("I"),
    // while a null state becomes empty text, which is not "P", so that customer is left out.
    if (!q.step()) return std::nullopt;
    db::Value v = q.column(0);
    return v.isNull() ? std::string() : v.asString();
}

void gravarIntegracaoClientes(db::Session& session, const std::vector<TClienteRastreador>& clientes,
                              const std::string& nomeArquivo) {
    // Both statements are built once and then reset and rebound for each customer.
    db::Query atualiza(session,
                       "UPDATE NORVA_VEN.CLIENTE_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, "
                       "NOME_ARQUIVO = :NOME_ARQUIVO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    db::Query insere(session,
                     "INSERT INTO NORVA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
                     "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE, "
                     ":SITUACAO_INTEGRACAO, :NOME_ARQUIVO)");
    for (const TClienteRastreador& c : clientes) {
        // Drawn before it is known whether the row exists, so a customer that is merely updated
        // uses up a value and the stored ids can have gaps.
        std::int64_t id = db::ProximoValorSequencia(session, kSequencia);
        atualiza.reset();
        atualiza.bind("SITUACAO_INTEGRACAO", c.situacaoIntegracao)
            .bind("NOME_ARQUIVO", nomeArquivo)
            .bind("CODIGO_CLIENTE", codigo(c.CNPJ));
        if (atualiza.execute() > 0) continue;
        insere.reset();
        insere.bind("ID_CLIENTE_INTEGRACAO", static_cast<long long>(id))
            .bind("CODIGO_CLIENTE", codigo(c.CNPJ))
            .bind("SITUACAO_INTEGRACAO", c.situacaoIntegracao)
            .bind("NOME_ARQUIVO", nomeArquivo);
        insere.execute();
    }
}

} // namespace dispatch::generic

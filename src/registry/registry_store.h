#pragma once
// Data access of the registry query: relay settings, the answer cache and
// the two look-ups the answer needs. Every value is bound.
#include <memory>
#include <optional>
#include <string>

#include "database/query.h"
#include "database/session.h"

namespace registry {

// Manager eDoc settings of a company. The password is a configuration value:
// it goes into the request's authentication and nowhere else.
struct RelaySettings {
    std::string cnpj;  // the company's own tax number
    std::string host;
    std::string porta;
    std::string grupo;
    std::string usuario;
    std::string senha;
};

// The two reads the query makes for every tax number. Each statement is
// prepared on its first use and kept while the object lives: a batch check
// runs both once per order. Each read is reset before it returns, so no
// read stays open between orders.
class LeiturasCadastro {
public:
    explicit LeiturasCadastro(db::Session& session);
    ~LeiturasCadastro();
    LeiturasCadastro(const LeiturasCadastro&) = delete;
    LeiturasCadastro& operator=(const LeiturasCadastro&) = delete;

    // Settings of the session's current company, if configured.
    std::optional<RelaySettings> parametrosRelay();

    // Cached answer for the tax number and state written since `desde`
    // (newest first) whose text holds a non-empty cStat.
    std::optional<std::string> cache(const std::string& cnpj, const std::string& uf, const db::DateTime& desde);

private:
    db::Session& session_;
    std::unique_ptr<db::Query> relay_;
    std::unique_ptr<db::Query> cache_;
};

// Drops the rows dated up to `expiraAte`, replaces the tax number's row and
// lets the table date the new one, all or nothing.
void gravarCacheCadastro(db::Session& session, const std::string& cnpj, const std::string& uf,
                         const std::string& xml, const db::DateTime& expiraAte);

// City name for an IBGE municipality code and state; empty when unknown.
std::string cidadePorCodigoIbge(db::Session& session, const std::string& codigoMunicipio, const std::string& uf);

// State registration (digits only) of the customer with this tax number;
// empty when no customer has it.
std::string inscricaoEstadualCliente(db::Session& session, const std::string& cnpj);

} // namespace registry

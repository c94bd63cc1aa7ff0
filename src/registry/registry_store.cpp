/*
 * Reads relay settings and cached answers through two statements kept for reuse, and writes the
 * cache and makes two look-ups with statements built per call. For a query the settings are read
 * first, then the cache; a fresh answer is stored with gravarCacheCadastro, whose row a later
 * cache call can return. The session is borrowed by reference and must outlive LeiturasCadastro.
 */
#include "registry/registry_store.h"

#include "database/query.h"
#include "database/shared_routines.h"
#include "database/transaction.h"
#include "registry/xml_text.h"

namespace registry {

namespace {

// Leaves the statement ready for the next order and closes its read.
struct ResetAoSair {
    db::Query& q;
    ~ResetAoSair() { q.reset(); }
};

} // namespace

LeiturasCadastro::LeiturasCadastro(db::Session& session) : session_(session) {}

LeiturasCadastro::~LeiturasCadastro() = default;

std::optional<RelaySettings> LeiturasCadastro::parametrosRelay() {
    // The session's company, not the order's: the relay belongs to the
    // company the user works in.
    if (!relay_)
        relay_ = std::make_unique<db::Query>(
            session_, "SELECT E.CGC CNPJ, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA "
                      "FROM NORVA_FIS.EMPRESA E, NORVA_NFE.PARAMETROS P "
                      "WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND E.CODIGO_EMPRESA = " +
                          session_.dialect().routine("NORVA.PKG_NORVA.GET_EMPRESA") + "()");
    db::Query& q = *relay_;
    ResetAoSair reset{q};
    // The join needs the company in both tables, so a company without a PARAMETROS row also ends
    // here.
    if (!q.step()) return std::nullopt;
    // By position, in the order of the select list above.
    RelaySettings s;
    s.cnpj = q.column(0).asString();
    s.host = q.column(1).asString();
    s.porta = q.column(2).asString();
    s.grupo = q.column(3).asString();
    s.usuario = q.column(4).asString();
    s.senha = q.column(5).asString();
    return s;
}

std::optional<std::string> LeiturasCadastro::cache(const std::string& cnpj, const std::string& uf,
                                                   const db::DateTime& desde) {
    if (!cache_)
        cache_ = std::make_unique<db::Query>(
            session_, "SELECT XML FROM NORVA.CACHE_CADASTRO WHERE CNPJ = :PCNPJ AND UF = :PUF AND DATA >= :DESDE "
                      "ORDER BY DATA DESC");
    db::Query& q = *cache_;
    ResetAoSair reset{q};
    // The statement is kept between calls, so all three values are bound anew each time, after the
    // previous call's reset.
    q.bind("PCNPJ", cnpj).bind("PUF", uf).bind("DESDE", desde);
    while (q.step()) {
        // The text is taken into a string of its own before the reset at return closes the read.
        std::string xml = q.column(0).asString();
        if (!GetValueTag("cStat", xml).empty()) return xml;
    }
    return std::nullopt;
}

void gravarCacheCadastro(db::Session& session, const std::string& cnpj, const std::string& uf,
                         const std::string& xml, const db::DateTime& expiraAte) {
    // The commit comes last, so readers never find the old answer gone without the new one in
    // place.
    db::Transaction tx(session);
    db::Query expired(session, "DELETE FROM NORVA.CACHE_CADASTRO WHERE DATA <= :LIMITE");
    expired.bind("LIMITE", expiraAte).execute();
    // Clearing the pair before the insert keeps one row per tax number and state; answers for the
    // same number in other states stay.
    db::Query old(session, "DELETE FROM NORVA.CACHE_CADASTRO WHERE CNPJ = :PCNPJ AND UF = :PUF");
    old.bind("PCNPJ", cnpj).bind("PUF", uf).execute();
    // DATA is left out on purpose: the table fills it, and both cache() and the expiry delete
    // compare against it.
    db::Query ins(session, "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:PCNPJ, :PUF, :PXML)");
    ins.bind("PCNPJ", cnpj).bind("PUF", uf).bind("PXML", xml).execute();
    tx.commit();
}

std::string cidadePorCodigoIbge(db::Session& session, const std::string& codigoMunicipio, const std::string& uf) {
    return db::BuscaCampo(session, "NORVA_FIN.CIDADE", "DESCRICAO", "CODIGO_MUNICIPIO_IBGE", codigoMunicipio, "UF", uf)
        .asString();
}

std::string inscricaoEstadualCliente(db::Session& session, const std::string& cnpj) {
    const std::string soNumero = session.dialect().routine("NORVA.SO_NUMERO");
    // Both sides are reduced to digits, so a stored "12.345" matches a given "12345". The
    // registration is reduced too, because the caller compares it with the IE of an answer.
    db::Query q(session, "SELECT " + soNumero + "(C.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL FROM NORVA_FIN.CLIENTE C WHERE " +
                             soNumero + "(C.CGC) = " + soNumero + "(:CNPJ)");
    q.bind("CNPJ", cnpj);
    // Just the first row is used when several customers share the tax number.
    if (!q.step()) return {};
    return q.column(0).asString();
}

} // namespace registry

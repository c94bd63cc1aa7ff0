/*
 * Decides whether a tax number has an active registration, from the database cache or the relay,
 * and turns failures into a result code with a reason in MotivoRetorno. ConsultaCNPJ clears the
 * state, ObterXMLCadastro loads the settings and gets the text through buscarResposta, and
 * resultado maps the return code: 111 to a single registration, 112 to a walk over several. The
 * steps hand their data on through XMLCadastro and the flags, so their order matters and one
 * object serves one query at a time.
 */
#include "registry/sefaz_query.h"

#include <exception>
#include <stdexcept>

#include "common/text.h"
#include "registry/registry_store.h"
#include "registry/xml_text.h"

namespace registry {
namespace {

const char* const kSemParametros = "Parametros NFE não configurado para a empresa";
const char* const kSemInfCad = "Resposta do cadastro sem o elemento infCad completo";
const char* const kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char* const kPath = "/ManagerAPIWeb/nfe/conscad";

// Case-sensitive, unlike the removal in cleanException: just these two spellings mark an answer as
// an exception.
bool answerIsException(const std::string& answer) {
    return FindString("EXCEPTION", answer) || FindString("EspdManNFeException", answer);
}

std::string cleanException(const std::string& answer) {
    // The longer word goes first because, apart from case, it ends in the shorter one: removing
    // EXCEPTION first would leave EspdManNFe behind. "EXCEPTION|EspdManNFeException;Erro" becomes
    // "EXCEPTION|;Erro", then "|;Erro", ";Erro" and "Erro".
    std::string s = removeIgnoringCase(answer, "EspdManNFeException");
    s = removeIgnoringCase(s, "EXCEPTION");
    s = removeIgnoringCase(s, "|");
    return removeIgnoringCase(s, ";");
}

} // namespace

std::string enderecoBase(const std::string& host, const std::string& porta) {
    std::string h = common::trim(host);
    // The port is appended even when the host brings its own scheme; the slash after it comes from
    // kPath.
    if (h.rfind("http", 0) == 0) return h + ":" + common::trim(porta);
    return "http://" + h + ":" + common::trim(porta);
}

TF_SEFAZ::TF_SEFAZ(db::Session& session, net::HttpClient& http) : session_(session), http_(http), leituras_(session) {}

void TF_SEFAZ::pump() {
    // The callback is optional, and calling an empty std::function would throw.
    if (processEvents) processEvents();
}

int TF_SEFAZ::ConsultaCNPJ(const std::string& cnpj, const std::string& uf, std::int64_t /*codigoEmpresa*/) {
    // What the previous query left is cleared first; old flags or address fields would otherwise
    // pass for part of this answer.
    XMLCadastro = TXMLCadastro{};
    TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    Documento = cnpj;
    lastCached_ = false;
    naoAlcancado_ = false;
    infCadLido_ = false;
    ObterXMLCadastro(cnpj, uf);
    pump();
    try {
        // ObterXMLCadastro catches its own failures, but resultado can still query the database.
        // Such an error leaves naoAlcancado_ as the fetch set it.
        return resultado();
    } catch (const std::exception& e) {
        // The customer look-up of a multi-registration answer failed.
        XMLCadastro.SituacaoCadastro.clear();
        XMLCadastro.MotivoRetorno = e.what();
        return kSemResposta;
    } catch (...) {
        XMLCadastro.MotivoRetorno = "Erro desconhecido na consulta do cadastro";
        return kSemResposta;
    }
}

std::string TF_SEFAZ::buscarResposta(const RelaySettings& settings, const std::string& cnpj,
                                     const std::string& uf) {
    // One clock reading serves both limits. At 15:00 on the 10th, answers written since 15:00 on
    // the 9th are reused, while a new answer purges rows dated up to 00:00 on the 8th, so the
    // purge cannot reach a row still in use.
    const db::DateTime agora = session_.now();
    if (auto cached = leituras_.cache(cnpj, uf, agora.addDays(-1))) {
        lastCached_ = true;
        return *cached;
    }
    pump();

    net::HttpRequest req;
    req.method = "GET";
    req.url = enderecoBase(settings.host, settings.porta) + kPath;
    // Two tax numbers travel here: cnpj is the company's own, CNPJConsCad the one being asked
    // about.
    req.query = {{"grupo", settings.grupo}, {"cnpj", settings.cnpj}, {"CNPJConsCad", cnpj}, {"UF", uf}};
    req.headers = {{"encode", "true"}, {"cnpj", settings.cnpj}, {"grupo", settings.grupo}, {"Accept", kAccept}};
    req.user = settings.usuario;
    req.password = settings.senha;
    req.readTimeoutMs = readTimeoutMs;
    // The relay answers at once or not at all: the whole call, not only
    // each wait, is bounded by the same limit.
    req.deadlineMs = readTimeoutMs;
    net::HttpResponse resp = http_.send(req);
    pump();
    // ObterXMLCadastro catches this and sets naoAlcancado_; nothing is cached on this path.
    if (!resp.success())
        throw std::runtime_error("Não foi possível consultar o Manager eDoc: " + resp.failureText());

    // The column holds 4000 bytes on the ERP's database, so the limit is
    // counted in bytes: an accented answer never fails the insert.
    if (resp.body.size() <= kMaxCachedAnswer && !GetValueTag("cStat", resp.body).empty())
        gravarCacheCadastro(session_, cnpj, uf, resp.body, agora.addDays(-2).startOfDay());
    // A member of a local object is not moved implicitly on return, so std::move spares a copy of
    // the body.
    return std::move(resp.body);
}

void TF_SEFAZ::ObterXMLCadastro(const std::string& cnpj, const std::string& uf) {
    TXMLCadastro& r = XMLCadastro;
    try {
        auto settings = leituras_.parametrosRelay();
        // Without settings not even the cache is consulted, and naoAlcancado_ stays false because
        // no request was attempted.
        if (!settings) {
            r.SituacaoCadastro.clear();
            r.SituacaoRetorno.clear();
            r.MotivoRetorno = kSemParametros;
            return;
        }
        r.XML = buscarResposta(*settings, cnpj, uf);
        const std::string& answer = r.XML;
        if (answerIsException(answer)) {
            r.SituacaoCadastro.clear();
            r.SituacaoRetorno.clear();
            r.MotivoRetorno = cleanException(answer);
            return;
        }
        const TagIndex tags(answer, {"cStat", "xMotivo", "infCad"});
        r.SituacaoRetorno = tags.value("cStat");
        r.MotivoRetorno = tags.value("xMotivo");
        // For 112 this reads just the first registration; resultadoVariasInscricoes later walks
        // r.XML and overwrites the fields element by element.
        if (r.SituacaoRetorno == "111" || r.SituacaoRetorno == "112") {
            const std::string infCad = tags.value("infCad");
            infCadLido_ = !infCad.empty();
            preencherCadastro(infCad, true);
        }
    } catch (const std::exception& e) {
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = e.what();
        naoAlcancado_ = true;
    } catch (...) {
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = "Erro desconhecido na consulta do cadastro";
        naoAlcancado_ = true;
    }
}

void TF_SEFAZ::preencherCadastro(const std::string& infCad, bool cepSoDigitos) {
    TXMLCadastro& r = XMLCadastro;
    const TagIndex tags(infCad, {"cSit", "xNome", "xFant", "CNPJ", "IE", "UF", "xRegApur", "CNAE", "ender", "xLgr",
                                 "xCpl", "nro", "xBairro", "xMun", "cMun", "CEP"});
    r.SituacaoCadastro = tags.value("cSit");
    r.Nome = decodeHtml(tags.value("xNome"));
    r.Fantasia = decodeHtml(tags.value("xFant"));
    r.CNPJ = tags.value("CNPJ");
    r.IE = tags.value("IE");
    r.UF = tags.value("UF");
    r.RegimeApuracao = tags.value("xRegApur");
    r.CNAE = tags.value("CNAE");
    // Without an address the fields below keep their former values, which matters when several
    // registrations are read in turn.
    if (!tags.has("ender")) return;

    r.Endereco = decodeHtml(tags.value("xLgr"));
    std::string complemento = decodeHtml(tags.value("xCpl"));
    if (!complemento.empty()) r.Endereco += ", " + complemento;
    r.Numero = tags.value("nro");
    r.Bairro = decodeHtml(tags.value("xBairro"));
    r.Cidade.clear();
    if (tags.has("xMun")) r.Cidade = decodeHtml(tags.value("xMun"));
    // A lone "-" counts as no city. The look-up needs r.UF, so the state has to be read before
    // this point.
    if ((r.Cidade.empty() || r.Cidade == "-") && tags.has("cMun"))
        r.Cidade = cidadePorCodigoIbge(session_, tags.value("cMun"), r.UF);
    r.CEP = cepSoDigitos ? common::somenteDigitos(tags.value("CEP")) : tags.value("CEP");
}

int TF_SEFAZ::resultado() {
    TXMLCadastro& r = XMLCadastro;
    if (r.SituacaoRetorno == "111") {
        // A cut-off answer says nothing about the registration: without its
        // infCad it must not block the customer. The closing tag alone is
        // not enough: a mangled opening tag leaves no registration read,
        // and an empty situation would count as "not active".
        if (!infCadLido_) {
            r.MotivoRetorno = kSemInfCad;
            return kSemResposta;
        }
        r.CEP = formatPostcode(r.CEP);
        // Any situation other than "1" counts as inactive, including an empty one inside an infCad
        // that was read.
        return r.SituacaoCadastro == "1" ? kCadastroAtivo : kCadastroInativo;
    }
    if (r.SituacaoRetorno == "112") return resultadoVariasInscricoes();
    return kSemResposta;
}

int TF_SEFAZ::resultadoVariasInscricoes() {
    TXMLCadastro& r = XMLCadastro;
    const std::string ieCliente = inscricaoEstadualCliente(session_, Documento);
    const std::string openTag = "<infCad>";
    const std::string closeTag = "</infCad>";
    int result = kCadastroAtivo;
    bool anyRead = false;
    std::size_t pos = 0;
    const std::string& xml = r.XML;
    while (true) {
        auto start = xml.find(openTag, pos);
        if (start == std::string::npos) break;
        // An element cut off before its closing tag ends the walk; the complete ones before it
        // still count.
        auto end = xml.find(closeTag, start);
        if (end == std::string::npos) break;
        std::string element = xml.substr(start + openTag.size(), end - start - openTag.size());
        pos = end + closeTag.size();
        anyRead = true;

        preencherCadastro(element, false);
        // An element without an address leaves the previous CEP, already formatted, in place;
        // formatting it again would turn "01310-100" into "01310--100".
        if (FindString("<ender>", element)) r.CEP = formatPostcode(r.CEP);
        if (r.SituacaoCadastro == "1") return kCadastroAtivo;
        result = kCadastroInativo;
        // The customer's own registration being inactive settles the result, even if a later one
        // is active. With situations 0, 0, 1 the answer is active only when neither of the first
        // two carries the customer's IE.
        if (r.IE == ieCliente) return kCadastroInativo;
    }
    if (!anyRead) {
        // Several registrations announced but none readable: unverified,
        // not "active".
        r.MotivoRetorno = kSemInfCad;
        return kSemResposta;
    }
    return result;
}

} // namespace registry

// The registry relay's answer, read as text: the tag search, the HTML
// references, and the whole query with its several-registrations loop and
// its one-day cache, on an in-memory database.
#include <memory>
#include <string>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "fuzz_http.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "registry/sefaz_query.h"
#include "registry/xml_text.h"

namespace {

struct RegistrySandbox {
    std::unique_ptr<db::Session> session = db::Session::open(db::SessionOptions{});
    fuzz::CannedHttpClient http;

    RegistrySandbox() {
        db::createSchema(*session);
        session->executeScript(R"SQL(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'DISTRIBUIDORA', '99888777000166');
INSERT INTO NORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA)
  VALUES (1, '127.0.0.1', '1', 'GRUPO', 'edoc', 'senha');
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL)
  VALUES (1000, 'Cliente', '11.222.333/0001-81', '110.042.490.114');
)SQL");
        session->setCurrentCompany(1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RegistrySandbox sandbox;
    const std::string answer(fuzz::asText(data, size));

    const registry::TagIndex index(answer, {"cStat", "xMotivo", "infCad"});
    for (const char* tag : {"cStat", "xMotivo", "infCad", "xNome", "CEP"}) {
        const std::string value = registry::GetValueTag(tag, answer);
        // The one-pass index reads the same fields as the tag search.
        fuzz::require(index.value(tag) == value);
        fuzz::require(index.has(tag) == registry::FindString(std::string("<") + tag + ">", answer));
        // The value is the text between the tags, so it is part of the answer.
        fuzz::require(value.size() <= answer.size());
        fuzz::require(value.empty() || answer.find(value) != std::string::npos);
    }
    (void)registry::decodeHtml(answer);
    fuzz::require(registry::removeIgnoringCase(answer, "EXCEPTION").size() <= answer.size());
    (void)registry::formatPostcode(answer);

    // The whole query; the cache is emptied so every run asks the relay.
    db::executeSql(*sandbox.session, "DELETE FROM NORVA.CACHE_CADASTRO");
    sandbox.http.bodies["/ManagerAPIWeb/nfe/conscad"] = answer;
    registry::TF_SEFAZ sefaz(*sandbox.session, sandbox.http);
    const int first = sefaz.ConsultaCNPJ("11222333000181", "SP", 1);
    fuzz::require(first >= registry::kSemResposta && first <= registry::kCadastroInativo);
    // Active or not active is only ever said from a complete registration.
    if (first != registry::kSemResposta)
        fuzz::require(answer.find("<infCad>") != std::string::npos && answer.find("</infCad>") != std::string::npos);

    // The same question again may come from the cache: same answer.
    const int again = sefaz.ConsultaCNPJ("11222333000181", "SP", 1);
    fuzz::require(again == first);
    return 0;
}

// A trip-monitoring answer read alone, as every operation reads it before
// anything is written: whether it is a JSON object, the fields the
// operations look up, and the copy that may be shown or logged. Whatever
// the answer, the copy holds none of the window's secrets in any form, also
// read back as JSON, and masking it again changes nothing.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_target.h"
#include "monitoring/json_fields.h"
#include "net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> secrets{"pf-secret-77", "tok-6f1d2a9b",
                                                  net::basicCredential("pf.user", "pf-secret-77")};
    static const std::vector<std::string> forms = net::secretForms(secrets);
    const std::string_view answer = fuzz::asText(data, size);

    (void)monitoring::ehObjetoJson(answer);
    for (const char* key : {"token", "status", "cod_viagem"}) {
        const std::string value = monitoring::getCamposJsonString(answer, key);
        // Only an object has fields; an answer too deep to read has none
        // that an operation would take (it is refused before).
        if (!value.empty()) fuzz::require(answer.find('{') != std::string_view::npos);
    }

    const std::string shown = monitoring::mascararSegredos(answer, secrets);
    for (const auto& f : forms) fuzz::require(shown.find(f) == std::string::npos);
    if (const auto read = monitoring::jsonComoLido(shown))
        for (const auto& s : secrets) fuzz::require(read->find(s) == std::string::npos);
    const std::string once = monitoring::mascararSegredos(answer);
    fuzz::require(monitoring::mascararSegredos(once) == once);
    return 0;
}

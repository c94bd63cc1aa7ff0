// The PathFind trip service's answers (the login, then one answer per call,
// cut at lines "@@", each with an optional status line of three digits),
// read as the window reads them: the token of the login, which is a secret
// from then on, the "status" of the trip operations, and what the window
// shows and logs of each answer, with no secret in it. The window's three
// actions on these answers, with the database, run in the normal suite
// (pathfind_answer_flow.cpp).
#include <string>
#include <vector>

#include "answer_reading.h"
#include "fuzz_http.h"
#include "fuzz_target.h"
#include "monitoring/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> kSecrets{"pf-secret-77",
                                                   net::basicCredential("pf.user", "pf-secret-77")};
    static const monitoring::Segredos kHidden(kSecrets);
    static fuzz::SequencedHttpClient http;
    http.load(fuzz::asText(data, size));
    fuzz::AnswerReader reader(kSecrets, kHidden);

    // The three actions make five calls at most: the login (the token is
    // kept for the next ones), two in Envia, one in Resolve, one in
    // Cancela. Answers past them are never read.
    if (http.answers.size() > 5) http.answers.resize(5);
    bool login = true;
    for (const net::HttpResponse& answer : http.answers) {
        if (login) {
            const std::string token = reader.read(answer, {"token"}, monitoring::textos::kAtualizacaoToken,
                                                  monitoring::textos::kErroAoExecutar)[0];
            reader.learn(token);
            login = false;
            continue;
        }
        reader.read(answer, {"status"}, "Liberação de Viagem Pendente", "Atenção! Falha na Liberação da Viagem - ");
    }
    http.clear();
    return 0;
}

// The Visilog reader on arbitrary answers of the route service.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "import_sandbox.h"
#include "returns/visilog_answer.h"
#include "returns/visilog_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ImportSandbox sandbox;
    const std::string answer(reinterpret_cast<const char*>(data), size);
    bool parsed = false;
    try {
        returns::parseVisilogRoutes(answer);
        parsed = true;
    } catch (const returns::VisilogAnswerUnreadable&) {
    } catch (const returns::VisilogAnswerMalformed&) {
    }
    returns::VisilogImport reader(*sandbox.session, sandbox.dialogs, sandbox.progress, 1, "1");
    const double result = reader.processaRetorno(answer);
    sandbox.dialogs.shown.clear();
    // An answer that cannot be read is a failure, never a success or a list.
    if (!parsed && result != -1) std::abort();
    if (result != -1 && result != 0 && result < 1) std::abort();
    // A failure leaves nothing of the import in the database.
    if (result == -1 && !sandbox.noReturnRecord()) std::abort();
    // A read answer is committed whatever its inconsistencies.
    if (result != -1) {
        sandbox.reset();
        sandbox.session->executeScript("DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS;");
    }
    return 0;
}

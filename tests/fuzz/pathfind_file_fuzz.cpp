// The PathFind reader on arbitrary bytes: either a clean refusal or an
// import that ends with one of the three results, never a crash. The first
// byte chooses the variant by its lowest bit (even: standard, odd:
// monitoring; the seeds start with "P" and "M"), so each input is imported
// once, as the user imports a file through one of the two menu items.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "import_sandbox.h"
#include "returns/file_errors.h"
#include "returns/pathfind_file.h"
#include "returns/pathfind_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ImportSandbox sandbox;
    if (size == 0) return 0;
    const auto variant = data[0] % 2 ? returns::PathFindVariant::Monitoring : returns::PathFindVariant::Standard;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool parsed = false;
    try {
        returns::parsePathFindFile(bytes, variant);
        parsed = true;
    } catch (const returns::ConversionError&) {
    } catch (const returns::FirstLineRejected&) {
    }
    returns::PathFindImport reader(*sandbox.session, sandbox.dialogs, sandbox.progress);
    reader.idTipoDespesaPedagio = db::Value(3);
    const double result = reader.importBytes("fuzz.txt", bytes, 1, variant);
    sandbox.dialogs.shown.clear();
    // Only an import that succeeded committed anything (all or nothing).
    if (result > 0)
        sandbox.reset();
    else if (!sandbox.noReturnRecord())
        std::abort();
    // A file the parser refuses can never be imported.
    if (!parsed && result > 0) std::abort();
    if (result != -1 && result != 0 && result < 1) std::abort();
    return 0;
}

// The Roadnet reader on arbitrary bytes.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "import_sandbox.h"
#include "returns/file_errors.h"
#include "returns/roadnet_file.h"
#include "returns/roadnet_import.h"

// Runs the same bytes through the bare parser and the full import, then checks that the import's
// result, the parser's verdict and the database agree; the sandbox outlives each input, so a
// successful import is wiped before the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ImportSandbox sandbox;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool parsed = false;
    try {
        returns::parseRoadnetFile(bytes);
        parsed = true;
    } catch (const returns::ConversionError&) {
    }
    returns::RoadnetImport reader(*sandbox.session, sandbox.dialogs, sandbox.progress);
    const double result = reader.importBytes("fuzz.txt", bytes, 1);
    sandbox.dialogs.shown.clear();
    // Only an import that succeeded committed anything (all or nothing).
    if (result > 0)
        sandbox.reset();
    else if (!sandbox.noReturnRecord())
        std::abort();
    if (!parsed && result > 0) std::abort();
    // Accepts -1, 0 or anything from 1 up: 0.5 and -2 both abort.
    if (result != -1 && result != 0 && result < 1) std::abort();
    return 0;
}

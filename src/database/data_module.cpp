#include "database/data_module.h"

#include "database/error.h"
#include "database/shared_routines.h"

namespace db {

DataModuleLibrary::DataModuleLibrary(std::optional<std::filesystem::path> hostFolder) {
    Database1.setParams(designTimeParams());
    Database1.setAfterConnect([this](Connection& c) { afterConnect(c); });
    const auto folder = hostFolder ? *hostFolder : ui::hostExecutableFolder();
    const auto file = folder / kTranslationFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) localizer_.load(file);
    ui::setActiveGridLocalizer(&localizer_);
}

DataModuleLibrary::~DataModuleLibrary() {
    if (ui::activeGridLocalizer() == &localizer_) ui::setActiveGridLocalizer(nullptr);
}

std::vector<std::string> DataModuleLibrary::designTimeParams() {
    // Server name, user name and password are installation settings and are
    // deliberately absent here.
    return {"NET PROTOCOL=TNS",        "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8",     "LANGDRIVER=BLLT1PT0",
            "SQLQRYMODE=SERVER",       "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",    "MAX ROWS=-1",
            "BATCH COUNT=200",         "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",       "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",   "LIST SYNONYMS=NONE",
            "ROWSET SIZE=20",          "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192",          "DEFAULT COMPANY=1"};
}

void DataModuleLibrary::takeOverSession(Session* hostHandle) {
    if (!hostHandle) throw Error("Invalid database handle: the host's connection is not open");
    // 1. Close (an adopted handle is only released, never closed).
    Database1.close();
    // 2. Use the host's handle.
    Database1.adopt(hostHandle);
    // 3. Read and consume the host's session parameters through it.
    std::vector<std::string> lines = LeParametrosSessao(Database1);
    // 4. Release, replace the whole list, adopt again.
    Database1.releaseHandle();
    Database1.setParams(std::move(lines));
    Database1.adopt(hostHandle);
    // 5. The language the host's session names; Portuguese otherwise.
    std::int64_t lang = intParam(Database1.params(), "LANGUAGE", 1);
    activeLanguage_ = lang >= 1 && lang <= 3 ? static_cast<int>(lang) : 1;
}

void DataModuleLibrary::afterConnect(Connection& connection) {
    Session& s = connection.session();
    // 1. Role NORVA_USER. The password goes to the database only.
    roleEnabled_ = false;
    if (auto password = rolePassword_ ? rolePassword_() : std::nullopt; password && !password->empty())
        roleEnabled_ = true;
    // 2. The session's national-language settings.
    s.callProcedure("NORVA.SET_NLS_PARAMETERS", {});
    // 3. The company context.
    s.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {Value(numberParam(connection.params(), "DEFAULT COMPANY", 1))});
}

} // namespace db

#pragma once
// DataModule_Library: the library's one connection "Data_Base" (Database1),
// the active user-interface language and the grid controls' texts. Every
// window and flow of the library runs its statements on Database1, which
// normally holds the handle the host hands over through DBSync.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/session_params.h"
#include "ui/grid_localizer.h"

namespace db {

// Languages of the translation dispatcher, in its order (1, 2, 3).
enum class Language { Portuguese = 1, Spanish = 2, English = 3 };

class DataModuleLibrary {
public:
    // The create step: loads "traducaodevexpress.ini" from the host
    // executable's folder (or from `hostFolder` when given).
    explicit DataModuleLibrary(std::optional<std::filesystem::path> hostFolder = std::nullopt);
    ~DataModuleLibrary();
    DataModuleLibrary(const DataModuleLibrary&) = delete;
    DataModuleLibrary& operator=(const DataModuleLibrary&) = delete;

    Connection Database1{"Data_Base"};

    // Takes over the host's open handle and its session parameters
    // (NORVA.NORVA_SESSION), then selects the language they name.
    void takeOverSession(Session* hostHandle);

    // siLangDispatcher_Main's active language: 1, 2 or 3.
    int activeLanguage() const { return activeLanguage_; }
    Language language() const { return static_cast<Language>(activeLanguage_); }

    const ui::GridLocalizer& cxLocalizer() const { return localizer_; }

    // Parameter list in force before DBSync replaces it.
    static std::vector<std::string> designTimeParams();

    // Where the NORVA_USER role password comes from (tests replace it).
    void setRolePasswordSource(RolePassword::Source source) { rolePassword_ = std::move(source); }
    // True once a connection of its own was opened with the role password
    // configured. The embedded engine has no roles, so that is all the first
    // after-connect step can do there.
    bool roleEnabled() const { return roleEnabled_; }

    static constexpr const char* kTranslationFile = "traducaodevexpress.ini";

private:
    void afterConnect(Connection& connection);

    int activeLanguage_ = 1;
    ui::GridLocalizer localizer_;
    RolePassword::Source rolePassword_ = &RolePassword::fromInstallation;
    bool roleEnabled_ = false;
};

} // namespace db

#pragma once
// The grid controls' built-in texts in the user's language, loaded from the
// translation file the ERP installs beside its executable
// ("traducaodevexpress.ini": one [section] per language, "Name=Text" lines).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ui {

class GridLocalizer {
public:
    // Loads the file and selects language index 1 (counting from 0), or the
    // highest index the file has when it has fewer. A missing file leaves the
    // localizer inactive (built-in texts stay as they are).
    void load(const std::filesystem::path& file);
    bool active() const { return active_; }
    const std::vector<std::string>& languages() const { return languages_; }
    int languageIndex() const { return index_; }
    // The translated text, or the fallback when the file has none.
    std::string text(const std::string& name, const std::string& fallback) const;

private:
    std::vector<std::string> languages_;
    std::vector<std::map<std::string, std::string>> texts_;
    int index_ = -1;
    bool active_ = false;
};

// The grid texts in force for every grid of the library (set by the data
// module while it exists). gridText() gives the fallback when none is.
void setActiveGridLocalizer(const GridLocalizer* localizer);
const GridLocalizer* activeGridLocalizer();
std::string gridText(const std::string& name, const std::string& fallback);

// Folder of the running program (the host's executable, not the library).
std::filesystem::path hostExecutableFolder();

} // namespace ui

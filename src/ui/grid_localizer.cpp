/*
 * Reads a translation file into one name-to-text map per language and answers lookups from the
 * selected language. languages_ and texts_ grow together, so one index serves both. Grids ask
 * through gridText, which uses the one localizer registered for the process and otherwise gives
 * the caller's fallback.
 */
#include "ui/grid_localizer.h"

#include <fstream>
#include <sstream>

#include "common/text.h"
#include "common/utf8.h"
#include "common/windows1252.h"

namespace ui {

void GridLocalizer::load(const std::filesystem::path& file) {
    languages_.clear();
    texts_.clear();
    index_ = -1;
    active_ = false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::stringstream buf;
    buf << in.rdbuf();
    std::string content = buf.str();
    // The byte order mark has to go first, or a section header on the first line would not start
    // with '['.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    // Files written on the ERP's workstations are usually in the Windows ANSI
    // code page rather than UTF-8.
    if (!common::isValidUtf8(content)) content = common::windows1252ToUtf8(content);
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        line = common::trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            languages_.push_back(line.substr(1, line.size() - 2));
            texts_.emplace_back();
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || texts_.empty()) continue;
        // The name is trimmed but the text keeps its leading spaces: "A = B" stores " B" under
        // "A". A repeated name keeps the last text, and lines before the first section are
        // dropped.
        texts_.back()[common::trim(line.substr(0, eq))] = line.substr(eq + 1);
    }
    if (languages_.empty()) return;
    index_ = languages_.size() > 1 ? 1 : static_cast<int>(languages_.size()) - 1;
    active_ = true;
}

std::string GridLocalizer::text(const std::string& name, const std::string& fallback) const {
    if (!active_) return fallback;
    const auto& map = texts_[static_cast<std::size_t>(index_)];
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

namespace {
// Holds a plain pointer and owns nothing: whoever sets a localizer must set null before destroying
// it.
const GridLocalizer*& activeLocalizer() {
    static const GridLocalizer* active = nullptr;
    return active;
}
} // namespace

void setActiveGridLocalizer(const GridLocalizer* localizer) { activeLocalizer() = localizer; }
const GridLocalizer* activeGridLocalizer() { return activeLocalizer(); }
std::string gridText(const std::string& name, const std::string& fallback) {
    const GridLocalizer* l = activeLocalizer();
    return l ? l->text(name, fallback) : fallback;
}

std::filesystem::path hostExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the /proc link the current folder stands in; the error_code overloads keep both
    // calls from throwing.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

} // namespace ui

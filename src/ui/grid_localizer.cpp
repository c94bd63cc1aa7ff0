#include "ui/grid_localizer.h"

#include <fstream>
#include <sstream>

namespace ui {
namespace {

bool validUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Files written on the ERP's workstations are usually in the Windows ANSI
// code page; the accented Latin letters map one to one onto Latin-1 there.
std::string latin1ToUtf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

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
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    if (!validUtf8(content)) content = latin1ToUtf8(content);
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            languages_.push_back(line.substr(1, line.size() - 2));
            texts_.emplace_back();
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || texts_.empty()) continue;
        texts_.back()[trim(line.substr(0, eq))] = line.substr(eq + 1);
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
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

} // namespace ui

#pragma once
// Values of the command line's options that several commands share: dates,
// lists of numbers, and the progress panel on a terminal.
#include <string>
#include <vector>

#include "database/value.h"
#include "ui/dialogs.h"

namespace cli {

// A DD/MM/AAAA date; a UsageError naming the option otherwise.
db::DateTime dataOpcao(const std::string& option, const std::string& text);

// Positive whole numbers separated by commas ("12,15"); a UsageError naming
// the option and what it lists otherwise.
std::vector<long long> numerosOpcao(const std::string& option, const std::string& text, const std::string& oQue);

// Terminal progress: the "Gerando arquivo …" label lines only, not every
// position.
class ProgressoTerminal : public ui::Progress {
public:
    void setVisible(bool) override {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void setText(const std::string& text) override;
    void processEvents() override {}
};

} // namespace cli

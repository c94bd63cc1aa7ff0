#pragma once
// The command line's dialogs: information on standard output, warnings and
// errors on standard error, each prefixed by its kind; confirmations are
// answered Yes by --sim, otherwise asked on the terminal, and refused when
// standard input is not a terminal. File choices come from the command's
// arguments.
#include <deque>
#include <iosfwd>
#include <string>

#include "ui/dialogs.h"

namespace ui {

class TerminalDialogs : public Dialogs {
public:
    TerminalDialogs(std::ostream& out, std::ostream& err, std::istream& in, bool inputIsTerminal, bool assumeYes);
    // Standard streams; whether stdin is a terminal is asked of the system.
    static TerminalDialogs standard(bool assumeYes);

    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogSpec& spec) override;
    std::optional<std::string> saveFile(const FileDialogSpec& spec) override;

    // The answers to the next file dialogs, in order (from --arquivo…).
    void presetFile(std::string path) { files_.push_back(std::move(path)); }

private:
    std::optional<std::string> nextFile(const FileDialogSpec& spec);

    std::ostream& out_;
    std::ostream& err_;
    std::istream& in_;
    bool interactive_;
    bool assumeYes_;
    std::deque<std::string> files_;
};

} // namespace ui

/*
 * Answers the program's dialogs over text streams. A confirmation goes through up to three stages:
 * the assume-yes flag, then the refusal for non-interactive input, and only then a prompt repeated
 * until a known answer arrives or the input ends. File dialogs ask nothing; they use up the paths
 * queued beforehand.
 */
#include "ui/terminal_dialogs.h"

#include <unistd.h>

#include <iostream>

namespace ui {

// The streams are kept as references, so they must outlive this object.
TerminalDialogs::TerminalDialogs(std::ostream& out, std::ostream& err, std::istream& in, bool inputIsTerminal,
                                 bool assumeYes)
    : out_(out), err_(err), in_(in), interactive_(inputIsTerminal), assumeYes_(assumeYes) {}

TerminalDialogs TerminalDialogs::standard(bool assumeYes) {
    return TerminalDialogs(std::cout, std::cerr, std::cin, isatty(STDIN_FILENO) == 1, assumeYes);
}

void TerminalDialogs::information(const std::string& text) { out_ << "Informação: " << text << std::endl; }
void TerminalDialogs::warning(const std::string& text) { err_ << "Aviso: " << text << std::endl; }
void TerminalDialogs::error(const std::string& text) { err_ << "Erro: " << text << std::endl; }

bool TerminalDialogs::confirm(const std::string& text) {
    if (assumeYes_) {
        out_ << "Confirmação: " << text << " Sim (--sim)" << std::endl;
        return true;
    }
    if (!interactive_) {
        err_ << "Confirmação: " << text << std::endl
             << "Aviso: resposta Não, a entrada não é um terminal (use --sim para confirmar)" << std::endl;
        return false;
    }
    for (;;) {
        out_ << "Confirmação: " << text << " [s/n] " << std::flush;
        std::string answer;
        // End of input counts as No. Without this exit the failed stream would keep the loop
        // prompting forever.
        if (!std::getline(in_, answer)) {
            out_ << std::endl;
            return false;
        }
        // Only A to Z are lowered, so "SIM" matches "sim"; an unknown or empty answer asks again.
        for (auto& c : answer)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (answer == "s" || answer == "sim" || answer == "y" || answer == "yes") return true;
        if (answer == "n" || answer == "nao" || answer == "não" || answer == "no") return false;
    }
}

// Open and save dialogs share one queue, so paths must be preset in the order the dialogs come up.
std::optional<std::string> TerminalDialogs::nextFile(const FileDialogSpec& spec) {
    if (files_.empty()) {
        err_ << "Aviso: " << spec.title << ": nenhum arquivo informado" << std::endl;
        return std::nullopt;
    }
    std::string f = files_.front();
    files_.pop_front();
    return f;
}

std::optional<std::string> TerminalDialogs::openFile(const FileDialogSpec& spec) { return nextFile(spec); }
std::optional<std::string> TerminalDialogs::saveFile(const FileDialogSpec& spec) { return nextFile(spec); }

} // namespace ui

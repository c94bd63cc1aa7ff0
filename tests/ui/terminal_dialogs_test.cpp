/*
 * Runs the terminal dialogs on in-memory streams, so each case scripts the typed input and reads
 * back what was printed. Two flags set whether the input counts as a terminal and whether
 * confirmations are accepted in advance.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ui/terminal_dialogs.h"

namespace {

struct Terminal {
    std::ostringstream out, err;
    std::istringstream in;
    // Declared after the streams because it is constructed from them; members are initialised in
    // declaration order.
    ui::TerminalDialogs dialogs;
    Terminal(std::string input, bool tty, bool yes) : in(std::move(input)), dialogs(out, err, in, tty, yes) {}
};

TEST(TerminalDialogs, MessagesGoToTheirStreamPrefixedByKind) {
    Terminal t("", false, false);
    t.dialogs.information("Arquivo gerado.");
    t.dialogs.warning("OPERAÇÃO NÃO PERMITIDA!");
    t.dialogs.error("Falhou");
    EXPECT_EQ(t.out.str(), "Informação: Arquivo gerado.\n");
    EXPECT_EQ(t.err.str(), "Aviso: OPERAÇÃO NÃO PERMITIDA!\nErro: Falhou\n");
}

TEST(TerminalDialogs, Confirmations) {
    struct Case { const char* input; bool tty; bool yes; bool expected; };
    const Case cases[] = {
        {"", false, true, true},        // --sim
        {"s\n", false, false, false},   // not a terminal: refused, nothing read
        {"s\n", true, false, true},
        {"Sim\n", true, false, true},
        {"n\n", true, false, false},
        {"talvez\nn\n", true, false, false}, // asked again until it is an answer
        {"", true, false, false},       // end of input
    };
    for (const auto& c : cases) {
        Terminal t(c.input, c.tty, c.yes);
        EXPECT_EQ(t.dialogs.confirm("Confirma?"), c.expected) << c.input << c.tty << c.yes;
        // Both streams are searched together, so the question must appear in one of them even when
        // it is answered without reading input.
        EXPECT_NE((t.out.str() + t.err.str()).find("Confirmação: Confirma?"), std::string::npos);
    }
}

TEST(TerminalDialogs, FilesComeFromTheArguments) {
    Terminal t("", false, false);
    t.dialogs.presetFile("/tmp/retorno.txt");
    EXPECT_EQ(t.dialogs.openFile({"Abrir", "", "", ""}), std::optional<std::string>("/tmp/retorno.txt"));
    // The first call used up the preset file, so the second one finds none and returns an empty
    // optional.
    EXPECT_FALSE(t.dialogs.openFile({"Abrir", "", "", ""}));
}

} // namespace

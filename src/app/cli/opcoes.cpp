/*
 * Turns option text into checked values, throwing a UsageError that quotes the text when it is
 * malformed, and lets only chosen progress labels reach stdout.
 */
#include "opcoes.h"

#include <cstdio>
#include <regex>

#include "args.h"

namespace cli {

db::DateTime dataOpcao(const std::string& option, const std::string& text) {
    static const std::regex form(R"(\d{2}/\d{2}/\d{4})");
    if (std::regex_match(text, form)) {
        auto d = db::DateTime::parseBrazilian(text);
        // The pattern alone lets 31/02/2026 through, so a date counts only if it parses and
        // formats back to the same text.
        if (d && d->toBrazilianDate() == text) return *d;
    }
    throw UsageError("--" + option + " deve ser uma data no formato DD/MM/AAAA (por exemplo 15/12/2026), não '" +
                     text + "'");
}

std::vector<long long> numerosOpcao(const std::string& option, const std::string& text, const std::string& oQue) {
    std::vector<long long> out;
    std::size_t pos = 0;
    // The <= gives a trailing comma its own pass: for "12," pos reaches 3, the size, and the empty
    // part is refused. Empty text is refused likewise.
    while (pos <= text.size()) {
        auto end = text.find(',', pos);
        std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        auto b = part.find_first_not_of(' ');
        auto e = part.find_last_not_of(' ');
        part = b == std::string::npos ? "" : part.substr(b, e - b + 1);
        std::size_t used = 0;
        long long n = 0;
        try {
            n = std::stoll(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // "12x" fails because used is 2 of 3; a number too large for long long throws above and
        // arrives with n still 0.
        if (part.empty() || used != part.size() || n <= 0)
            throw UsageError("--" + option + " deve ser uma lista de " + oQue +
                             " separados por vírgulas (por exemplo 12,15), não '" + text + "'");
        out.push_back(n);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out;
}

void ProgressoTerminal::setText(const std::string& text) {
    if (text.rfind("Gerando arquivo ", 0) == 0) std::fprintf(stdout, "%s\n", text.c_str());
}

} // namespace cli

// roteirizacao localizar: opens one of the console's lists as "&Localizar"
// does and prints every column of it, as CSV (default) or JSON.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "args.h"
#include "console_terminal.h"
#include "commands.h"
#include "opcoes.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "ui/scripted_dialogs.h"
#include "wiring/fluxos_console.h"

namespace cli {
namespace {

db::DateTime parseDate(const std::string& option, const std::string& text) { return dataOpcao(option, text); }

// Dates as ISO (the day alone at midnight), numbers with a full stop.
std::string isoText(const db::Value& v) {
    if (v.isNull()) return {};
    if (v.isDate()) {
        auto d = v.asDateTime();
        // A date equal to its own start of day is printed without a time: 2024-03-05 00:00 gives
        // "2024-03-05", while 14:30 on that day goes on to the full form below.
        if (d.startOfDay() == d) return d.toIsoDate();
        auto s = d.toIso();
        // Index 10 is the separator right after the ten characters of YYYY-MM-DD, so the text
        // reads 2024-03-05T14:30:00.
        s[10] = 'T';
        return s;
    }
    if (v.isText()) {
        const auto& s = std::get<std::string>(v.storage());
        // Text with the exact shape of a date and time is parsed and sent through this function
        // again, so a date held as text prints like a date value. The shape test runs first, which
        // keeps the fixed indexes within the string; text that fails to parse is returned
        // unchanged.
        if (s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ')
            if (auto d = db::DateTime::parseIso(s)) return isoText(db::Value(*d));
        return s;
    }
    return v.asString();
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b,c becomes "a""b,c". Other text passes through as it is.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The whole table is built in memory and written in one call. A list without rows still prints its
// header line.
void printCsv(const db::DataSet& data) {
    std::string out;
    const auto& cols = data.columns();
    for (std::size_t c = 0; c < cols.size(); ++c) {
        // Appended piece by piece: literal + string draws a false -Wrestrict
        // from GCC 12 at -O3.
        if (c) out += ',';
        out += csvField(cols[c]);
    }
    out += "\n";
    for (std::size_t r = 0; r < data.size(); ++r) {
        const auto& row = data.row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += ',';
            // isoText runs before the quoting, so csvField sees the final text. A null comes out
            // as an empty field, which in CSV looks the same as empty text.
            out += csvField(isoText(row[c]));
        }
        out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void printJson(const db::DataSet& data) {
    // ordered_json keeps the keys in the order they are inserted, here the column order; the plain
    // json type would sort them by name. Two columns with the same name would share one key, the
    // later value winning.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const auto& cols = data.columns();
    for (std::size_t r = 0; r < data.size(); ++r) {
        nlohmann::ordered_json obj = nlohmann::ordered_json::object();
        const auto& row = data.row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const auto& v = row[c];
            // Nulls and numbers keep their JSON types; the remaining values, dates among them,
            // become strings through isoText.
            if (v.isNull()) obj[cols[c]] = nullptr;
            else if (v.isInt()) obj[cols[c]] = v.asInt();
            else if (v.isDouble()) obj[cols[c]] = v.asDouble();
            else obj[cols[c]] = isoText(v);
        }
        rows.push_back(std::move(obj));
    }
    // The replace handler substitutes bytes that are not valid UTF-8; the default one would throw
    // and lose the whole output over one bad text. An empty list prints as [].
    std::cout << rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// The routed list's ARQUIVO holds the whole stored planner file: a terminal
// or a CSV gets its size in bytes instead (empty when no file is stored).
db::DataSet comTamanhoDoArquivo(db::DataSet data) {
    // The data set came in by value, so the sizes are written into this copy and the caller's list
    // keeps its file contents. A negative index means the column is absent, and the copy goes back
    // unchanged.
    const int coluna = data.columnIndex("ARQUIVO");
    if (coluna < 0) return data;
    for (std::size_t r = 0; r < data.size(); ++r) {
        const db::Value& v = data.at(r, coluna);
        if (v.isNull()) continue;
        const std::size_t bytes = v.isBlob() ? v.asBlob().bytes.size() : v.asString().size();
        // The size is taken before the cell is overwritten. Being stored as an integer, it reaches
        // printJson as a number; a stored file of no bytes gives 0, unlike a missing one.
        data.set(r, coluna, db::Value(static_cast<std::int64_t>(bytes)));
    }
    return data;
}

} // namespace

int cmdLocalizar(const Words& words) {
    Args args(words, {}, {"banco", "empresa", "de", "ate", "lista", "formato"});
    long long empresa = args.requiredInt("empresa");
    db::DateTime de = parseDate("de", args.required("de"));
    db::DateTime ate = parseDate("ate", args.required("ate"));
    std::string lista = args.required("lista");
    std::string formato = args.option("formato").value_or("csv");
    if (formato != "csv" && formato != "json") throw UsageError("--formato deve ser csv ou json");

    // Left without an initial value because each accepted name assigns it and any other text
    // throws. This is settled before the console is built.
    console::OrderPage page;
    if (lista == "pendentes") page = console::OrderPage::Pendentes;
    else if (lista == "inconsistentes") page = console::OrderPage::Inconsistentes;
    else if (lista == "enviados") page = console::OrderPage::Enviados;
    else if (lista == "roteirizados") page = console::OrderPage::Roteirizados;
    else throw UsageError("--lista deve ser pendentes, inconsistentes, enviados ou roteirizados");


    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    // The period and the page have to be in place before the list is opened further down, since
    // the opening calls are not given the dates.
    console.dataInicial = de;
    console.dataFinal = ate;
    console.orderPage = page;

    const db::DataSet* data = nullptr;
    // Declared outside the branch because data may point at it until the printing is done.
    db::DataSet roteirizados;
    if (page == console::OrderPage::Roteirizados) {
        console.atualizarRoteirizados();
        data = console.roteirizados();
        // A null pointer means there is no routed list to show: nothing is printed, not even a
        // header, and the command still succeeds.
        if (!data) return 0;
        roteirizados = comTamanhoDoArquivo(*data);
        data = &roteirizados;
    } else {
        console.reabrir(page);
        data = &console.lista(page).data;
    }
    if (formato == "json") printJson(*data);
    else printCsv(*data);
    std::fflush(stdout);
    return 0;
}

} // namespace cli

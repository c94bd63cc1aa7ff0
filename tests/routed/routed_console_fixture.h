/*
 * Builds the console, the import list and the detail level over the test's database session, in
 * that order, because each is constructed from the one before. Tests insert rows first and then
 * reopen the list and show the details, since SetUp builds these objects before a test's own data
 * exists. The grid helpers read what the detail level holds, while the inherited ones read the
 * tables, so a test can compare both.
 */
#pragma once
// The routed-loads fixture with a console on top: company 1 with its
// parameter row, a period around the imports and scripted dialogs.
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "console/routed/routed_details.h"
#include "console/routed/routed_loads.h"
#include "console/routed/stored_file.h"
#include "database/connection.h"
#include "routed_fixture.h"
#include "ui/scripted_dialogs.h"
#include "wiring/fluxos_console.h"
#include "support/erp_database.h"

namespace routed_test {

class RecordingOpener : public routed::FileOpener {
public:
    bool succeed = true;
    std::vector<std::filesystem::path> opened;
    bool open(const std::filesystem::path& file) override {
        // Recorded before the result is returned, so an attempt with succeed set to false is
        // listed too.
        opened.push_back(file);
        return succeed;
    }
};

class RoutedConsole : public RoutedDb {
protected:
    void SetUp() override {
        RoutedDb::SetUp();
        // Runs while console is still null, so this call only writes the row; the company is
        // selected further down.
        parametros(3, 1);
        connection.adopt(session.get());
        console = std::make_unique<console::Console>(connection, dialogs, progress);
        wiring::ligarFluxos(*console, wiring::ambienteDoSistema());
        testsupport::selectCompany(*session, kEmpresa);
        console->show();
        console->dataInicial = db::DateTime::fromParts(2026, 12, 1);
        console->dataFinal = db::DateTime::fromParts(2026, 12, 15);
        lista = std::make_unique<routed::RoutedLoads>(*console, opener, tempFolder());
        detalhes = std::make_unique<routed::RoutedDetails>(*lista);
    }
    // Takes the objects down in the reverse of the order they were built, and lets the connection
    // go last; the session itself stays owned by the base fixture.
    void TearDown() override {
        detalhes.reset();
        lista.reset();
        console.reset();
        connection.releaseHandle();
    }

    void parametros(int layout, int crossDocking) {
        // Deleting first lets a test call this again with other values and still have one row for
        // the company.
        exec("DELETE FROM NORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E", {{"E", kEmpresa}});
        exec("INSERT INTO NORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
             "ROTEIRIZACAO_CROSSDOCKING, ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO) VALUES (:E, :L, :X, 'A', 'E')",
             {{"E", kEmpresa}, {"L", layout}, {"X", crossDocking}});
        // Selects the company again so that a console already running works with the new
        // parameters.
        if (console) console->selecionarEmpresa(kEmpresa);
    }
    static std::filesystem::path tempFolder() { return std::filesystem::temp_directory_path(); }

    // Loading orders of a manifest as the detail level shows them.
    std::vector<std::int64_t> ordensNaGrade(std::int64_t romaneio) {
        // This moves the current manifest, and the selection stays there after the helper returns.
        detalhes->selecionarRomaneio(romaneio);
        std::vector<std::int64_t> out;
        for (auto r : detalhes->pedidosDoRomaneio())
            out.push_back(detalhes->qryPedidos.at(r, "ORDEM_CARREGAMENTO").asInt());
        return out;
    }
    std::int64_t marcaNaGrade(std::int64_t romaneio) {
        detalhes->selecionarRomaneio(romaneio);
        return detalhes->qryRomaneios.field("CROSS_DOCKING").asInt();
    }

    db::Connection connection;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    RecordingOpener opener;
    std::unique_ptr<console::Console> console;
    std::unique_ptr<routed::RoutedLoads> lista;
    std::unique_ptr<routed::RoutedDetails> detalhes;
};

} // namespace routed_test

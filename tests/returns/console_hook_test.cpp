// The console's "&Processar Retorno" runs the return flow for the selected
// company and refreshes the routed-loads list through the console's hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "database/connection.h"
#include "return_db.h"
#include "support/returns_files.h"
#include "console/routed/routed_loads.h"
#include "wiring/fluxos_console.h"

using namespace returns_files;

namespace {

class ConsoleHookTest : public returns_test::ReturnDb {};

TEST_F(ConsoleHookTest, ProcessarRetornoImportsTheChosenFileAndRefreshesTheRoutedLoads) {
    const auto path = std::filesystem::temp_directory_path() / ("console_hook_test_retorno_" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is destroyed at the end of this statement, so the file is complete and
    // closed before the console reads it.
    std::ofstream(path, std::ios::binary) << crlf(pathfindHeader("ABC-1234", "1", "10", "0"),
                                                  pathfindStop("ABC-1234", "1", "1000", "101"));
    db::Connection connection;
    // The console works on the fixture's own session, which lets scalar() below see the imported
    // rows. s keeps owning that session, hence the releaseHandle() at the end.
    connection.adopt(s.get());
    console::Console c(connection, dialogs, progress);
    wiring::ligarFluxos(c, wiring::ambienteDoSistema());
    c.selecionarEmpresa(1);
    int refreshed = 0;
    routed::NoFileOpener semAbrir;
    auto roteirizados = std::make_shared<routed::RoutedLoads>(c, semAbrir);
    // Counts the refreshes, so the test can tell exactly one from none or several.
    roteirizados->onAberto = [&] { ++refreshed; };
    c.usarRoteirizados(roteirizados);
    dialogs.files = {path.string()};
    c.processarRetorno();
    std::filesystem::remove(path);
    ASSERT_EQ(dialogs.texts(ui::ShownMessage::Kind::Information).size(), 1u);
    // rfind with position 0 returns 0 only when the message starts with this text. What follows
    // the word Romaneio is left unchecked.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Information)[0].rfind("Arquivo importado com sucesso!\nRomaneio", 0),
              0u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 1);
    EXPECT_EQ(refreshed, 1);
    connection.releaseHandle();
}

} // namespace

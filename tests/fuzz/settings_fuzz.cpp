// The installation and company settings readers on arbitrary text: the
// ROTEIRIZACAO_CONFIG file, the grid translation file, the connection's
// "NAME=value" parameters and the company's parameter row with any stored
// values.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/session_params.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "settings/company_settings.h"
#include "ui/grid_localizer.h"

namespace {

// The parameter row's columns that hold outside settings, as the reader
// selects them.
const char* const kColumns[] = {
    "LAYOUT_EXPORTACAO_DADOS", "CAMINHO_GRAVACAO_ARQUIVO_EXP", "ROTEIRIZAR_PEDIDOS", "ROTEIRIZAR_PEDIDOS_FILTRO",
    "LAYOUT_INTEGRACAO", "UTILIZA_MONITORAMENTO_VIAGEM", "ID_TIPO_DESPESA_PEDAGIO", "FRETE_PADRAO",
    "ROTEIRIZACAO_CROSSDOCKING", "ATUALIZAR_COORDENADAS_CLIENTE", "ID_CATEGORIA_VIAGEM", "URL_WS_VISILOG",
    "CONTA_WS_VISILOG", "LOCAL_WS_VISILOG", "ID_API_CARGA_PATHFIND", "ID_API_CARGA_TRAFEGUS", "ID_API_RAVEX",
    "ID_EMPRESA_RAVEX"};

struct SettingsSandbox {
    std::unique_ptr<db::Session> session = db::Session::open(db::SessionOptions{});
    // In memory where the machine has it: a file truncated and written again
    // on every input makes ext4 flush it to disk at each close.
    std::filesystem::path file =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("roteirizacao-fuzz-settings-" + std::to_string(::getpid()));
    SettingsSandbox() { db::createSchema(*session); }
    ~SettingsSandbox() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    void write(std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The role's password file is refused unless only its owner may read it.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SettingsSandbox sandbox;
    const std::string_view text = fuzz::asText(data, size);

    // The installation file of the database role's password.
    sandbox.write(text);
    if (auto password = db::RolePassword::fromFile(sandbox.file.string()))
        fuzz::require(password->find('\n') == std::string::npos);

    // The same bytes as the grid translation file.
    ui::GridLocalizer localizer;
    localizer.load(sandbox.file);
    if (localizer.active()) {
        fuzz::require(localizer.languageIndex() >= 0 &&
                      static_cast<std::size_t>(localizer.languageIndex()) < localizer.languages().size());
        (void)localizer.text("GridGroupPanelText", "fallback");
    }

    // As connection parameters, one per line.
    const std::vector<std::string> lines = fuzz::split(text, "\n", 64);
    (void)db::paramValue(lines, "LANGUAGE");
    (void)db::intParam(lines, "LANGUAGE", 1);
    (void)db::numberParam(lines, "DEFAULT COMPANY", 1);

    // As the stored values of the company's parameter row, one per line.
    db::executeSql(*sandbox.session, "DELETE FROM NORVA_VEN.PARAMETROS");
    std::string columns = "CODIGO_EMPRESA", marks = ":E";
    std::vector<std::pair<std::string, db::Value>> params{{"E", db::Value(1)}};
    for (std::size_t i = 0; i < lines.size() && i < std::size(kColumns); ++i) {
        columns += std::string(", ") + kColumns[i];
        marks += ", :V" + std::to_string(i);
        params.emplace_back("V" + std::to_string(i), db::Value(lines[i]));
    }
    try {
        db::executeSql(*sandbox.session,
                       "INSERT INTO NORVA_VEN.PARAMETROS (" + columns + ") VALUES (" + marks + ")", params);
    } catch (const db::Error&) {
        return 0; // a value the table itself refuses
    }
    const settings::CompanySettings s = settings::readCompanySettings(*sandbox.session, 1);
    fuzz::require(s.rowFound);
    fuzz::require(s.layout == settings::plannerLayout(s.layoutNumber));
    fuzz::require(s.provider == settings::monitoringProvider(s.layoutIntegracao));
    return 0;
}

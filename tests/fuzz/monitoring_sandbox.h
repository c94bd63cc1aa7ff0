#pragma once
// What the flows of the trip-monitoring answers share: one in-memory
// database whose changes each run rolls back, the HTTP client that answers
// with the input's answers, and the check that no secret of the provider
// reaches the window's log or the exchange log.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/transaction.h"
#include "errors/abort.h"
#include "fuzz_http.h"
#include "fuzz_input.h"
#include "monitoring/monitoramento.h"
#include "ui/clock.h"
#include "ui/scripted_dialogs.h"

namespace fuzz {

struct MonitoringSandbox {
    std::unique_ptr<db::Session> session = db::Session::open(db::SessionOptions{});
    SequencedHttpClient http;
    ui::ScriptedDialogs dialogs;
    ui::FixedClock clock{db::DateTime::fromParts(2026, 12, 15, 10, 0, 0)};

    explicit MonitoringSandbox(const std::string& script) {
        db::createSchema(*session);
        session->executeScript(script);
    }

    // The provider's secrets, and every text of a run: none may show one.
    // One manifest's window, shown, through Envia, Resolve and Cancela;
    // the silent abort of a failed action ends the run as it ends a click.
    void runActions(monitoring::Monitoramento& window, std::int64_t empresa, std::int64_t romaneio) {
        window.formShow(empresa, romaneio);
        try {
            window.btn_EnviaClick();
            window.btnCorrigeClick();
            window.btnCancelaClick();
        } catch (const errors::SilentAbort&) {
        }
    }

    void requireNoSecret(const monitoring::Monitoramento& window, const std::vector<std::string>& secrets) {
        std::vector<std::string> texts;
        for (const auto& entry : window.log()) texts.push_back(entry.texto);
        const db::DataSet rows = db::selectAll(*session, "SELECT * FROM NORVA_MAT.INTEGRACAO_LOG");
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const auto& v : rows.row(r)) texts.push_back(v.asString());
        for (const auto& t : texts)
            for (const auto& s : secrets)
                require(t.find(s) == std::string::npos);
    }

    // The end of a run: its requests and dialogs freed.
    void endRun() {
        http.clear();
        dialogs.shown.clear();
    }

    int manifestState(int manifest) {
        return static_cast<int>(db::selectAll(*session, "SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM "
                                                        "NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
                                                            std::to_string(manifest))
                                    .at(0, 0)
                                    .asInt());
    }
};

} // namespace fuzz

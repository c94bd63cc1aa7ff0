#pragma once
// What the monitoring window is given by its opener: the database session,
// the HTTP client, the dialogs, the clock and the repaint of its log.
#include <string>

namespace db {
class Session;
}
namespace net {
class HttpClient;
}
namespace ui {
class Dialogs;
class LocalClock;
class Progress;
} // namespace ui

namespace monitoring {

// The installation's application identifier at Trafegus: the environment
// variable ROTEIRIZACAO_APP_TRAFEGUS (empty when unset).
std::string appTrafegusDaInstalacao();

struct Servicos {
    db::Session& session;
    net::HttpClient& http;
    ui::Dialogs& dialogs;
    const ui::LocalClock& clock;
    // "Let the window repaint" after each log entry; may be null.
    ui::Progress* progress = nullptr;
    // The integrator's application identifier Trafegus issued.
    std::string appTrafegus = appTrafegusDaInstalacao();
};

} // namespace monitoring

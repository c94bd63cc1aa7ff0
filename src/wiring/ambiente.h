#pragma once
// What the flows reach outside the program: the HTTP client every service
// call goes through and the workstation's clock. Built once per process by
// whoever starts it (the command line, the plug-in's console window) or by a
// test with its fakes, and handed down: no flow builds its own.
#include "net/http_client.h"
#include "ui/clock.h"

namespace wiring {

struct Ambiente {
    net::HttpClient& http;
    const ui::LocalClock& relogio;
};

// The process's own: libcurl and the system clock, built at first use and
// kept until the process ends (neither holds a connection between calls).
const Ambiente& ambienteDoSistema();

} // namespace wiring

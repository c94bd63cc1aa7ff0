/*
 * Routes errors to one replaceable handler kept in a function-local static. handleException drops
 * a null error and SilentAbort, then calls the installed handler, and falls back to standard error
 * when there is none or it throws.
 */
#include "errors/handler.h"

#include <cstdio>

#include "errors/abort.h"

namespace errors {
namespace {

Handler& installed() {
    // Built on first use, so a handler can be installed even during static initialisation.
    static Handler h;
    return h;
}

void lastResort(const std::string& text) noexcept { std::fprintf(stderr, "Erro: %s\n", text.c_str()); }

} // namespace

void setApplicationHandler(Handler handler) { installed() = std::move(handler); }

bool hasApplicationHandler() { return static_cast<bool>(installed()); }

std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Erro desconhecido";
    }
}

void handleException(const std::exception_ptr& error) noexcept {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return; // the flow has already shown its own message
    } catch (...) {
    }
    try {
        if (installed()) {
            installed()(error);
            return;
        }
    } catch (...) {
        // The original error is printed first, then the one the handler raised while showing it.
        lastResort(messageOf(error));
        lastResort(messageOf(std::current_exception()));
        return;
    }
    try {
        lastResort(messageOf(error));
    } catch (...) {
    }
}

} // namespace errors

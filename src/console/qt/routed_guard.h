#pragma once
// Every event handler of the routed-loads screens runs through the
// application's error handler: an escaping error reaches the error dialog,
// the silent abort nobody.
#include "errors/handler.h"

namespace routed::qt {

template <class F>
void guarded(F&& f) noexcept {
    errors::guarded(std::forward<F>(f));
}

} // namespace routed::qt

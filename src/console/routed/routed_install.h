#pragma once
// Joins a routed-loads list to a console: the console's "reopen the
// routed-loads list" and "the list as last opened" hooks (its "Localizar",
// the return import and the command line use them).
#include <memory>

namespace console {
class Console;
}

namespace routed {

class RoutedLoads;

// A list of the console's own, for a console without a window.
void install(console::Console& console);
// A list someone else owns (the window's page); once it is gone the hooks
// do nothing.
void install(console::Console& console, const std::shared_ptr<RoutedLoads>& lista);

} // namespace routed

#pragma once
// Joins the routed-loads list to a console without a window (command line,
// tests): the console's "reopen the routed-loads list" and "the list as last
// opened" hooks. The console window's page installs its own list instead.
namespace console {
class Console;
}

namespace routed {

class RoutedLoads;

void install(console::Console& console);
// Points the console's hooks at an existing list (the window's page).
void install(console::Console& console, RoutedLoads& lista);

} // namespace routed

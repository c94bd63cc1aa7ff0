#pragma once
// Joins the return import to a console: its "&Processar Retorno" button runs
// the flow, and the routed-loads list is refreshed through the console's own
// hook. The window side adds the import window and the company box's focus.
#include <cstdint>
#include <functional>

#include "console/console.h"

namespace returns {

class ReturnImport;

void installReturnFlow(console::Console& console, std::function<void(const ReturnImport&)> showInconsistencies = {},
                       std::function<void()> focusCompany = {},
                       std::function<bool(std::int64_t empresa)> runRavexWindow = {});

} // namespace returns

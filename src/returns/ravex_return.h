#pragma once
// Layout 4 of "&Processar Retorno": the Ravex router's routes are fetched by
// the monitoring window in console mode, not read from a file.
#include "returns/return_flow.h"

namespace returns {

ReturnFlowOutcome ravexReturn(const ReturnFlowContext& console, const ReturnFlowUi& ui);

} // namespace returns

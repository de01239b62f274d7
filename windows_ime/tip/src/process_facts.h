// SPDX-License-Identifier: Apache-2.0
#pragma once
// Facts of the application process that the connection to the service depends on, each learnt
// once and kept for the life of the process.
#include <optional>
#include <string>

namespace tavn::tip {

// TAVN_RPC_TRACE is exactly "1" (read at the first request; later changes have no effect).
bool rpcTraceEnabled();
// The rule over the variable's value (none: not set).
bool rpc_trace_from(const std::optional<std::string>& value);

// The application runs elevated: it never starts the service.
bool isElevatedHost();

}  // namespace tavn::tip

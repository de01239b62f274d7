// SPDX-License-Identifier: Apache-2.0
#include "process_facts.h"

#include "ime_core/platform/process.h"
#include "platform/process_privilege.h"

namespace tavn::tip {

bool rpc_trace_from(const std::optional<std::string>& value) { return value && *value == "1"; }

bool rpcTraceEnabled() {
  static const bool enabled = rpc_trace_from(environment_value("TAVN_RPC_TRACE"));
  return enabled;
}

bool isElevatedHost() {
  static const bool elevated = process_gained_privileges();
  return elevated;
}

}  // namespace tavn::tip

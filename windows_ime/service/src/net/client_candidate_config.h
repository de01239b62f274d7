// SPDX-License-Identifier: Apache-2.0
#pragma once
// The client configuration installed in the engine manager, and the recall configuration given
// again to every loaded engine with its version.
#include "net_records/client_config.h"

namespace tavn {

class EngineManager;

// Installs policy beside the recall configuration unless it equals the installed one and every
// loaded engine's last application succeeded; then applies the recall configuration again to
// every loaded engine (one line each). A broken manager lock drops it silently; a broken engine
// lock drops it with WARN "客户端配置未开始：候选配置锁失效", the installed one kept.
void apply_client_candidate_config(EngineManager& manager, ClientConfig policy);

}  // namespace tavn

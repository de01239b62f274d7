// SPDX-License-Identifier: Apache-2.0
#pragma once
// The recall configuration given to loaded engines, one log line each with the client
// configuration's version.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "log/log_sink.h"
#include "net_records/client_config.h"

namespace tavn {

// Applies config's recall mask, phrase_in_complete and incognito to the first n engines (n the
// shorter list's length), each under its held lock, which keeps the outcome: on success the
// engine's learning switch follows config, INFO "<code> 已应用召回设置 config=<version>
// recall=0x<hex>"; on failure WARN "<code> 应用召回设置失败：<text>", the switch left as it is.
// One engine's failure does not stop the others. The caller holds the manager's lock (config is
// what it holds) and the engines'.
void apply_engine_options(const CandidateConfig& config, const ClientConfig& policy,
                          const std::vector<std::shared_ptr<NativeEngine>>& engines,
                          std::vector<CandidateConfigLock::WriteGuard>& locks, LogSink& log);

// Every engine's candidate-configuration lock for writing, in list order; none when one is broken
// (those already taken are released).
std::optional<std::vector<CandidateConfigLock::WriteGuard>> lock_every_candidate_config(
    const std::vector<std::shared_ptr<NativeEngine>>& engines);

// Whether an engine's lock is broken or its last application failed.
bool any_engine_needs_options(const std::vector<std::shared_ptr<NativeEngine>>& engines);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The composition trace a Chinese keys request begins for choice learning: the call surface's
// choice-event handle of one composition, under a mutex of its own, released with the last
// reference the session holds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "ime_core/choice_event/choice_trace.h"

namespace tavn {

inline constexpr std::string_view kTraceLockBroken = "组字轨迹锁失效";

class CompositionTrace {
 public:
  explicit CompositionTrace(ChoiceTrace* handle) : handle_(handle) {}
  CompositionTrace(const CompositionTrace&) = delete;
  CompositionTrace& operator=(const CompositionTrace&) = delete;
  ~CompositionTrace();

  // The handle under the trace's mutex; "组字轨迹锁失效" when a holder left it broken.
  Result<PoisonMutex<ChoiceTrace*>::Guard> lock();

 private:
  PoisonMutex<ChoiceTrace*> handle_;
};

using CompositionTraceRef = std::shared_ptr<CompositionTrace>;

// Two values the call surface keeps with the trace to name whom it belongs to; passed unchanged.
struct TraceTarget {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

// Begins the trace of a Chinese keys request ("联想不是中文组字事务" for an association request),
// under the candidate-configuration read lock and the model ownership lock.
Result<CompositionTraceRef> begin_composition_trace(const NativeEngine& engine, TraceTarget target,
                                                    const CandidateRequest& request,
                                                    const std::vector<std::string>& history,
                                                    std::uint32_t context_limit);

}  // namespace tavn

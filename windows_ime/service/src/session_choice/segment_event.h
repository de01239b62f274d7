// SPDX-License-Identifier: Apache-2.0
#pragma once
// The choice the engine recorded for one chosen segment: a selection on the composition's trace,
// under a lock of its own, that undoing the segment takes back and that otherwise goes with the
// segment's record.
#include <string_view>

#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "ime_core/choice_event/choice_trace.h"

namespace tavn {

inline constexpr std::string_view kSegmentUndoLockBroken = "分段撤回锁失效";

class SegmentChoiceEvent {
 public:
  explicit SegmentChoiceEvent(SelectionHandle* handle) : handle_(handle) {}
  SegmentChoiceEvent(const SegmentChoiceEvent&) = delete;
  SegmentChoiceEvent& operator=(const SegmentChoiceEvent&) = delete;
  ~SegmentChoiceEvent();

  // The selection under the event's lock; "分段撤回锁失效" when a holder left it broken. The slot
  // is empty once the selection was taken back.
  Result<PoisonMutex<SelectionHandle*>::Guard> lock();

 private:
  PoisonMutex<SelectionHandle*> handle_;
};

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "session_choice/segment_event.h"

#include <string>

namespace tavn {

SegmentChoiceEvent::~SegmentChoiceEvent() {
  auto guard = handle_.lock_ignoring_poison();
  free_selection_handle(&*guard);
}

Result<PoisonMutex<SelectionHandle*>::Guard> SegmentChoiceEvent::lock() {
  auto guard = handle_.lock();
  if (!guard) return fail(std::string(kSegmentUndoLockBroken));
  return std::move(*guard);
}

}  // namespace tavn

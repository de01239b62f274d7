// SPDX-License-Identifier: Apache-2.0
#include "control/control_handlers.h"
#include "engine_mgr/engine_manager.h"

namespace tavn {

void engine_flag_update(EngineManager& manager, Language language) {
  auto table = manager.slots.lock();
  if (!table) {
    report_error(*manager.env.log, kManagerLockBroken);
    return;
  }
  auto found = (*table)->find(language);
  if (found == (*table)->end()) return;
  bool failed = false;
  {
    auto state = found->second->engine_state.lock();
    if (!state) {
      report_error(*manager.env.log, kSlotLockBroken);
      return;
    }
    failed = (*state)->kind == EngineStateKind::Failed;
  }
  // A failed slot holds no engine; its failure and pause go with it.
  if (failed) (*table)->erase(found);
}

}  // namespace tavn

#include "offline/offline_state.h"

#include <mutex>

#include "store/settings_store.h"

namespace tavn {
namespace {

// Readers see either nothing or the whole state: it is complete before it is put in the slot.
struct OfflineSlot {
  std::mutex mutex;
  std::shared_ptr<const OfflineRuntime> state;
};

OfflineSlot& offline_slot() {
  static OfflineSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<const OfflineRuntime> offline_layout(const SettingsStore& store) {
  auto state = std::make_shared<OfflineRuntime>();
  state->root = store.settings_path.parent_path() / "offline";
  state->packages = state->root / "packages";
  state->manifest = state->root / "manifest.json";
  return state;
}

void register_offline_state(std::shared_ptr<const OfflineRuntime> state) {
  OfflineSlot& slot = offline_slot();
  std::shared_ptr<const OfflineRuntime> dropped;
  {
    std::lock_guard guard(slot.mutex);
    if (slot.state) {
      dropped = std::move(state);  // released outside the lock
    } else {
      slot.state = std::move(state);
    }
  }
}

std::shared_ptr<const OfflineRuntime> registered_offline_state() {
  OfflineSlot& slot = offline_slot();
  std::lock_guard guard(slot.mutex);
  return slot.state;
}

}  // namespace tavn

#include "net/cloud_restore.h"

#include "ipc/unbuilt_actions.h"

namespace tavn {

// Fetching a backup is not built yet.
response::ControlAck cloud_restore(SettingsStore&, std::string_view, bool, bool, bool, bool) {
  return not_yet_available_ack();
}

}  // namespace tavn

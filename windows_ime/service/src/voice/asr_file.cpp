#include "voice/asr_file.h"

#include "ipc/unbuilt_actions.h"

namespace tavn {

// The online recognition of files is not built yet.
response::ControlResult asr_file_action(SettingsStore&, std::string_view, std::string_view) {
  return not_yet_available_result();
}

}  // namespace tavn

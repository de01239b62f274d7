#pragma once
// AsrFile: the speech of an audio file recognised through the online speech service.
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

class SettingsStore;

// A ControlResult with ok, message, the text and its source ("cloud" or "local").
response::ControlResult asr_file_action(SettingsStore& store, std::string_view path, std::string_view lang);

}  // namespace tavn

#pragma once
// CloudRestore: a language's backup fetched from the cloud and brought back, its lexicon merged or
// replacing the current one, and its settings and phrases when asked for.
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

class SettingsStore;

response::ControlAck cloud_restore(SettingsStore& store, std::string_view lang, bool merge, bool lexicon,
                                   bool settings, bool phrases);

}  // namespace tavn

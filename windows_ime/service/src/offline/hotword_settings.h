// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the word packs and hot words read of the settings store, for the code beside the engine's
// headers, which cannot share a file with the store's.
#include <string>

namespace tavn {

class LogSink;
class SettingsStore;

struct HotwordSettings {
  bool hotwords_enabled = true;
  std::string api_base_url;
};

// From the settings current now.
HotwordSettings hotword_settings(const SettingsStore& store);

// The log the store writes to: the service log in the service.
LogSink& settings_store_log(SettingsStore& store);

}  // namespace tavn

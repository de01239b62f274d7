// SPDX-License-Identifier: Apache-2.0
#include "offline/hotword_settings.h"

#include "store/settings_store.h"

namespace tavn {

HotwordSettings hotword_settings(const SettingsStore& store) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  return {settings->hotwords_enabled, settings->api_base_url};
}

LogSink& settings_store_log(SettingsStore& store) { return store.log; }

}  // namespace tavn

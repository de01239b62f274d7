// SPDX-License-Identifier: Apache-2.0
#include "control/handler_context.h"
#include "store/settings_store.h"

namespace tavn {

std::uint64_t client_config_version(SettingsStore& store) { return current_client_config(store)->config_version; }

}  // namespace tavn

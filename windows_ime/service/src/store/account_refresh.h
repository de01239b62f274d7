// SPDX-License-Identifier: Apache-2.0
#pragma once
// account.bin taken again, as a sign-in or sign-out made by the settings program counts at once.
// Apart from the store's header, so that code beside the engine manager's headers can call it.

namespace tavn {

class SettingsStore;

// Takes account.bin again into the cached account state when it differs.
void refresh_account_state(SettingsStore& store);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// A data store whose settings name https://api.example as the API base, with a user signed in
// (in memory only), for the batch tests that render previews of a job on that account.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "../account/account_fixture.h"
#include "data_store_fixture/data_store_fixture.h"
#include "store/settings_store.h"

namespace tavn::testdata {

inline void sign_in_in_memory(SettingsStore& store, std::uint64_t user) {
  **store.account.record.write() = AccountRecord{token_for_user(user), "", false};
  store.account.revision.fetch_add(1);
}

inline std::shared_ptr<SettingsStore> signed_in_store(const std::filesystem::path& folder, LogSink& log,
                                                      std::uint64_t user) {
  std::shared_ptr<SettingsStore> store = open_data_store(folder, log);
  Settings settings = *current_settings(*store);
  settings.api_base_url = "https://api.example";
  EXPECT_TRUE(publish_settings(*store, LoadedSettings{settings, std::nullopt}));
  sign_in_in_memory(*store, user);
  return store;
}

}  // namespace tavn::testdata

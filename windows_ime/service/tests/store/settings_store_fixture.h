// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings store of a test's folder as start-up builds it from what is on disk.
#include <filesystem>
#include <optional>
#include <string_view>

#include "../settings/recording_log.h"
#include "ime_core/sha256/sha256.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

class SettingsStoreTest : public TempDirTest {
 protected:
  std::filesystem::path settings() const { return dir_ / "settings.json"; }
  std::filesystem::path clipboard() const { return dir_ / "clipboard.json"; }

  // The store as start-up builds it from what is on disk now.
  SettingsStore& open() {
    auto loaded = reread_settings_locked(settings(), false, log_);
    EXPECT_TRUE(loaded) << loaded.error();
    store_.emplace(data_paths_in(dir_), loaded.value_or(LoadedSettings{}), log_);
    return *store_;
  }

  std::optional<SettingsFingerprint> watched() { return (*store_->watch.lock())->fingerprint; }

  // The store over a settings.json the service wrote ({"win_font_size": 14}) that another program
  // then left cut short: the record published is the whole one, the file is no settings record.
  static constexpr std::string_view kBrokenSettings = "{\"win_font_size\": 14,";
  SettingsStore& open_over_broken_file() {
    write_file(settings(), "{}");
    SettingsStore& store = open();
    EXPECT_TRUE(update_settings(store, [](Settings& s) { s.win_font_size = 14; }));
    write_file(settings(), kBrokenSettings);
    return store;
  }

  // Leaves the lock broken, as a thread that failed while holding it does.
  template <class Lock>
  static void break_lock(Lock& lock) {
    try {
      auto guard = lock.lock();
      throw 1;
    } catch (int) {
    }
  }

  RecordingLog log_;
  std::optional<SettingsStore> store_;
};

inline SettingsFingerprint digest(std::string_view bytes) { return sha256_bytes(as_bytes(bytes)); }

}  // namespace tavn::testdata

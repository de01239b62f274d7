#pragma once
// The settings store of a test's folder as start-up builds it from what is on disk.
#include <filesystem>
#include <optional>
#include <string_view>

#include "../settings/recording_log.h"
#include "ime_core/sha256/sha256.h"
#include "store/settings_store.h"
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

  RecordingLog log_;
  std::optional<SettingsStore> store_;
};

inline SettingsFingerprint digest(std::string_view bytes) { return sha256_bytes(as_bytes(bytes)); }

}  // namespace tavn::testdata

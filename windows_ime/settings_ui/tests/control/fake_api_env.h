// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process a test against the fake API runs in, for as long as it lives: TAVN_DATA_DIR naming
// the test's data folder, XDG_CONFIG_HOME a folder of the test (so the protection key is the
// test's own), TAVN_EXTRA_CA_FILE the fake API's CA, offline mode off and English texts; all of
// it put back afterwards.
#include <filesystem>
#include <string_view>

#include "../../../service/tests/dirs/scoped_env.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control::testing {

class FakeApiEnv {
 public:
  // The CA is written to <folder>/ca.pem and the protection key kept below <folder>/config.
  FakeApiEnv(const std::filesystem::path& folder, const std::filesystem::path& data, std::string_view ca_pem)
      : data_env_("TAVN_DATA_DIR", created(data).c_str()),
        config_env_("XDG_CONFIG_HOME", (folder / "config").c_str()),
        ca_env_("TAVN_EXTRA_CA_FILE", written(folder / "ca.pem", ca_pem).c_str()),
        previous_language_(process_ui_language()) {
    set_offline_mode_switch(false);
    // In English, so that a text taken from another table would show.
    set_process_ui_language(UiLanguage::En);
  }
  ~FakeApiEnv() {
    set_offline_mode_switch(false);
    set_process_ui_language(previous_language_);
  }
  FakeApiEnv(const FakeApiEnv&) = delete;
  FakeApiEnv& operator=(const FakeApiEnv&) = delete;

 private:
  static const std::filesystem::path& created(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
  }
  static std::filesystem::path written(const std::filesystem::path& file, std::string_view bytes) {
    testdata::write_file(file, bytes);
    return file;
  }

  testdata::ScopedEnv data_env_;
  testdata::ScopedEnv config_env_;
  testdata::ScopedEnv ca_env_;
  UiLanguage previous_language_;
};

}  // namespace tavn::settings_control::testing

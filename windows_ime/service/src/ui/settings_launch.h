// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening the settings program, on a page or on its first one.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavn {

// <install dir>/tavn_settings, the install folder as install_dir() finds it (TAVN_INSTALL_DIR
// when set and not empty).
std::filesystem::path settings_program_path();

// arguments: nothing, "--page" and a page name ("lang", "phrases", "clipboard", "input",
// "offline_ai", "account"), or "--page" and "edit-phrase:" with a phrase id. The program runs only
// when it is a regular file of this user or of root that neither its group nor others may write;
// it gets the argument vector {"tavn_settings", arguments…}. Not waited for; a program that is not
// trusted or cannot be started is logged at WARN "打开设置中心失败 <path>：<error>" and nothing
// reaches the caller.
void start_settings_page(const std::vector<std::string>& arguments);

// How the checked program is started: its path and its whole argument vector, argv[0] first; the
// process id, or the errno of the failure.
using SettingsSpawn =
    std::function<std::expected<std::int64_t, int>(const std::filesystem::path&, const std::vector<std::string>&)>;

// Puts spawn in place of the real start while it lives, so tests see what would be started.
class ScopedSettingsSpawn {
 public:
  explicit ScopedSettingsSpawn(SettingsSpawn spawn);
  ~ScopedSettingsSpawn();
  ScopedSettingsSpawn(const ScopedSettingsSpawn&) = delete;
  ScopedSettingsSpawn& operator=(const ScopedSettingsSpawn&) = delete;

 private:
  SettingsSpawn previous_;
};

}  // namespace tavn

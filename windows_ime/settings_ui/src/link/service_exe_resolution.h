// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the settings program starts the service from. An installed settings program (its folder's
// parent is the install folder's parent) leaves the choice to the machine hive's InstallDir at
// launch time, so an update that moved the service is followed; any other copy (a build tree, a
// portable folder) starts the service that lies beside it.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace tavn::settings_link {

inline constexpr std::string_view kServiceProgram = "tavn_service";
inline constexpr std::string_view kInstallDirValue = "InstallDir";

using InstallDirReader = std::function<std::optional<std::filesystem::path>(std::string_view value_name)>;

// Nothing: read InstallDir at launch. Otherwise the service beside own_executable.
std::optional<std::filesystem::path> resolve_service_exe(const std::filesystem::path& own_executable,
                                                         const InstallDirReader& read_install_dir);

// The resolution taken once: the first caller computes it, callers racing it wait for that value.
class ServiceExeMemo {
 public:
  const std::optional<std::filesystem::path>& get(const std::filesystem::path& own_executable,
                                                  const InstallDirReader& read_install_dir);

 private:
  std::once_flag once_;
  std::optional<std::filesystem::path> path_;
};

}  // namespace tavn::settings_link

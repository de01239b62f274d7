// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/module_icons.h"

#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/window_system/icon_handles.h"

namespace tavn {
namespace {

constexpr int kLastResourceId = 0xFFFF;  // MAKEINTRESOURCE keeps 16 bits

struct OwnedIcons {
  std::mutex mutex;
  std::map<std::uint64_t, std::filesystem::path> pictures;
};

OwnedIcons& owned_icons() {
  static OwnedIcons* const kept = new OwnedIcons;
  return *kept;
}

std::filesystem::path picture_path(const std::filesystem::path& module_path, int resource_id, int size) {
  return module_path.parent_path() / "icons" / (std::to_string(resource_id) + "-" + std::to_string(size) + ".png");
}

}  // namespace

std::optional<IconHandle> load_image_icon(const std::filesystem::path& module_path, int resource_id, int width,
                                          int height) {
  if (resource_id < 1 || resource_id > kLastResourceId || width < 1 || width != height) return std::nullopt;
  std::filesystem::path picture = picture_path(module_path, resource_id, width);
  std::error_code error;
  if (!std::filesystem::is_regular_file(picture, error)) return std::nullopt;
  const IconHandle icon{new_icon_handle_value()};
  OwnedIcons& owned = owned_icons();
  const std::lock_guard lock(owned.mutex);
  owned.pictures.emplace(icon.value, std::move(picture));
  return icon;
}

std::optional<std::filesystem::path> icon_picture_file(IconHandle icon) {
  OwnedIcons& owned = owned_icons();
  const std::lock_guard lock(owned.mutex);
  const auto found = owned.pictures.find(icon.value);
  if (found == owned.pictures.end()) return std::nullopt;
  return found->second;
}

bool destroy_icon(IconHandle icon) {
  OwnedIcons& owned = owned_icons();
  const std::lock_guard lock(owned.mutex);
  return owned.pictures.erase(icon.value) == 1;
}

}  // namespace tavn

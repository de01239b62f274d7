// SPDX-License-Identifier: Apache-2.0
#include "window/initial_target.h"

#include <mutex>

namespace tavn::settings_window {
namespace {

struct TargetCell {
  std::mutex mutex;
  bool filled = false;
  std::optional<std::string> target;
};

TargetCell& target_cell() {
  static TargetCell cell;
  return cell;
}

}  // namespace

bool store_initial_target(std::optional<std::string> target) {
  TargetCell& cell = target_cell();
  const std::lock_guard lock(cell.mutex);
  if (cell.filled) return false;
  cell.filled = true;
  cell.target = std::move(target);
  return true;
}

std::optional<std::string> initial_target() {
  TargetCell& cell = target_cell();
  const std::lock_guard lock(cell.mutex);
  return cell.target;
}

}  // namespace tavn::settings_window

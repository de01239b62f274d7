// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_brushes.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "platform/window_system/gdi_object_counts.h"

namespace tavn {
namespace {

// Above the stock objects' numbers (GetStockObject answers small ones), so the two never meet.
inline constexpr std::intptr_t kFirstBrush = 0x10000;

struct Brushes {
  std::mutex mutex;
  std::intptr_t next = kFirstBrush;
  std::unordered_map<std::intptr_t, std::uint32_t> colours;
};

Brushes& brushes() {
  static auto* const kept = new Brushes;
  return *kept;
}

}  // namespace

std::intptr_t create_solid_brush(std::uint32_t colour) {
  Brushes& b = brushes();
  std::lock_guard lock(b.mutex);
  const std::intptr_t handle = b.next++;
  b.colours.emplace(handle, colour & 0x00FFFFFFU);
  window_system::count_gdi_object(window_system::GdiObjectKind::Brush, true);
  return handle;
}

bool delete_brush(std::intptr_t brush) {
  Brushes& b = brushes();
  std::lock_guard lock(b.mutex);
  if (b.colours.erase(brush) != 1) {
    window_system::count_refused_gdi_delete();
    return false;
  }
  window_system::count_gdi_object(window_system::GdiObjectKind::Brush, false);
  return true;
}

std::optional<std::uint32_t> solid_brush_colour(std::intptr_t brush) {
  Brushes& b = brushes();
  std::lock_guard lock(b.mutex);
  const auto found = b.colours.find(brush);
  if (found == b.colours.end()) return std::nullopt;
  return found->second;
}

std::size_t live_solid_brushes() {
  Brushes& b = brushes();
  std::lock_guard lock(b.mutex);
  return b.colours.size();
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/gdi_object_counts.h"

#include <atomic>

namespace tavn {
namespace {

std::atomic<std::uint64_t> fonts_created{0};
std::atomic<std::uint64_t> fonts_deleted{0};
std::atomic<std::uint64_t> brushes_created{0};
std::atomic<std::uint64_t> brushes_deleted{0};
std::atomic<std::uint64_t> refused_deletes{0};

}  // namespace

GdiObjectCounts gdi_object_counts() {
  return GdiObjectCounts{fonts_created.load(), fonts_deleted.load(), brushes_created.load(), brushes_deleted.load(),
                         refused_deletes.load()};
}

namespace window_system {

void count_gdi_object(GdiObjectKind kind, bool created) {
  const bool font = kind == GdiObjectKind::Font;
  std::atomic<std::uint64_t>& counter =
      font ? (created ? fonts_created : fonts_deleted) : (created ? brushes_created : brushes_deleted);
  counter.fetch_add(1, std::memory_order_relaxed);
}

void count_refused_gdi_delete() { refused_deletes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace window_system
}  // namespace tavn

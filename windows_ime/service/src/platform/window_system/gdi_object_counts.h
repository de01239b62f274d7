// SPDX-License-Identifier: Apache-2.0
#pragma once
// How many GDI fonts and solid brushes the process has made and deleted since it started, so that
// a test sees a window release the ones it made (subtract a count taken before).
#include <cstdint>

namespace tavn {

struct GdiObjectCounts {
  std::uint64_t fonts_created = 0;
  std::uint64_t fonts_deleted = 0;
  std::uint64_t brushes_created = 0;
  std::uint64_t brushes_deleted = 0;
  // DeleteObject calls that named no live font or brush (an empty or invalid handle, say).
  std::uint64_t refused_deletes = 0;
  friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};

GdiObjectCounts gdi_object_counts();

namespace window_system {
enum class GdiObjectKind : std::uint8_t { Font, Brush };
// Called by the makers: a handle made (created) or one deleted.
void count_gdi_object(GdiObjectKind kind, bool created);
// Called by the makers for a DeleteObject that named nothing they made.
void count_refused_gdi_delete();
}  // namespace window_system

}  // namespace tavn

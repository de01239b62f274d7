// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window's backdrop strips, finished bands and narrow plain surfaces, kept for the
// whole process in short least-recently-used lists, so that repainting the same skin at the same
// size costs a lookup. Each list has its own lock, held only while an entry is looked up or put in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gfx/picture_size.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "ime_core/base/poison_lock.h"

namespace tavn {

using SharedBandImage = std::shared_ptr<const Pixmap>;

inline constexpr std::size_t kBandCacheEntries = 16;

// The least recently used entry first: a hit moves its entry to the end, and putting a new key
// into a full list drops the first.
template <class Key, class Value>
class RecentList {
 public:
  explicit RecentList(std::size_t capacity = kBandCacheEntries) : capacity_(capacity) {}

  std::optional<Value> find(const Key& key) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (found == entries_.end()) return std::nullopt;
    std::rotate(found, found + 1, entries_.end());
    return entries_.back().second;
  }

  // A key already held gets the new value and becomes the most recent.
  void insert(Key key, Value value) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (found != entries_.end()) {
      entries_.erase(found);
    } else if (capacity_ == 0) {
      return;
    } else if (entries_.size() >= capacity_) {
      entries_.erase(entries_.begin());
    }
    entries_.emplace_back(std::move(key), std::move(value));
  }

  bool contains(const Key& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  std::size_t capacity_;
  std::vector<std::pair<Key, Value>> entries_;
};

// A float key member is its bit pattern and a colour its four bytes (color_byte, RGBA from the
// high byte down), so equal keys are equal exactly.
struct StripKey {
  std::uint32_t strip_y = 0;
  std::uint32_t frost = 0;
  std::uint32_t scrim = 0;
  std::uint32_t height = 0;
  std::uint8_t backdrop = 0;
  std::uint32_t scale = 0;
  friend bool operator==(const StripKey&, const StripKey&) = default;
};

struct BandKey {
  std::uint32_t strip_y = 0;
  std::uint32_t bg = 0;
  std::uint32_t frost = 0;
  std::uint32_t scrim = 0;
  std::uint32_t sheen_top = 0;
  std::uint32_t sheen_bottom = 0;
  std::uint32_t height = 0;
  std::uint8_t backdrop = 0;
  std::uint32_t scale = 0;
  friend bool operator==(const BandKey&, const BandKey&) = default;
};

struct CachedBand {
  SharedBandImage image;
  PictureSize size;
};

// A plain surface (no backdrop, no ornaments) of one height, narrow enough to hold only its two
// corner zones and one middle column. The theme is compared whole.
struct SurfaceKey {
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint32_t scale = 0;
  std::uint8_t radius = 0;
  ThemeColors theme;
  friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
};

std::uint32_t packed_color_key(const Color& colour);
// The strip of the theme's backdrop, strip_height pixels tall, at scale s.
StripKey strip_key(const ThemeColors& theme, std::uint32_t strip_height, float s);
// The band of the theme, band_height pixels tall, at scale s.
BandKey band_key(const ThemeColors& theme, std::uint32_t band_height, float s);

// Lookups move a hit to the end of its list; a broken lock is taken over and the list used as it
// is, as an entry is only ever put in whole.
std::optional<SharedBandImage> find_strip(const StripKey& key);
void keep_strip(const StripKey& key, SharedBandImage strip);
std::optional<CachedBand> find_band(const BandKey& key);
void keep_band(const BandKey& key, CachedBand band);
std::optional<SharedBandImage> find_surface(const SurfaceKey& key);
void keep_surface(const SurfaceKey& key, SharedBandImage surface);

// For tests: how many entries each list holds, and emptying them all.
std::size_t strip_cache_size();
std::size_t band_cache_size();
std::size_t surface_cache_size();
void clear_band_caches();

}  // namespace tavn

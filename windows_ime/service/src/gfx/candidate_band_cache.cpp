// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_band_cache.h"

#include <bit>

namespace tavn {
namespace {

// Keeps three process-wide lists of rendered pictures, each behind its own lock, and builds the
// keys that find them. A lookup copies the value out under the lock, so a shared image outlives
// its eviction. Looking up and putting in are separate lockings: two threads may both miss and
// render the same picture, and the later insert then replaces the earlier.
template <class Key, class Value>
class LockedRecentList {
 public:
  std::optional<Value> find(const Key& key) { return list_.lock_ignoring_poison()->find(key); }
  void insert(const Key& key, Value value) { list_.lock_ignoring_poison()->insert(key, std::move(value)); }
  std::size_t size() { return list_.lock_ignoring_poison()->size(); }
  void clear() { list_.lock_ignoring_poison()->clear(); }

 private:
  PoisonMutex<RecentList<Key, Value>> list_;
};

// Created on first use, which the language makes safe between threads.
LockedRecentList<StripKey, SharedBandImage>& strips() {
  static LockedRecentList<StripKey, SharedBandImage> list;
  return list;
}

LockedRecentList<BandKey, CachedBand>& bands() {
  static LockedRecentList<BandKey, CachedBand> list;
  return list;
}

LockedRecentList<SurfaceKey, SharedBandImage>& surfaces() {
  static LockedRecentList<SurfaceKey, SharedBandImage> list;
  return list;
}

// Comparing bits lets a NaN match itself, where comparing floats would miss every time; 0.0 and
// −0.0 become different keys, which costs only a second entry.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

std::uint8_t backdrop_byte(const ThemeColors& theme) {
  return static_cast<std::uint8_t>(theme.backdrop.value_or(Backdrop::None));
}

}  // namespace

// The bytes 12, 34, 56 and FF (hex) pack to 0x123456FF. Colours that round to the same four bytes
// share a key.
std::uint32_t packed_color_key(const Color& colour) {
  return (std::uint32_t{color_byte(colour.r)} << 24) | (std::uint32_t{color_byte(colour.g)} << 16) |
         (std::uint32_t{color_byte(colour.b)} << 8) | std::uint32_t{color_byte(colour.a)};
}

// Holds only what goes into a strip. Background and sheen are left out, so themes that differ just
// in those share one. The values are positional and must follow the order of StripKey's members.
StripKey strip_key(const ThemeColors& theme, std::uint32_t strip_height, float s) {
  return {bits(theme.strip_y), packed_color_key(theme.frost), bits(theme.scrim), strip_height, backdrop_byte(theme),
          bits(s)};
}

// Adds the background and both sheens to the strip's inputs; anything new that changes a band's
// pixels must enter here, or stale bands would be found.
BandKey band_key(const ThemeColors& theme, std::uint32_t band_height, float s) {
  return {bits(theme.strip_y),    packed_color_key(theme.bg), packed_color_key(theme.frost),
          bits(theme.scrim),      bits(theme.sheen_top),      bits(theme.sheen_bottom),
          band_height,            backdrop_byte(theme),       bits(s)};
}

std::optional<SharedBandImage> find_strip(const StripKey& key) { return strips().find(key); }
void keep_strip(const StripKey& key, SharedBandImage strip) { strips().insert(key, std::move(strip)); }
std::optional<CachedBand> find_band(const BandKey& key) { return bands().find(key); }
void keep_band(const BandKey& key, CachedBand band) { bands().insert(key, std::move(band)); }
std::optional<SharedBandImage> find_surface(const SurfaceKey& key) { return surfaces().find(key); }
void keep_surface(const SurfaceKey& key, SharedBandImage surface) { surfaces().insert(key, std::move(surface)); }

std::size_t strip_cache_size() { return strips().size(); }
std::size_t band_cache_size() { return bands().size(); }
std::size_t surface_cache_size() { return surfaces().size(); }
void clear_band_caches() {
  strips().clear();
  bands().clear();
  surfaces().clear();
}

}  // namespace tavn

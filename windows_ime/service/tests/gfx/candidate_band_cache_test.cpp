// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_band_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace tavn {
namespace {

TEST(RecentListTest, SeventeenthKeyDropsTheLeastRecentlyUsed) {
  RecentList<int, int> list;
  // Keys 0 to 16 are seventeen inserts into a list of sixteen, so the last one pushes out key 0,
  // the oldest.
  for (int k = 0; k < 17; ++k) list.insert(k, k * 10);
  EXPECT_EQ(list.size(), kBandCacheEntries);
  EXPECT_FALSE(list.contains(0));
  for (int k = 1; k < 17; ++k) EXPECT_EQ(list.find(k), k * 10) << k;
}

TEST(RecentListTest, AHitMovesItsEntryToTheEnd) {
  RecentList<int, int> list;
  for (int k = 0; k < 16; ++k) list.insert(k, k);
  // This lookup is itself a use: it leaves key 1 the oldest, so inserting 16 drops 1 and keeps 0.
  ASSERT_EQ(list.find(0), 0);
  list.insert(16, 16);
  EXPECT_TRUE(list.contains(0));
  EXPECT_FALSE(list.contains(1));
  EXPECT_EQ(list.find(99), std::nullopt);
}

TEST(RecentListTest, ReinsertingAKeyReplacesItsValueWithoutGrowing) {
  RecentList<int, int> list;
  for (int k = 0; k < 16; ++k) list.insert(k, k);
  list.insert(0, 100);  // now the most recent
  list.insert(16, 16);
  EXPECT_EQ(list.size(), 16U);
  EXPECT_EQ(list.find(0), 100);
  EXPECT_FALSE(list.contains(1));
}

class BandCacheTest : public ::testing::Test {
 protected:
  // The caches outlive a single test, so entries left behind would change the sizes and the drop
  // order seen by the next one.
  void SetUp() override { clear_band_caches(); }
  void TearDown() override { clear_band_caches(); }
  static BandKey key(std::uint32_t height) { return BandKey{.height = height}; }
  static CachedBand band() {
    // Each call makes an image of its own, so two bands can be told apart by pointer.
    return {std::make_shared<const Pixmap>(*Pixmap::create(2, 2)), PictureSize{2, 2}};
  }
};

TEST_F(BandCacheTest, TheProcessListsKeepSixteenInUseOrder) {
  for (std::uint32_t h = 0; h < 16; ++h) keep_band(key(h), band());
  // More than a check: the hit refreshes key 0, and the next band drops key 1 instead.
  ASSERT_TRUE(find_band(key(0)));
  keep_band(key(16), band());
  EXPECT_EQ(band_cache_size(), 16U);
  EXPECT_TRUE(find_band(key(0)));
  EXPECT_FALSE(find_band(key(1)));

  // Strips are counted apart from the sixteen bands kept above.
  for (std::uint32_t h = 0; h < 17; ++h) keep_strip(StripKey{.height = h}, band().image);
  EXPECT_EQ(strip_cache_size(), 16U);
  EXPECT_FALSE(find_strip(StripKey{.height = 0}));
  EXPECT_TRUE(find_strip(StripKey{.height = 16}));
}

TEST_F(BandCacheTest, ADroppedImageIsReleasedWhenNoPaintHoldsIt) {
  std::weak_ptr<const Pixmap> dropped;
  {
    // The block ends this strong reference; after it only the cache, and then `held`, keep the
    // image alive.
    const CachedBand first = band();
    dropped = first.image;
    keep_band(key(0), first);
  }
  const auto held = find_band(key(0));  // a paint still drawing with it
  // Sixteen further keys fill the list and push out key 0.
  for (std::uint32_t h = 1; h <= 16; ++h) keep_band(key(h), band());
  EXPECT_FALSE(find_band(key(0)));
  EXPECT_FALSE(dropped.expired());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->image.get(), dropped.lock().get());
}

TEST_F(BandCacheTest, KeysTellColoursAndScalesApart) {
  ThemeColors light = resolve_skin_palette(Skin::Grassland, false);
  ThemeColors dark = resolve_skin_palette(Skin::Grassland, true);
  EXPECT_NE(band_key(light, 52, 1.0F), band_key(dark, 52, 1.0F));
  EXPECT_NE(strip_key(light, 64, 1.0F), strip_key(dark, 64, 1.0F));
  EXPECT_NE(band_key(light, 52, 1.0F), band_key(light, 52, 1.5F));
  EXPECT_NE(band_key(light, 52, 1.0F), band_key(light, 53, 1.0F));
  ThemeColors plain = light;
  plain.backdrop.reset();
  EXPECT_NE(band_key(light, 52, 1.0F), band_key(plain, 52, 1.0F));
  // Keys compare by value, so a palette resolved again finds the band kept earlier.
  EXPECT_EQ(band_key(light, 52, 1.0F), band_key(resolve_skin_palette(Skin::Grassland, false), 52, 1.0F));
  // Alpha is the top byte, then red, green and blue; 0.5 × 255 = 127.5 rounds up to 0x80.
  EXPECT_EQ(packed_color_key(Color{1.0F, 0.0F, 0.5F, 1.0F}), 0xFF0080FFU);
}

}  // namespace
}  // namespace tavn

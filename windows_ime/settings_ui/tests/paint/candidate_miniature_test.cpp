// SPDX-License-Identifier: Apache-2.0
// The miniature cache: a request it has seen gives back the same picture, with the pixels a fresh
// paint gives; any change of what the paint reads, or other fonts, paints anew; it keeps the last
// pictures up to its capacity and none at 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "custom_rows_fixture.h"
#include "paint/candidate_miniature.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {
namespace {

CandidateEntry entry(std::string text) {
  CandidateEntry e;
  e.text = std::move(text);
  return e;
}

MiniatureRequest sample_request() {
  MiniatureRequest request;
  request.skin = skin_palette_for_mode(1, 0);
  request.candidates = {entry("你们"), entry("柠檬")};
  request.arrangement = CandidateArrangement::Grid;
  return request;
}

// Each test starts from an empty cache of the usual size.
class MiniatureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_miniature_cache_capacity(0);
    set_miniature_cache_capacity(kMiniatureCacheCapacity);
  }
  void TearDown() override { SetUp(); }
  FontStore& fonts_ = testing::debian_fonts();
};

TEST_F(MiniatureCacheTest, AHitIsTheSamePictureWithAFreshPaintsPixels) {
  const MiniatureRequest request = sample_request();
  const auto first = cached_miniature(fonts_, request);
  ASSERT_NE(first, nullptr);
  const auto again = cached_miniature(fonts_, request);
  EXPECT_EQ(again.get(), first.get());
  const auto fresh = paint_miniature(fonts_, request);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*again, *fresh);
}

TEST_F(MiniatureCacheTest, AnyChangedInputMisses) {
  const struct {
    const char* name;
    std::function<void(MiniatureRequest&)> change;
  } cases[] = {
      {"skin", [](auto& r) { r.skin = skin_palette_for_mode(1, 2); }},
      {"dark mode", [](auto& r) { r.skin = skin_palette_for_mode(2, 0); }},
      {"a sample's text", [](auto& r) { r.candidates[1].text = "Lemon"; }},
      {"a sample's marker", [](auto& r) { r.candidates[1].marker = 1; }},
      {"a sample's display", [](auto& r) { r.candidates[0].display = "You"; }},
      {"a sample's kind", [](auto& r) { r.candidates[0].kind = 3; }},
      {"a sample's number", [](auto& r) { r.candidates[0].number = 3; }},
      {"one sample more", [](auto& r) { r.candidates.push_back(entry("好")); }},
      {"language", [](auto& r) { r.language = Language::Latin; }},
      {"arrangement", [](auto& r) { r.arrangement = CandidateArrangement::Row; }},
      {"font size", [](auto& r) { r.font_size = 20; }},
      {"metrics", [](auto& r) { r.metrics = pack_layout_metrics(10, 8, 4, 0); }},
      {"width limit", [](auto& r) { r.width_limit = 221; }},
      {"scale", [](auto& r) { r.dpi = 144; }},
  };
  const MiniatureRequest base = sample_request();
  const auto kept = cached_miniature(fonts_, base);
  ASSERT_NE(kept, nullptr);
  for (const auto& c : cases) {
    MiniatureRequest changed = base;
    c.change(changed);
    const auto other = cached_miniature(fonts_, changed);
    ASSERT_NE(other, nullptr) << c.name;
    EXPECT_NE(other.get(), kept.get()) << c.name;
    // Painted for the changed request, not a copy of the kept one.
    EXPECT_EQ(*other, *paint_miniature(fonts_, changed)) << c.name;
    // The original stays kept.
    EXPECT_EQ(cached_miniature(fonts_, base).get(), kept.get()) << c.name;
  }
}

TEST_F(MiniatureCacheTest, OtherFontsMissEvenForTheSameRequest) {
  const MiniatureRequest request = sample_request();
  const auto kept = cached_miniature(fonts_, request);
  testing::EmptyFonts no_fonts;
  EXPECT_NE(no_fonts.fonts.identity(), fonts_.identity());
  // Without fonts there is no picture: a hit on the other store's would answer one.
  EXPECT_EQ(cached_miniature(no_fonts.fonts, request), nullptr);
  EXPECT_EQ(cached_miniature(fonts_, request).get(), kept.get());
}

TEST_F(MiniatureCacheTest, KeepsTheLastSixteenAndNoneAtCapacityZero) {
  auto request_at = [](std::uint32_t i) {
    MiniatureRequest r = sample_request();
    r.dpi = 96 + i;
    return r;
  };
  std::vector<std::shared_ptr<const Pixmap>> kept;
  for (std::uint32_t i = 0; i <= kMiniatureCacheCapacity; ++i) kept.push_back(cached_miniature(fonts_, request_at(i)));
  // The seventeenth pushed out the first; the second to the seventeenth are still there.
  for (std::uint32_t i = kMiniatureCacheCapacity; i >= 1; --i) {
    EXPECT_EQ(cached_miniature(fonts_, request_at(i)).get(), kept[i].get()) << i;
  }
  EXPECT_NE(cached_miniature(fonts_, request_at(0)).get(), kept[0].get());

  // A hit counts as a use: asked for again, the oldest is kept while a newer one goes.
  set_miniature_cache_capacity(2);
  const auto a = cached_miniature(fonts_, request_at(20));
  const auto b = cached_miniature(fonts_, request_at(21));
  EXPECT_EQ(cached_miniature(fonts_, request_at(20)).get(), a.get());
  cached_miniature(fonts_, request_at(22));
  EXPECT_EQ(cached_miniature(fonts_, request_at(20)).get(), a.get());
  EXPECT_NE(cached_miniature(fonts_, request_at(21)).get(), b.get());

  set_miniature_cache_capacity(0);
  EXPECT_EQ(miniature_cache_capacity(), 0U);
  const auto once = cached_miniature(fonts_, request_at(30));
  const auto twice = cached_miniature(fonts_, request_at(30));
  ASSERT_TRUE(once && twice);
  EXPECT_NE(once.get(), twice.get());
  EXPECT_EQ(*once, *twice);
}

TEST(MiniatureDpi, NinetySixTimesTheScaleRoundedAndNeverNegative) {
  const struct {
    float scale;
    std::uint32_t dpi;
  } cases[] = {{1.0F, 96}, {1.5F, 144}, {1.25F, 120}, {1.0052F, 96}, {1.0053F, 97}, {0.0F, 0}, {-2.0F, 0}};
  for (const auto& c : cases) EXPECT_EQ(miniature_dpi(c.scale), c.dpi) << c.scale;
}

}  // namespace
}  // namespace tavn::settings_paint

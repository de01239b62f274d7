// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/backdrop_catalog.h"
#include "ime_core/sha256/sha256.h"
#include "pixel_near.h"

namespace tavn {
namespace {

// Patterns are taken from the shared catalog, painted with a chosen seed, and judged in three
// ways: by a digest of all pixels, by which pixels change with the seed, and by single probes
// against colours worked out here. The expected colours repeat the blending arithmetic in floats
// and round to bytes only at the end, hence the small tolerances. Painting always gives a canvas
// of 960 by 720, and the mask and the probes rely on that size. The returned reference points into
// the catalog, so a test that alters a pattern must copy it first.
const VectorSpec& catalog_pattern(std::string_view id) {
  const BackdropItem* item = find_backdrop(backdrop_catalog(), id);
  EXPECT_NE(item, nullptr) << id;
  return *item->vector;
}

// The pattern is a copy, so the seed set here does not touch the catalog. The id passed on serves
// to name the item in an error; the drawing is picked by the pattern's kind.
Pixmap painted(std::string_view id, std::uint32_t seed) {
  VectorSpec pattern = catalog_pattern(id);
  pattern.seed = seed;
  auto picture = paint_vector_backdrop(id, pattern);
  EXPECT_TRUE(picture) << picture.error();
  return std::move(*picture);
}

std::string digest(const Pixmap& picture) {
  const auto words = picture.words();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (const std::uint32_t w : words) {
    // Pixels are unpacked and written as r, g, b, a, so the digest does not depend on how a word
    // packs its channels or on the machine's byte order.
    const Rgba8 p = unpack_pixel(w);
    bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
  }
  const Sha256Digest d = sha256_bytes(bytes);
  return hex_lower(d);
}

Rgba8 byte_colour(Color c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), color_byte(c.a)}; }

// `over` at `alpha` laid onto an opaque `under`, in bytes.
Rgba8 over_opaque(Color over, float alpha, Color under) {
  // Source-over blending: a channel of 1 at alpha 0.78 over 0 gives 0.78. The layer below is
  // opaque, so the result is too, and alpha is fixed at 255.
  auto mix = [&](float a, float b) { return color_byte(a * alpha + b * (1.0F - alpha)); };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

// t of 0 gives `a` and 1 gives `b`; t is not clamped.
Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0F};
}

TEST(BackdropPalette, TakesExactlyFiveHashHexColours) {
  const std::vector<std::string> good{"#102E42", "#20223f", "#69CEBB", "#A29ACB", "#D7F2EA"};
  const auto palette = parse_backdrop_palette(good);
  ASSERT_TRUE(palette);
  EXPECT_EQ(byte_colour((*palette)[0]), (Rgba8{0x10, 0x2E, 0x42, 255}));
  EXPECT_EQ(byte_colour((*palette)[1]), (Rgba8{0x20, 0x22, 0x3F, 255}));

  // Each row breaks one rule: too few or too many entries, a digit beyond F, seven characters
  // without the hash, a short colour, a sign that a lenient number parser would take, and a
  // trailing space.
  const std::vector<std::vector<std::string>> bad{
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "#D7F2EA", "#000000"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "#D7F2EG"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "D7F2EA0"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "#D7F2E"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "#+7F2EA"},
      {"#102E42", "#20223F", "#69CEBB", "#A29ACB", "#D7F2EA "},
  };
  for (const auto& entries : bad) EXPECT_FALSE(parse_backdrop_palette(entries)) << entries.back();
}

TEST(VectorBackdrop, ABadPaletteOrAnUnknownKindNamesTheItem) {
  VectorSpec pattern = catalog_pattern("linen");
  pattern.palette[2] = "#C7B59";
  EXPECT_EQ(paint_vector_backdrop("linen", pattern).error(), "无效的背景图案 linen");
  pattern = catalog_pattern("linen");
  // Kinds match case, and an empty one is not a default. The message carries the id that was
  // passed, "mine", not the kind.
  for (const char* kind : {"Linen", "weave", ""}) {
    pattern.kind = kind;
    EXPECT_EQ(paint_vector_backdrop("mine", pattern).error(), "无效的背景图案 mine") << kind;
  }
}

TEST(VectorBackdrop, EveryKindCoversTheWholeCanvas) {
  for (const char* id : {"aurora", "mist", "linen", "tide", "dusk", "garden"}) {
    const Pixmap picture = painted(id, catalog_pattern(id).seed);
    ASSERT_EQ(picture.width(), 960U);
    ASSERT_EQ(picture.height(), 720U);
    std::size_t see_through = 0;
    // Pixels are counted rather than asserted one by one, so a faulty pattern gives one message
    // instead of up to 691200.
    for (const std::uint32_t w : picture.words()) see_through += unpack_pixel(w).a != 255;
    EXPECT_EQ(see_through, 0U) << id;
  }
}

// Recorded from this build: a change to a pattern's drawing or its generator shows here.
TEST(VectorBackdrop, SeededPatternsAreTheSameAtEveryRun) {
  // 4103 and 4101 are the catalog's own seeds for these items. A deliberate change to the drawing
  // needs the digest recorded again.
  EXPECT_EQ(digest(painted("linen", 4103)), "659bb3363f40f88b37ea4ebd9beaa4b054ff7e6f3627d7b05d1cd2f117f8addb");
  EXPECT_EQ(digest(painted("aurora", 4101)), "03fc073ca731f5d8ef50fe03abea48a62072e6b624cfec038ccfdcb57ae5861f");
  // Painting twice in one process also shows that no generator state carries over from one call to
  // the next.
  EXPECT_EQ(painted("linen", 4103), painted("linen", 4103));
}

// Marks every pixel within the boxes (grown by two pixels for anti-aliasing).
class BoxMask {
 public:
  BoxMask() : marked_(960 * 720, false) {}
  void mark(float left, float top, float right, float bottom) {
    // Bounds are inclusive and clamped to the canvas: left 10.4 and right 12.4 mark columns 8 to
    // 15. A box wholly outside leaves an empty range and marks nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 2);
    const int x1 = std::min(959, static_cast<int>(std::ceil(right)) + 2);
    const int y1 = std::min(719, static_cast<int>(std::ceil(bottom)) + 2);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) marked_[static_cast<std::size_t>(y) * 960 + static_cast<std::size_t>(x)] = true;
    }
  }
  bool marked(std::size_t index) const { return marked_[index]; }

 private:
  std::vector<bool> marked_;
};

// The pixels that differ between two seeds, and how many of them lie outside the mask.
struct SeedChange {
  std::size_t changed = 0;
  std::size_t outside = 0;
};
// Both pictures must have the same size, since b is indexed by a's length. The index runs row by
// row, as in the mask.
SeedChange compare(const Pixmap& a, const Pixmap& b, const BoxMask& mask) {
  SeedChange change;
  for (std::size_t i = 0; i < a.words().size(); ++i) {
    if (a.words()[i] == b.words()[i]) continue;
    ++change.changed;
    change.outside += !mask.marked(i);
  }
  return change;
}

TEST(VectorBackdrop, AnotherSeedMovesOnlyTheStarsAndFibres) {
  BoxMask stars;
  // Boxes for both seeds are needed: a star that moves changes pixels at its old place and at its
  // new one.
  for (const std::uint32_t seed : {4101U, 77U}) {
    for (const BackdropStar& s : backdrop_stars(seed, 48, 350)) stars.mark(s.x, s.y, s.x + s.size, s.y + s.size);
  }
  const SeedChange aurora = compare(painted("aurora", 4101), painted("aurora", 77), stars);
  // Without this lower bound the test would also pass if the seed were ignored, because then
  // nothing would lie outside the mask.
  EXPECT_GT(aurora.changed, 48U);
  EXPECT_EQ(aurora.outside, 0U);

  BoxMask fibres;
  for (const std::uint32_t seed : {4103U, 9U}) {
    for (const LinenFibre& f : linen_fibres(seed)) {
      // A fibre's ends are sorted on each axis, so its box is right whichever way the line runs.
      fibres.mark(std::min(f.from.x, f.to.x), std::min(f.from.y, f.to.y), std::max(f.from.x, f.to.x),
                  std::max(f.from.y, f.to.y));
    }
  }
  const SeedChange linen = compare(painted("linen", 4103), painted("linen", 9), fibres);
  EXPECT_GT(linen.changed, 900U);
  EXPECT_EQ(linen.outside, 0U);
}

TEST(VectorBackdrop, ProbesLandWhereTheShapesPutThem) {
  const VectorSpec& aurora_pattern = catalog_pattern("aurora");
  const auto aurora_colours = *parse_backdrop_palette(aurora_pattern.palette);
  EXPECT_TRUE(testdata::near(painted("aurora", aurora_pattern.seed).pixel(0, 0), byte_colour(aurora_colours[0]), 1));

  // No band or haze reaches the sun of mist, nor a hill or star the sun of dusk.
  const VectorSpec& mist_pattern = catalog_pattern("mist");
  const auto mist = *parse_backdrop_palette(mist_pattern.palette);
  // The sky runs from colour 0 at the top to colour 1 at the bottom. Row 190 is sampled at its
  // centre, 190.5, so t is about 0.265.
  const Color mist_sky = lerp(mist[0], mist[1], 190.5F / 720.0F);
  EXPECT_TRUE(testdata::near(painted("mist", 0).pixel(715, 190), over_opaque(mist[4], 0.78F, mist_sky), 2));

  const VectorSpec& dusk_pattern = catalog_pattern("dusk");
  const auto dusk = *parse_backdrop_palette(dusk_pattern.palette);
  // This gradient reaches its second colour at half height, hence the factor 2: the centre of row
  // 269 gives t of about 0.749.
  const Color dusk_sky = lerp(dusk[0], dusk[1], 2.0F * 269.5F / 720.0F);
  EXPECT_TRUE(testdata::near(painted("dusk", dusk_pattern.seed).pixel(709, 269), over_opaque(dusk[2], 0.85F, dusk_sky), 2));
}

}  // namespace
}  // namespace tavn

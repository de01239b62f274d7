// SPDX-License-Identifier: Apache-2.0
// The icon generator as the build runs it, into folders of the test's own; the pictures are
// probed, not compared with recorded ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "program_output/program_output.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Spelled out apart from kTileColour and kGlyphColour in icon_picture.h: a colour changed there
// has to be changed here too.
constexpr Rgba8 kTile{184, 74, 58, 255};
constexpr Rgba8 kGlyph{255, 251, 247, 255};

// Every picture the module's groups must have.
std::vector<std::pair<std::string, std::uint32_t>> expected_pictures() {
  // Eight sizes of group 100 and five of each other group, 43 names in all. The list is kept apart
  // from kIconGroups, so a new group or size has to be added here as well.
  std::vector<std::pair<std::string, std::uint32_t>> pictures;
  for (const std::uint32_t size : {16U, 20U, 24U, 32U, 48U, 64U, 128U, 256U}) {
    pictures.emplace_back("100-" + std::to_string(size) + ".png", size);
  }
  for (int group = 101; group <= 107; ++group) {
    for (const std::uint32_t size : {16U, 20U, 24U, 32U, 48U}) {
      pictures.emplace_back(std::to_string(group) + "-" + std::to_string(size) + ".png", size);
    }
  }
  return pictures;
}

void paint_icons_into(const std::filesystem::path& dir) {
  const auto run = testdata::run_program(TAVN_ICON_PICTURES, {dir.string(), TAVN_BUILD_FONTS_DIR});
  // A fatal assertion leaves just this helper, not its caller. The first line the program printed
  // goes into the message.
  ASSERT_EQ(run.code, 0) << (run.lines.empty() ? "" : run.lines.front());
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Alpha is held to the tolerance too, so a half-transparent pixel of the right colour does not
// pass.
bool near(Rgba8 pixel, Rgba8 wanted, int tolerance) {
  return std::abs(pixel.r - wanted.r) <= tolerance && std::abs(pixel.g - wanted.g) <= tolerance &&
         std::abs(pixel.b - wanted.b) <= tolerance && std::abs(pixel.a - wanted.a) <= tolerance;
}

// The program runs once for the whole suite and its tests share the folder, so they may read
// painted_ but not change what is in it.
class IconPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    painted_ = new testdata::TempDir;
    paint_icons_into(painted_->path());
  }
  static void TearDownTestSuite() {
    delete painted_;
    painted_ = nullptr;
  }

  // A missing or undecodable file is recorded as a failure here and comes back empty: callers have
  // to check before they dereference.
  static std::optional<Pixmap> picture(const std::string& name) {
    if (!std::filesystem::is_regular_file(painted_->file(name))) {
      ADD_FAILURE() << name << " was not painted";
      return std::nullopt;
    }
    const std::string bytes = testdata::read_file(painted_->file(name));
    auto decoded = decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!decoded) {
      ADD_FAILURE() << name << ": " << decoded.error();
      return std::nullopt;
    }
    return std::move(*decoded);
  }

  static testdata::TempDir* painted_;
};

testdata::TempDir* IconPictures::painted_ = nullptr;

TEST_F(IconPictures, TwoRunsWriteTheSameBytes) {
  const testdata::TempDir again;
  paint_icons_into(again.path());
  const std::set<std::string> names = names_in(painted_->path());
  // Fatal, because the loop below reads each name from both folders.
  ASSERT_EQ(names_in(again.path()), names);
  for (const std::string& name : names) {
    // Compared inside EXPECT_TRUE so that a difference prints the name; EXPECT_EQ would print both
    // files' binary contents.
    EXPECT_TRUE(testdata::read_file(painted_->file(name)) == testdata::read_file(again.file(name))) << name;
  }
}

TEST_F(IconPictures, EveryGroupComesAtEachOfItsSizesAndNothingElse) {
  std::set<std::string> expected_names;
  for (const auto& [name, size] : expected_pictures()) {
    expected_names.insert(name);
    const auto icon = picture(name);
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->width(), size) << name;
    EXPECT_EQ(icon->height(), size) << name;
  }
  // The loop has shown that no picture is missing; this comparison also finds a file too many.
  EXPECT_EQ(names_in(painted_->path()), expected_names);
}

TEST_F(IconPictures, TheChineseIconAt16PixelsIsATileWithItsGlyphInTheMiddle) {
  const auto icon = picture("106-16.png");
  ASSERT_TRUE(icon);
  // Left of the glyph and halfway down. The corner's radius is 4 pixels here, a quarter of 16, so
  // row 8 is well clear of the rounding and the colour must be exact.
  EXPECT_EQ(icon->pixel(2, 8), kTile);
  EXPECT_EQ(icon->pixel(0, 0).a, 0) << "outside the rounded corner";
  bool edge_blended = false;
  // The arc of radius 4 around (4, 4) crosses the diagonal at 4 - 4/√2, about 1.17: pixel (0, 0)
  // lies wholly outside it and pixel (1, 1) is partly covered.
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint8_t alpha = icon->pixel(i, i).a;
    edge_blended = edge_blended || (alpha > 0 && alpha < 255);
  }
  EXPECT_TRUE(edge_blended) << "the corner's edge is anti-aliased";
  // The vertical stroke of 中 runs down the middle.
  bool glyph_in_middle = false;
  for (std::uint32_t y = 0; y < 16; ++y) glyph_in_middle = glyph_in_middle || near(icon->pixel(8, y), kGlyph, 24);
  EXPECT_TRUE(glyph_in_middle);
}

// A machine without the installation fonts would get missing-glyph boxes for Tibetan: the build
// stops instead of shipping them.
TEST(IconPicturesWithoutFonts, StopAtTheFirstGroupNoFontDraws) {
  const testdata::TempDir out;
  const testdata::TempDir no_fonts;
  // The groups are painted in order and the program ends at the first failure, so a message that
  // names 101 also shows that group 100 got through.
  const auto run = testdata::run_program(TAVN_ICON_PICTURES, {out.path().string(), no_fonts.path().string()});
  EXPECT_NE(run.code, 0);
  EXPECT_TRUE(std::ranges::any_of(run.lines, [](const std::string& line) {
    return line.find("icon group 101: no font draws its text") != std::string::npos;
  })) << ::testing::PrintToString(run.lines);
  EXPECT_FALSE(std::filesystem::exists(out.file("101-16.png")));
}

// The glyph of each group is inked and centred on its tile, whichever way its script runs.
TEST_F(IconPictures, EachGlyphIsCentredOnItsTile) {
  for (const auto& [name, size] : expected_pictures()) {
    // The smallest and the largest size that all the groups have.
    if (size != 16 && size != 48) continue;
    const auto icon = picture(name);
    ASSERT_TRUE(icon) << name;
    // Pixels at least half glyph over the tile.
    std::uint32_t left = size, top = size, right = 0, bottom = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        // Green runs from 74 on the tile to 251 on the glyph, so the threshold is 162.
        if (icon->pixel(x, y).g < (kTile.g + kGlyph.g) / 2) continue;
        left = std::min(left, x);
        top = std::min(top, y);
        // One past the inked pixel, which makes right - left the width and (left + right) / 2 the
        // true centre.
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
    // Without any glyph pixel left stays at size and right at 0, and the unsigned right - left
    // below would wrap.
    ASSERT_LT(left, right) << name << ": no glyph";
    // One pixel at size 16, three at 48.
    const float tolerance = size / 16.0F;
    EXPECT_NEAR((left + right) / 2.0F, size / 2.0F, tolerance) << name;
    EXPECT_NEAR((top + bottom) / 2.0F, size / 2.0F, tolerance) << name;
    // The glyph is large enough to read and stays off the tile's edge.
    EXPECT_GE(std::max(right - left, bottom - top), size / 2) << name;
    EXPECT_GE(std::min(left, top), size / 16) << name;
    EXPECT_LE(std::max(right, bottom), size - size / 16) << name;
  }
}

}  // namespace
}  // namespace tavn

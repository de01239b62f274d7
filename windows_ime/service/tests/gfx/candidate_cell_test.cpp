// SPDX-License-Identifier: Apache-2.0
// Candidate cell backgrounds: the plain skins' hover tint and selection highlight, and the bubble
// skins' cells (too narrow for a bubble, the paper back sheet and folded corner, nothing beyond
// the cell), with a palette outside the colour range; and strips of cells in their three states
// for every bubble skin, a plain and a backdrop skin, light and dark, at 96 and 144 DPI, to be
// looked at: <test output>/candidate_cell/<skin>-<light|dark>-<dpi>.png.
#include "gfx/candidate_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/paint.h"
#include "gfx/png.h"
#include "pixel_near.h"

namespace tavn {
namespace {

constexpr Skin kBubbleSkins[] = {Skin::CloudBubble, Skin::MintBubble, Skin::BerryBubble};
constexpr std::uint8_t kRadius = 8;

enum class State { Resting, Hovered, Selected };
constexpr State kStates[] = {State::Resting, State::Hovered, State::Selected};

const char* state_name(State state) {
  return state == State::Resting ? "resting" : state == State::Hovered ? "hovered" : "selected";
}

Pixmap blank(std::uint32_t w, std::uint32_t h) { return *Pixmap::create(w, h); }

Pixmap painted(std::uint32_t w, std::uint32_t h, const PixelRect& cell, const ThemeColors& theme, float s,
               bool selected, bool hovered) {
  Pixmap target = blank(w, h);
  paint_candidate_cell(target, cell, theme, s, kRadius, selected, hovered);
  return target;
}

Pixmap painted(std::uint32_t w, std::uint32_t h, const PixelRect& cell, const ThemeColors& theme, float s,
               State state) {
  return painted(w, h, cell, theme, s, state == State::Selected, state == State::Hovered);
}

std::uint32_t rgb_of(const Color& c) {
  return (std::uint32_t{color_byte(c.r)} << 16) | (std::uint32_t{color_byte(c.g)} << 8) | color_byte(c.b);
}

Rgba8 opaque(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
}

bool all_zero(const Pixmap& p) {
  for (const std::uint32_t word : p.words()) {
    if (word != 0) return false;
  }
  return true;
}

TEST(CandidateCell, ABubbleCellNarrowerThanItsEdgeInsetsDrawsNothing) {
  // The edge inset is 2 DIPs: at 144 DPI a cell needs more than 6 px each way for a body.
  struct Case {
    PixelRect cell;
    float s;
  };
  const std::vector<Case> cases = {
      {{4, 4, 4, 30}, 1.0F}, {{4, 4, 3.5F, 30}, 1.0F}, {{4, 4, 6, 30}, 1.5F}, {{4, 4, 40, 6}, 1.5F}, {{4, 4, 0, 30}, 1.0F}};
  for (const Skin skin : kBubbleSkins) {
    for (const bool dark : {false, true}) {
      const ThemeColors theme = resolve_skin_palette(skin, dark);
      for (const Case& c : cases) {
        for (const State state : kStates) {
          // A picture with something in it already, which must keep every pixel.
          Pixmap target = blank(60, 40);
          fill_rect(target, Rect{0, 0, 60, 40}, Paint{Color{0.2F, 0.4F, 0.6F, 0.8F}, BlendMode::Source, true});
          const Pixmap before = target;
          paint_candidate_cell(target, c.cell, theme, c.s, kRadius, state == State::Selected, state == State::Hovered);
          EXPECT_TRUE(target == before) << static_cast<int>(skin) << " " << state_name(state) << " " << c.cell.w << "x"
                                        << c.cell.h << " at scale " << c.s;
        }
      }
    }
  }
}

// A cell of 200 × 60 px at the origin: at scale 1 its body is (2, 2, 196, 56), the back sheet
// (4, 4, 196, 53) reaches the cell's right edge, and the folded corner is the triangle (191, 2),
// (191, 9), (198, 9) under the cut corner.
constexpr PixelRect kWideCell{0, 0, 200, 60};

TEST(CandidateCell, TheBerryBackSheetIsTheBorderMovedTowardTheAccent) {
  struct Case {
    bool dark;
    bool selected;
    float toward_accent;
  };
  for (const Case& c : {Case{true, true, 0.5F}, Case{true, false, 0.22F}, Case{false, true, 0.5F}, Case{false, false, 0.22F}}) {
    for (const float s : {1.0F, 1.5F}) {
      SCOPED_TRACE(std::string(c.dark ? "dark" : "light") + (c.selected ? " selected" : " resting") + " at " +
                   std::to_string(s));
      const ThemeColors theme = resolve_skin_palette(Skin::BerryBubble, c.dark);
      const Pixmap target = painted(200, 60, kWideCell, theme, s, c.selected, false);
      // Right of the body, clear of the sheet's own edge line: only the sheet, opaque.
      const auto x = static_cast<std::uint32_t>(kWideCell.w - 2.0F * s);
      const Rgba8 expected = opaque(mix_toward(rgb_of(theme.border), rgb_of(theme.accent), c.toward_accent));
      EXPECT_TRUE(testdata::near(target.pixel(x, 30), expected, 1));
    }
  }
}

TEST(CandidateCell, TheFoldedCornerIsAccentTextOnlyWhenSelectedAndFainterInTheDark) {
  // A pixel inside the fold and the rim band and clear of every line: the fold's colour at its
  // alpha a over what lies below it, so painting it with white and with black tells a apart, and
  // the real palette's colour shows as a × accentText above the black one.
  const std::uint32_t px = 192;
  const std::uint32_t py = 5;
  struct Case {
    bool dark;
    bool selected;
    float alpha;       // of the fold
    bool accent_text;  // whether the fold takes accentText (else white)
  };
  for (const Case& c : {Case{true, true, 0.17F, true}, Case{false, true, 0.42F, true}, Case{true, false, 0.17F, false}}) {
    SCOPED_TRACE(std::string(c.dark ? "dark" : "light") + (c.selected ? " selected" : " resting"));
    const ThemeColors real = resolve_skin_palette(Skin::BerryBubble, c.dark);
    ThemeColors white = real;
    white.accent_text = {1, 1, 1, 1};
    ThemeColors black = real;
    black.accent_text = {0, 0, 0, 1};
    const Rgba8 on_white = painted(200, 60, kWideCell, white, 1.0F, c.selected, false).pixel(px, py);
    const Rgba8 on_black = painted(200, 60, kWideCell, black, 1.0F, c.selected, false).pixel(px, py);
    const Rgba8 on_real = painted(200, 60, kWideCell, real, 1.0F, c.selected, false).pixel(px, py);
    ASSERT_EQ(on_black.a, 255);
    if (!c.accent_text) {
      EXPECT_EQ(on_white, on_black) << "the fold does not take accentText";
      continue;
    }
    // What black leaves is the base times (1 − a); a colour c adds a × c to it.
    const auto over_black = [&](float channel, std::uint8_t black_result) {
      return static_cast<std::uint8_t>(std::lround(static_cast<float>(black_result) + c.alpha * 255.0F * channel));
    };
    EXPECT_TRUE(testdata::near(on_white, Rgba8{over_black(1, on_black.r), over_black(1, on_black.g),
                                               over_black(1, on_black.b), 255}, 2));
    const Color& t = real.accent_text;
    EXPECT_TRUE(testdata::near(on_real, Rgba8{over_black(t.r, on_black.r), over_black(t.g, on_black.g),
                                              over_black(t.b, on_black.b), 255}, 2));
  }
}

TEST(CandidateCell, PlainSkinsSelectedAndHoveredDrawOnlyTheSelection) {
  const PixelRect cell{10, 10, 120, 40};
  for (const Skin skin : {Skin::Paper, Skin::Grassland}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(skin)) + (dark ? " dark" : " light"));
      const ThemeColors theme = resolve_skin_palette(skin, dark);
      const Pixmap both = painted(140, 60, cell, theme, 1.0F, true, true);
      const Pixmap selected = painted(140, 60, cell, theme, 1.0F, true, false);
      const Pixmap hovered = painted(140, 60, cell, theme, 1.0F, false, true);
      EXPECT_TRUE(both == selected);
      EXPECT_EQ(both.pixel(70, 30), selected.pixel(70, 30));
      EXPECT_NE(both.pixel(70, 30), hovered.pixel(70, 30));
      EXPECT_EQ(both.pixel(70, 30).a, 255) << "the selection is opaque";
    }
  }
}

TEST(CandidateCell, PlainSkinsTintAHoveredCellAndLeaveARestingOneAlone) {
  const PixelRect cell{10, 10, 120, 40};
  for (const Skin skin : {Skin::Paper, Skin::Minimal, Skin::Starry}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(skin)) + (dark ? " dark" : " light"));
      const ThemeColors theme = resolve_skin_palette(skin, dark);
      EXPECT_TRUE(all_zero(painted(140, 60, cell, theme, 1.5F, false, false)));
      const Pixmap hovered = painted(140, 60, cell, theme, 1.0F, false, true);
      const float a = theme.hover;
      const Rgba8 tint{color_byte(theme.accent.r * a), color_byte(theme.accent.g * a), color_byte(theme.accent.b * a),
                       color_byte(a)};
      EXPECT_TRUE(testdata::near(hovered.pixel(70, 30), tint, 1));
      // Inset by the selection inset of 1 DIP: the cell's outermost pixels stay clear.
      EXPECT_EQ(hovered.pixel(70, 10), (Rgba8{}));
      EXPECT_EQ(hovered.pixel(10, 30), (Rgba8{}));
      EXPECT_TRUE(testdata::near(hovered.pixel(70, 11), tint, 1));
    }
  }
}

TEST(CandidateCell, BubblesStayInsideTheirCellsPixels) {
  // A cell at fractions of a pixel: its pixels are columns 20 to 110 and rows 15 to 46.
  const PixelRect cell{20.3F, 15.6F, 90.4F, 30.7F};
  for (const Skin skin : kBubbleSkins) {
    for (const bool dark : {false, true}) {
      for (const float s : {1.0F, 1.5F}) {
        for (const State state : kStates) {
          SCOPED_TRACE(std::to_string(static_cast<int>(skin)) + (dark ? " dark " : " light ") + state_name(state) +
                       " at " + std::to_string(s));
          const Pixmap target = painted(140, 70, cell, resolve_skin_palette(skin, dark), s, state);
          std::uint32_t inside = 0;
          std::uint32_t outside = 0;
          for (std::uint32_t y = 0; y < target.height(); ++y) {
            for (std::uint32_t x = 0; x < target.width(); ++x) {
              const bool in_cell = x >= 20 && x <= 110 && y >= 15 && y <= 46;
              if (target.pixel(x, y).a != 0) ++(in_cell ? inside : outside);
            }
          }
          EXPECT_EQ(outside, 0U);
          EXPECT_GT(inside, 1000U);
        }
      }
    }
  }
}

TEST(CandidateCell, PaletteChannelsOutsideTheColourRangeAreClampedAndPaintingGoesOn) {
  // A palette put together by hand: its border has channels beyond both ends.
  ThemeColors theme = resolve_skin_palette(Skin::BerryBubble, true);
  theme.border = {1.6F, -0.5F, 0.5F, 1.0F};
  const auto sheet_pixel = [&theme] { return painted(200, 60, kWideCell, theme, 1.0F, true, false).pixel(198, 30); };
  ASSERT_EXIT(
      {
        sheet_pixel();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "painting such a palette must not stop the program";
  const Rgba8 expected = opaque(mix_toward(rgb_of({1.0F, 0.0F, 0.5F, 1.0F}), rgb_of(theme.accent), 0.5F));
  EXPECT_TRUE(testdata::near(sheet_pixel(), expected, 1));
}

// The three states side by side on the skin's surface colour.
Pixmap strip_of(const ThemeColors& theme, float s, std::vector<PixelRect>& cells) {
  const float w = std::round(76.0F * s);
  const float h = std::round(40.0F * s);
  const float gap = std::round(10.0F * s);
  const auto sheet_w = static_cast<std::uint32_t>(gap + 3.0F * (w + gap));
  const auto sheet_h = static_cast<std::uint32_t>(h + 2.0F * gap);
  Pixmap sheet = blank(sheet_w, sheet_h);
  fill_rect(sheet, Rect{0, 0, static_cast<float>(sheet_w), static_cast<float>(sheet_h)},
            Paint{at_alpha(theme.bg, 1.0F), BlendMode::Source, true});
  cells.clear();
  for (int i = 0; i < 3; ++i) {
    const PixelRect cell{gap + static_cast<float>(i) * (w + gap), gap, w, h};
    cells.push_back(cell);
    paint_candidate_cell(sheet, cell, theme, s, kRadius, kStates[i] == State::Selected, kStates[i] == State::Hovered);
  }
  return sheet;
}

bool same_region(const Pixmap& sheet, const PixelRect& a, const PixelRect& b) {
  for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(a.h); ++y) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(a.w); ++x) {
      const auto ax = static_cast<std::uint32_t>(a.x) + x;
      const auto bx = static_cast<std::uint32_t>(b.x) + x;
      const auto ay = static_cast<std::uint32_t>(a.y) + y;
      if (sheet.pixel(ax, ay) != sheet.pixel(bx, ay)) return false;
    }
  }
  return true;
}

TEST(CandidateCellPictures, StripsOfTheThreeStatesForEachKindOfSkin) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "candidate_cell";
  std::filesystem::create_directories(folder);
  struct Named {
    Skin skin;
    const char* name;
  };
  for (const Named skin : {Named{Skin::Paper, "paper"}, Named{Skin::Grassland, "grassland"},
                           Named{Skin::CloudBubble, "cloud_bubble"}, Named{Skin::MintBubble, "mint_bubble"},
                           Named{Skin::BerryBubble, "berry_bubble"}}) {
    for (const bool dark : {false, true}) {
      for (const int dpi : {96, 144}) {
        const std::string name = std::string(skin.name) + (dark ? "-dark-" : "-light-") + std::to_string(dpi);
        SCOPED_TRACE(name);
        const ThemeColors theme = resolve_skin_palette(skin.skin, dark);
        std::vector<PixelRect> cells;
        const Pixmap sheet = strip_of(theme, static_cast<float>(dpi) / 96.0F, cells);
        EXPECT_FALSE(same_region(sheet, cells[1], cells[2])) << "hovered and selected differ";
        EXPECT_FALSE(same_region(sheet, cells[0], cells[1])) << "resting and hovered differ";
        if (!theme.bubble) {
          const PixelRect& resting = cells[0];
          EXPECT_EQ(sheet.pixel(static_cast<std::uint32_t>(resting.x + resting.w / 2),
                                static_cast<std::uint32_t>(resting.y + resting.h / 2)),
                    sheet.pixel(0, 0))
              << "a resting plain cell shows the surface";
        }
        const auto png = encode_png(sheet);
        ASSERT_TRUE(png);
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      }
    }
  }
}

}  // namespace
}  // namespace tavn

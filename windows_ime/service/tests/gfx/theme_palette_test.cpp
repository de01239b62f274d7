// SPDX-License-Identifier: Apache-2.0
// The skins' drawing colours in both modes with the bytes they must come to, the colour arithmetic
// behind them, light or dark mode from the theme setting and the registry, and the tool windows'
// colours per app theme.
#include "gfx/theme_palette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// "RRGGBBAA" of a colour made of bytes over 255; "inexact" when a channel is not one.
std::string byte_hex(const Color& c) {
  // The string is built channel by channel in the order red, green, blue, alpha, so a failed
  // comparison prints both colours in the form the tables use.
  std::string hex;
  for (const float v : {c.r, c.g, c.b, c.a}) {
    const float byte = std::round(v * 255.0F);
    // Only a float that equals some whole byte over 255 passes. 247.0F / 255.0F comes out as F7,
    // while 0.97F rounds to 247 and then fails the division back, which makes it "inexact". A NaN
    // ends here too, as it is unequal to everything. The range is checked before the cast below,
    // so the two digits and the terminator fit the three characters.
    if (byte < 0.0F || byte > 255.0F || byte / 255.0F != v) return "inexact";
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
    hex += digits;
  }
  return hex;
}

// Colours are compared as strings so that a failure shows RRGGBB and not a decimal number. The
// value must keep to 24 bits: 0x1ABCDEF would be cut to its first six digits, "1ABCDE".
std::string rgb_hex(std::uint32_t rgb) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06X", rgb);
  return digits;
}

// Nothing ties this list to the enum, so a new skin must be added here by hand, or the tool-window
// test below passes without trying it.
constexpr Skin kAllSkins[] = {Skin::Paper,     Skin::Indigo,   Skin::Pine,        Skin::Sand,       Skin::Minimal,
                              Skin::Grassland, Skin::Snowland, Skin::Tianshan,    Skin::Desert,     Skin::Starry,
                              Skin::CloudBubble, Skin::MintBubble, Skin::BerryBubble};

// Each row resolves one skin in one mode and checks a single field, down to the byte. The light
// selection pairs can be followed by hand: Paper's top B84A3A is 184, 74, 58, and nine tenths of
// that is 165.6, 66.6, 52.2, which rounds to 166, 67, 52, or A64334. In the dark, Paper's accent
// C96858 goes a tenth of the way to white instead, so red is 201 + 5.4 = 206.4, or CE.
TEST(ThemePalette, SkinColoursComeToTheirBytes) {
  struct Case {
    Skin skin;
    bool dark;
    const char* field;
    // A pointer to member lets one loop reach any colour of the theme. It cannot be printed, which
    // is why the field's name stands beside it as text and has to be kept in step.
    Color ThemeColors::*member;
    const char* rgba;
  };
  const Case cases[] = {
      {Skin::Paper, false, "bg", &ThemeColors::bg, "F7F2E8F7"},  // 0.97 of 255 is 247.35
      {Skin::Paper, false, "accent_tint", &ThemeColors::accent_tint, "ECD4C9FF"},
      {Skin::Paper, false, "accent_soft", &ThemeColors::accent_soft, "EDD7CCFF"},
      {Skin::Paper, false, "hover_fill", &ThemeColors::hover_fill, "EFDED3FF"},
      // The accent text is the lighter: the accent on top, darkening downwards.
      {Skin::Paper, false, "selection_top", &ThemeColors::selection_top, "B84A3AFF"},
      {Skin::Paper, false, "selection_bottom", &ThemeColors::selection_bottom, "A64334FF"},
      {Skin::Paper, false, "frost", &ThemeColors::frost, "00000000"},
      // The accent text is the darker: lightening upwards to the accent below.
      {Skin::Paper, true, "selection_top", &ThemeColors::selection_top, "CE7769FF"},
      {Skin::Paper, true, "selection_bottom", &ThemeColors::selection_bottom, "C96858FF"},
      // The dark hover amount is 0.18, as the tint's.
      {Skin::Paper, true, "hover_fill", &ThemeColors::hover_fill, "3B2720FF"},
      {Skin::Paper, true, "accent_tint", &ThemeColors::accent_tint, "3B2720FF"},
      {Skin::Paper, true, "accent_soft", &ThemeColors::accent_soft, "422A23FF"},
      {Skin::Paper, true, "text", &ThemeColors::text, "F2EBE1FF"},
      {Skin::Paper, true, "index", &ThemeColors::index, "B8AEA1FF"},
      {Skin::Paper, true, "border", &ThemeColors::border, "4D463DFF"},
      {Skin::Paper, true, "accent_text", &ThemeColors::accent_text, "17140FFF"},
      // Blue is 255 − 0.18 × 25 = 250.5 exactly, and the half goes to the even byte.
      {Skin::Minimal, false, "accent_tint", &ThemeColors::accent_tint, "D9E4FAFF"},
      {Skin::Minimal, false, "accent_soft", &ThemeColors::accent_soft, "DEE7FBFF"},
      {Skin::Minimal, false, "hover_fill", &ThemeColors::hover_fill, "E6EDFCFF"},
      {Skin::Minimal, false, "selection_bottom", &ThemeColors::selection_bottom, "2960CFFF"},
      {Skin::Grassland, false, "bg", &ThemeColors::bg, "C4C2A5FF"},
      {Skin::Grassland, false, "frost", &ThemeColors::frost, "FFFDF77A"},  // 0.48 of 255 is 122.4
      {Skin::Grassland, true, "frost", &ThemeColors::frost, "0D120C8F"},   // 0.56 of 255 is 142.8
      {Skin::Starry, true, "frost", &ThemeColors::frost, "09091A1F"},      // 0.12 of 255 is 30.6
  };
  for (const Case& c : cases) {
    const ThemeColors theme = resolve_skin_palette(c.skin, c.dark);
    EXPECT_EQ(byte_hex(theme.*c.member), c.rgba)
        << setting_enum_name(c.skin) << (c.dark ? " dark " : " light ") << c.field;
  }
}

// These numbers are expected to reach the theme unchanged, so they are compared exactly, without a
// tolerance. Pine stands in for the skins, and what differs between the two rows comes from the
// mode alone. The selection highlight is 0.18 in both modes, and the catalog focus is off until a
// caller sets it.
TEST(ThemePalette, ModeValuesComeFromTheSurfaceMetrics) {
  struct Case {
    bool dark;
    float sheen_top, sheen_bottom, highlight, shadow_alpha, hover;
  };
  // In light mode the sheen falls from 0.3 to 0.02, in dark mode it is almost level and slightly
  // stronger at the bottom. The last column is the hover amount, 0.12 or 0.18, that the hover
  // fills in the byte table are mixed with: Minimal's light red is 255 − 0.12 × 209 = 229.92, or
  // E6.
  const Case cases[] = {{false, 0.3F, 0.02F, 0.55F, 0.11F, 0.12F}, {true, 0.05F, 0.06F, 0.1F, 0.24F, 0.18F}};
  for (const Case& c : cases) {
    const ThemeColors theme = resolve_skin_palette(Skin::Pine, c.dark);
    EXPECT_EQ(theme.sheen_top, c.sheen_top) << c.dark;
    EXPECT_EQ(theme.sheen_bottom, c.sheen_bottom) << c.dark;
    EXPECT_EQ(theme.highlight, c.highlight) << c.dark;
    EXPECT_EQ(theme.shadow_alpha, c.shadow_alpha) << c.dark;
    EXPECT_EQ(theme.hover, c.hover) << c.dark;
    EXPECT_EQ(theme.selection_highlight, 0.18F) << c.dark;
    EXPECT_EQ(theme.dark, c.dark);
    EXPECT_FALSE(theme.catalog_focus);
  }
}

// A skin with a picture has an opaque background, a strip position of its own and, in dark mode
// only, a scrim. A skin without one keeps the middle strip position and a slightly translucent
// background, and gets neither scrim nor frost.
TEST(ThemePalette, OnlyBackdropSkinsAreOpaqueAndCarryTheirPictureAndDarkScrim) {
  struct Case {
    Skin skin;
    std::optional<Backdrop> backdrop;
    float strip_y;
  };
  const Case cases[] = {
      {Skin::Paper, std::nullopt, 0.5F},         {Skin::Indigo, std::nullopt, 0.5F},
      {Skin::Pine, std::nullopt, 0.5F},          {Skin::Sand, std::nullopt, 0.5F},
      {Skin::Minimal, std::nullopt, 0.5F},       {Skin::Grassland, Backdrop::Grassland, 0.64F},
      {Skin::Snowland, Backdrop::Snowland, 0.47F}, {Skin::Tianshan, Backdrop::Tianshan, 0.6F},
      {Skin::Desert, Backdrop::Desert, 0.66F},   {Skin::Starry, Backdrop::Starry, 0.34F},
      {Skin::CloudBubble, std::nullopt, 0.5F},   {Skin::MintBubble, std::nullopt, 0.5F},
      {Skin::BerryBubble, std::nullopt, 0.5F},
  };
  for (const Case& c : cases) {
    for (const bool dark : {false, true}) {
      const ThemeColors theme = resolve_skin_palette(c.skin, dark);
      const std::string name = std::string(setting_enum_name(c.skin)) + (dark ? " dark" : " light");
      EXPECT_EQ(theme.backdrop, c.backdrop) << name;
      EXPECT_EQ(theme.strip_y, c.strip_y) << name;
      // The condition groups as (dark && backdrop) ? 0.28 : 0, so a dark skin without a picture
      // expects 0 as well as every light one.
      EXPECT_EQ(theme.scrim, dark && c.backdrop ? 0.28F : 0.0F) << name;
      // The alpha of a plain skin is the rounded byte, 247 / 255 = 0.9686, and not the 0.97 it
      // came from; an exact comparison with 0.97F would fail.
      EXPECT_EQ(theme.bg.a, c.backdrop ? 1.0F : 247.0F / 255.0F) << name;
      // Frost is pinned here only for plain skins, where it must be fully transparent. The picture
      // skins each have their own tint, and the byte table above samples those.
      if (!c.backdrop) {
        EXPECT_EQ(byte_hex(theme.frost), "00000000") << name;
      }
      // This shows only that the theme carries the skin entry's bubble along, whatever it holds.
      // The berry lines after the loop pin actual values for one skin.
      EXPECT_EQ(theme.bubble, skin_entry(c.skin).bubble) << name;
    }
  }
  const ThemeColors berry = resolve_skin_palette(Skin::BerryBubble, true);
  // An assertion that stops the test, because the next two lines reach through the bubble and must
  // not do so when there is none.
  ASSERT_TRUE(berry.bubble);
  EXPECT_EQ(berry.bubble->style, BubbleStyle::Paper);
  EXPECT_EQ(berry.bubble->radius, 5.0F);
}

// Every channel is a + (b − a) × t, rounded to the nearest byte with halves going to the even one,
// and then held within 0 to 255. The amount itself is not held within 0 to 1: with t = −1, red
// 0x10 goes to 16 − 239 = −223 and ends at 0, whereas an amount clamped to 0 would have given
// 0x102030 back.
TEST(ThemePalette, MixingRoundsHalvesToEvenAndKeepsToBytes) {
  struct Case {
    std::uint32_t a, b;
    float t;
    std::uint32_t mixed;
  };
  const Case cases[] = {
      {0x000000, 0x010305, 0.5F, 0x000202},  // 0.5, 1.5, 2.5 go to 0, 2, 2
      {0x000000, 0x070709, 0.5F, 0x040404},  // 3.5, 3.5, 4.5 go to 4, 4, 4
      {0xFFFFFF, 0x2E6BE6, 0.18F, 0xD9E4FA},
      {0x000000, 0xFFFFFF, 2.0F, 0xFFFFFF},
      {0x102030, 0xFFFFFF, -1.0F, 0x000000},
      {0x123456, 0xABCDEF, 0.0F, 0x123456},
      {0x123456, 0xABCDEF, 1.0F, 0xABCDEF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgb_hex(mix_toward(c.a, c.b, c.t)), rgb_hex(c.mixed))
        << rgb_hex(c.a) << " to " << rgb_hex(c.b) << " by " << c.t;
  }
}

// Each channel is linearised first and then weighted; the three weights add up to 1, so a grey's
// luminance is that of its single linearised channel. That makes the two greys at the end probes
// of the curve alone: 0x80 is 0.50196, and ((0.50196 + 0.055) / 1.055) to the power 2.4 is about
// 0.21586.
TEST(ThemePalette, LuminanceIsOfTheLinearisedChannels) {
  EXPECT_EQ(relative_luminance(0x000000), 0.0F);
  EXPECT_NEAR(relative_luminance(0xFFFFFF), 1.0F, 1e-6F);
  EXPECT_NEAR(relative_luminance(0xFF0000), 0.2126F, 1e-6F);
  EXPECT_NEAR(relative_luminance(0x00FF00), 0.7152F, 1e-6F);
  EXPECT_NEAR(relative_luminance(0x0000FF), 0.0722F, 1e-6F);
  // 10/255 is below the knee (linear), 0x80 above it (the 2.4 power).
  EXPECT_NEAR(relative_luminance(0x0A0A0A), 10.0F / 255.0F / 12.92F, 1e-7F);
  EXPECT_NEAR(relative_luminance(0x808080), 0.2158605F, 1e-6F);
}

// The text's luminance against the accent's picks the direction. With lighter text the accent is
// the top and the bottom goes towards black, 128 to 64 (0x40) at a shade of 0.5. Otherwise the
// accent is the bottom and the top goes towards white, 128 + 63.5 = 191.5, which rounds to the
// even 192 (0xC0). Equal luminance takes the second way.
TEST(ThemePalette, SelectionGradientDarkensUnderLightTextAndLightensOtherwise) {
  struct Case {
    const char* name;
    std::uint32_t accent, accent_text;
    float shade;
    SelectionGradient gradient;
  };
  // Unlike the amount of mix_toward, the shade is held within 0 to 1. The last row tells the two
  // apart: a shade of −1 passed on as it is would give 128 − 127 = 1 for the top, not 0x80.
  const Case cases[] = {
      {"light text", 0x808080, 0xFFFFFF, 0.5F, {0x808080, 0x404040}},
      {"dark text", 0x808080, 0x000000, 0.5F, {0xC0C0C0, 0x808080}},
      {"equal luminance lightens", 0x808080, 0x808080, 0.5F, {0xC0C0C0, 0x808080}},
      {"shade above 1 is 1", 0x808080, 0xFFFFFF, 3.0F, {0x808080, 0x000000}},
      {"shade below 0 is 0", 0x808080, 0x000000, -1.0F, {0x808080, 0x808080}},
  };
  for (const Case& c : cases) {
    const SelectionGradient got = selection_gradient(c.accent, c.accent_text, c.shade);
    EXPECT_EQ(rgb_hex(got.top), rgb_hex(c.gradient.top)) << c.name;
    EXPECT_EQ(rgb_hex(got.bottom), rgb_hex(c.gradient.bottom)) << c.name;
  }
}

// The registry stand-in as the fake reader answers it, and how often it was asked.
AppsTheme g_apps_theme;
// The reader is handed over as a plain function with nowhere to keep state, so its answer and its
// count live in globals. They outlast a test, so each test sets both before it relies on them.
int g_apps_theme_reads = 0;

AppsTheme counting_apps_theme() {
  ++g_apps_theme_reads;
  return g_apps_theme;
}

// Dark needs both a value that was found and a value of exactly 0. The absent row also holds 0 but
// is not found, so the number alone must not decide; 2 shows that anything other than 0 is light.
TEST(DarkMode, SystemIsDarkOnlyForAFoundZeroAndIsReadAtEveryCall) {
  struct Case {
    const char* name;
    AppsTheme apps;
    bool dark;
  };
  const Case cases[] = {
      {"absent", {false, 0}, false},
      {"0", {true, 0}, true},
      {"1", {true, 1}, false},
      {"2", {true, 2}, false},
  };
  for (const Case& c : cases) {
    g_apps_theme = c.apps;
    g_apps_theme_reads = 0;
    EXPECT_EQ(resolve_dark_mode(ThemeMode::System, counting_apps_theme), c.dark) << c.name;
    // The same question again, so that the count of 2 below proves no answer is kept from the
    // first call. A remembered result would leave the count at 1 and miss a theme switched while
    // the program runs.
    EXPECT_EQ(resolve_dark_mode(ThemeMode::System, counting_apps_theme), c.dark) << c.name;
    EXPECT_EQ(g_apps_theme_reads, 2) << c.name;
  }
}

// The fake is set each time to the answer that contradicts the setting: a found 0 (dark) under
// Light, a found 1 (light) under Dark. If the reader had any say, the result would flip, and the
// count of 0 shows it was not even asked.
TEST(DarkMode, LightAndDarkNeverReadTheRegistry) {
  g_apps_theme = {true, 0};
  g_apps_theme_reads = 0;
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::Light, counting_apps_theme));
  g_apps_theme = {true, 1};
  EXPECT_TRUE(resolve_dark_mode(ThemeMode::Dark, counting_apps_theme));
  EXPECT_EQ(g_apps_theme_reads, 0);
}

// Points the default registry reader at a file in a temporary folder by way of XDG_CONFIG_HOME, so
// these tests neither see nor change the user's own settings. The variable belongs to the whole
// process and has to be put back after every test.
class SystemModeTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    testdata::TempDirTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned. An empty
    // optional records that the variable was not set at all, which is different from being set to
    // nothing, and TearDown unsets it in that case.
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    testdata::TempDirTest::TearDown();
  }
  // Each write gets a time of its own, as writes apart in time do: the hive is read again when the
  // file's stamp moves.
  void registry(std::string_view text) {
    std::filesystem::create_directories(dir_ / "TavnType");
    const auto file = dir_ / "TavnType" / "registry.json";
    // The stream is a temporary and closes at the end of this statement, so the text is on file
    // before the next line sets the time. A stream still open could write later and move the stamp
    // again.
    std::ofstream(file) << text;
    // The counter puts successive writes one, two, three seconds ahead of the clock, so two writes
    // within the same clock tick still get different stamps. Without that the second text could go
    // unnoticed and the old value be read.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes_));
  }
  int writes_ = 0;
  std::optional<std::string> saved_;
};

// The order matters: the first checks need a folder in which no registry file has been written
// yet. After that each write replaces the whole file, and the checks show that the change is
// picked up.
TEST_F(SystemModeTest, SystemFollowsTheAppsModeInTheRegistryAndAnythingElseIsLight) {
  EXPECT_FALSE(read_apps_use_light_theme().found);
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::System));
  EXPECT_TRUE(resolve_dark_mode(ThemeMode::Dark));

  // In a raw string the doubled backslashes stay doubled, which is how JSON writes one backslash
  // in the key path.
  registry(R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": 0}})");
  EXPECT_TRUE(read_apps_use_light_theme().found);
  EXPECT_TRUE(resolve_dark_mode(ThemeMode::System));
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::Light));

  registry(R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": 1}})");
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::System));
  registry(R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": "0"}})");
  EXPECT_FALSE(read_apps_use_light_theme().found);  // not a DWORD
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::System));
  // A file that cannot be parsed counts as a value not found, so the mode falls back to light
  // rather than staying at what was last read.
  registry("not json");
  EXPECT_FALSE(read_apps_use_light_theme().found);
  EXPECT_FALSE(resolve_dark_mode(ThemeMode::System));
}

// Rows by colour number, columns minimal, paper, indigo, pine, each light then dark.
constexpr const char* kToolColours[kToolColorCount][8] = {
    {"2E6BE6", "5B8DEF", "B84A3A", "FFB4A8", "3E5C8F", "8FA9D9", "3F6B54", "94C0A7"},  // accent
    {"FFFFFF", "0B1B38", "FFFBF7", "641F16", "FFFFFF", "16233C", "FFFFFF", "12291C"},  // accent_text
    {"F5F6F8", "141519", "F7F2E8", "15130F", "F0F2F7", "14171D", "F0F4F1", "151A17"},  // background
    {"FFFFFF", "1F2127", "FFFDF8", "1C1914", "FCFDFF", "1F242E", "FCFEFC", "202823"},  // surface
    {"EEF0F3", "1A1C21", "F3EDE3", "25211B", "E8EBF2", "1A1E26", "E9EEEA", "1A201C"},  // surface_alt
    {"1B1D22", "ECEDF0", "20201E", "ECE5DB", "1C1F26", "E8EAF0", "1C211E", "E7ECE8"},  // text
    {"878D98", "8B909B", "625D55", "CFC6B9", "7C8394", "8B93A5", "7E8880", "8C978F"},  // text_muted
    {"EEEFF2", "2C2F36", "E5DDD1", "39332B", "E9ECF2", "2B313D", "E8EDE9", "2C342E"},  // separator
    {"E6E8EC", "3A3E47", "DFD6C8", "4C463D", "DEE3EC", "3A4150", "DDE5DF", "3A453D"},  // pressed
    {"F1F2F5", "2A2D34", "ECE5D9", "2F2A23", "EAEDF4", "292F3B", "EAF0EB", "2A332D"},  // hovered
    {"E3E5EA", "3A3E47", "D8D0C2", "4D463D", "D9DEE9", "3A4150", "D8E1DA", "3A453D"},  // border
};

// The inner loops ask for the same colours under every skin, so a palette that took anything from
// the skin would fail for some of them. The skin's theme must still come through whole in the
// result.
TEST(ToolWindowPalette, ColoursFollowTheAppThemeAndModeWhateverTheSkin) {
  // The order must match the column pairs of kToolColours, since the position in this list chooses
  // the columns.
  constexpr AppTheme kAppThemes[] = {AppTheme::Minimal, AppTheme::Paper, AppTheme::Indigo, AppTheme::Pine};
  for (std::size_t app = 0; app < std::size(kAppThemes); ++app) {
    for (const bool dark : {false, true}) {
      for (const Skin skin : kAllSkins) {
        ThemeColors theme = resolve_skin_palette(skin, dark);
        // resolve_skin_palette leaves this off, so turning it on for one skin shows that the theme
        // is copied as the caller has it and not resolved afresh.
        theme.catalog_focus = skin == Skin::Starry;  // carried along like every other field
        const ToolWindowColors colors = tool_window_palette(theme, kAppThemes[app]);
        for (std::size_t i = 0; i < kToolColorCount; ++i) {
          // Paper is app 1, so its dark column is 1 × 2 + 1 = 3, and the accent in row 0 is
          // FFB4A8. The added FF requires every tool colour to be opaque.
          EXPECT_EQ(byte_hex(tool_color(colors, i)), std::string(kToolColours[i][app * 2 + (dark ? 1 : 0)]) + "FF")
              << setting_enum_name(kAppThemes[app]) << (dark ? " dark" : " light") << ", skin "
              << setting_enum_name(skin) << ", colour " << i;
        }
        EXPECT_EQ(colors.theme, theme) << setting_enum_name(skin);
      }
    }
  }
}

// Addresses are compared and not values, because two fields may hold equal colours: in the table
// above Minimal's dark pressed and border are both 3A3E47, and swapping them would go unseen. So
// tool_color must return a reference into the struct it was given.
TEST(ToolWindowPalette, ColourNumbersNameTheFieldsInOrder) {
  const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  const Color* named[kToolColorCount] = {&colors.accent,     &colors.accent_text, &colors.background, &colors.surface,
                                         &colors.surface_alt, &colors.text,       &colors.text_muted, &colors.separator,
                                         &colors.pressed,    &colors.hovered,     &colors.border};
  for (std::size_t i = 0; i < kToolColorCount; ++i) EXPECT_EQ(&tool_color(colors, i), named[i]) << i;
}

}  // namespace
}  // namespace tavn

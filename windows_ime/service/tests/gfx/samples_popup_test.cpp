// SPDX-License-Identifier: Apache-2.0
#include "samples/popup_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/emoji_panel.h"
#include "gfx/menu_metrics.h"
#include "gfx/png.h"
#include "samples/emoji_frame_sample.h"
#include "samples/sample_output.h"
#include "pixel_near.h"
#include "sample_pictures.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::files_in;
using testdata::run_folder;

FontStore& fonts() { return testdata::debian_fonts(); }
Pixmap read_picture(const std::filesystem::path& file) { return testdata::read_sample_picture(file); }

struct Expected {
  std::string file;
  std::string description;
};

// The order is the run's own: each mode gives five pictures and four pills, 9 files, so the dark
// ones start at index 9. The failure tests take the first entries as the files that must already
// exist.
std::vector<Expected> expected_files() {
  std::vector<Expected> all;
  for (const std::string mode : {"light", "dark"}) {
    all.push_back({"tooltip_" + mode + ".png", "单行提示"});
    all.push_back({"tooltip_wrap_" + mode + "_150.png", "多文种换行 · 150%"});
    all.push_back({"menu_" + mode + ".png", "勾选第一项 · 悬停第三项 · 分隔线"});
    all.push_back({"menu_" + mode + "_rtl.png", "勾选第一项 · 悬停第三项 · 分隔线"});
    all.push_back({"emoji_frame_" + mode + "_150.png", "表情窗外框 + 搜索框外圈（窗口区域按 GDI 阶梯边模拟）"});
    for (const std::string pill : {"chinese", "mongolian", "english", "tibetan"}) {
      all.push_back({"language_" + pill + "_" + mode + ".png", "语种切换胶囊 · 200%"});
    }
  }
  return all;
}

// The channels are taken unscaled and the alpha is forced to 255, so this suits colours whose
// pixels are expected to be solid; for a see-through fill use premultiplied.
Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }
// As the painters store it: the channels times the colour's alpha.
Rgba8 premultiplied(const Color& c) {
  return {color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
}

// The limit holds for each channel separately, alpha included, and a difference of exactly the
// tolerance still counts as close.
bool close_to(Rgba8 p, Rgba8 q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance &&
         std::abs(p.a - q.a) <= tolerance;
}

// One run into the test output folder, shared by the probes of its pictures.
class PopupSamplesRun : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so the eighteen pictures are
  // painted once and the tests only read them. A failed run is kept in the report and not asserted
  // here; the first test shows its error.
  static void SetUpTestSuite() {
    const auto start = std::chrono::steady_clock::now();
    report_ = new SampleReport(render_popup_samples(run_folder(), fonts()));
    testdata::publish_samples(run_folder());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "render_popup_samples took " << ms.count() << " ms\n";
  }
  static void TearDownTestSuite() {
    delete report_;
    report_ = nullptr;
  }
  static SampleReport* report_;
};
SampleReport* PopupSamplesRun::report_ = nullptr;

TEST_F(PopupSamplesRun, WritesEighteenFilesWithTheirLinesLightFirst) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  const std::vector<Expected> expected = expected_files();
  ASSERT_EQ((*report_)->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::filesystem::path file = run_folder() / expected[i].file;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const Pixmap picture = read_picture(file);
    // The size is read back from the file, so the line is checked against what was written and not
    // against a fixed number.
    EXPECT_EQ((**report_)[i], fmt::format("✓ {:<34} {}×{}  {}", expected[i].file, picture.width(), picture.height(),
                                          expected[i].description));
  }
  // The check mark takes 3 bytes in UTF-8 and the space 1, then come 34 columns of name:
  // "tooltip_light.png" has 17 characters and 17 spaces of padding. This pins the layout without
  // the format string used above.
  EXPECT_EQ((**report_)[0].substr(0, 4 + 34), "✓ tooltip_light.png                 ");
}

TEST_F(PopupSamplesRun, TheWrappedTooltipIsTallerThanTheSingleLine) {
  const Pixmap single = read_picture(run_folder() / "tooltip_light.png");
  const Pixmap wrapped = read_picture(run_folder() / "tooltip_wrap_light_150.png");
  // 150 % alone would make it 1.5 times as tall; the wrapped text needs more lines than one.
  EXPECT_GT(wrapped.height(), 2 * single.height());
}

// These must be the same items in the same order as in the menu sample, because the layout is
// computed from them again to find where the check mark was painted.
const std::vector<std::string> kMenuItems = {"中文",     "བོད་ཡིག", "ᠮᠣᠩᠭᠣᠯ", "Монгол",
                                             "ئۇيغۇرچە", "قازاقشا", "English", "设置"};

TEST_F(PopupSamplesRun, TheMenuHasItsSeparatorBeforeTheLastRow) {
  const Pixmap menu = read_picture(run_folder() / "menu_light.png");
  const Rgba8 line = opaque(preview_tool_colors(false).separator);
  const std::uint32_t x = menu.width() / 2;
  std::vector<std::uint32_t> rows;
  // Between the "English" row and the "设置" row.
  for (std::uint32_t y = 215; y < 255; ++y) {
    if (close_to(menu.pixel(x, y), line, 12)) rows.push_back(y);
  }
  // With no match the loop below would check nothing and pass.
  ASSERT_FALSE(rows.empty());
  // Each match must lie from 238 to 240, so a second line elsewhere in the band fails as well.
  for (const std::uint32_t y : rows) EXPECT_NEAR(static_cast<double>(y), 239.0, 1.0);
}

TEST_F(PopupSamplesRun, TheCheckMarkIsOnTheFirstRowAtTheReadingStart) {
  const Rgba8 accent = opaque(preview_tool_colors(false).accent);
  const struct {
    const char* file;
    bool rtl;
  } cases[] = {{"menu_light.png", false}, {"menu_light_rtl.png", true}};
  for (const auto& c : cases) {
    const Pixmap menu = read_picture(run_folder() / c.file);
    const MenuLayout layout = layout_selection_menu(kMenuItems, true, 7, c.rtl, 96, 1920, 1040, fonts());
    // The picture is the menu plus its margin on both sides. Agreement here shows that the
    // recomputed layout fits the painted one before its coordinates are used to pick pixels.
    ASSERT_EQ(menu.width(), static_cast<std::uint32_t>(std::lround(layout.width + 2 * layout.margin))) << c.file;
    const MenuRowPlacement first = menu_row_placement(layout, 0, 0, fonts());
    // Counts the pixels in a check-sized box starting at x0 that come near the accent. The
    // tolerance of 40 is wide so that the softened edges of the mark can count too.
    const auto accent_in = [&](float x0) {
      int n = 0;
      for (float y = first.check_y; y < first.check_y + first.check_size; ++y) {
        for (float x = x0; x < x0 + first.check_size; ++x) {
          n += close_to(menu.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), accent, 40);
        }
      }
      return n;
    };
    EXPECT_GT(accent_in(first.check_x), 5) << c.file;
    // The same box on the other side, and on the next row, shows no mark.
    const float mirrored = static_cast<float>(menu.width()) - first.check_x - first.check_size;
    EXPECT_EQ(accent_in(mirrored), 0) << c.file;
    // Left-to-right menus have the mark in the left half and right-to-left ones in the right half.
    EXPECT_EQ(c.rtl, first.check_x > static_cast<float>(menu.width()) / 2) << c.file;
  }
}

TEST_F(PopupSamplesRun, TheSearchRingIsOnePixelOfAccent) {
  for (const bool dark : {false, true}) {
    const ThemeColors palette = resolve_skin_palette(Skin::Paper, dark);
    const Pixmap frame = read_picture(run_folder() / (dark ? "emoji_frame_dark_150.png" : "emoji_frame_light_150.png"));
    // The chrome is painted again only to learn its margin and its size. 144 dpi is 150% of 96,
    // which is why the radius is multiplied by 1.5.
    const auto chrome = paint_panel_chrome(510, 360, std::round(1.5F * menu_spec().radius), palette.bg,
                                           palette.border, dark, 144);
    ASSERT_TRUE(chrome);
    ASSERT_EQ(frame.width(), chrome->first.width());
    const auto m = static_cast<std::uint32_t>(chrome->second);
    // The ring runs through (m + 12.5, m + 8.5): the pixels m + 8 (top side) and m + 12 (left side).
    const Rgba8 accent = opaque(palette.accent);
    // The match is exact because a line one pixel wide centred on 8.5 covers just the pixel from 8
    // to 9; centred on a whole number it would spread over two pixels and neither would be pure
    // accent.
    EXPECT_EQ(frame.pixel(m + 12 + 240, m + 8), accent) << dark;
    EXPECT_EQ(frame.pixel(m + 12, m + 8 + 17), accent) << dark;
    // The neighbours above and below the top side must be clearly different from the accent, which
    // is what limits the ring to one pixel.
    EXPECT_FALSE(close_to(frame.pixel(m + 12 + 240, m + 7), accent, 20)) << dark;
    EXPECT_FALSE(close_to(frame.pixel(m + 12 + 240, m + 9), accent, 20)) << dark;
    // Inside it, the search box's tint; outside it, the window's fill.
    EXPECT_TRUE(testdata::near(frame.pixel(m + 100, m + 25), opaque(palette.accent_tint), 2)) << dark;
    // The window's fill keeps its own alpha, so the expected value has to be premultiplied, while
    // the tint in the line above is compared as solid.
    EXPECT_TRUE(testdata::near(frame.pixel(m + 100, m + 100), premultiplied(palette.bg), 2)) << dark;
  }
}

TEST(EmojiWindowRegion, HasAStaircaseEdgeWithoutPartialAlpha) {
  // The palettes' window fill keeps the surface's own alpha; an opaque one shows only 0 and 255.
  const struct {
    const char* what;
    Color fill;
  } cases[] = {{"light", resolve_skin_palette(Skin::Paper, false).bg},
               {"dark", resolve_skin_palette(Skin::Paper, true).bg},
               {"opaque", at_alpha(resolve_skin_palette(Skin::Paper, false).bg, 1.0F)}};
  for (const auto& c : cases) {
    // The bitmap leaves 7 pixels round a 510 × 360 window: 510 + 14 = 524 and 360 + 14 = 374.
    std::optional<Pixmap> region = Pixmap::create(524, 374);
    ASSERT_TRUE(region);
    fill_emoji_window_region(*region, 7, 12, c.fill);
    std::set<int> alphas;
    for (std::uint32_t y = 0; y < region->height(); ++y) {
      for (std::uint32_t x = 0; x < region->width(); ++x) alphas.insert(region->pixel(x, y).a);
    }
    // The sets must be equal, so both values have to occur and a single softened edge pixel with
    // an alpha between them fails the test.
    EXPECT_EQ(alphas, (std::set<int>{0, color_byte(c.fill.a)})) << c.what;
    // The rounded corner leaves its own corner pixel out; the sides are filled from m + 1 on.
    const int full = color_byte(c.fill.a);
    EXPECT_EQ(region->pixel(8, 8).a, 0) << c.what;
    // Row 187 is half of 374, far from the corners. The filled columns run from 8 to 515, which
    // leaves 8 empty ones on the left (0 to 7) and 8 on the right (516 to 523).
    EXPECT_EQ(region->pixel(8, 187).a, full) << c.what;
    EXPECT_EQ(region->pixel(7, 187).a, 0) << c.what;
    EXPECT_EQ(region->pixel(515, 187).a, full) << c.what;
    EXPECT_EQ(region->pixel(516, 187).a, 0) << c.what;
  }
}

struct Injection {
  const char* what;
  std::function<void(PopupSamplePainters&)> break_one;
  std::string failure;
  std::size_t files_before;  // written before the failure, and kept
};

TEST(PopupSampleFailures, EndTheRunAtTheFailingPainterWithItsText) {
  // Here each picture is written before the next is painted, so the count is simply the failing
  // picture's index in expected_files().
  const Injection cases[] = {
      {"every tooltip", [](PopupSamplePainters& p) { p.tooltip = [](auto&&...) { return std::optional<TooltipPaint>(); }; },
       "气泡渲染失败", 0},
      {"the wrapped tooltip",
       [](PopupSamplePainters& p) {
         p.tooltip = [](std::string_view text, const ToolWindowColors& c, std::uint32_t dpi, FontStore& s) {
           // The wrapped tooltip is the one painted at 144 dpi, so the single-line tooltip before
           // it is still painted and kept.
           return dpi == 144 ? std::nullopt : paint_tooltip(text, c, dpi, s);
         };
       },
       "气泡渲染失败", 1},
      {"the menu", [](PopupSamplePainters& p) { p.menu = [](auto&&...) { return std::optional<Pixmap>(); }; },
       "菜单渲染失败", 2},
      {"the right-to-left menu",
       [](PopupSamplePainters& p) {
         p.menu = [](const MenuLayout& l, const MenuPaintState& s, FontStore& f) {
           return l.rtl ? std::nullopt : paint_menu_rows(l, s, f);
         };
       },
       "菜单渲染失败", 3},
      {"the chrome",
       [](PopupSamplePainters& p) { p.chrome = [](auto&&...) { return std::optional<std::pair<Pixmap, float>>(); }; },
       "外框渲染失败", 4},
      {"a 0 × 0 frame",
       [](PopupSamplePainters& p) { p.canvas = [](std::uint32_t, std::uint32_t) { return Pixmap::create(0, 0); }; },
       "位图失败", 4},
      {"every pill", [](PopupSamplePainters& p) { p.hud = [](auto&&...) { return HudFrame{}; }; }, "语种胶囊渲染失败", 5},
      {"the dark english pill",
       [](PopupSamplePainters& p) {
         p.hud = [](const HudView& v, FontStore& s) {
           // The other pills go to the painter of a default-made set. The dark English pill comes
           // after 9 light files, 5 dark pictures and the Chinese and Mongolian pills: 9 + 5 + 2 =
           // 16.
           return v.mode == HudMode::Latin && v.dark ? HudFrame{} : PopupSamplePainters().hud(v, s);
         };
       },
       "语种胶囊渲染失败", 16},
  };
  for (const Injection& c : cases) {
    const testdata::TempDir dir;
    PopupSamplePainters painters;
    c.break_one(painters);
    const SampleReport report = render_popup_samples(dir.path(), fonts(), painters);
    ASSERT_FALSE(report.has_value()) << c.what;
    EXPECT_EQ(report.error(), c.failure) << c.what;
    std::vector<std::string> first;
    // Names are compared and not just their number, so a run that wrote the right count of wrong
    // files fails. With a count of 0 the folder must be empty.
    for (std::size_t i = 0; i < c.files_before; ++i) first.push_back(expected_files()[i].file);
    // The folder listing is compared in sorted order, where "menu_light.png" comes before
    // "tooltip_light.png" although it is painted later.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(files_in(dir.path()), first) << c.what;
  }
}

TEST(PopupSampleFailures, AFileThatCannotBeWrittenEndsTheRunWithItsName) {
  const testdata::TempDir dir;
  const SampleReport nowhere = render_popup_samples(dir.path() / "missing", fonts());
  ASSERT_FALSE(nowhere.has_value());
  EXPECT_TRUE(nowhere.error().starts_with("tooltip_light.png：写 PNG 失败 ")) << nowhere.error();

  // A folder in the place of the third file: the two before it stay, nothing after is written.
  std::filesystem::create_directory(dir.file("menu_light.png"));
  const SampleReport blocked = render_popup_samples(dir.path(), fonts());
  ASSERT_FALSE(blocked.has_value());
  EXPECT_TRUE(blocked.error().starts_with("menu_light.png：写 PNG 失败 ")) << blocked.error();
  // Something must follow the fixed beginning: the message has to give a reason and not just end
  // after the file's name.
  EXPECT_GT(blocked.error().size(), std::string("menu_light.png：写 PNG 失败 ").size());
  // The first name listed is the blocking folder itself; the other two are the pictures written
  // before it.
  EXPECT_EQ(files_in(dir.path()),
            (std::vector<std::string>{"menu_light.png", "tooltip_light.png", "tooltip_wrap_light_150.png"}));
}

}  // namespace
}  // namespace tavn

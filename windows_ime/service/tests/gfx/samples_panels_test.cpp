// SPDX-License-Identifier: Apache-2.0
#include "samples/panel_samples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "ime_core/platform/process.h"
#include "sample_pictures.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// The position in this list matters: index i picks the case in panel_alone and, counted through
// both modes, the report line a picture is checked against. Seven names in two modes make the
// fourteen files.
const std::vector<std::string> kPanelNames = {"panel_emoji",           "panel_phrase",          "panel_clipboard",
                                              "panel_translate_text",  "panel_translate_voice", "panel_translate_image",
                                              "panel_ai_writing"};

// What a fresh machine draws with, loaded once for every test.
FontStore& fonts() { return testdata::debian_fonts(); }
Pixmap read_png(const std::filesystem::path& file) { return testdata::read_sample_picture(file); }
using testdata::files_in;

// The light and the dark panel images as each sample paints them alone.
Pixmap panel_alone(std::size_t i, bool dark) {
  // The folder run is compared with this picture pixel by pixel, so both must start from the same
  // colours for the mode.
  const ToolWindowColors colors = preview_tool_colors(dark);
  // The lambda is called on the spot, so each case can return its own Result and a failed one
  // reaches the check below instead of being unwrapped here.
  Result<Pixmap> painted = [&]() -> Result<Pixmap> {
    switch (i) {
      case 0: return render_emoji_panel_sample(colors, fonts());
      case 1: return render_phrase_panel_sample(colors, fonts());
      case 2: return render_clipboard_panel_sample(colors, fonts());
      case 3: return render_translation_sample(colors, fonts(), false, TranslationInputMode::text);
      case 4: return render_translation_sample(colors, fonts(), false, TranslationInputMode::voice);
      case 5: return render_translation_sample(colors, fonts(), false, TranslationInputMode::image);
      // Index 6, "panel_ai_writing", is the one that passes true for the AI flag. Any larger index
      // would land here too, so a new name in the list needs its own case.
      default: return render_translation_sample(colors, fonts(), true, TranslationInputMode::text);
    }
  }();
  EXPECT_TRUE(painted) << kPanelNames[i];
  return painted ? std::move(*painted) : *Pixmap::create(1, 1);
}

// The real list panel painter, keeping what it was asked to paint.
PanelSamplePainters recording_tool_panel(std::optional<ToolPanelView>& seen) {
  // The lambda keeps a reference to the optional, which must therefore outlive the returned
  // painters. The other painters stay at their defaults.
  PanelSamplePainters painters;
  painters.tool_panel = [&seen](const ToolPanelView& view, FontStore& store) {
    // The view is stored before painting, so it is known even when the painter gives nothing. A
    // second call would overwrite the first.
    seen = view;
    return paint_tool_panel(view, store);
  };
  return painters;
}

// The samples paint with the minimal app theme whatever the environment names.
class PanelSamples : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, so no sample is painted under a theme the test
  // did not choose.
  void SetUp() override { ASSERT_TRUE(set_environment_value(kPreviewAppThemeVariable, "")); }
  void TearDown() override { (void)set_environment_value(kPreviewAppThemeVariable, saved_.value_or("")); }

  // This initialiser runs when the fixture object is built, before SetUp, so it still sees the
  // value from outside the test. Reading it after SetUp would save the empty string instead.
  std::optional<std::string> saved_ = environment_value(kPreviewAppThemeVariable);
};

TEST_F(PanelSamples, WritesFourteenFilesLightBeforeDarkEachPanelOnItsBackdrop) {
  const std::filesystem::path folder = testdata::run_folder();

  const auto started = std::chrono::steady_clock::now();
  const SampleReport report = render_panel_samples(folder, fonts());
  // Publishing comes before the report is asserted, so the pictures that were written can be
  // looked at even when the run failed. It also counts towards the printed time.
  testdata::publish_samples(folder);
  const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("render_panel_samples: %.2f s\n", took);
  RecordProperty("render_panel_samples_seconds", fmt::format("{:.2f}", took));
  ASSERT_TRUE(report) << report.error();

  std::vector<std::string> expected;
  std::size_t line = 0;
  for (const bool dark : {false, true}) {
    const Rgba8 backdrop = dark ? Rgba8{43, 46, 51, 255} : Rgba8{214, 219, 227, 255};
    for (std::size_t i = 0; i < kPanelNames.size(); ++i, ++line) {
      const std::string name = kPanelNames[i] + (dark ? "_dark.png" : ".png");
      SCOPED_TRACE(name);
      const Pixmap canvas = read_png(folder / name);
      const Pixmap panel = panel_alone(i, dark);
      // The panel sits 63 pixels in from each side, hence 2 × 63 = 126. These are assertions
      // because the pixel loops below would read outside a smaller canvas.
      ASSERT_EQ(canvas.width(), panel.width() + 126);
      ASSERT_EQ(canvas.height(), panel.height() + 126);
      ASSERT_LT(line, report->size());
      // The name is padded to 32 columns: "panel_emoji.png" has 15 characters and is followed by
      // 17 spaces before the one that separates it from the size.
      EXPECT_EQ((*report)[line], fmt::format("✓ {:<32} {}×{}", name, canvas.width(), canvas.height()));
      // The four outer corners, and (62, 62), the last backdrop pixel on the diagonal before the
      // panel begins at (63, 63).
      for (const auto& [x, y] : {std::pair{0U, 0U}, {canvas.width() - 1, 0U}, {0U, canvas.height() - 1},
                                 {canvas.width() - 1, canvas.height() - 1}, {62U, 62U}}) {
        EXPECT_EQ(canvas.pixel(x, y), backdrop) << x << "," << y;
      }
      // Where the panel is solid it shows unchanged 63 pixels in; where it is clear, the backdrop.
      std::size_t solid = 0;
      std::size_t mismatched = 0;
      // Each third column of each third row is probed, about a ninth of the pixels, which keeps
      // fourteen full pictures cheap to compare.
      for (std::uint32_t y = 0; y < panel.height(); y += 3) {
        for (std::uint32_t x = 0; x < panel.width(); x += 3) {
          const Rgba8 p = panel.pixel(x, y);
          // A half-clear pixel shows a blend of panel and backdrop that equals neither of them, so
          // it can't be compared exactly and is left out.
          if (p.a != 255 && p.a != 0) continue;
          solid += p.a == 255 ? 1 : 0;
          // Mismatches are counted and checked once after the loops, so a shifted panel gives one
          // failure and not thousands.
          if (canvas.pixel(x + 63, y + 63) != (p.a == 255 ? p : backdrop)) ++mismatched;
        }
      }
      // Without this an entirely clear panel would pass, since its canvas would match the backdrop
      // everywhere.
      EXPECT_GT(solid, 1000U);
      EXPECT_EQ(mismatched, 0U);
      expected.push_back(name);
    }
  }
  EXPECT_EQ(report->size(), 14U);
  std::vector<std::string> on_disk;
  // Only names with the panel prefix are compared, so other files in the run folder don't disturb
  // the list.
  for (const std::string& name : files_in(folder)) {
    if (name.starts_with("panel_")) on_disk.push_back(name);
  }
  std::vector<std::string> sorted = expected;
  // The names were collected light first, but the comparison is by position in sorted order. There
  // "panel_emoji.png" is directly followed by "panel_emoji_dark.png", because '.' sorts before
  // '_'.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(on_disk, sorted);
}

// A painter that gives nothing on its first call, or on the call the predicate picks.
struct Failure {
  const char* what;
  std::function<void(PanelSamplePainters&)> inject;
  // The whole error text, compared for equality, unlike the write failures further down, where
  // only the beginning is fixed.
  std::string text;
  std::size_t files_left;  // written before the failure
};

TEST_F(PanelSamples, EachPainterThatGivesNothingEndsTheRunWithItsOwnText) {
  // It accepts any arguments, so it fits the emoji painter's signature without naming it. The
  // return type is spelled out because a bare nullopt would not give the type the painter must
  // return.
  const auto no_panel = [](auto&&...) { return std::optional<std::pair<Pixmap, ToolPanelLayout>>{}; };
  // The counts show that a mode's panels are all painted before its first file is written. A light
  // failure leaves 0 files even when it comes at the clipboard or translation panel, and a dark
  // failure leaves the 7 light ones.
  const std::vector<Failure> failures = {
      {"emoji content", [&](PanelSamplePainters& p) { p.emoji_panel = no_panel; }, "表情面板渲染失败", 0},
      {"emoji frame",
       [](PanelSamplePainters& p) { p.panel_chrome = [](auto&&...) { return std::optional<std::pair<Pixmap, float>>{}; }; },
       "外框渲染失败", 0},
      {"phrase panel",
       [](PanelSamplePainters& p) {
         p.tool_panel = [](const ToolPanelView& view, FontStore& store) {
           // Both list panels go through this one painter. The phrase view has single-line rows
           // and the clipboard view two-line rows, so the flag lets the clipboard through and
           // stops the phrases; the next case turns it round.
           return view.two_line_rows ? paint_tool_panel(view, store) : std::nullopt;
         };
       },
       "常用语面板渲染失败", 0},
      {"clipboard panel",
       [](PanelSamplePainters& p) {
         p.tool_panel = [](const ToolPanelView& view, FontStore& store) {
           return view.two_line_rows ? std::nullopt : paint_tool_panel(view, store);
         };
       },
       "剪贴板面板渲染失败", 0},
      {"translation shell",
       [](PanelSamplePainters& p) { p.translation_shell = [](auto&&...) { return std::optional<Pixmap>{}; }; },
       "翻译窗渲染失败", 0},
      {"dark AI writing window",
       [](PanelSamplePainters& p) {
         p.translation_shell = [](const TranslationStrings& strings, const ShellSnapshot& shot,
                                  const ToolWindowColors& colors, FontStore& store) {
           // Both conditions are needed: the AI flag alone would already fail in light mode and
           // leave 0 files, and the dark flag alone would stop at an earlier window.
           return colors.theme.dark && shot.flags.ai_mode ? std::nullopt
                                                          : paint_translation_shell(strings, shot, colors, store);
         };
       },
       "翻译窗渲染失败", 7},
      {"emoji picture",
       [](PanelSamplePainters& p) { p.picture = [](std::uint32_t, std::uint32_t) { return std::optional<Pixmap>{}; }; },
       "位图失败", 0},
      {"first canvas",
       [](PanelSamplePainters& p) {
         // Light mode makes five pictures (the emoji one and four translation cards), then its canvases.
         p.picture = [calls = std::make_shared<int>(0)](std::uint32_t w, std::uint32_t h) {
           // The sixth call is the first canvas. The count lives behind a shared pointer because
           // std::function may copy the lambda, and the copies must go on counting together.
           return ++*calls == 6 ? std::nullopt : Pixmap::create(w, h);
         };
       },
       "位图失败", 0},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    // Each case gets an empty folder and fresh painters, so the file count and the failure belong
    // to this case alone.
    const testdata::TempDir dir;
    PanelSamplePainters painters;
    failure.inject(painters);
    const SampleReport report = render_panel_samples(dir.path(), fonts(), painters);
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error(), failure.text);
    EXPECT_EQ(files_in(dir.path()).size(), failure.files_left);
  }
}

TEST_F(PanelSamples, AFileThatCannotBeWrittenEndsTheRunWithItsName) {
  const testdata::TempDir dir;
  // The subfolder is never created, so writing the first picture fails. Only the start of the
  // message is compared, as the rest depends on the reason for the failure.
  const SampleReport report = render_panel_samples(dir.path() / "missing", fonts());
  ASSERT_FALSE(report);
  EXPECT_TRUE(report.error().starts_with("panel_emoji.png：写 PNG 失败 ")) << report.error();
}

TEST_F(PanelSamples, ClipboardRowsAgeAgainstTheReferenceTimeNotTheClock) {
  // Today's clock stands more than a week before the entries: read from it they would all be
  // "just now" (or weeks old a year later), never 30 s, 10 min and 2 h.
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  std::optional<ToolPanelView> seen;
  const PanelSamplePainters painters = recording_tool_panel(seen);
  ASSERT_TRUE(render_clipboard_panel_sample(preview_tool_colors(false), fonts(), painters));
  ASSERT_TRUE(seen);
  // This must stay an assertion: the loop below indexes three rows.
  ASSERT_EQ(seen->rows.size(), 3U);
  const struct {
    std::string text;
    std::string source;
    std::string age;
  } rows[] = {
      {"https://example.com/downloads/tavn-type-setup.exe", "", std::string(ui_text(zh, "time.just_now"))},
      {"会议纪要:下周一前提交方案初稿", "iPhone", fill_placeholders(ui_text(zh, "time.minutes_ago"), {"10"})},
      {"ཞབས་ཏོག་ལ་ཐུགས་རྗེ་ཆེ།", "", fill_placeholders(ui_text(zh, "time.hours_ago"), {"2"})},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen->rows[i].text, rows[i].text) << i;
    EXPECT_EQ(seen->rows[i].source, rows[i].source) << i;
    EXPECT_EQ(seen->rows[i].time_label, rows[i].age) << i;
  }
  EXPECT_TRUE(seen->two_line_rows);
  ASSERT_EQ(seen->footer_buttons.size(), 1U);
  EXPECT_EQ(seen->footer_buttons[0].kind, static_cast<std::uint8_t>(PanelButtonKind::Clear));
  EXPECT_EQ(seen->footer_buttons[0].label, ui_text(zh, "ui.clear"));
}

TEST_F(PanelSamples, PhrasePanelShowsTheFourPhrasesWithItsAddAndManageButtons) {
  std::optional<ToolPanelView> seen;
  const PanelSamplePainters painters = recording_tool_panel(seen);
  ASSERT_TRUE(render_phrase_panel_sample(preview_tool_colors(true), fonts(), painters));
  ASSERT_TRUE(seen);
  // The comparison covers order as well as content: the same two buttons the other way round would
  // fail.
  const std::vector<std::uint8_t> buttons{1, 2};
  EXPECT_EQ(seen->header_buttons, buttons);
  EXPECT_FALSE(seen->two_line_rows);
  ASSERT_EQ(seen->rows.size(), 4U);
  EXPECT_TRUE(seen->rows[0].pinned);
  EXPECT_EQ(seen->rows[0].badge, "hh");
  EXPECT_EQ(seen->rows[2].badge, "sd");
  // The Mongolian vowel separator sits before the final vowel of "bayina".
  EXPECT_EQ(seen->rows[1].text, "ᠰᠠᠢᠨ ᠪᠠᠶᠢᠨ\u180Eᠠ ᠤᠤ");
  // 192 dpi is 200% of the usual 96.
  EXPECT_EQ(seen->dpi, 192U);
  EXPECT_TRUE(seen->colors.theme.dark);
}

TEST_F(PanelSamples, EmojiPanelOpensOnTheSmileysTabInsideItsFrame) {
  std::optional<EmojiPanelView> seen;
  std::optional<Pixmap> content;
  PanelSamplePainters painters;
  painters.emoji_panel = [&](const EmojiPanelView& view, FontStore& store, const CatalogEmojiSet& catalog) {
    seen = view;
    auto painted = paint_emoji_panel(view, store, catalog);
    // The bare content is copied before the sample puts its frame round it, so the finished
    // picture can be compared with what went in.
    if (painted) content = painted->first;
    return painted;
  };
  const Result<Pixmap> picture = render_emoji_panel_sample(preview_tool_colors(false), fonts(), painters);
  ASSERT_TRUE(picture) << picture.error();
  ASSERT_TRUE(seen && content);
  ASSERT_GE(seen->tabs.size(), 2U);
  EXPECT_EQ(seen->tabs[0], "\U0001F550");
  EXPECT_EQ(seen->tabs[1], "\U0001F600");
  // Tabs count from 0, so 1 is the second tab, the grinning face, and not the clock before it.
  EXPECT_EQ(seen->selected_tab, 1U);
  EXPECT_EQ(seen->columns, 10U);
  EXPECT_EQ(seen->emoji_size, 22.0F);
  EXPECT_FALSE(seen->cells.empty());
  EXPECT_EQ(seen->search_hint, ui_text(ui_string_tables(UiLanguage::Zh), "emoji.search_hint"));

  // The frame adds its margin all round and shows the content unchanged through its hole.
  const std::uint32_t m2 = picture->width() - content->width();
  ASSERT_EQ(picture->height() - content->height(), m2);
  const std::uint32_t m = m2 / 2;
  const std::uint32_t cx = content->width() / 2;
  const std::uint32_t cy = content->height() / 2;
  EXPECT_EQ(picture->pixel(cx + m, cy + m), content->pixel(cx, cy));
  // The content's square corner is cut to the rounded card.
  ASSERT_EQ(content->pixel(0, 0).a, 255);
  // The content's pixel (0, 0) lands at (m, m). It was solid before framing, so a lower alpha here
  // can only come from the frame's cut.
  EXPECT_LT(picture->pixel(m, m).a, 200);
}

TEST_F(PanelSamples, TranslationSamplesFillTheWindowForTheirMode) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  const struct {
    bool ai;
    TranslationInputMode mode;
    bool has_input;
    std::size_t recents;
    std::size_t disabled;
    std::string title_key;
  } cases[] = {
      {false, TranslationInputMode::text, true, 4, 0, "item.key.translate"},
      {false, TranslationInputMode::voice, false, 4, 2, "item.key.translate"},
      {false, TranslationInputMode::image, false, 4, 2, "item.key.translate"},
      {true, TranslationInputMode::text, true, 0, 0, "tray.ai_tools"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("ai {} mode {}", c.ai, static_cast<int>(c.mode)));
    // These are made anew for each case, so a painter that isn't called leaves them empty and
    // can't pass on the previous case's record.
    std::optional<ShellSnapshot> shot;
    std::optional<TranslationStrings> strings;
    std::optional<Pixmap> shell;
    PanelSamplePainters painters;
    painters.translation_shell = [&](const TranslationStrings& s, const ShellSnapshot& snapshot,
                                     const ToolWindowColors& colors, FontStore& store) {
      shot = snapshot;
      strings = s;
      shell = paint_translation_shell(s, snapshot, colors, store);
      return shell;
    };
    const Result<Pixmap> picture = render_translation_sample(preview_tool_colors(false), fonts(), c.ai, c.mode, painters);
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_TRUE(shot && strings && shell);
    EXPECT_EQ(!shot->input_text.empty(), c.has_input);
    EXPECT_EQ(!shot->result_text.empty(), c.has_input);
    EXPECT_EQ(shot->flags.input_empty, !c.has_input);
    EXPECT_EQ(shot->flags.ai_mode, c.ai);
    // The mode is compared for translation only; what the AI window carries in this field is left
    // open.
    if (!c.ai) {
      EXPECT_EQ(shot->flags.input_mode, c.mode);
    }
    EXPECT_EQ(shot->recents.size(), c.recents);
    EXPECT_EQ(shot->disabled.size(), c.disabled);
    EXPECT_EQ(shot->dpi, 192U);
    EXPECT_FALSE(shot->hovered);
    EXPECT_FALSE(shot->recents_selected);
    EXPECT_EQ(strings->title, ui_text(zh, c.title_key));
    // The label for clearing recents must be empty exactly when there are none, as in the AI case.
    EXPECT_EQ(strings->clear_recents.empty(), c.recents == 0);

    // 9 pixels of shadow room all round; the window shows unchanged inside its card.
    ASSERT_EQ(picture->width(), shell->width() + 18);
    ASSERT_EQ(picture->height(), shell->height() + 18);
    const std::uint32_t cx = shell->width() / 2;
    const std::uint32_t cy = shell->height() / 2;
    EXPECT_EQ(picture->pixel(cx + 9, cy + 9), shell->pixel(cx, cy));
    EXPECT_EQ(picture->pixel(0, 0).a, 0);
  }
}

}  // namespace
}  // namespace tavn

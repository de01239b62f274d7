// SPDX-License-Identifier: Apache-2.0
#include "samples/skin_samples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "samples/panel_samples.h"
#include "ime_core/platform/process.h"
#include "sample_pictures.h"
#include "settings/settings_values.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::debian_fonts;
using testdata::files_in;
using testdata::read_file;
using testdata::read_sample_picture;

// Runs the skin sample renderer and checks its report lines, its PNG files and what it asks of its
// painters. One shared run feeds the SkinSamplesRun tests, which match painter calls, report lines
// and files by position, so the name lists here must keep the renderer's order. The other tests do
// runs of their own in temporary folders, with empty fonts, replaced painters or blocked files, to
// tell a skipped window from a failure that ends the run. The position of a name in this list is
// also cast to Skin, so a reordered entry would be compared with another skin's palette.
const std::vector<std::string> kSkins = {"paper",    "indigo",   "pine",   "sand",   "minimal",
                                         "grassland", "snowland", "tianshan", "desert", "starry",
                                         "cloud_bubble", "mint_bubble", "berry_bubble"};
// Same order as the `expected` rows of the layout test below: the fourth suffix, `_column`, goes
// with the List row and the fifth with the Grid row.
const std::vector<std::string> kSuffixes = {"", "_bo_hover", "_mvf", "_column", "_grid"};
// The position is cast to AppTheme when the panels are compared, so the order has to follow that
// enum.
const std::vector<std::string> kAppThemes = {"minimal", "paper", "indigo", "pine"};
// 13 skins × 2 modes × 5 suffixes = 130. It is also the index of the first panel line in a full
// report.
constexpr std::size_t kWindowFiles = 130;

// The index of a name is skin × 10 + (dark ? 5 : 0) + suffix. Index 37 is 3 × 10 + 5 + 2, which
// gives skin_sand_dark_mvf.png.
std::vector<std::string> window_files() {
  std::vector<std::string> files;
  for (const std::string& skin : kSkins) {
    // Light comes first, to agree with the `{false, true}` loops over `dark` in the tests.
    for (const std::string mode : {"light", "dark"}) {
      for (const std::string& suffix : kSuffixes) files.push_back(fmt::format("skin_{}_{}{}.png", skin, mode, suffix));
    }
  }
  return files;
}

// Each theme takes four names, two for each mode with emoji before clipboard: the dark pine pair
// is 3 × 4 + 2 = 14 and 15.
std::vector<std::string> panel_files() {
  std::vector<std::string> files;
  for (const std::string& theme : kAppThemes) {
    for (const std::string mode : {"light", "dark"}) {
      files.push_back(fmt::format("panel_{}_{}_emoji.png", theme, mode));
      files.push_back(fmt::format("panel_{}_{}_clip.png", theme, mode));
    }
  }
  return files;
}

// The 130 windows come first, then the 16 panels, as in the report.
std::vector<std::string> every_file() {
  std::vector<std::string> files = window_files();
  const std::vector<std::string> panels = panel_files();
  files.insert(files.end(), panels.begin(), panels.end());
  return files;
}

// Takes its argument by value, so the caller's list keeps the writing order while the sorted copy
// is compared with a folder listing.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The name is padded to 40 columns as in the written lines; only the mark and the text after the
// name differ.
std::string skip_line(const std::string& file) { return fmt::format("– {:<40} 跳过：该语种字体不可用", file); }

// The file a "✓ <name> …" line reports.
std::string reported_file(const std::string& line) {
  // size() counts bytes: the check mark takes three in UTF-8 and the space one, so four are cut.
  // The name then ends at the first space, which works because no sample name contains one.
  const std::string rest = line.substr(std::string("✓ ").size());
  return rest.substr(0, rest.find(' '));
}

// Encodes a picture for a byte comparison with a file. A failed encoding is recorded as a test
// failure and gives an empty string, so the caller can go on without reading a missing result.
std::string png_bytes(const Pixmap& picture) {
  const Result<std::vector<std::uint8_t>> bytes = encode_png(picture);
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Sets the preview variable, or removes it, for one scope.
class PreviewTheme {
 public:
  explicit PreviewTheme(std::optional<std::string> value) {
    if (value) {
      EXPECT_TRUE(set_environment_value(kPreviewAppThemeVariable, *value));
    } else {
      ::unsetenv(std::string(kPreviewAppThemeVariable).c_str());
    }
  }
  // A variable that was not set is removed again instead of being left empty, so later tests in
  // this process find the environment as it was.
  ~PreviewTheme() {
    if (saved_) {
      (void)set_environment_value(kPreviewAppThemeVariable, *saved_);
    } else {
      ::unsetenv(std::string(kPreviewAppThemeVariable).c_str());
    }
  }
  // A copy would restore the variable a second time, possibly while another scope still relies on
  // its own value.
  PreviewTheme(const PreviewTheme&) = delete;
  PreviewTheme& operator=(const PreviewTheme&) = delete;

 private:
  // The initializer runs before the constructor body, so this holds the value from before the
  // change. Reading it in the body after the change would save the wrong one.
  std::optional<std::string> saved_ = environment_value(kPreviewAppThemeVariable);
};

// One painter call. `answer` is empty when the call was refused or when the real painter gave
// nothing.
struct WindowCall {
  CandidateView view;
  std::optional<CandidateLayout> answer;
};

// The real candidate window painter, recording its calls; `refuse` makes it give nothing for the
// call numbers it picks (from 0).
SkinSamplePainters recording_painters(std::vector<WindowCall>& calls, std::function<bool(std::size_t)> refuse = {}) {
  SkinSamplePainters painters;
  // `calls` is captured by reference, so the vector must outlive the painters; `refuse` is held by
  // copy.
  painters.candidate_window = [&calls, refuse](const CandidateView& view, FontStore& store) {
    WindowCall call{view, std::nullopt};
    // The call is not in the list yet, so size() is its own number, counted from 0. A default
    // `refuse` is an empty function and tests false, which lets the real painter answer.
    if (!refuse || !refuse(calls.size())) call.answer = paint_candidate_window(view, store);
    // Refused calls are recorded too; otherwise the numbers after a refusal would no longer match
    // the file order.
    calls.push_back(call);
    return call.answer;
  };
  return painters;
}

// Candidate windows that are never drawn, for the runs whose subject is the panels.
SkinSamplePainters without_windows() {
  SkinSamplePainters painters;
  // An empty answer makes the renderer skip that window and go on, so the run still reaches the
  // panels.
  painters.candidate_window = [](const CandidateView&, FontStore&) { return std::optional<CandidateLayout>(); };
  return painters;
}

// One whole run with the variable unset, checked in this process's own folder and copied into the
// test output folder to be looked at.
class SkinSamplesRun : public ::testing::Test {
 protected:
  static const std::filesystem::path& folder() { return testdata::run_folder(); }

  // GoogleTest calls this once before the first test of the suite, so the tests share one costly
  // run. `unset` lasts only for this function; the variable is back before any test body starts.
  static void SetUpTestSuite() {
    const PreviewTheme unset(std::nullopt);
    // The list is static, so a repeated suite in the same process would otherwise add 130 calls to
    // the earlier ones.
    calls_.clear();
    const SkinSamplePainters painters = recording_painters(calls_);
    (void)debian_fonts();
    // The fonts were asked for just before, so whatever that first call costs stays out of the
    // measured time.
    const auto start = std::chrono::steady_clock::now();
    report_ = render_skin_samples(folder(), debian_fonts(), painters);
    testdata::publish_samples(folder(), std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples-skins");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "render_skin_samples took " << ms.count() << " ms\n";
    RecordProperty("render_skin_samples_ms", static_cast<int>(ms.count()));
  }
  // Valid only when the run succeeded, which is why the tests assert has_value() before they use
  // it.
  static const std::vector<std::string>& lines() { return *report_; }
  // Starts as an error, so a suite whose setup never stored a report fails with this text.
  static inline SampleReport report_ = std::unexpected("not run");
  static inline std::vector<WindowCall> calls_;
};

TEST_F(SkinSamplesRun, WritesHundredFortySixFilesSkinBySkinThenThePanels) {
  ASSERT_TRUE(report_.has_value()) << report_.error();
  const std::vector<std::string> files = every_file();
  ASSERT_EQ(files.size(), 146U);
  ASSERT_EQ(lines().size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const Pixmap picture = read_sample_picture(folder() / files[i]);
    // The size comes from the file read back, so the line is checked against the picture on disk
    // and not against the painter's answer.
    EXPECT_EQ(lines()[i], fmt::format("✓ {:<40} {}×{}", files[i], picture.width(), picture.height()));
  }
  // The listing must match exactly, so a leftover or extra file fails as well as a missing one.
  EXPECT_EQ(files_in(folder()), sorted(files));
  // After the four bytes of mark and space come 41 more: the 20-character name padded to 40, and
  // the separating space.
  EXPECT_EQ(lines()[0].substr(0, std::string("✓ ").size() + 41),
            "✓ skin_paper_light.png                     ");
}

TEST_F(SkinSamplesRun, EachWindowIsWrittenExactlyAsThePainterGaveIt) {
  ASSERT_TRUE(report_.has_value()) << report_.error();
  const std::vector<std::string> files = window_files();
  // Exactly one call for each window: a second attempt or a missing call would shift the pairing
  // by index below.
  ASSERT_EQ(calls_.size(), kWindowFiles);
  for (std::size_t i = 0; i < kWindowFiles; ++i) {
    ASSERT_TRUE(calls_[i].answer) << files[i];
    // The recorded pixmap is encoded again and compared byte for byte, so any change between
    // painting and writing shows.
    EXPECT_EQ(read_file(folder() / files[i]), png_bytes(calls_[i].answer->pixmap)) << files[i];
  }
}

TEST_F(SkinSamplesRun, EachWindowIsAskedForItsListLayoutAndStateInItsSkinsPalette) {
  ASSERT_TRUE(report_.has_value()) << report_.error();
  using A = CandidateArrangement;
  const std::vector<std::string> tibetan = {"བཀྲ་ཤིས", "བདེ་ལེགས", "བོད", "བཀྲ", "བདེ"};
  std::vector<std::string> grid;
  for (int i = 0; i < 14; ++i) grid.push_back("བཀྲ" + std::to_string(i));
  // One row for each suffix, in the order the windows of one skin and mode are painted. The List
  // row uses the first four Tibetan words and the Grid row the 14 numbered ones.
  const struct {
    std::vector<std::string> texts;
    A layout;
    Language language;
    std::uint64_t selected;
    std::uint64_t page_count;
    std::optional<std::uint64_t> hovered;
  } expected[] = {
      {{"сайн", "Монгол", "байна"}, A::Row, Language::MnCyrl, 0, 1, std::nullopt},
      {tibetan, A::Row, Language::Bo, 0, 3, 1},
      {{"ᠪᠠ", "ᠰᠠᠢᠨ", "ᠪᠠᠢᠨ\u180Eᠠ", "ᠮᠣᠩᠭᠣᠯ"}, A::Row, Language::Mvf, 1, 2, 2},
      {{tibetan.begin(), tibetan.begin() + 4}, A::List, Language::Bo, 1, 2, 2},
      {grid, A::Grid, Language::Bo, 7, 2, 3},
  };
  ASSERT_EQ(calls_.size(), kWindowFiles);
  std::size_t call = 0;
  for (std::size_t skin = 0; skin < kSkins.size(); ++skin) {
    for (const bool dark : {false, true}) {
      for (const auto& e : expected) {
        // The index moves on here, so the trace below takes 1 off to name this call. It runs
        // through all 130 calls without starting again at a new skin.
        const CandidateView& v = calls_[call++].view;
        SCOPED_TRACE(fmt::format("call {}: {} {}", call - 1, kSkins[skin], dark ? "dark" : "light"));
        std::vector<std::string> texts;
        for (const CandidateEntry& entry : v.candidates) {
          texts.push_back(entry.text);
          EXPECT_FALSE(entry.display.has_value());
          EXPECT_EQ(entry.kind, 0U);
          EXPECT_EQ(entry.marker, 0U);
        }
        EXPECT_EQ(texts, e.texts);
        EXPECT_EQ(v.layout, e.layout);
        EXPECT_EQ(v.script, e.language);
        EXPECT_EQ(v.selected, e.selected);
        EXPECT_EQ(v.page_count, e.page_count);
        // More pages are announced only when there is more than one: false for the first row, with
        // its single page, and true for the rest.
        EXPECT_EQ(v.has_more, e.page_count > 1);
        EXPECT_EQ(v.hovered, e.hovered);
        EXPECT_EQ(v.skin, resolve_skin_palette(static_cast<Skin>(skin), dark));
        // Twice the 96 DPI that Windows counts as 100%.
        EXPECT_EQ(v.dpi, 192U);
        EXPECT_EQ(v.font_size, 18U);
        EXPECT_FALSE(v.text_layout.has_value());
        EXPECT_FALSE(v.emoji_font);
        EXPECT_EQ(v.button_hover, 0U);
      }
    }
  }
}

TEST_F(SkinSamplesRun, EachPanelIsPaintedInItsAppThemeFromThePaperPalette) {
  ASSERT_TRUE(report_.has_value()) << report_.error();
  std::size_t i = 0;
  const std::vector<std::string> files = panel_files();
  for (std::size_t theme = 0; theme < kAppThemes.size(); ++theme) {
    for (const bool dark : {false, true}) {
      const ToolWindowColors colors =
          tool_window_palette(resolve_skin_palette(Skin::Paper, dark), static_cast<AppTheme>(theme));
      const Result<Pixmap> emoji = render_emoji_panel_sample(colors, debian_fonts());
      const Result<Pixmap> clip = render_clipboard_panel_sample(colors, debian_fonts());
      // Both results are dereferenced below, so a failed panel has to stop the test here.
      ASSERT_TRUE(emoji && clip);
      EXPECT_EQ(read_file(folder() / files[i]), png_bytes(*emoji)) << files[i];
      EXPECT_EQ(read_file(folder() / files[i + 1]), png_bytes(*clip)) << files[i + 1];
      // Two files belong to each theme and mode, so eight rounds cover the 16 panel names.
      i += 2;
    }
  }
  // The themes are told apart in the pictures.
  EXPECT_NE(read_file(folder() / "panel_minimal_light_emoji.png"), read_file(folder() / "panel_pine_light_emoji.png"));
}

TEST_F(SkinSamplesRun, ThePreviewVariableChangesNoFile) {
  ASSERT_TRUE(report_.has_value()) << report_.error();
  const PreviewTheme pine("pine");
  // The variable does reach the preview colours, so the equal files below are the run's doing.
  ASSERT_EQ(preview_tool_colors(false), tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Pine));
  const testdata::TempDir dir;
  // This run uses the default painters, so equal files also show that recording the calls did not
  // alter the shared run.
  const SampleReport again = render_skin_samples(dir.path(), debian_fonts());
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(*again, lines());
  for (const std::string& file : every_file()) {
    EXPECT_EQ(read_file(dir.file(file)), read_file(folder() / file)) << file;
  }
}

TEST(SkinSampleLists, GridScoresAreEqualAndTheOtherListsFall) {
  const std::vector<SkinSample> samples = skin_samples();
  ASSERT_EQ(samples.size(), 5U);
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const bool grid = samples[s].layout == CandidateArrangement::Grid;
    for (std::size_t i = 0; i < samples[s].candidates.size(); ++i) {
      // Outside the grid each place costs 0.01, so the third candidate has 1.0 - 0.01 × 2 = 0.98.
      // The comparison allows the last-digit rounding of doubles.
      EXPECT_DOUBLE_EQ(samples[s].candidates[i].score, grid ? 1.0 : 1.0 - 0.01 * static_cast<double>(i))
          << s << " " << i;
    }
  }
  EXPECT_EQ(samples[4].candidates.size(), 14U);
}

// A store whose folders hold no font: no language has a face.
class EmptyFonts : public ::testing::Test {
 protected:
  testdata::CapturedLog log_;
  testdata::FontFolders folders_;
  // Built from the two members above, so it must stay below them: members are initialized in the
  // order they are declared and destroyed in reverse.
  FontStore store_ = folders_.store(log_);
};

TEST_F(EmptyFonts, EveryWindowIsSkippedAndThePanelsAreStillWritten) {
  const testdata::TempDir dir;
  const SampleReport report = render_skin_samples(dir.path(), store_);
  ASSERT_TRUE(report.has_value()) << report.error();
  const std::vector<std::string> windows = window_files();
  const std::vector<std::string> panels = panel_files();
  ASSERT_EQ(report->size(), windows.size() + panels.size());
  for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ((*report)[i], skip_line(windows[i]));
  // Panel lines start after the 130 window lines, which keep their places although they were
  // skipped. Only the name is compared, not the picture size.
  for (std::size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(reported_file((*report)[kWindowFiles + i]), panels[i]);
  EXPECT_EQ(files_in(dir.path()), sorted(panels));
}

TEST(SkinSampleRefusals, ARefusedWindowIsSkippedAndTheNextIsPainted) {
  const std::vector<std::string> files = every_file();
  // The first window, one inside the run, and the last before the panels.
  for (const std::size_t refused : {std::size_t{0}, std::size_t{37}, kWindowFiles - 1}) {
    SCOPED_TRACE(files[refused]);
    const testdata::TempDir dir;
    std::vector<WindowCall> calls;
    const SampleReport report = render_skin_samples(
        dir.path(), debian_fonts(), recording_painters(calls, [refused](std::size_t call) { return call == refused; }));
    ASSERT_TRUE(report.has_value()) << report.error();
    ASSERT_EQ(report->size(), files.size());
    EXPECT_EQ((*report)[refused], skip_line(files[refused]));
    EXPECT_FALSE(std::filesystem::exists(dir.file(files[refused])));
    EXPECT_EQ(reported_file((*report)[refused + 1]), files[refused + 1]);
    EXPECT_TRUE(std::filesystem::exists(dir.file(files[refused + 1])));
    // 145 files: the report keeps 146 lines, but the refused window leaves no file.
    EXPECT_EQ(files_in(dir.path()).size(), files.size() - 1);
  }
}

struct PanelFailure {
  const char* what;
  std::function<void(PanelSamplePainters&)> inject;
  std::string text;
  std::size_t files_before;  // panel files written before the failure, and kept
};

TEST(SkinSampleFailures, APanelThatFailsEndsTheRunWithItsText) {
  // Serves as the mark by which the injected painter below recognizes the one mode it has to fail.
  const ToolWindowColors pine_dark = tool_window_palette(resolve_skin_palette(Skin::Paper, true), AppTheme::Pine);
  const PanelFailure cases[] = {
      {"the first emoji panel",
       [](PanelSamplePainters& p) {
         // The generic lambda accepts whatever arguments the painter is called with and answers
         // with nothing.
         p.emoji_panel = [](auto&&...) { return std::optional<std::pair<Pixmap, ToolPanelLayout>>(); };
       },
       "表情面板渲染失败", 0},
      // The last mode's emoji panel is painted but not written: both are painted first.
      {"the dark pine clipboard panel",
       [pine_dark](PanelSamplePainters& p) {
         p.tool_panel = [pine_dark](const ToolPanelView& view, FontStore& store) {
           // Other colours go on to the real painter, so the first seven theme and mode pairs
           // write their 14 files before the dark pine clipboard fails.
           return view.colors == pine_dark ? std::nullopt : paint_tool_panel(view, store);
         };
       },
       "剪贴板面板渲染失败", 14},
  };
  const std::vector<std::string> panels = panel_files();
  for (const PanelFailure& c : cases) {
    SCOPED_TRACE(c.what);
    const testdata::TempDir dir;
    // With no windows drawn the folder holds panels only, so its listing can be compared with a
    // prefix of the panel names.
    SkinSamplePainters painters = without_windows();
    c.inject(painters.panels);
    const SampleReport report = render_skin_samples(dir.path(), debian_fonts(), painters);
    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(report.error(), c.text);
    const auto kept = panels.begin() + static_cast<std::ptrdiff_t>(c.files_before);
    // The files written before the failure stay on disk; the end of the range is exclusive, so
    // `files_before` is their exact number.
    EXPECT_EQ(files_in(dir.path()), sorted({panels.begin(), kept}));
  }
}

TEST(SkinSampleFailures, AFileThatCannotBeWrittenEndsTheRunWithItsName) {
  const struct {
    std::string blocked;
    bool windows;
  } cases[] = {{"skin_paper_light.png", true}, {"panel_indigo_dark_emoji.png", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    const testdata::TempDir dir;
    // A folder under the file's name makes opening it for writing fail, without relying on
    // permissions, which a privileged user could bypass.
    std::filesystem::create_directory(dir.file(c.blocked));
    const SampleReport report =
        render_skin_samples(dir.path(), debian_fonts(), c.windows ? SkinSamplePainters{} : without_windows());
    ASSERT_FALSE(report.has_value());
    const std::string prefix = c.blocked + "：写 PNG 失败 ";
    EXPECT_TRUE(report.error().starts_with(prefix)) << report.error();
    // Some reason must follow the prefix; its wording is left open.
    EXPECT_GT(report.error().size(), prefix.size());
    // Nothing after the blocked file is written.
    const std::vector<std::string> files = c.windows ? window_files() : panel_files();
    const auto blocked = std::find(files.begin(), files.end(), c.blocked);
    // The + 1 takes in the blocked name itself, since its folder is listed too. For
    // panel_indigo_dark_emoji.png, index 10, eleven entries are expected.
    EXPECT_EQ(files_in(dir.path()), sorted({files.begin(), blocked + 1}));
  }
}

}  // namespace
}  // namespace tavn

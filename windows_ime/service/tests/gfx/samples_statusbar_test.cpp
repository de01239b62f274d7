// SPDX-License-Identifier: Apache-2.0
#include "samples/statusbar_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "language/language.h"
#include "sample_pictures.h"
#include "settings/settings_values.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

using testdata::debian_fonts;
using testdata::files_in;
using testdata::read_sample_picture;
using testdata::publish_samples;
using testdata::run_folder;


// The bar's labels follow the process's interface language; the samples are read in zh.
class ZhInterface {
 public:
  // The earlier language is read in the initializer list, before the body replaces it. The setting
  // belongs to the whole process, so it must be put back for the tests that follow.
  ZhInterface() : before_(process_ui_language()) { set_process_ui_language(UiLanguage::Zh); }
  ~ZhInterface() { set_process_ui_language(before_); }
  // A copy's destructor would put the old language back while the original scope is still in use.
  ZhInterface(const ZhInterface&) = delete;
  ZhInterface& operator=(const ZhInterface&) = delete;

 private:
  UiLanguage before_;
};

// The hover and pressed fields are plain bytes, so the item kinds are converted once here; this
// value means that no item is meant.
constexpr std::uint8_t kNone = kNoStatusItem;
constexpr auto kEmoji = static_cast<std::uint8_t>(StatusItemKind::Emoji);
constexpr auto kSettings = static_cast<std::uint8_t>(StatusItemKind::Settings);

// The expected request for one picture. The defaults describe a light, idle Chinese bar at 96 DPI
// with nothing hovered or pressed, so a row lists fields only up to its last difference. Rows are
// filled by position: a moved field would silently change the meaning of values with the same
// type.
struct ExpectedState {
  std::string file;
  std::string description;
  Language language = Language::Zh;
  StatusBarVoice voice = StatusBarVoice::Idle;
  bool latin = false;
  bool chinese_punct = true;
  std::uint8_t hover = kNone;
  std::uint8_t pressed = kNone;
  bool dark = false;
  std::uint32_t dpi = 96;
  Backdrop backdrop = Backdrop::None;
};

// Lists the states in painting order: 9 plain ones, 11 backdrops in two modes, and one last
// backdrop at 192 DPI, 32 in all. The tests use positions in this list as call, line and file
// indexes.
std::vector<ExpectedState> expected_states() {
  using L = Language;
  using V = StatusBarVoice;
  std::vector<ExpectedState> all = {
      {"statusbar_finishing.png", "中文 · 识别收尾，原窗口接受后可再次开始", L::Zh, V::Finishing},
      {"statusbar_recording.png", "中文 · 录音中，点击结束", L::Zh, V::Recording},
      {"statusbar_zh.png", "中文 · 中文标点"},
      {"statusbar_zh_en_punct.png", "中文 · 英文标点", L::Zh, V::Idle, false, false},
      {"statusbar_latin.png", "英文直通（En 徽标，藏文语种）", L::Bo, V::Idle, true},
      {"statusbar_mvf_hover_emoji.png", "传统蒙古文 · 悬停表情", L::Mvf, V::Idle, false, true, kEmoji},
      {"statusbar_ug_dark_pressed.png", "维吾尔文 · 深色 · 按下设置", L::Ug, V::Idle, false, true, kNone, kSettings,
       true},
      {"statusbar_kk.png", "哈萨克文", L::KkArab},
      {"statusbar_zh_200.png", "中文 · 200% DPI", L::Zh, V::Idle, false, true, kNone, kNone, false, 192},
  };
  // The order follows the Backdrop enum from its value 1.
  const char* names[] = {"grassland", "snowland", "tianshan", "desert", "starry", "aurora",
                         "mist",      "linen",    "tide",     "dusk",   "garden"};
  // Each backdrop gets i + 1, because 0 would be cast to a value outside this list of names. The
  // file index is 9 + 2 × i, plus 1 for dark: the dark tianshan picture has i = 2 and lands at 14.
  for (int i = 0; i < 11; ++i) {
    for (const bool dark : {false, true}) {
      const char* mode = dark ? "dark" : "light";
      all.push_back({fmt::format("statusbar_backdrop_{}_{}.png", names[i], mode),
                     fmt::format("背景 {} · {} · 悬停表情", names[i], mode), L::Zh, V::Idle, false, true, kEmoji,
                     kNone, dark, 96, static_cast<Backdrop>(i + 1)});
    }
  }
  // The only state with both a backdrop and 192 DPI, which lets a refusal test pick it out by its
  // input.
  all.push_back({"statusbar_backdrop_tianshan_ug_200.png", "背景天山 · 维吾尔文 · 200% · 按下设置", L::Ug, V::Idle,
                 false, true, kNone, kSettings, false, 192, Backdrop::Tianshan});
  return all;
}

// Three files for each mode, light first. They follow the 32 states, so the light ones have
// indexes 32 to 34 and the dark ones 35 to 37.
const std::vector<std::string> kAnimationFiles = {
    "statusbar_compact_light.png", "statusbar_expand_right_light.png", "statusbar_reveal_half_light.png",
    "statusbar_compact_dark.png",  "statusbar_expand_right_dark.png",  "statusbar_reveal_half_dark.png"};

// 32 states and 6 animation frames make 38 names; the popups that come after them in the report
// are not included.
std::vector<std::string> status_bar_files() {
  std::vector<std::string> files;
  for (const ExpectedState& s : expected_states()) files.push_back(s.file);
  files.insert(files.end(), kAnimationFiles.begin(), kAnimationFiles.end());
  return files;
}

// What the painter was asked and what it answered, call by call.
struct BarCall {
  // Held by value, so the request can still be examined after the painter has returned.
  StatusBarInput input;
  bool collapsed = false;
  bool mirrored = false;
  std::optional<StatusBarPaint> answer;
};

// The real painter, recording its calls; `refuse` makes it give nothing for the calls it picks.
StatusBarSamplePainters recording_painters(std::vector<BarCall>& calls,
                                           std::function<bool(const BarCall&)> refuse = {}) {
  StatusBarSamplePainters painters;
  // `calls` is captured by reference and must outlive the painters.
  painters.status_bar = [&calls, refuse](const StatusBarInput& input, FontStore& store, bool collapsed,
                                         bool mirrored) {
    BarCall call{input, collapsed, mirrored, std::nullopt};
    // The predicate sees the request and both flags, but `answer` is still empty at this point. It
    // selects by content, so a test need not know the number of the call.
    if (!refuse || !refuse(call)) call.answer = paint_status_bar(input, store, collapsed, mirrored);
    // Refused calls are stored as well, which keeps the call indexes equal to the state indexes.
    calls.push_back(call);
    return call.answer;
  };
  return painters;
}

// Works on its own copy, so the caller's list stays in writing order.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The file a "✓ <name> …" line reports.
std::string reported_file(const std::string& line) {
  // The prefix is four bytes, three for the check mark in UTF-8 and one for the space. The name
  // runs up to the padding.
  const std::string rest = line.substr(std::string("✓ ").size());
  return rest.substr(0, rest.find(' '));
}

// Builds the line expected for a state from the painter's own answer: the name padded to 34, the
// size, the description and the number of hit regions.
std::string state_line(const std::string& file, const StatusBarPaint& bar, const std::string& description) {
  return fmt::format("✓ {:<34} {}×{}  {} · {} 格", file, bar.width, bar.height, description, bar.items.size());
}

// One whole run into the test output folder, shared by the checks of its lines and pictures.
class StatusBarSamplesRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Covers only the setup. Tests that run later see the process's earlier language again and
    // must not rely on it being Chinese.
    const ZhInterface zh;
    // Allocated for each run of the suite and freed in TearDownTestSuite, so a repeated suite
    // starts with an empty list. The painters below keep a reference to it.
    calls_ = new std::vector<BarCall>();
    const StatusBarSamplePainters painters = recording_painters(*calls_);
    const auto start = std::chrono::steady_clock::now();
    report_ = new SampleReport(render_statusbar_samples(run_folder(), debian_fonts(), painters));
    publish_samples(run_folder());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "render_statusbar_samples (with the popups) took " << ms.count() << " ms\n";
  }
  static void TearDownTestSuite() {
    delete report_;
    delete calls_;
    // Cleared so that nothing keeps pointing at the freed report and calls between two runs of the
    // suite.
    report_ = nullptr;
    calls_ = nullptr;
  }
  // The first star follows the pointer, the second opens the result, which is valid only if the
  // run succeeded. The tests assert that first.
  static const std::vector<std::string>& lines() { return **report_; }
  static SampleReport* report_;
  static std::vector<BarCall>* calls_;
};
SampleReport* StatusBarSamplesRun::report_ = nullptr;
std::vector<BarCall>* StatusBarSamplesRun::calls_ = nullptr;

TEST_F(StatusBarSamplesRun, WritesThirtyEightStatusBarFilesThenTheEighteenPopups) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  const std::vector<std::string> files = status_bar_files();
  ASSERT_EQ(files.size(), 38U);
  ASSERT_EQ(lines().size(), 38U + 18U);
  for (std::size_t i = 0; i < lines().size(); ++i) {
    // Beyond index 37 come the popups: their files must exist, but only the first and last names
    // are checked below.
    if (i < files.size()) {
      EXPECT_EQ(reported_file(lines()[i]), files[i]) << i;
    }
    EXPECT_TRUE(std::filesystem::exists(run_folder() / reported_file(lines()[i]))) << lines()[i];
  }
  // Index 9 is the first state after the nine plain ones, which pins the offset that the backdrop
  // indexes build on.
  EXPECT_EQ(files[9], "statusbar_backdrop_grassland_light.png");
  EXPECT_EQ(reported_file(lines()[38]), "tooltip_light.png");
  // 38 + 18 - 1 = 55, the last line of the report.
  EXPECT_EQ(reported_file(lines()[55]), "language_tibetan_dark.png");
}

TEST_F(StatusBarSamplesRun, EachStateLineCarriesThePaintersSizeAndHitRegions) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  const std::vector<ExpectedState> states = expected_states();
  // At least, not exactly: the animation adds calls after the states, and another test counts
  // those.
  ASSERT_GE(calls_->size(), states.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    const BarCall& call = (*calls_)[i];
    ASSERT_TRUE(call.answer) << states[i].file;
    EXPECT_EQ(lines()[i], state_line(states[i].file, *call.answer, states[i].description));
    const Pixmap picture = read_sample_picture(run_folder() / states[i].file);
    EXPECT_EQ(picture.width(), call.answer->width) << states[i].file;
    EXPECT_EQ(picture.height(), call.answer->height) << states[i].file;
  }
  // The padding counts characters of the name, whatever the line holds after it.
  EXPECT_EQ(lines()[2].substr(0, std::string("✓ ").size() + 35), "✓ statusbar_zh.png                   ");
  // The Latin bar has no punctuation item, and its count says so.
  EXPECT_NE((*calls_)[4].answer->items.size(), (*calls_)[2].answer->items.size());
}

TEST_F(StatusBarSamplesRun, EachStateIsPaintedInTheStateItNames) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  const std::vector<ExpectedState> states = expected_states();
  // Asked for by language, since the process setting was already restored when the setup ended.
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const ExpectedState& s = states[i];
    const BarCall& call = (*calls_)[i];
    const StatusBarInput& in = call.input;
    // States are painted fully open and not mirrored; those two flags belong to the animation.
    EXPECT_FALSE(call.collapsed) << s.file;
    EXPECT_FALSE(call.mirrored) << s.file;
    EXPECT_EQ(in.strings.table, zh.table) << s.file;
    EXPECT_EQ(in.language, static_cast<std::uint8_t>(s.language)) << s.file;
    EXPECT_EQ(in.voice, s.voice) << s.file;
    EXPECT_EQ(in.latin_mode, s.latin) << s.file;
    EXPECT_EQ(in.chinese_punct, s.chinese_punct) << s.file;
    EXPECT_EQ(in.hover_kind, s.hover) << s.file;
    EXPECT_EQ(in.pressed_kind, s.pressed) << s.file;
    EXPECT_EQ(in.dark, s.dark) << s.file;
    EXPECT_EQ(in.dpi, s.dpi) << s.file;
    EXPECT_EQ(in.backdrop, s.backdrop) << s.file;
    EXPECT_TRUE(in.show_emoji) << s.file;
    // The expectation goes through the same preview palette as the run, so it follows a preview
    // theme set in the environment instead of assuming one.
    EXPECT_EQ(in.colors, status_bar_colors(preview_tool_colors(s.dark))) << s.file;
  }
}

TEST_F(StatusBarSamplesRun, TheAnimationPaintsCompactAndExpandedMirroredInEachMode) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  const std::size_t first = expected_states().size();
  // Four calls for six files: the half-way frame of each mode is not asked of this painter but
  // blended from the compact and the expanded bar.
  ASSERT_EQ(calls_->size(), first + 4);
  const struct {
    bool collapsed;
    // In each mode the compact bar is painted before the expanded one, and light comes before
    // dark.
    bool dark;
  } expected[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (std::size_t i = 0; i < 4; ++i) {
    const StatusBarInput& in = (*calls_)[first + i].input;
    EXPECT_EQ((*calls_)[first + i].collapsed, expected[i].collapsed) << i;
    EXPECT_TRUE((*calls_)[first + i].mirrored) << i;
    EXPECT_EQ(in.dark, expected[i].dark) << i;
    EXPECT_EQ(in.colors, status_bar_colors(preview_tool_colors(expected[i].dark))) << i;
    EXPECT_EQ(in.language, static_cast<std::uint8_t>(Language::Zh)) << i;
    EXPECT_EQ(in.hover_kind, kNone) << i;
    EXPECT_EQ(in.pressed_kind, kNone) << i;
    EXPECT_TRUE(in.chinese_punct) << i;
    EXPECT_EQ(in.dpi, 96U) << i;
  }
  for (std::size_t i = 0; i < kAnimationFiles.size(); ++i) {
    const Pixmap picture = read_sample_picture(run_folder() / kAnimationFiles[i]);
    // Animation lines end after the size, without the description and item count that the state
    // lines carry.
    EXPECT_EQ(lines()[first + i], fmt::format("✓ {:<34} {}×{}", kAnimationFiles[i], picture.width(), picture.height()));
  }
}

TEST_F(StatusBarSamplesRun, TheHalfFrameIsHalfWayWideAndAnchoredRight) {
  ASSERT_TRUE(report_->has_value()) << report_->error();
  for (const std::string mode : {"light", "dark"}) {
    const Pixmap compact = read_sample_picture(run_folder() / ("statusbar_compact_" + mode + ".png"));
    const Pixmap expanded = read_sample_picture(run_folder() / ("statusbar_expand_right_" + mode + ".png"));
    const Pixmap half = read_sample_picture(run_folder() / ("statusbar_reveal_half_" + mode + ".png"));
    // The bars must differ clearly in width; otherwise there would be no stretch where the
    // expanded layer shows alone, and the samples below would fall together.
    ASSERT_LT(compact.width() + 40, expanded.width()) << mode;
    // An odd sum rounds up: the frame is never narrower than half the way.
    EXPECT_EQ(half.width(), (compact.width() + expanded.width() + 1) / 2) << mode;
    EXPECT_EQ(half.height(), expanded.height()) << mode;
    // Half-way, the compact layer covers only the last compact-width columns: where it lies over
    // the expanded one the frame is more opaque than where the expanded one shows alone.
    const std::uint32_t y = half.height() / 2;
    // The compact layer is anchored right, so this is the column where it begins.
    const std::uint32_t edge = half.width() - compact.width();
    // Half the height is kept clear at both ends, so that rounded ends do not affect the opacity
    // samples.
    const std::uint32_t radius = half.height() / 2;
    const std::uint8_t both = half.pixel(half.width() - radius, y).a;
    const std::uint8_t alone = half.pixel(radius, y).a;
    // The bytes are promoted to int before the addition, so `alone + 40` cannot wrap round at 255.
    EXPECT_GT(both, alone + 40) << mode;
    // Two columns next to the edge are left out, because the change between the layers may be
    // softened there. The rest must be perfectly even.
    for (std::uint32_t x = edge + 2; x < half.width() - radius; ++x) EXPECT_EQ(half.pixel(x, y).a, both) << x;
    // Written as `x + 2 < edge` because the values are unsigned: `edge - 2` would wrap round to a
    // huge number if the edge were below 2.
    for (std::uint32_t x = radius; x + 2 < edge; ++x) EXPECT_EQ(half.pixel(x, y).a, alone) << x;
  }
}

struct Refusal {
  const char* what;
  std::function<bool(const BarCall&)> refuse;
  // Also used for the line that follows, at index + 1, so it must not be the last one of the file
  // list.
  std::size_t index;  // of the refused sample in the file order
};

TEST(StatusBarSampleRefusals, ASkippedStateLeavesNoFileAndTheNextIsPainted) {
  const ZhInterface zh;
  const Refusal cases[] = {
      {"the Latin bar", [](const BarCall& c) { return c.input.latin_mode; }, 4},
      {"the first backdrop",
       [](const BarCall& c) { return c.input.backdrop == Backdrop::Grassland && !c.input.dark; }, 9},
      {"the last state, before the animation",
       [](const BarCall& c) { return c.input.backdrop == Backdrop::Tianshan && c.input.dpi == 192; }, 31},
  };
  const std::vector<ExpectedState> states = expected_states();
  const std::vector<std::string> files = status_bar_files();
  for (const Refusal& c : cases) {
    // A new folder for each case, so that files from an earlier case cannot hide a missing one or
    // upset the count.
    const testdata::TempDir dir;
    std::vector<BarCall> calls;
    const SampleReport report =
        render_statusbar_samples(dir.path(), debian_fonts(), recording_painters(calls, c.refuse));
    ASSERT_TRUE(report.has_value()) << c.what << ": " << report.error();
    // A skipped state keeps its line, so the report still has all 56 and later indexes do not
    // move.
    ASSERT_EQ(report->size(), 38U + 18U) << c.what;
    EXPECT_EQ((*report)[c.index], fmt::format("– {:<34} 跳过：渲染失败（{}）", states[c.index].file,
                                              states[c.index].description))
        << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file(states[c.index].file))) << c.what;
    // For the last case this is index 32, the first animation frame: a refused state does not stop
    // the animation from being made.
    EXPECT_EQ(reported_file((*report)[c.index + 1]), files[c.index + 1]) << c.what;
    EXPECT_TRUE(std::filesystem::exists(dir.file(files[c.index + 1]))) << c.what;
    // 55 files, one fewer than the lines, since the skipped state writes none.
    EXPECT_EQ(files_in(dir.path()).size(), 38U - 1U + 18U) << c.what;
  }
}

struct Failure {
  const char* what;
  std::function<void(StatusBarSamplePainters&)> break_one;
  std::string text;
  std::size_t files_before;  // status bar files written before the failure, and kept
};

TEST(StatusBarSampleFailures, AnAnimationOrPopupFailureEndsTheRunWithItsText) {
  const ZhInterface zh;
  // Returns a function that installs a painter which gives nothing where `refuse` says so and
  // otherwise calls the real one. The predicate is copied at each level, so it remains valid after
  // this call has returned.
  const auto bar_refusing = [](std::function<bool(bool collapsed, bool mirrored, bool dark)> refuse) {
    return [refuse](StatusBarSamplePainters& p) {
      p.status_bar = [refuse](const StatusBarInput& in, FontStore& s, bool collapsed, bool mirrored) {
        return refuse(collapsed, mirrored, in.dark) ? std::nullopt : paint_status_bar(in, s, collapsed, mirrored);
      };
    };
  };
  // The counts show when files are written. A compact, expanded or half-way failure in light mode
  // keeps just the 32 states, so all three frames of a mode exist before the first is saved. The
  // dark compact failure comes after the three light frames, at 35, and the first tooltip after
  // all 38. The expanded case must test `mirrored` as well, since the ordinary states are also not
  // collapsed and would be refused from the start.
  const Failure cases[] = {
      {"the compact bar", bar_refusing([](bool collapsed, bool, bool) { return collapsed; }), "紧凑状态条渲染失败", 32},
      {"the expanded mirrored bar",
       bar_refusing([](bool collapsed, bool mirrored, bool) { return !collapsed && mirrored; }), "展开状态条渲染失败",
       32},
      {"the dark compact bar", bar_refusing([](bool collapsed, bool, bool dark) { return collapsed && dark; }),
       "紧凑状态条渲染失败", 35},
      {"the half-way frame",
       [](StatusBarSamplePainters& p) { p.cross_fade = [](auto&&...) { return std::optional<StatusBarPaint>(); }; },
       "展收动画渲染失败", 32},
      {"the first tooltip",
       [](StatusBarSamplePainters& p) {
         p.popups.tooltip = [](auto&&...) { return std::optional<TooltipPaint>(); };
       },
       "气泡渲染失败", 38},
  };
  const std::vector<std::string> files = status_bar_files();
  for (const Failure& c : cases) {
    const testdata::TempDir dir;
    // Starts with the real painters; the case then replaces just one of them.
    StatusBarSamplePainters painters;
    c.break_one(painters);
    const SampleReport report = render_statusbar_samples(dir.path(), debian_fonts(), painters);
    ASSERT_FALSE(report.has_value()) << c.what;
    EXPECT_EQ(report.error(), c.text) << c.what;
    const auto kept = files.begin() + static_cast<std::ptrdiff_t>(c.files_before);
    // The files finished before the failure are kept, and nothing else may be in the folder.
    EXPECT_EQ(files_in(dir.path()), sorted({files.begin(), kept})) << c.what;
  }
}

TEST(StatusBarSampleFailures, AFileThatCannotBeWrittenEndsTheRunWithItsName) {
  const ZhInterface zh;
  const std::vector<std::string> files = status_bar_files();
  // One index from each group: 2 is the state statusbar_zh.png, and 34 = 32 + 2 is the light
  // half-way frame.
  for (const std::size_t blocked : {std::size_t{2}, std::size_t{34}}) {
    const testdata::TempDir dir;
    // Opening a folder for writing as a file fails whatever the user's permissions are.
    std::filesystem::create_directory(dir.file(files[blocked]));
    const SampleReport report = render_statusbar_samples(dir.path(), debian_fonts());
    ASSERT_FALSE(report.has_value()) << files[blocked];
    const std::string prefix = files[blocked] + "：写 PNG 失败 ";
    EXPECT_TRUE(report.error().starts_with(prefix)) << report.error();
    // The message must go on after the prefix, so that the cause of the failure is reported too.
    EXPECT_GT(report.error().size(), prefix.size()) << report.error();
    // The folder in the file's place stays among the files written before it.
    EXPECT_EQ(files_in(dir.path()), sorted({files.begin(), files.begin() + static_cast<std::ptrdiff_t>(blocked) + 1}))
        << files[blocked];
  }
}

}  // namespace
}  // namespace tavn

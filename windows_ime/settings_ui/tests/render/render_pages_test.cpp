// SPDX-License-Identifier: Apache-2.0
// --render-settings: which pictures a run writes and in what order, their size, that a run is
// repeatable, dark and scrolled runs, the height variable, the failures, and what the sample
// states show.
#include "render/render_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/frame_layout.h"
#include "render/render_context.h"
#include "render/render_height.h"
#include "render_run_fixture.h"

namespace tavn::settings_render {
namespace {

using testing::png_size;
using testing::PngSize;
using testing::RenderEnvironment;
using testing::ReportLines;

// The language is fixed to the one navigation_ids uses, so that the pages a run draws can be
// compared with that list.
settings_shell::RenderOptions options_into(const std::filesystem::path& dir) {
  settings_shell::RenderOptions options;
  options.output_dir = dir.string();
  options.ui_language = static_cast<std::uint8_t>(UiLanguage::Zh);
  return options;
}

// The welcome model's navigation, in order, as the run draws it.
std::vector<std::string> navigation_ids() {
  RenderContext context = make_render_context({.ui_language = static_cast<std::uint8_t>(UiLanguage::Zh)});
  const auto states = sample_states(context);
  EXPECT_TRUE(states.has_value());
  // The ids are copied into strings of their own, so the list outlives the context, the states and
  // the page model it was read from.
  std::vector<std::string> ids;
  for (const auto& page : page_model(context, states->welcome)) ids.emplace_back(page.id);
  return ids;
}

// The outcome of one run: the number of pictures written or an error text, together with the lines
// it reported.
struct RenderRun {
  std::expected<std::size_t, std::string> result;
  std::vector<std::string> lines;
};

RenderRun render_into(const settings_shell::RenderOptions& options) {
  RenderEnvironment::get();
  ReportLines report;
  auto result = render_settings_pages(options, report.stream());
  // The lines are taken after the run has finished and copied out, as the report itself ends with
  // this function.
  return {std::move(result), report.lines()};
}

// The files that get a report line, in the order they are reported: pages, two anchors, sheet.
// With "_dark" the page "about" gives "settings_about_dark.png" and the last entry is
// "sheet_login_dark.png". The mode pictures are left out because they have no line.
std::vector<std::string> expected_files(const std::vector<std::string>& pages, const std::string& suffix) {
  std::vector<std::string> files;
  for (const std::string& id : pages) files.push_back("settings_" + id + suffix + ".png");
  for (const char* anchor : {"result-start", "result-end"}) files.push_back("translation_" + std::string(anchor) + suffix + ".png");
  files.push_back("sheet_login" + suffix + ".png");
  return files;
}

std::vector<std::string> reported(const std::filesystem::path& dir, const std::vector<std::string>& files) {
  std::vector<std::string> lines;
  for (const std::string& file : files) lines.push_back("✓ " + (dir / file).string());
  return lines;
}

class RenderSettingsRun : public ::testing::Test {
 protected:
  // One light and one dark run for the suite: each draws some twenty pictures of 2000 × 1440.
  static void SetUpTestSuite() {
    // The folders come first because the runs write into them. The "out" folder below each is not
    // made here, so the run has to create it.
    light_ = new testdata::TempDir;
    dark_ = new testdata::TempDir;
    light_run_ = new RenderRun(render_into(options_into(light_->path() / "out")));
    settings_shell::RenderOptions dark = options_into(dark_->path() / "out");
    dark.dark = true;
    dark_run_ = new RenderRun(render_into(dark));
  }
  static void TearDownTestSuite() {
    // Deleting a null pointer does nothing, so this also holds if the setup stopped halfway.
    delete light_run_;
    delete dark_run_;
    delete light_;
    delete dark_;
  }

  static std::filesystem::path light_dir() { return light_->path() / "out"; }

  // Static, because each test gets a fixture object of its own while the two runs are shared.
  // Tests must only read them: a file added to or changed in light_dir() would show up in the
  // other tests.
  static inline testdata::TempDir* light_ = nullptr;
  static inline testdata::TempDir* dark_ = nullptr;
  static inline RenderRun* light_run_ = nullptr;
  static inline RenderRun* dark_run_ = nullptr;
};

TEST_F(RenderSettingsRun, EveryPageThenTheTwoAnchorsThenTheSheet) {
  const std::vector<std::string> pages = navigation_ids();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front(), "welcome");
  ASSERT_TRUE(light_run_->result.has_value()) << light_run_->result.error();
  // The 7 are two anchors, one sheet and four mode pictures. The count covers every file, while
  // the reported lines number only three more than the pages.
  EXPECT_EQ(*light_run_->result, pages.size() + 7);
  EXPECT_EQ(light_run_->lines, reported(light_dir(), expected_files(pages, "")));
  // The four mode pictures are written without a line.
  std::vector<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(light_dir())) {
    on_disk.push_back(entry.path().filename().string());
    EXPECT_EQ(png_size(entry.path()), (PngSize{2000, 1440})) << entry.path();
  }
  std::vector<std::string> expected = expected_files(pages, "");
  for (const char* mode : {"text", "voice", "image", "pdf"}) expected.push_back("translation-" + std::string(mode) + ".png");
  // Directory iteration has no defined order, so both lists are sorted; the writing order was
  // already checked through the reported lines.
  std::ranges::sort(on_disk);
  std::ranges::sort(expected);
  EXPECT_EQ(on_disk, expected);
  // No settings file, log, lock or socket appears.
  EXPECT_TRUE(testing::is_empty_folder(RenderEnvironment::get().data_root()));
  EXPECT_TRUE(testing::is_empty_folder(RenderEnvironment::get().runtime()));
}

TEST_F(RenderSettingsRun, DarkWritesTheSameSetEndingInDark) {
  ASSERT_TRUE(dark_run_->result.has_value()) << dark_run_->result.error();
  const std::vector<std::string> pages = navigation_ids();
  EXPECT_EQ(*dark_run_->result, pages.size() + 7);
  EXPECT_EQ(dark_run_->lines, reported(dark_->path() / "out", expected_files(pages, "_dark")));
  // Mode pictures have a hyphen after "translation" and anchor pictures an underscore, and the
  // suffix goes last in both. They have no line, so one is looked up on disk.
  EXPECT_TRUE(std::filesystem::exists(dark_->path() / "out" / "translation-pdf_dark.png"));
}

TEST_F(RenderSettingsRun, ASecondRunWritesTheSameBytes) {
  testdata::TempDir again;
  const RenderRun run = render_into(options_into(again.path()));
  ASSERT_TRUE(run.result.has_value()) << run.result.error();
  // Compares whole files, so nothing that varies between runs, such as a clock or the output
  // folder's path, may reach a picture. Walking the first run's folder includes the mode pictures.
  for (const auto& entry : std::filesystem::directory_iterator(light_dir())) {
    const auto name = entry.path().filename();
    EXPECT_EQ(testing::file_bytes(entry.path()), testing::file_bytes(again.path() / name)) << name;
  }
}

TEST_F(RenderSettingsRun, AScrolledRunDrawsOnlyThePagesEachWithinItsExtent) {
  testdata::TempDir scrolled;
  settings_shell::RenderOptions options = options_into(scrolled.path());
  options.scroll = 200.0F;
  const RenderRun run = render_into(options);
  ASSERT_TRUE(run.result.has_value()) << run.result.error();
  const std::vector<std::string> pages = navigation_ids();
  // No 7 is added here: a scrolled run leaves out the anchors, the sheet and the mode pictures.
  EXPECT_EQ(*run.result, pages.size());
  EXPECT_FALSE(std::filesystem::exists(scrolled.path() / "sheet_login.png"));
  EXPECT_FALSE(std::filesystem::exists(scrolled.path() / "translation-text.png"));

  // Which pages fit the 1440-pixel view and how far the others can scroll, from their layouts.
  RenderContext context = make_render_context({.ui_language = static_cast<std::uint8_t>(UiLanguage::Zh)});
  const auto states = sample_states(context);
  std::size_t fitting = 0;
  std::size_t taller = 0;
  for (const std::string& id : pages) {
    const auto model = page_model(context, state_for_page(*states, id));
    // The index is looked up in this page's own model, because the model depends on the state and
    // a position in pages need not match it.
    const auto at = static_cast<std::size_t>(std::ranges::find(model, std::string_view(id), &settings_model::SettingsPage::id) - model.begin());
    const auto layout = settings_layout::layout_frame(model, at, 2000, 1440, 0, 2.0F, context.fonts, 1, false);
    // How far the page can scroll, in pixels. Content of 3000 in a body of 1300 leaves 1700;
    // content of 1000 would give a negative number and counts as 0.
    const float greatest = std::max(layout.content_height - layout.body_rect.height, 0.0F);
    const std::string name = "settings_" + id + ".png";
    const auto unscrolled = testing::file_bytes(light_dir() / name);
    const auto moved = testing::file_bytes(scrolled.path() / name);
    // A page that fits has nowhere to scroll, so the request must leave its picture unchanged to
    // the byte.
    if (greatest == 0.0F) {
      ++fitting;
      EXPECT_EQ(moved, unscrolled) << id;
      continue;
    }
    ++taller;
    // A pixel column through the body moves up by exactly the scroll.
    const float shift = std::min(400.0F, greatest);
    // The scroll of 200 is 400 pixels at scale 2, cut to what the page allows: a page with 150
    // pixels of room moves by 150.
    const Pixmap before = testing::read_png(light_dir() / name);
    const Pixmap after = testing::read_png(scrolled.path() / name);
    const auto x = static_cast<std::uint32_t>(layout.body_rect.x + layout.body_rect.width / 2);
    // Starting at shift + 200 keeps y - shift at least 200 pixels inside the body, so neither
    // picture is read near its top edge. With a shift of 400, the row 600 below the body's top is
    // compared with the row 200 below it in the scrolled picture.
    const auto top = static_cast<std::uint32_t>(layout.body_rect.y + shift + 200);
    const auto bottom = static_cast<std::uint32_t>(layout.body_rect.bottom() - 60);
    std::size_t differing = 0;
    for (std::uint32_t y = top; y < bottom; ++y) {
      differing += before.pixel(x, y) == after.pixel(x, y - static_cast<std::uint32_t>(shift)) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0U) << id;
  }
  // Both kinds of page must occur, or one branch of the loop would have gone untested.
  EXPECT_GT(fitting, 0U);
  EXPECT_GT(taller, 0U);
}

TEST(RenderHeight, OnlyAnUnsignedDecimalCounts) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> height;
  };
  // The whole text must be digits after at most one plus sign, with no spaces. 4294967295 is the
  // largest 32-bit value and one more gives nullopt. Zero does parse: it is refused later as a
  // picture size, not here as text.
  for (const Case& c : {Case{"1000", 1000}, Case{"+500", 500}, Case{"0", 0}, Case{"4294967295", 4294967295U},
                        Case{"4294967296", std::nullopt}, Case{"abc", std::nullopt}, Case{"-5", std::nullopt},
                        Case{"", std::nullopt}, Case{"+", std::nullopt}, Case{"-", std::nullopt},
                        Case{" 10", std::nullopt}, Case{"10 ", std::nullopt}, Case{"++1", std::nullopt},
                        Case{"1e3", std::nullopt}}) {
    EXPECT_EQ(parse_render_height(c.text), c.height) << c.text;
  }
  // At 4 bytes a pixel a row of 2000 takes 8000 bytes. 134217 rows make 1073736000 bytes, just
  // under the 1073741824 of 1 GiB, and one more row makes 1073744000.
  EXPECT_FALSE(picture_too_large(2000, 134217));
  EXPECT_TRUE(picture_too_large(2000, 134218));
  // The product is 8589934590, which needs the 64-bit literals; the height must reach the check
  // without being cut to 32 bits.
  EXPECT_TRUE(picture_too_large(2000, 2ULL * 4294967295ULL));
}

TEST(RenderSettingsHeight, TheVariableSetsTheRowsAndZeroOrAHugeHeightFails) {
  struct Case {
    const char* value;
    std::uint32_t rows;
  };
  // A valid height is doubled by the scale, so "1000" gives 2000 rows. Text that does not parse
  // counts as no height at all and leaves the usual 1440.
  for (const Case& c : {Case{"1000", 2000}, Case{"abc", 1440}, Case{"-5", 1440}, Case{"", 1440}, Case{"+", 1440},
                        Case{"+500", 1000}}) {
    testdata::TempDir dir;
    RenderEnvironment::get().set_height(c.value);
    settings_shell::RenderOptions options = options_into(dir.path());
    options.scroll = 200.0F;  // pages only, to keep the run short
    const RenderRun run = render_into(options);
    // Put back before the assertions, because a failed ASSERT leaves the test at once and the
    // height would carry over to later tests.
    RenderEnvironment::use_default_height();
    ASSERT_TRUE(run.result.has_value()) << c.value;
    EXPECT_EQ(png_size(dir.path() / "settings_about.png"), (PngSize{2000, c.rows})) << c.value;
  }
  // 134218 rows of 2000 pixels pass 1 GiB; twice 2147484000 wraps in 32 bits to a small height.
  for (const char* value : {"0", "4294967295", "134218", "2147484000"}) {
    testdata::TempDir dir;
    // Doubled, 2147484000 is 4294968000, which in 32 bits would become 704 rows, an ordinary
    // picture. That it must fail shows the size has to be worked out in a wider type.
    RenderEnvironment::get().set_height(value);
    const RenderRun run = render_into(options_into(dir.path() / "made"));
    RenderEnvironment::use_default_height();
    ASSERT_FALSE(run.result.has_value()) << value;
    EXPECT_EQ(run.result.error(), "位图创建失败");
    EXPECT_TRUE(testing::is_empty_folder(dir.path() / "made")) << value;
  }
}

TEST(RenderSettingsFailure, AnOutputPathThatIsAFileWritesNothing) {
  testdata::TempDir dir;
  const std::filesystem::path file = dir.path() / "out";
  { std::ofstream(file) << "x"; }
  // The stream above closed at the end of its own block, so the byte is on disk before the run
  // meets the file.
  const RenderRun run = render_into(options_into(file));
  ASSERT_FALSE(run.result.has_value());
  EXPECT_TRUE(run.result.error().starts_with("建目录失败 " + file.string() + ":")) << run.result.error();
  // The text after the colon is the system's reason and varies, so only its presence is checked.
  EXPECT_GT(run.result.error().size(), ("建目录失败 " + file.string() + ":").size());
  EXPECT_TRUE(run.lines.empty());
  // The file in the way must survive the failed run with its single byte, neither replaced by a
  // folder nor emptied.
  EXPECT_EQ(testing::file_bytes(file), (std::vector<std::uint8_t>{'x'}));
}

}  // namespace
}  // namespace tavn::settings_render

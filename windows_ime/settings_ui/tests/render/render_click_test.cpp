// SPDX-License-Identifier: Apache-2.0
// --render-page with --click: a row pressed where the pointer would press it and its actions run
// before the window is drawn; the options that go with it, and the bundled fonts installed by a
// click into the user font folder of the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/process.h"
#include "render/click_picture.h"
#include "render/sample_window.h"
#include "window/file_picker.h"
#include "window/render_frame.h"
#include "render_cli/render_page_command.h"
#include "render_cli/render_page_options.h"
#include "render_run_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_render {
namespace {

namespace fs = std::filesystem;
using testing::RenderEnvironment;
using testing::ReportLines;

// The last colon splits the text, so "a:b:12" is row "a:b" with button 12. Once a colon is there,
// the part after it must be digits alone: "row:x" is refused as a whole and does not fall back to
// a row named "row:x". An empty id is refused with or without a button.
TEST(RowClickText, ARowIdWithAnOptionalNumberedButton) {
  struct Case {
    const char* text;
    std::optional<RowClick> click;
  };
  const Case cases[] = {
      {"font.install_bundled", RowClick{"font.install_bundled", std::nullopt}},
      {"phrase.actions:0", RowClick{"phrase.actions", 0}},
      {"a:b:12", RowClick{"a:b", 12}},
      {"", std::nullopt},
      {":1", std::nullopt},
      {"row:", std::nullopt},
      {"row:x", std::nullopt},
      {"row:-1", std::nullopt},
      {"row:1x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_row_click(c.text), c.click) << c.text;
  // Clicks in a list are split at commas and keep their order. One bad part voids the whole list:
  // "a," has an empty second part, so the result is nullopt and not just the click on "a".
  EXPECT_EQ(parse_row_clicks("a,b:2"), (std::vector<RowClick>{{"a", std::nullopt}, {"b", 2}}));
  EXPECT_EQ(parse_row_clicks("a,"), std::nullopt);
  EXPECT_EQ(parse_row_clicks(",a"), std::nullopt);
}

TEST(RenderClickOptions, AClickTakesAPickAndNoTargetSheetOrQuestion) {
  // Puts a complete, valid command line in front of the arguments under test, so that a refusal
  // can only come from what the test added.
  const auto parse = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"tavn_settings", "--render-page", "phrase", "--out", "x.png"});
    return settings_shell::parse_render_page_options(args);
  };
  const auto picked = parse({"--click", "phrase.actions:1", "--pick", "/tmp/p.tsv"});
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->click, "phrase.actions:1");
  EXPECT_EQ(picked->pick, "/tmp/p.tsv");
  // The first list spells out its type because the loop's element type is deduced from it; a bare
  // nested brace list gives none. The cases are a pick without a click, a click that does not
  // parse, and a click joined with each of the three options it excludes. Each list needs at least
  // two strings, since the message reads refused[0] and refused[1].
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--pick", "/tmp/p.tsv"}, {"--click", "row:x"}, {"--click", "r", "--target", "clipboard"},
        {"--click", "r", "--sheet", "login"}, {"--click", "r", "--confirm", "reset_defaults"}}) {
    EXPECT_FALSE(parse(refused).has_value()) << refused[0] << " " << refused[1];
  }
}

// Runs the command inside the test process and returns its exit code. The program name goes in
// front here, so callers pass only the options. Both streams belong to the caller, which can read
// the lines after the call.
int run(std::vector<std::string> args, ReportLines& report, ReportLines& errors) {
  RenderEnvironment::get();
  args.insert(args.begin(), "tavn_settings");
  return settings_shell::run_render_page_command(args, report.stream(), errors.stream());
}

// The environment's install and user font folders pointed at a test folder while it lives.
class FontFolders {
 public:
  // Lays out an install folder with two real fonts and one text file named like a font. The
  // upper-case "TTF" checks that the extension's case does not matter. The "data" folder is left
  // uncreated on purpose: user_fonts() exists only once something has installed into it.
  FontFolders() {
    const fs::path source = dir_.path() / "install" / "assets" / "fonts";
    fs::create_directories(source);
    const fs::path fixtures = TAVN_FIXTURE_FONTS_DIR;
    fs::copy_file(fixtures / "fixture_latin.ttf", source / "a.TTF");
    fs::copy_file(fixtures / "fixture_mongol.ttf", source / "b.otf");
    testdata::write_file(source / "c.woff", "not a font");
    // Set after the files are in place, and process-wide, so two of these objects must not live at
    // the same time.
    set_environment_value("TAVN_INSTALL_DIR", (dir_.path() / "install").string());
    set_environment_value("XDG_DATA_HOME", (dir_.path() / "data").string());
  }
  // An empty value counts as unset for both.
  ~FontFolders() {
    // A destructor's body runs before its members are destroyed, so both variables stop naming the
    // test folder while dir_ still exists.
    set_environment_value("TAVN_INSTALL_DIR", "");
    set_environment_value("XDG_DATA_HOME", "");
  }
  // A copy would clear the variables in its destructor while the first object still relied on
  // them.
  FontFolders(const FontFolders&) = delete;
  FontFolders& operator=(const FontFolders&) = delete;

  fs::path user_fonts() const { return dir_.path() / "data" / "fonts"; }
  fs::path dir() const { return dir_.path(); }

 private:
  testdata::TempDir dir_;
};

TEST(RenderClick, InstallingTheBundledFontsCopiesThemAndDrawsTheToast) {
  const FontFolders folders;
  const fs::path page = folders.dir() / "page.png";
  const fs::path clicked = folders.dir() / "clicked.png";
  ReportLines report;
  ReportLines errors;
  ASSERT_EQ(run({"--render-page", "lang", "--out", page.string()}, report, errors), 0);
  // Has to stand between the two runs: after the click the folder exists and the check would say
  // nothing about plain drawing.
  EXPECT_FALSE(fs::exists(folders.user_fonts())) << "drawing the page installs nothing";
  ASSERT_EQ(run({"--render-page", "lang", "--click", "font.install_bundled", "--out", clicked.string()}, report, errors), 0)
      << (errors.lines().empty() ? "" : errors.lines()[0]);
  EXPECT_TRUE(fs::is_regular_file(folders.user_fonts() / "a.TTF"));
  EXPECT_TRUE(fs::is_regular_file(folders.user_fonts() / "b.otf"));
  EXPECT_FALSE(fs::exists(folders.user_fonts() / "c.woff"));
  // Equal sizes mean the byte difference below comes from what was drawn, not from a picture of
  // another shape.
  EXPECT_EQ(testing::png_size(clicked), testing::png_size(page));
  EXPECT_NE(testing::file_bytes(clicked), testing::file_bytes(page)) << "scrolled to the row, with the toast";
}

// A data root, a desktop and a runtime folder (a save takes the account's lock there) of the
// test's own while it lives.
class DataAndDesktop {
 public:
  DataAndDesktop() {
    // run() calls get() as well. Calling it here first keeps the shared environment's first use
    // from falling after the variables below are set.
    RenderEnvironment::get();
    fs::create_directories(desktop());
    fs::create_directories(dir_.path() / "runtime");
    testdata::write_file(desktop() / "a.tsv", "");
    set_environment_value("TAVN_DATA_DIR", dir_.path().string());
    set_environment_value("XDG_DESKTOP_DIR", desktop().string());
    set_environment_value("XDG_RUNTIME_DIR", (dir_.path() / "runtime").string());
  }
  // The data and runtime variables go back to the shared environment's folders instead of being
  // emptied, because run() and other tests count on that environment. The desktop variable has no
  // shared value to return to.
  ~DataAndDesktop() {
    set_environment_value("TAVN_DATA_DIR", RenderEnvironment::get().data_root().string());
    set_environment_value("XDG_DESKTOP_DIR", "");
    set_environment_value("XDG_RUNTIME_DIR", RenderEnvironment::get().runtime().string());
  }
  DataAndDesktop(const DataAndDesktop&) = delete;
  DataAndDesktop& operator=(const DataAndDesktop&) = delete;

  fs::path desktop() const { return dir_.path() / "desktop"; }
  // The data root is the test folder itself, so a save puts settings.json beside the pictures the
  // tests write there. Whether the file exists tells whether a click has saved.
  fs::path settings() const { return dir_.path() / "settings.json"; }
  fs::path dir() const { return dir_.path(); }

 private:
  testdata::TempDir dir_;
};

TEST(RenderClick, WithoutAPickTheFirstFileDialogIsDrawnOpen) {
  const DataAndDesktop folders;
  const fs::path page = folders.dir() / "page.png";
  // The picker's picture goes to the pages folder, where it stays for viewing; the plain page is
  // needed only for comparison and goes to the test folder.
  const fs::path picker = fs::path(TAVN_SETTINGS_PAGES_DIR) / "click_phrase_import_picker.png";
  fs::create_directories(picker.parent_path());
  ReportLines report;
  ReportLines errors;
  ASSERT_EQ(run({"--render-page", "phrase", "--out", page.string()}, report, errors), 0);
  ASSERT_EQ(run({"--render-page", "phrase", "--click", "phrase.actions:0", "--out", picker.string()}, report, errors), 0);
  EXPECT_NE(testing::file_bytes(picker), testing::file_bytes(page));
  EXPECT_EQ(testing::png_size(picker), testing::png_size(page));
}

TEST(RenderClick, ClicksInTurnOpenASheetAndAPickedProgramIsSaved) {
  const DataAndDesktop folders;
  const fs::path out = folders.dir() / "apps.png";
  ReportLines report;
  ReportLines errors;
  // The clicks run from left to right: the first opens the group's sheet, and the second presses a
  // row in it. The pick answers the file dialog, so none is left open. The picked path is never
  // created by the test, as only its name matters.
  ASSERT_EQ(run({"--render-page", "input", "--click", "group.english_apps,apps.browse", "--pick", "/opt/tools/Setup.EXE",
                 "--out", out.string()},
                report, errors),
            0)
      << (errors.lines().empty() ? "" : errors.lines()[0]);
  // An assertion, because the lines below read the file.
  ASSERT_TRUE(fs::exists(folders.settings()));
  const std::vector<std::uint8_t> bytes = testing::file_bytes(folders.settings());
  const std::string saved(bytes.begin(), bytes.end());
  // The quotes are part of the search, so the saved JSON string must be the bare file name in
  // lower case: "/opt/tools/Setup.EXE" becomes "setup.exe" with no folder in front.
  EXPECT_NE(saved.find("\"setup.exe\""), std::string::npos) << saved;
}

TEST(RenderClick, TheFieldsTextsAreNotDrawnOverAnOpenPicker) {
  // Works on the window state directly instead of going through run(), since it has to call
  // draw_field_texts by itself, before and after the picker opens.
  RenderEnvironment::get();
  const RenderContext context = make_render_context({});
  const auto states = sample_states(context);
  ASSERT_TRUE(states.has_value()) << states.error();
  settings_window::SettingsWindowState state =
      sample_window(context, state_for_page(*states, "translate"), PictureSize{1000, 720, 1.0F});
  ASSERT_TRUE(show_page(state, "translate"));
  state.text_values.insert_or_assign("ux.txt.tr_input", "一段要翻译的文字");
  ASSERT_TRUE(settings_window::render_frame(state) && state.frame_pixmap);
  // Both draws below start from a copy of this one frame. It is not rendered again after the
  // picker opens, so a difference can come only from draw_field_texts and the state it reads.
  const Pixmap frame = *state.frame_pixmap;
  Pixmap with_texts = frame;
  draw_field_texts(state, with_texts);
  EXPECT_NE(with_texts, frame) << "the page's field shows its text";
  // Changes the state alone; the frame compared below is still the one without a picker.
  settings_window::open_file_picker_state(state, {});
  Pixmap under_picker = frame;
  draw_field_texts(state, under_picker);
  EXPECT_EQ(under_picker, frame);
}

// Pixels of the side panel's page list that differ: a click on a page's row leaves it alone.
std::size_t side_panel_differences(const Pixmap& a, const Pixmap& b, float scale) {
  // The region is given at scale 1 and multiplied: from row 170 down and 200 columns wide, which
  // at 1.5 becomes row 255 and 300 columns. The height is taken from a alone, so b must be at
  // least as tall and both at least that wide.
  std::size_t differing = 0;
  for (auto y = static_cast<std::uint32_t>(170 * scale); y < a.height(); ++y) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(200 * scale); ++x) {
      differing += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
  }
  return differing;
}

// The pictures to look at: a shortcut row recording, in every look, and the side panel as the
// page's own picture draws it.
TEST(RenderClick, AShortcutRowClickedIsDrawnRecordingInTheLookAsked) {
  const DataAndDesktop folders;
  const fs::path pages = TAVN_SETTINGS_PAGES_DIR;
  fs::create_directories(pages);
  // The eight looks are every combination of two resolutions, two themes and two languages.
  struct Look {
    std::string dpi;
    bool dark;
    std::string language;
  };
  for (const Look& look : {Look{"96", false, "zh"}, Look{"96", true, "en"}, Look{"144", false, "en"},
                           Look{"144", true, "zh"}, Look{"96", false, "en"}, Look{"96", true, "zh"},
                           Look{"144", false, "zh"}, Look{"144", true, "en"}}) {
    // For example, 144, dark and "zh" give "click_shortcut_recording_144_dark_zh.png". Each look
    // needs its own name or a later round would overwrite an earlier picture.
    const std::string name =
        "click_shortcut_recording_" + look.dpi + (look.dark ? "_dark_" : "_light_") + look.language + ".png";
    std::vector<std::string> args = {"--render-page", "shortcut", "--dpi", look.dpi, "--ui-language", look.language};
    if (look.dark) args.emplace_back("--dark");
    // Copied once the look is complete but before the click is added, so the two runs differ only
    // in the click and the output path. The file plain.png is replaced on every round.
    std::vector<std::string> plain_args = args;
    plain_args.insert(plain_args.end(), {"--out", (folders.dir() / "plain.png").string()});
    args.insert(args.end(), {"--click", "key.ocr", "--out", (pages / name).string()});
    ReportLines report;
    ReportLines errors;
    ASSERT_EQ(run(plain_args, report, errors), 0) << name;
    ASSERT_EQ(run(args, report, errors), 0) << name << (errors.lines().empty() ? "" : errors.lines()[0]);
    const Pixmap plain = testing::read_png(folders.dir() / "plain.png");
    const Pixmap recording = testing::read_png(pages / name);
    // Sizes are asserted before side_panel_differences, which takes its row count from the first
    // picture only.
    ASSERT_EQ(plain.width(), recording.width()) << name;
    ASSERT_EQ(plain.height(), recording.height()) << name;
    EXPECT_NE(plain, recording) << name << ": scrolled to the row, recording";
    // The scale is the resolution over 96, so 144 gives 1.5. A single differing pixel in the panel
    // fails the look.
    EXPECT_EQ(side_panel_differences(plain, recording, look.dpi == "144" ? 1.5F : 1.0F), 0U) << name;
  }
}

// A switch saves at once and the window reads settings.json back, which holds neither the look
// asked for nor the sample's welcome mark: the side panel must stay as the page's own picture.
TEST(RenderClick, AClickThatSavesKeepsTheLookAndThePages) {
  const DataAndDesktop folders;
  const std::vector<std::string> look = {"--render-page", "shortcut", "--dark", "--ui-language", "en"};
  std::vector<std::string> plain_args = look;
  plain_args.insert(plain_args.end(), {"--out", (folders.dir() / "plain.png").string()});
  std::vector<std::string> click_args = look;
  click_args.insert(click_args.end(), {"--click", "win_switch_hud", "--out", (folders.dir() / "clicked.png").string()});
  ReportLines report;
  ReportLines errors;
  ASSERT_EQ(run(plain_args, report, errors), 0);
  ASSERT_EQ(run(click_args, report, errors), 0);
  // Without a save the settings would not be read back, and the panel comparison below would pass
  // without testing anything.
  ASSERT_TRUE(fs::exists(folders.settings())) << "the switch saved";
  const Pixmap plain = testing::read_png(folders.dir() / "plain.png");
  const Pixmap clicked = testing::read_png(folders.dir() / "clicked.png");
  // A look lost on reading back would recolour or relabel the panel, and a changed page list would
  // move its rows; either shows up as differing pixels.
  EXPECT_EQ(side_panel_differences(plain, clicked, 1.0F), 0U);
  EXPECT_NE(plain, clicked) << "the switch turned";
}

// The same row id works on the "lang" page in the install test, so it is the page that makes it
// fail here. The run must return 1, report exactly one line and leave no picture behind.
TEST(RenderClick, ARowThatIsNotOnThePageIsAFailureThatNamesIt) {
  testdata::TempDir dir;
  ReportLines report;
  ReportLines errors;
  const fs::path out = dir.path() / "x.png";
  EXPECT_EQ(run({"--render-page", "about", "--click", "font.install_bundled", "--out", out.string()}, report, errors), 1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{"渲染失败：页面上没有设置项 font.install_bundled"});
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tavn::settings_render

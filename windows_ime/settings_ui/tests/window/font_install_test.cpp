// SPDX-License-Identifier: Apache-2.0
// The bundled fonts put into the user's font folder: which names count as fonts, links and other
// entries passed over, every copy counted, the folders' failures with their reasons, and the
// dispatcher's InstallFonts work reading the install and font folders from the environment, whose
// result fontconfig then lists.
#include "window/font_install.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/os_text.h"
#include "model/filled_text.h"
#include "temp_dir/temp_dir_test.h"
#include "window/action_dispatch.h"
#include "window/published_window.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"
#include "settings_window_fixture.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error, so the comparisons below
// lean on SetUp, whose copy_file calls throw when a fixture is absent.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next line looks at the file. Opening truncates a file already there; a missing parent folder
// is not created.
void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const fs::path kFixtureFonts = TAVN_FIXTURE_FONTS_DIR;

// The last extension alone decides: x.y.otf is a font and a.ttf.bak is not. The final name puts a
// two-byte UTF-8 character where the first t belongs, so the case folding must not reach beyond
// ASCII.
TEST(FontFileName, OnlyTtfTtcAndOtfInAnyAsciiCaseWithANameBeforeTheDot) {
  struct Case {
    const char* name;
    bool font;
  };
  const Case cases[] = {
      {"a.ttf", true},      {"a.TTF", true},     {"b.otf", true},     {"c.TtC", true},   {"x.y.otf", true},
      {"c.woff", false},    {"d.txt", false},    {".ttf", false},     {"..", false},     {"ttf", false},
      {"a.ttf.bak", false}, {"a.", false},       {"a.ttff", false},   {"a.tt", false},   {"a.\xC5\xA3tf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_font_file_name(c.name), c.font) << c.name;
}

// An install folder whose assets/fonts holds two fonts, a web font, a text file and a link to a
// font, and the texts the results are read in.
class FontInstallTest : public testdata::TempDirTest {
 protected:
  // The base SetUp runs first because dir_ is used from the next line on. Exactly two entries,
  // a.TTF and b.otf, are regular files with font names, which is where the 2 in the expected
  // counts comes from.
  void SetUp() override {
    TempDirTest::SetUp();
    source_ = dir_ / "install" / "assets" / "fonts";
    fs::create_directories(source_);
    fs::copy_file(kFixtureFonts / "fixture_latin.ttf", source_ / "a.TTF");
    // A second .ttf fixture under an .otf name, so two of the accepted extensions are covered.
    fs::copy_file(kFixtureFonts / "fixture_cjk.ttf", source_ / "b.otf");
    write_bytes(source_ / "c.woff", "wOFF");
    write_bytes(source_ / "d.txt", "text");
    write_bytes(dir_ / "outside.ttf", file_bytes(kFixtureFonts / "fixture_latin.ttf"));
    // The link's own name passes is_font_file_name and its target is a readable font, so nothing
    // but its being a link can keep e.ttf out of the count.
    fs::create_symlink(dir_ / "outside.ttf", source_ / "e.ttf");
  }

  // The names in the folder, sorted.
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order; sorting lets the callers compare against a
    // fixed list. Upper case sorts before lower case here, byte by byte.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The expected text is built from the same string table that the installer is handed, so a
  // change of wording in the catalogue does not break these tests.
  std::string installed(std::size_t count) const {
    return settings_model::ui_text_format(en_, "msg.font.installed", {std::to_string(count)});
  }
  // The key picks the read or the write message, and the error number's system text fills its one
  // placeholder.
  std::string failed(std::string_view key, int error) const {
    return settings_model::ui_text_format(en_, key, {os_text(error)});
  }

  fs::path source_;
  UiTables en_ = ui_string_tables(UiLanguage::En);
};

// Neither data nor data/fonts exists beforehand, so the installer has to create the whole path.
// The false in ToastResult goes with success; the failure cases further down expect true.
TEST_F(FontInstallTest, TheTwoRegularFontsAreCopiedWholeAndCountedTheRestPassedOver) {
  const fs::path destination = dir_ / "data" / "fonts";
  EXPECT_EQ(install_user_fonts(en_, {source_, destination}), (ToastResult{false, installed(2)}));
  // No link, no other file, no temporary name left behind.
  EXPECT_EQ(names_in(destination), (std::vector<std::string>{"a.TTF", "b.otf"}));
  // Compared byte for byte with the source, so a truncated copy fails even though its name and the
  // count are right.
  EXPECT_EQ(file_bytes(destination / "a.TTF"), file_bytes(source_ / "a.TTF"));
  EXPECT_EQ(file_bytes(destination / "b.otf"), file_bytes(source_ / "b.otf"));
  EXPECT_FALSE(fs::is_symlink(destination / "a.TTF"));
  // Masked to the permission bits and compared as a whole: 0755, the owner with full access,
  // everyone else reading and entering but not writing.
  EXPECT_EQ(fs::status(destination).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                fs::perms::others_exec);
}

// The three bytes of the old a.TTF must give way to the real font. The count is still 2, not 1:
// replacing a file counts like adding one.
TEST_F(FontInstallTest, AnInstalledFontIsReplacedAndCountedAgain) {
  const fs::path destination = dir_ / "fonts";
  fs::create_directories(destination);
  write_bytes(destination / "a.TTF", "old");
  EXPECT_EQ(install_user_fonts(en_, {source_, destination}), (ToastResult{false, installed(2)}));
  EXPECT_EQ(file_bytes(destination / "a.TTF"), file_bytes(source_ / "a.TTF"));
}

// A readable folder holding no fonts is a success with a count of zero, unlike a missing folder,
// which is a read failure.
TEST_F(FontInstallTest, AFolderWithoutFontsReportsNone) {
  const fs::path empty = dir_ / "empty";
  fs::create_directories(empty);
  write_bytes(empty / "readme.txt", "x");
  EXPECT_EQ(install_user_fonts(en_, {empty, dir_ / "fonts"}), (ToastResult{false, installed(0)}));
}

TEST_F(FontInstallTest, TheFoldersFailuresEndWithTheirReasons) {
  write_bytes(dir_ / "plain-file", "x");
  // A folder where a.TTF should go: its rename fails and the installation stops there.
  const fs::path blocked = dir_ / "blocked";
  // The subfolder keeps a.TTF from being an empty directory. Renaming a regular file onto a
  // directory fails with EISDIR, the reason the third case expects.
  fs::create_directories(blocked / "a.TTF" / "inside");
  struct Case {
    const char* what;
    fs::path source;
    fs::path destination;
    ToastResult result;
  };
  // Each row fails at another stage: ENOENT when the source is opened, ENOTDIR when the
  // destination path runs through a regular file, EISDIR when the finished copy is moved into
  // place. Only the first is reported as a read failure.
  const Case cases[] = {
      {"missing source", dir_ / "no-such", dir_ / "fonts", {true, failed("msg.ctl.read_failed", ENOENT)}},
      {"destination under a file", source_, dir_ / "plain-file" / "fonts",
       {true, failed("msg.ctl.write_failed", ENOTDIR)}},
      {"a copy that cannot be renamed into place", source_, blocked, {true, failed("msg.ctl.write_failed", EISDIR)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(install_user_fonts(en_, {c.source, c.destination}), c.result) << c.what;
  }
  // The failed copy leaves no temporary file; a font copied before it stays.
  for (const std::string& name : names_in(blocked)) EXPECT_TRUE(name == "a.TTF" || name == "b.otf") << name;
}

// The environment of the program: the install folder, the user's data and cache folders.
class InstallFontsWorkTest : public FontInstallTest {
 protected:
  // The base fixture goes first, since the three variables point into the folder it makes. The old
  // values are saved before any of them is overwritten.
  void SetUp() override {
    FontInstallTest::SetUp();
    for (const char* name : {"TAVN_INSTALL_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const char* value = std::getenv(name);
      // nullopt records a variable that was not set at all, which differs from one set to an empty
      // string, so that TearDown can remove it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // The variable names the install folder itself; the fonts lie below it in assets/fonts, where
    // the base SetUp put them.
    setenv("TAVN_INSTALL_DIR", (dir_ / "install").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    SettingsWindowState state(testing::empty_fonts());
    // The state must be in the cell before an action is queued, because run_and_read_toast borrows
    // it from there.
    install_window_state(std::move(state));
    publish_settings_window(kWindow);
    register_font_install_work();
  }
  void TearDown() override {
    // The registration outlives the fixture, so an empty work replaces the real one and later
    // tests in the process do not install fonts.
    register_action_work<pending::InstallFonts>({});
    clear_published_settings_window();
    // Discarding is done only when a state is there, so TearDown also copes with a cell that is
    // already empty.
    if (window_state_cell().present()) discard_window_state();
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    FontInstallTest::TearDown();
  }
  // Queues the action, runs the dispatcher in the same thread and reads the toast straight
  // afterwards; nothing waits, so the work has to finish within run_settings_action.
  static std::string run_and_read_toast() {
    {
      // The inner block ends this borrow before the dispatcher runs, which needs the same state to
      // take the action and leave the toast.
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(pending::InstallFonts{});
    }
    run_settings_action(kWindow);
    StateBorrow state = window_state_cell().borrow("test");
    // The text is copied into the return value before the borrow is released.
    return state->toast_text;
  }
  // The files fontconfig's own lister finds, one path a line.
  static std::optional<std::string> fc_list_files() {
    // The child inherits the variables set in SetUp and so searches the test's data folder. The
    // doubled backslash reaches fc-list as \n, which its format turns into a line break.
    FILE* pipe = popen("fc-list --format='%{file}\\n' 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    // pclose waits for the child and returns its status; a non-zero one means the output cannot be
    // relied on, so no list is returned.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
  }

  // The handle published in SetUp and the one passed to run_settings_action must be the same.
  static constexpr WindowHandle kWindow{91};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The copies are checked before the search for fc-list, so a machine without that tool still tests
// the installation and skips only the listing.
TEST_F(InstallFontsWorkTest, TheWorkInstallsIntoTheUserFontFolderWhereFontconfigListsThem) {
  EXPECT_EQ(run_and_read_toast(),
            settings_model::ui_text_format(current_ui_string_tables(), "msg.font.installed", {"2"}));
  const fs::path fonts = dir_ / "data" / "fonts";
  EXPECT_EQ(names_in(fonts), (std::vector<std::string>{"a.TTF", "b.otf"}));
  if (std::system("command -v fc-list >/dev/null 2>&1") != 0) GTEST_SKIP() << "fc-list is not installed";
  const std::optional<std::string> listed = fc_list_files();
  ASSERT_TRUE(listed) << "fc-list failed";
  // The newline ties the match to the end of a line, so a longer path that begins with this one
  // does not count.
  EXPECT_NE(listed->find((fonts / "a.TTF").string() + "\n"), std::string::npos) << *listed;
  EXPECT_NE(listed->find((fonts / "b.otf").string() + "\n"), std::string::npos) << *listed;
}

// Reaches the ENOTDIR failure of the direct test through the dispatcher: data is a regular file,
// so data/fonts below it cannot be created.
TEST_F(InstallFontsWorkTest, AnUnwritableFontFolderShowsTheWriteFailureAndItsReason) {
  write_bytes(dir_ / "data", "a file where the data folder should be");
  EXPECT_EQ(run_and_read_toast(),
            settings_model::ui_text_format(current_ui_string_tables(), "msg.ctl.write_failed", {os_text(ENOTDIR)}));
}

}  // namespace
}  // namespace tavn::settings_window

// SPDX-License-Identifier: Apache-2.0
// --render-page with --target: the window taken where the target leads before it is drawn, the
// phrase editor filled from phrases.tsv of the data root (the fixture data folder's), and the
// clipboard tab; each picture also written into settings-pages for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render_cli/render_page_command.h"
#include "render_run_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_render {
namespace {

using testing::RenderEnvironment;
using testing::ReportLines;

// A data root holding a copy of the fixture's phrases.tsv (or the text given), in place of the
// environment's empty one while it lives.
class PhraseDataRoot {
 public:
  explicit PhraseDataRoot(std::optional<std::string> phrases = std::nullopt) {
    RenderEnvironment::get();
    const std::filesystem::path file = dir_.path() / "phrases.tsv";
    if (phrases) {
      testdata::write_file(file, *phrases);
    } else {
      std::filesystem::copy_file(std::filesystem::path(TAVN_RENDER_FIXTURE_DATA_DIR) / "phrases.tsv", file);
    }
    set_environment_value("TAVN_DATA_DIR", dir_.path().string());
  }
  ~PhraseDataRoot() { set_environment_value("TAVN_DATA_DIR", RenderEnvironment::get().data_root().string()); }
  PhraseDataRoot(const PhraseDataRoot&) = delete;
  PhraseDataRoot& operator=(const PhraseDataRoot&) = delete;

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
    return names;
  }

 private:
  testdata::TempDir dir_;
};

// The picture written, or empty after a failed run.
std::vector<std::uint8_t> render(std::vector<std::string> args, const std::filesystem::path& out) {
  args.insert(args.begin(), "tavn_settings");
  args.push_back("--out");
  args.push_back(out.string());
  ReportLines report;
  ReportLines errors;
  const int code = settings_shell::run_render_page_command(args, report.stream(), errors.stream());
  EXPECT_EQ(code, 0) << (errors.lines().empty() ? "" : errors.lines()[0]);
  EXPECT_EQ(report.lines(), std::vector<std::string>{"✓ " + out.string()});
  return code == 0 ? testing::file_bytes(out) : std::vector<std::uint8_t>{};
}

TEST(RenderTarget, ThePhraseEditorIsFilledFromPhrasesTsvAndTheClipboardTargetShowsItsTab) {
  const std::filesystem::path pages = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(pages);
  testdata::TempDir dir;
  std::vector<std::uint8_t> editor;
  std::vector<std::uint8_t> clipboard;
  {
    const PhraseDataRoot root;
    const std::vector<std::string> edit = {"--render-page", "phrase", "--target", "edit-phrase:p_test"};
    editor = render(edit, pages / "target_edit_phrase.png");
    clipboard = render({"--render-page", "phrase", "--target", "clipboard"}, pages / "target_clipboard.png");
    const auto phrases_tab = render({"--render-page", "phrase", "--target", "phrases"}, dir.path() / "phrases.png");
    const auto missing = render({"--render-page", "phrase", "--target", "edit-phrase:p_none"}, dir.path() / "none.png");
    // The window taken to a page draws it as the page picture of the same sample does.
    EXPECT_EQ(clipboard, render({"--render-page", "clipboard"}, dir.path() / "clipboard_page.png"));
    EXPECT_EQ(phrases_tab, render({"--render-page", "phrase"}, dir.path() / "phrase_page.png"));
    EXPECT_NE(editor, phrases_tab) << "the sheet lies over the page";
    EXPECT_NE(clipboard, phrases_tab) << "the clipboard tab is not the phrases tab";
    EXPECT_NE(missing, phrases_tab) << "a phrase not found says so";
    EXPECT_EQ(root.entries(), std::vector<std::string>{"phrases.tsv"}) << "the run only reads the data root";
  }
  // Another text of p_test changes the sheet: what it shows comes from the file.
  const PhraseDataRoot other(std::string("# tavn-phrases v2\tid\ttext\tshortcut\tsort_order\tpinned\tlast_used\n"
                                         "p_test\t另一条常用语\tzz\t1\t0\t0\n"));
  EXPECT_NE(render({"--render-page", "phrase", "--target", "edit-phrase:p_test"}, dir.path() / "other.png"), editor);
}

TEST(RenderTarget, EachLookAndScaleDrawsTheTargetAtTheWindowsSize) {
  const PhraseDataRoot root;
  testdata::TempDir dir;
  struct Look {
    const char* dpi;
    bool dark;
    const char* language;
    testing::PngSize size;
  };
  for (const Look look : {Look{"96", false, "zh", {1000, 720}}, Look{"144", true, "en", {1500, 1080}}}) {
    for (const char* target : {"edit-phrase:p_test", "clipboard"}) {
      SCOPED_TRACE(std::string(target) + " " + look.dpi);
      std::vector<std::string> args = {"--render-page", "phrase", "--target", target, "--dpi", look.dpi,
                                       "--ui-language", look.language};
      if (look.dark) args.push_back("--dark");
      const std::filesystem::path out = dir.path() / "look.png";
      EXPECT_FALSE(render(args, out).empty());
      EXPECT_EQ(testing::png_size(out), look.size);
    }
  }
}

}  // namespace
}  // namespace tavn::settings_render

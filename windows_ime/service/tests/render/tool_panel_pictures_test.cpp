// SPDX-License-Identifier: Apache-2.0
// The phrase and clipboard panels' pictures: the phrase panel with a pinned row, a badge and the
// selected row's actions; the clipboard panel with two-line rows and the confirm-clear footer;
// each light and dark, left to right and right to left, at 96 and 144 dpi. On the generated fonts
// each is compared pixel for pixel with its recorded golden (TAVN_UPDATE_GOLDENS=1 records them
// anew); on Debian's fonts the same pictures are written for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel.h"
#include "golden_pictures.h"

namespace tavn {
namespace {

using testdata::FontFolders;

ToolPanelRow phrase(std::string text, std::string shortcut, bool pinned) {
  ToolPanelRow row;
  row.text = std::move(text);
  row.badge = std::move(shortcut);
  row.pinned = pinned;
  row.actions = {pinned ? RowActionKind::Unpin : RowActionKind::Pin, RowActionKind::Edit, RowActionKind::Delete};
  return row;
}

ToolPanelRow clip(std::string text, std::string source, std::string age) {
  ToolPanelRow row;
  row.text = std::move(text);
  row.source = std::move(source);
  row.time_label = std::move(age);
  row.actions = {RowActionKind::Delete};
  return row;
}

ToolPanelView phrase_panel() {
  ToolPanelView view;
  view.title = "常用语";
  view.header_buttons = {1, 2};
  view.rows = {phrase("您好，很高兴认识您！", "nh", true), phrase("Best regards, and see you soon", "br", false),
               phrase("这是一段很长的常用语，它会折成两行，第三行起就省略掉了，不会再往下显示更多的内容了", "", false),
               phrase("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "mn", false)};
  view.selected = 1;
  view.hovered_button = 2;
  return view;
}

ToolPanelView clipboard_panel() {
  ToolPanelView view;
  view.title = "剪贴板";
  view.rows = {clip("复制下来的一段文字\r\n还有第二行", "", "刚刚"), clip("https://example.org/a/long/link", "my-laptop", "5 分钟前"),
               clip("Copied text that is long enough to wrap onto a second line of the row", "", "昨天")};
  view.footer_buttons = {{4, "取消"}, {5, "清空剪贴板"}};
  view.two_line_rows = true;
  view.selected = 0;
  view.hovered_button = 5;
  return view;
}

struct Picture {
  std::string name;
  ToolPanelView view;
};

std::vector<Picture> pictures() {
  std::vector<Picture> all;
  for (const auto& [panel, view] : {std::pair{"phrases", phrase_panel()}, std::pair{"clipboard", clipboard_panel()}}) {
    for (const bool dark : {false, true}) {
      for (const bool rtl : {false, true}) {
        for (const std::uint32_t dpi : {96U, 144U}) {
          ToolPanelView v = view;
          v.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
          v.rtl = rtl;
          v.dpi = dpi;
          all.push_back({std::string(panel) + (dark ? "-dark" : "-light") + (rtl ? "-rtl-" : "-ltr-") +
                             std::to_string(dpi) + ".png",
                         std::move(v)});
        }
      }
    }
  }
  return all;
}

template <class Each>
void for_every_picture(FontStore& store, Each each) {
  for (const Picture& picture : pictures()) {
    const auto painted = paint_tool_panel(picture.view, store);
    ASSERT_TRUE(painted) << picture.name;
    const auto encoded = encode_png(painted->first);
    ASSERT_TRUE(encoded) << picture.name;
    each(picture.name, painted->first, *encoded);
  }
}

TEST(ToolPanelGoldens, EveryPanelPaintsItsRecordedPicture) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_generated_font(folders, false);
  FontStore store = folders.store(log);
  const testdata::GoldenPictures goldens("tool_panel");
  for_every_picture(store, [&](const std::string& name, const Pixmap& picture, const std::vector<std::uint8_t>& png) {
    goldens.expect_same(name, picture, png);
  });
}

TEST(ToolPanelPictures, EveryPanelIsWrittenForReview) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "tool_panel";
  std::size_t written = 0;
  for_every_picture(store, [&](const std::string& name, const Pixmap&, const std::vector<std::uint8_t>& png) {
    testdata::write_bytes(folder / name, png);
    ++written;
  });
  EXPECT_EQ(written, 16U);
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// The emoji panel's pictures: emoji, symbols and kaomoji under their tabs, a search with its
// results, an empty result, each light and dark, left to right and right to left, at 96 and 144
// dpi, and the frame window's image around it. On the generated fonts (their colour emoji face
// among them) each is compared pixel for pixel with its recorded golden (TAVN_UPDATE_GOLDENS=1
// records them anew); on Debian's fonts with the built-in catalog they are written for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "emoji/catalog_emoji_set.h"
#include "emoji/emoji_catalog.h"
#include "font_fixture/font_fixture.h"
#include "gfx/emoji_panel.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "golden_pictures.h"

namespace tavn {
namespace {

using testdata::FontFolders;

// Order matters: kinds() picks tabs by index, 2 being the star and 3 the kaomoji. The golden test
// also fills its catalog from this list, so a change here reaches both the tab strip and that
// catalog.
const std::vector<std::string> kTabs = {"\U0001F600", "\u2764\uFE0F", "\u2605", "(^_^)", "\U0001F415"};

// Leaves the cells empty and the colours, direction and dpi unset; for_every_picture fills in
// those last three for each picture.
EmojiPanelView base_view() {
  EmojiPanelView view;
  view.title = "表情";
  view.tabs = kTabs;
  view.empty_text = "没有找到";
  view.emoji_size = 20.0F;
  view.columns = 10;
  view.search_hint = "搜索表情";
  return view;
}

struct Kind {
  // Begins the picture's file name, so it must be unique: two kinds of one name would write over
  // each other's files.
  const char* name;
  EmojiPanelView view;
};

std::vector<Kind> kinds() {
  EmojiPanelView emoji = base_view();
  // 36 cells in ten columns make three full rows and one of six. The selected cell 3 and the
  // hovered cell 5 differ, so one picture shows both states.
  for (int i = 0; i < 36; ++i) emoji.cells.push_back(i % 3 == 0 ? "\U0001F600" : i % 3 == 1 ? "\U0001F415" : "\u2764\uFE0F");
  emoji.selected = 3;
  emoji.hovered_cell = 5;

  EmojiPanelView symbols = base_view();
  symbols.selected_tab = 2;
  symbols.cells = {"\u2605", "\u2606", "\u266A", "\u2192", "\u00A9", "\u2122", "\u221E", "\u2713", "\u00B0", "\u00A7",
                   "\u2190", "\u2191"};
  symbols.emoji_size = 16.0F;

  EmojiPanelView kaomoji = base_view();
  kaomoji.selected_tab = 3;
  kaomoji.columns = 4;
  kaomoji.cells = {"(^_^)", "(T_T)", "(>_<)", "(o_o)", "(^o^)/", "(-_-)", "m(_ _)m", "(*_*)"};
  kaomoji.emoji_size = 13.0F;
  kaomoji.selected = 1;

  EmojiPanelView search = base_view();
  search.show_tabs = false;
  search.search_focused = true;
  search.search_hint.reset();
  search.cells = {"\U0001F600", "\U0001F415"};

  // Differs from the search kind only in having no cells, which leaves the panel with empty_text
  // to show.
  EmojiPanelView empty = base_view();
  empty.show_tabs = false;
  empty.search_focused = true;
  empty.search_hint.reset();

  return {{"emoji", emoji}, {"symbols", symbols}, {"kaomoji", kaomoji}, {"search", search}, {"empty", empty}};
}

// Hands each picture to the callback with its name and PNG bytes. A failed ASSERT returns from
// this function alone, so the remaining pictures are skipped while the calling test runs on.
template <class Each>
void for_every_picture(FontStore& store, const CatalogEmojiSet& catalog, Each each) {
  for (const Kind& kind : kinds()) {
    for (const bool dark : {false, true}) {
      for (const bool rtl : {false, true}) {
        for (const std::uint32_t dpi : {96U, 144U}) {
          EmojiPanelView view = kind.view;
          view.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
          view.rtl = rtl;
          view.dpi = dpi;
          // For example "emoji-dark-rtl-144.png". Goldens are looked up by this name, so a changed
          // format needs them recorded again.
          const std::string name = std::string(kind.name) + (dark ? "-dark" : "-light") + (rtl ? "-rtl-" : "-ltr-") +
                                   std::to_string(dpi) + ".png";
          const auto painted = paint_emoji_panel(view, store, catalog);
          ASSERT_TRUE(painted) << name;
          const auto encoded = encode_png(painted->first);
          ASSERT_TRUE(encoded) << name;
          each(name, painted->first, *encoded);
        }
      }
    }
  }
  // The chrome takes no view, so it is painted once light and once dark, at 144 dpi only.
  for (const bool dark : {false, true}) {
    const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
    const auto chrome = paint_panel_chrome(420, 400, 12, colors.surface, colors.border, dark, 144);
    ASSERT_TRUE(chrome);
    const auto encoded = encode_png(chrome->first);
    ASSERT_TRUE(encoded);
    each(std::string("chrome-") + (dark ? "dark" : "light") + "-144.png", chrome->first, *encoded);
  }
}

TEST(EmojiPanelGoldens, EveryPanelPaintsItsRecordedPicture) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_generated_font(folders, true);
  FontStore store = folders.store(log);
  // Holding just the tab strings, this catalog keeps the goldens independent of changes to the
  // built-in one.
  CatalogEmojiSet catalog;
  for (const std::string& tab : kTabs) catalog.insert(tab);
  const testdata::GoldenPictures goldens("emoji_panel");
  for_every_picture(store, catalog, [&](const std::string& name, const Pixmap& picture, const std::vector<std::uint8_t>& png) {
    goldens.expect_same(name, picture, png);
  });
}

TEST(EmojiPanelPictures, EveryPanelIsWrittenForReview) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "emoji_panel";
  std::size_t written = 0;
  for_every_picture(store, catalog_emoji_set(), [&](const std::string& name, const Pixmap&, const std::vector<std::uint8_t>& png) {
    testdata::write_bytes(folder / name, png);
    ++written;
  });
  // Five kinds, each in 2 themes x 2 directions x 2 densities, plus two chrome images: 42. A new
  // kind must raise the 5; a run cut short by a failed ASSERT also misses this count.
  EXPECT_EQ(written, 5U * 8U + 2U);
}

}  // namespace
}  // namespace tavn

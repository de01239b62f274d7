// SPDX-License-Identifier: Apache-2.0
// The focus an activation leaves: the focus id of the item pressed, by the one scheme the focus
// ring, the accessibility nodes and the keyboard share.
#include <gtest/gtest.h>

#include "activation_fixture.h"
#include "window/activation.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
namespace kinds = settings_model::row_kind;

// Presses one item after another on a small page and compares the focus id each leaves in the
// state. Every case builds a new state, finds its item in the layout by kind, row and sub-index,
// and sends the centre of its rectangle through on_setting_changed.
class ActivationFocus : public testing::ActivationTest {};

TEST_F(ActivationFocus, ThePressedItemTakesTheFocusByItsId) {
  write_settings("{}");
  kinds::WordPack pack{.lang = "mvf", .pack_id = "news", .name = "News", .buttons = {}};
  // The sub-index of a chip is its position in this list, while the id follows the third field: 2
  // gives download, 4 gives remove, and 0 and 1 both give enabled.
  pack.buttons = {{"Download", true, 2}, {"Remove", true, 4}, {"Disable", true, 0}, {"Enable", false, 1}};
  // Built anew for each case, because use_pages moves the model into the state.
  const auto pages = [&] {
    return settings_model::PageModel{
        testing::page_of("wordpacks", {testing::row_of_kind("dyn.row", pack),
                                       testing::row_of_kind("key.voice", kinds::Shortcut{}),
                                       testing::row_of_kind("zh_fuzzy_mask", kinds::MaskChecks{{"a", "b"}}),
                                       testing::row_of_kind("skin", kinds::Segmented{{"a", "b"}})}),
        testing::plain_page("about", "About")};
  };
  struct Case {
    HitKind kind;
    std::string_view row;
    std::uint64_t sub;
    std::string id;
  };
  // One row can own several ids, as key.voice does for its shortcut and its switch. A mask item is
  // named by its bit number, but the skin option by its value: sub-index 1 gives indigo, not the
  // label "b".
  const Case cases[] = {
      {HitKind::ChipHit, "dyn.row", 0, "wordpack.mvf.news.download"},
      {HitKind::ChipHit, "dyn.row", 1, "wordpack.mvf.news.remove"},
      {HitKind::ChipHit, "dyn.row", 2, "wordpack.mvf.news.enabled"},
      {HitKind::ChipHit, "dyn.row", 3, "wordpack.mvf.news.enabled"},
      {HitKind::ShortcutHit, "key.voice", 0, "key.voice"},
      {HitKind::SwitchHit, "key.voice", 0, "key.voice.enabled"},
      {HitKind::MaskHit, "zh_fuzzy_mask", 1, "zh_fuzzy_mask.bit.1"},
      {HitKind::OptionHit, "skin", 1, "skin.indigo"},
      {HitKind::NavHit, "about", 0, "section.about"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new state keeps an earlier focus from passing a later case, which matters for chips 2 and
    // 3 as they expect the same id.
    SettingsWindowState state = make_state();
    use_pages(state, pages(), "wordpacks");
    const std::optional<HitItem> item = find_item(state, c.kind, c.row, c.sub);
    // ASSERT ends the whole test here, since the item is dereferenced next.
    ASSERT_TRUE(item.has_value());
    (void)on_setting_changed(state, testing::centre_x(item->rect), testing::centre_y(item->rect));
    EXPECT_EQ(state.focused_item_id, c.id);
  }
}

}  // namespace
}  // namespace tavn::settings_window

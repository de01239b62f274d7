// SPDX-License-Identifier: Apache-2.0
// The focus list: navigation entries first, then row by row a row's tip and its items that can take
// the focus now; and finding an entry by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "focus_test_support.h"
#include "model/row_ids.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitKind;
using settings_model::PageRow;
using testing::FocusStateTest;

PageRow row_of(std::string_view id, settings_model::RowKind kind) {
  PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = "Row";
  return row;
}

settings_model::RowButton bar_button(std::string label, bool enabled) {
  return {std::move(label), settings_model::RowAction(settings_model::RowActionKind::ImportPhrases), enabled};
}

class FocusList : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    settings_model::SettingsPage page;
    page.id = "controls";
    page.title = "Controls";
    PageRow tipped = row_of("key_sound", kinds::Toggle{});
    tipped.tip = "Plays a sound on every key";
    page.rows = {
        std::move(tipped),                                                                     // 0
        row_of("phrase.actions",
               kinds::ButtonBar{{bar_button("A", true), bar_button("B", false), bar_button("C", true)}}),  // 1
        row_of("ux.txt.login_code",
               kinds::TextFieldButton{.button_label = "Send",
                                      .button_action = settings_model::RowAction(settings_model::RowActionKind::SendSmsCode),
                                      .button_enabled = false,
                                      .button_id = "account.send_code"}),  // 2
        row_of("ux.txt.device_name", kinds::TextField{}),                                      // 3
    };
    PageRow pack = row_of(settings_model::kDataRowId,
                          kinds::WordPack{.lang = "zh", .pack_id = "med", .name = "Medicine",
                                          .buttons = {{"Remove", false, 4}, {"Off", true, 0}}});
    page.rows.push_back(std::move(pack));  // 4
    show_pages({testing::plain_page("input", "Input"), std::move(page)}, 1);
  }
};

TEST_F(FocusList, NavigationFirstThenEachRowsTipAndItemsThatTakeTheFocus) {
  const std::vector<FocusTarget> targets = focus_targets(state_);
  std::vector<std::string> ids;
  for (const FocusTarget& t : targets) ids.push_back(t.id);
  const std::string pack = "wordpack.zh.med.";
  // Left out: the disabled bar button B, the disabled send button, both text fields (not created)
  // and the disabled remove button.
  const std::vector<std::string> expected = {
      "section.input", "section.controls", "tip.key_sound", "key_sound", "phrase.actions.0", "phrase.actions.2",
      pack + "enabled"};
  EXPECT_EQ(ids, expected);
  ASSERT_EQ(targets.size(), expected.size());
  EXPECT_EQ(targets[0].item, state_.layout.frame_items[0]);
  EXPECT_EQ(targets[0].rect, state_.layout.frame_items[0].rect);
  const FocusTarget& tip = targets[2];
  EXPECT_TRUE(tip.tip);
  EXPECT_EQ(tip.tip_row, 0U);
  EXPECT_FALSE(tip.item.has_value());
  ASSERT_TRUE(state_.layout.tip_icons[0].has_value());
  EXPECT_EQ(tip.rect, *state_.layout.tip_icons[0]);
  EXPECT_EQ(targets[3].item->kind, HitKind::SwitchHit);
  EXPECT_FALSE(targets[3].tip);
}

TEST_F(FocusList, ACreatedTextFieldAndAnEnabledActionJoin) {
  TextField field;
  field.created = true;
  field.window = WindowHandle{0x2001};
  field.row_id = "ux.txt.device_name";
  field.row = 3;
  field.initial_text_pending = false;
  state_.text_fields.push_back(field);
  TextField waiting = field;
  waiting.created = false;
  waiting.window = {};
  waiting.row_id = "ux.txt.login_code";
  waiting.row = 2;
  state_.text_fields.push_back(waiting);
  std::get<kinds::TextFieldButton>(state_.page_models[1].rows[2].kind).button_enabled = true;
  relayout(state_);

  const auto send = target("account.send_code");
  ASSERT_TRUE(send.has_value()) << "the text row's action is enabled now";
  EXPECT_FALSE(send->text_field);
  const auto device = target("ux.txt.device_name");
  ASSERT_TRUE(device.has_value());
  EXPECT_TRUE(device->text_field);
  EXPECT_EQ(device->field_window, WindowHandle{0x2001});
  EXPECT_EQ(device->item->kind, HitKind::FieldHit);
  EXPECT_FALSE(target("ux.txt.login_code").has_value()) << "its field is not created";
}

TEST_F(FocusList, FindsAnIdFromAPositionAndCopiesTheEntry) {
  const std::vector<FocusTarget> targets = focus_targets(state_);
  EXPECT_EQ(find_focus_target(targets, "key_sound"), 3U);
  EXPECT_EQ(find_focus_target(targets, "key_sound", 3), 3U);
  EXPECT_EQ(find_focus_target(targets, "key_sound", 4), std::nullopt);
  EXPECT_EQ(find_focus_target(targets, "nothing"), std::nullopt);
  EXPECT_EQ(find_focus_target(targets, "key_sound", 100), std::nullopt);
  EXPECT_EQ(target("phrase.actions.2"), targets[5]);
  EXPECT_EQ(target("phrase.actions.1"), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_window

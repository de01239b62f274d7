// SPDX-License-Identifier: Apache-2.0
// A row node's control type by the row's kind, and the appearance page's gallery options as the
// providers query, select and focus them.
#include <gtest/gtest.h>

#include <variant>

#include "focus_test_support.h"
#include "model/choice_options.h"
#include "model/row_kind.h"
#include "shell/row_values.h"
#include "window/accessibility_nodes.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowValue;

// Every alternative of the kind list in turn; those with an action get any one.
template <std::size_t I>
settings_model::RowKind kind_at() {
  using Kind = std::variant_alternative_t<I, settings_model::RowKind>;
  const settings_model::RowAction action(settings_model::RowActionKind::ImportPhrases);
  if constexpr (std::is_same_v<Kind, settings_model::row_kind::Button>) {
    return Kind{action};
  } else if constexpr (std::is_same_v<Kind, settings_model::row_kind::TextFieldButton>) {
    return Kind{.button_label = "", .button_action = action};
  } else {
    return Kind{};
  }
}
template <std::size_t... I>
std::vector<settings_model::RowKind> every_kind(std::index_sequence<I...>) {
  return {kind_at<I>()...};
}

TEST(RowNodeControlType, FollowsTheRowKind) {
  const std::vector<std::int32_t> expected = {
      50002, 50026, 50003, 50026, 50000, 50020, 50002, 50020, 50000, 50015, 50026,  // 0-10
      50000, 50020, 50004, 50004, 50020, 50000, 50020, 50020, 50002, 50020,         // 11-20
      50004, 50020, 50020, 50000, 50020, 50020, 50013, 50026, 50020, 50004,         // 21-30
  };
  const auto kinds = every_kind(std::make_index_sequence<std::variant_size_v<settings_model::RowKind>>{});
  ASSERT_EQ(kinds.size(), expected.size());
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    settings_model::PageRow row;
    row.kind = kinds[kind];
    EXPECT_EQ(row_node_control_type(row), expected[kind]) << "kind " << kind;
  }
}

TEST(RowNodeControlType, ButtonsRowIsACheckBoxOnlyWithItsSwitch) {
  settings_model::PageRow row;
  row.kind = settings_model::row_kind::ButtonsRow{.buttons = {}, .with_switch = true};
  EXPECT_EQ(row_node_control_type(row), 50002);
  row.kind = settings_model::row_kind::ButtonsRow{.buttons = {}, .with_switch = false};
  EXPECT_EQ(row_node_control_type(row), 50020);
}

class AppearanceChoice : public testing::FocusStateTest {
 protected:
  RowValue current_skin() const { return settings_shell::settings_row_value(state_.settings, "skin"); }
  // The key of the skin option the settings hold now, and of another.
  std::string skin_key(std::size_t index) const {
    return std::string(settings_model::choice_option_text("skin", index).value());
  }
};

TEST_F(AppearanceChoice, AnotherPageAnOpenDialogOrAnOpenPickerAnswersNothing) {
  show_page("phrase");
  const std::size_t at = current_skin().as_choice().value();
  EXPECT_EQ(appearance_choice_action(state_, 0, "skin", skin_key(at), RowValue::choice(at)),
            (AppearanceChoiceAnswer{false, 0}));
  show_page("appearance");
  state_.confirm_dialog = make_confirm_dialog(state_ui_tables(state_), "T", "B", "ui.ok", false, 1);
  EXPECT_EQ(appearance_choice_action(state_, 0, "skin", skin_key(at), RowValue::choice(at)),
            (AppearanceChoiceAnswer{false, 0}));
  // A file picker over the page leaves its options out too.
  state_.confirm_dialog.reset();
  state_.file_picker = FilePicker{};
  const std::size_t other = at == 0 ? 1 : 0;
  EXPECT_EQ(appearance_choice_action(state_, 1, "skin", skin_key(other), RowValue::choice(other)),
            (AppearanceChoiceAnswer{false, 0}));
  EXPECT_EQ(current_skin(), RowValue::choice(at));
}

TEST_F(AppearanceChoice, FlagsTellTheCurrentAndTheFocusedOption) {
  show_page("appearance");
  const std::size_t at = current_skin().as_choice().value();
  const std::size_t other = at == 0 ? 1 : 0;
  EXPECT_EQ(appearance_choice_action(state_, 0, "skin", skin_key(at), RowValue::choice(at)),
            (AppearanceChoiceAnswer{true, 3}));
  EXPECT_EQ(appearance_choice_action(state_, 0, "skin", skin_key(other), RowValue::choice(other)),
            (AppearanceChoiceAnswer{true, 1}));
  EXPECT_EQ(appearance_choice_action(state_, 1, "skin", skin_key(at), RowValue::choice(at)),
            (AppearanceChoiceAnswer{true, 3}))
      << "selecting the current skin";
  EXPECT_EQ(appearance_choice_action(state_, 2, "skin", skin_key(at), RowValue::choice(at)),
            (AppearanceChoiceAnswer{true, 7}));
  EXPECT_EQ(state_.focused_item_id, skin_key(at));
}

TEST_F(AppearanceChoice, SelectingAnotherOptionSavesItAndAnUnknownKeyDoesNothing) {
  show_page("appearance");
  const std::size_t at = current_skin().as_choice().value();
  const std::size_t other = at == 0 ? 1 : 0;
  EXPECT_EQ(appearance_choice_action(state_, 1, "skin", skin_key(other), RowValue::choice(other)),
            (AppearanceChoiceAnswer{true, 3}));
  EXPECT_EQ(current_skin(), RowValue::choice(other));
  EXPECT_EQ(appearance_choice_action(state_, 2, "skin", "choice.skin.none", RowValue::choice(other)),
            (AppearanceChoiceAnswer{false, 0}));
  EXPECT_EQ(state_.focused_item_id, std::nullopt);
}

TEST_F(AppearanceChoice, GalleryRowsAreAGroupOfRadioButtonsKeyedByOption) {
  show_page("appearance");
  const std::size_t at = current_skin().as_choice().value();
  state_.focused_item_id = skin_key(at);
  const auto nodes = build_accessibility_nodes(state_, 0, 0);
  const auto group = std::ranges::find(nodes, std::string("skin"), &settings_uia::AccessibleNode::id);
  ASSERT_NE(group, nodes.end());
  EXPECT_EQ(group->control_type, 50026);
  EXPECT_FALSE(group->has_focus);
  const auto option = std::ranges::find(nodes, skin_key(at), &settings_uia::AccessibleNode::id);
  ASSERT_NE(option, nodes.end());
  EXPECT_EQ(option->control_type, 50013);
  EXPECT_TRUE(option->has_focus);
}

}  // namespace
}  // namespace tavn::settings_window

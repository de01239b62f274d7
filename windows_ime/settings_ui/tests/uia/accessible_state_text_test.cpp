// SPDX-License-Identifier: Apache-2.0
// The state texts rows give their accessibility nodes, read out in the interface language.
#include "uia/accessible_state_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn::settings_uia {
namespace {

namespace rk = settings_model::row_kind;
using settings_model::RowKind;
using settings_model::RowValue;

UiTables english() { return ui_string_tables(UiLanguage::En); }
const settings_model::RowAction kSomeAction(settings_model::RowActionKind::SendFeedback);

TEST(AccessibleStateText, ReadsEachRowKindWithItsValue) {
  struct Case {
    const char* what;
    RowKind kind;
    RowValue value;
    std::string expected;
  };
  const std::vector<std::string> three = {"Small", "Medium", "Large"};
  const Case cases[] = {
      {"a switch on", rk::Toggle{}, RowValue::toggle(true), "On"},
      {"a switch off", rk::ToggleKeys{{"Ctrl"}}, RowValue::toggle(false), "Off"},
      {"a tag list's switch", rk::TagList{}, RowValue::toggle(true), "On"},
      {"a switch without a Bool", rk::Toggle{}, RowValue::none(), ""},
      {"a switch holding a number", rk::Toggle{}, RowValue::number(1), ""},
      {"a buttons row with its switch", rk::ButtonsRow{{}, true}, RowValue::toggle(false), "Off"},
      {"a buttons row without one", rk::ButtonsRow{{}, false}, RowValue::toggle(true), ""},
      {"a selected radio", rk::Radio{}, RowValue::toggle(true), "Selected"},
      {"an unselected radio", rk::Radio{}, RowValue::toggle(false), ""},
      {"a dropdown", rk::Dropdown{three}, RowValue::choice(2), "Large"},
      {"a dropdown past its list", rk::Dropdown{three}, RowValue::choice(3), ""},
      {"segmented index 1 of 3", rk::Segmented{three}, RowValue::choice(1), "Medium (item 2 of 3)"},
      {"segmented past its list", rk::Segmented{three}, RowValue::choice(7), ""},
      {"tabs", rk::Tabs{{"Phrases", "Clipboard"}}, RowValue::choice(0), "Phrases (item 1 of 2)"},
      {"a radio list's tab is one space", rk::RadioList{{"Mongolian\tᠮᠣᠩᠭᠣᠯ", "Chinese\t中文"}},
       RowValue::choice(0), "Mongolian ᠮᠣᠩᠭᠣᠯ (item 1 of 2)"},
      {"a shortcut off", rk::Shortcut{}, RowValue::text("off"), "Off"},
      {"a shortcut", rk::Shortcut{}, RowValue::text("Ctrl+Shift+V"), "Ctrl+Shift+V"},
      {"a shortcut Off is a key text", rk::Shortcut{}, RowValue::text("Off"), "Off"},
      {"a shortcut empty", rk::Shortcut{}, RowValue::text(""), ""},
      {"key caps", rk::KeyCaps{{"Ctrl", "Shift", "V"}}, RowValue::none(), "Ctrl Shift V"},
      {"an open expander", rk::Expander{true}, RowValue::none(), "Expanded"},
      {"a closed expander", rk::Expander{false}, RowValue::toggle(true), "Collapsed"},
      {"a notice", rk::Notice{{"One", "two", "three"}, 2}, RowValue::none(), "One，two，three"},
      {"a text block", rk::TextBlock{{"a", "b"}, false}, RowValue::none(), "a，b"},
      {"progress", rk::Progress{"40%", 0.4F}, RowValue::none(), "40%"},
      {"a value text", rk::ValueText{"1.2.3"}, RowValue::none(), "1.2.3"},
      {"slider 14 in 12-32", rk::Slider{"", 12, 32, 1}, RowValue::number(14), "14 (range 12 to 32)"},
      {"slider with negative bounds", rk::Slider{"", -10, -2, 1}, RowValue::number(-5), "-5 (range -10 to -2)"},
      {"slider without a number", rk::Slider{"", 12, 32, 1}, RowValue::choice(14), ""},
      {"mask nothing set", rk::MaskChecks{{"a", "b", "c"}}, RowValue::number(0), "Nothing selected"},
      {"mask bits 0 and 2", rk::MaskChecks{{"a", "b", "c"}}, RowValue::number(0b101), "a, c"},
      {"mask bit past the options", rk::MaskChecks{{"a", "b"}}, RowValue::number(0b100), "Nothing selected"},
      {"mask with the top bit", rk::MaskChecks{std::vector<std::string>(64, "x")}, RowValue::number(INT64_MIN), "x"},
      {"a text field", rk::TextField{}, RowValue::text("hello"), "hello"},
      {"an empty text field", rk::TextField{}, RowValue::text(""), "Empty"},
      {"an empty text area", rk::TextArea{}, RowValue::text(""), "Empty"},
      {"an empty try-out box", rk::TryOut{}, RowValue::text(""), "Empty"},
      {"a field with a button", rk::TextFieldButton{"Send", kSomeAction}, RowValue::text("13800000000"), "13800000000"},
      {"a text field without a text", rk::TextField{}, RowValue::none(), ""},
      {"a heading", rk::Heading{}, RowValue::toggle(true), ""},
      {"a button", rk::Button{kSomeAction}, RowValue::text("x"), ""},
  };
  const UiTables texts = english();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(accessible_state_text(c.kind, c.value, texts), c.expected);
  }
}

TEST(AccessibleStateText, SpeaksTheInterfaceLanguage) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(accessible_state_text(rk::Shortcut{}, RowValue::text("off"), zh), ui_text(zh, "a11y.off"));
  EXPECT_NE(ui_text(zh, "a11y.off"), ui_text(english(), "a11y.off"));
  EXPECT_EQ(accessible_state_text(rk::Shortcut{}, RowValue::text("Off"), zh), "Off") << "only \"off\" is the word";
  EXPECT_EQ(accessible_state_text(rk::Slider{"", 12, 32, 1}, RowValue::number(14), zh),
            fill_placeholders(ui_text(zh, "a11y.range"), {"14", "12", "32"}));
  EXPECT_EQ(accessible_state_text(rk::TextField{}, RowValue::text(""), zh), ui_text(zh, "a11y.empty"));
}

TEST(AccessibleStateText, AnOptionLabelWithBracesIsNotFilledAgain) {
  // The label takes the first placeholder; its own "{}" is text, not a slot for the number.
  EXPECT_EQ(accessible_state_text(rk::Segmented{{"a{}b", "c"}}, RowValue::choice(0), english()),
            "a{}b (item 1 of 2)");
}

}  // namespace
}  // namespace tavn::settings_uia

// SPDX-License-Identifier: Apache-2.0
// The row constructors: which catalog key feeds which text, what a missing key shows, and the
// defaults every other field takes.
#include "model/page_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "catalog_fixture.h"

namespace tavn::settings_model {
namespace {

using testing::english;
using testing::no_tables;
using testing::rtl_over_english;
using testing::sparse_alone;
using testing::sparse_over_english;

// One lookup to try: the table pair and row id given to make_row, then the four texts the row must
// carry. The cases fill it by position, so the order of the fields matters.
struct TextsCase {
  const char* name;
  UiTables strings;
  std::string_view id;
  std::string label, sub, tip, hint;
};

// The label is looked up under "item." plus the id, first in the current table and then in the
// default one. If both lack it, the key itself is shown, so "no.such.row" gives
// "item.no.such.row". A missing sub, tip or hint becomes an empty string instead.
TEST(MakeRow, TextsComeFromTheItemKeysAndOnlyTheLabelFallsBackToItsKey) {
  const TextsCase cases[] = {
      {"all four keys in the table", english(), "learning_enabled", "Learn from my typing",
       "Frequent words rise in the list", "Nothing leaves this computer", ""},
      {"a hint and no sub or tip", english(), "ux.txt.login_phone", "Phone number", "", "", "11-digit phone number"},
      {"no key at all", english(), "no.such.row", "item.no.such.row", "", "", ""},
      {"the default table fills what the current lacks", sparse_over_english(), "welcome.start", "Get started", "",
       "", ""},
      {"the current table wins over the default", rtl_over_english(), "welcome.start", "باشلاش", "", "", ""},
      {"a tip only in the default table", sparse_over_english(), "welcome.step1", "Appuyez sur Win+Espace", "",
       "Choose an input language in the floating bar", ""},
      {"nothing behind the current table", sparse_alone(), "welcome.step1", "Appuyez sur Win+Espace", "", "", ""},
      {"no tables", no_tables(), "learning_enabled", "item.learning_enabled", "", "", ""},
  };
  for (const TextsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PageRow row = make_row(c.strings, c.id, row_kind::Toggle{});
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.sub, c.sub);
    EXPECT_EQ(row.tip, c.tip);
    EXPECT_EQ(row.hint, c.hint);
    EXPECT_EQ(row.id, c.id);
  }
}

TEST(MakeRow, TheKindAndItsPayloadAreMovedInAndEveryOtherFieldIsDefault) {
  const PageRow row =
      make_row(english(), "win_font_size", row_kind::Slider{.suffix = "%", .min = 10, .max = 100, .step = 5});
  // This has to be an ASSERT: std::get below throws on any other alternative, and stopping here
  // reports the wrong kind instead.
  ASSERT_EQ(kind_id(row.kind), RowKindId::Slider);
  // The parentheses around the Slider value are needed because the preprocessor would otherwise
  // split the macro's arguments at the commas inside the braces.
  EXPECT_EQ(std::get<row_kind::Slider>(row.kind), (row_kind::Slider{.suffix = "%", .min = 10, .max = 100, .step = 5}));
  EXPECT_FALSE(row.action.has_value());
  EXPECT_EQ(row.reorder_index, 0U);
  EXPECT_FALSE(row.can_move_up);
  EXPECT_FALSE(row.reorder.has_value());
  EXPECT_TRUE(row.enabled);
  EXPECT_FALSE(row.group_start);
  EXPECT_FALSE(row.icon.has_value());

  // A payload that owns a list must arrive whole and in order too.
  const PageRow segmented = make_row(english(), "app_theme", row_kind::Segmented{.options = {"A", "B", "C", "D"}});
  EXPECT_EQ(std::get<row_kind::Segmented>(segmented.kind).options, (std::vector<std::string>{"A", "B", "C", "D"}));
}

// The key is used as given, with no "item." put in front, unlike the id passed to make_row.
TEST(MakeRowWithLabel, TheExplicitKeyGivesLabelAndTipAndNothingElse) {
  const PageRow row = make_row_with_label(english(), "group.privacy", "group.privacy");
  EXPECT_EQ(row.label, "Privacy");
  EXPECT_EQ(row.tip, "What is kept and where");
  // Neither "<key>.sub" nor the item keys of the id are read.
  EXPECT_EQ(row.sub, "");
  EXPECT_EQ(row.hint, "");
  // The call passes no kind, so the row is always a heading.
  EXPECT_EQ(kind_id(row.kind), RowKindId::Heading);
  EXPECT_EQ(row.id, "group.privacy");
  EXPECT_TRUE(row.enabled);
  EXPECT_FALSE(row.group_start);
  EXPECT_FALSE(row.icon.has_value());
  EXPECT_FALSE(row.action.has_value());
}

TEST(MakeRowWithLabel, TheIdAndTheKeyAreIndependent) {
  // The id stays the caller's even when the label comes from another key.
  const PageRow row = make_row_with_label(english(), "about.reset", "item.welcome.start");
  EXPECT_EQ(row.id, "about.reset");
  EXPECT_EQ(row.label, "Get started");
  EXPECT_EQ(row.tip, "");

  // With the key in neither table the label is the bare key, and the tip stays empty rather than
  // showing a key.
  const PageRow missing = make_row_with_label(english(), "group.none", "group.none");
  EXPECT_EQ(missing.label, "group.none");
  EXPECT_EQ(missing.tip, "");
}

TEST(LegalLinksRow, PrivacyThenTermsBothEnabledWithTheLicencesLabelAndTip) {
  const PageRow row = legal_links_row(english());
  EXPECT_EQ(row.id, "about.licenses");
  EXPECT_EQ(row.label, "Open-source Licenses & Privacy");
  EXPECT_EQ(row.tip, "Open-source component licenses, privacy policy and terms of service");
  EXPECT_EQ(row.sub, "");
  // Guards the std::get below, which throws if the row holds another kind.
  ASSERT_EQ(kind_id(row.kind), RowKindId::ButtonsRow);
  const auto& links = std::get<row_kind::ButtonsRow>(row.kind);
  EXPECT_FALSE(links.with_switch);
  const std::vector<RowButton> expected = {
      {"Privacy policy", RowAction(RowActionKind::OpenPrivacy), true},
      {"Terms of service", RowAction(RowActionKind::OpenTerms), true},
  };
  EXPECT_EQ(links.buttons, expected);
  // The actions sit on the two buttons; the row itself has none.
  EXPECT_FALSE(row.action.has_value());
}

// The row's own label is keyed by its id, but the buttons use the "item.welcome." keys, as the
// fallback texts show.
TEST(LegalLinksRow, ButtonTextsFallBackToTheirKeys) {
  const PageRow row = legal_links_row(sparse_alone());
  EXPECT_EQ(row.label, "item.about.licenses");
  EXPECT_EQ(row.tip, "");
  const auto& buttons = std::get<row_kind::ButtonsRow>(row.kind).buttons;
  // Stops the test before the indexing below could read past the end of a shorter list.
  ASSERT_EQ(buttons.size(), 2U);
  EXPECT_EQ(buttons[0].label, "item.welcome.privacy");
  EXPECT_EQ(buttons[1].label, "item.welcome.terms");
}

// The key is "sec." plus the page id, so "voice", which has no entry, comes back as "sec.voice".
TEST(PageTitle, TheSectionKeyElseTheKeyItself) {
  EXPECT_EQ(page_title(english(), "about"), "Updates & Feedback");
  EXPECT_EQ(page_title(rtl_over_english(), "welcome"), "خۇش كەلدىڭىز");
  EXPECT_EQ(page_title(english(), "voice"), "sec.voice");
}

TEST(TryoutRow, EachIdIsItsOwnFieldWithTheSharedTexts) {
  // The entry for "tryout_lang" is a decoy: a row that took its label from its own id would show
  // "never shown" for the second id.
  const UiStringTable table = parse_ui_string_table("en", R"({
    "item.ux.txt.tryout": "Try typing here",
    "item.ux.txt.tryout.hint": "Click here and start typing…",
    "item.ux.txt.tryout_lang": "never shown"
  })");
  for (const std::string_view id : {"ux.txt.tryout", "ux.txt.tryout_lang", "ux.txt.tryout_appearance"}) {
    // No default table stands behind this one, so every text must come from the three entries
    // above.
    const PageRow row = tryout_row({&table, nullptr}, id);
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.label, "Try typing here");
    EXPECT_EQ(row.hint, "Click here and start typing…");
    EXPECT_EQ(kind_id(row.kind), RowKindId::TryOut);
    EXPECT_TRUE(row.group_start);
    // An empty optional never equals a plain value, so this also checks that an icon is present.
    EXPECT_EQ(row.icon, IconKind::AiLetters);
  }
}

TEST(StartingGroup, SetsTheFlagAndKeepsTheRest) {
  const PageRow plain = make_row(english(), "learning_enabled", row_kind::Toggle{});
  // Changing one field of a copy and comparing whole rows catches any other field that
  // starting_group might alter.
  PageRow expected = plain;
  expected.group_start = true;
  // If the flag were already set, the comparison below would prove nothing.
  EXPECT_FALSE(plain.group_start);
  EXPECT_EQ(starting_group(plain), expected);
}

TEST(TitledPage, TitleIdAndIconWithoutRows) {
  const SettingsPage about = titled_page(english(), "about", IconKind::Info);
  EXPECT_EQ(about, (SettingsPage{.title = "Updates & Feedback", .rows = {}, .id = "about", .icon = IconKind::Info}));
  EXPECT_EQ(titled_page(no_tables(), "sync", IconKind::Cloud).title, "sec.sync");
}

}  // namespace
}  // namespace tavn::settings_model

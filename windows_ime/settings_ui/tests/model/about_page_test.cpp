// SPDX-License-Identifier: Apache-2.0
// The about page: its twelve rows, the version line, the update button in its two forms and when
// it works, and the questions of which only the expanded one carries its answer.
#include "model/about_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::no_tables;
using testing::real_english;
using testing::row_ids_of;
using testing::row_kinds_of;
using K = RowKindId;

constexpr std::size_t kUpdateRow = 2;
constexpr std::size_t kFirstFaqRow = 5;

TEST(AboutPage, TwelveRowsInOrderWithTheirKindsAndCards) {
  const SettingsPage page = build_about_page(real_english(), PageData{});
  EXPECT_EQ(page.id, "about");
  EXPECT_EQ(page.icon, IconKind::Info);
  EXPECT_EQ(page.title, "Updates & Feedback");
  EXPECT_EQ(row_ids_of(page), (std::vector<std::string_view>{"about.version", "help.feedback", "update_auto_check",
                                                             "help.runtime", "group.faq", "help.faq.enable",
                                                             "help.faq.switch", "help.faq.offline", "help.faq.privacy",
                                                             "about.languages", "about.licenses", "about.reset"}));
  EXPECT_EQ(row_kinds_of(page),
            (std::vector<RowKindId>{K::Note, K::Feedback, K::ButtonsRow, K::ButtonsRow, K::Heading, K::Expander,
                                    K::Expander, K::Expander, K::Expander, K::ValueText, K::ButtonsRow,
                                    K::ButtonBar}));
  EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{10}));
  std::vector<std::string> labels;
  for (const PageRow& row : page.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "Tavn Type", "Send Feedback", "Automatically check for updates", "Runtime info",
                        "Frequently Asked Questions", "How do I enable the IME?", "How do I switch languages?",
                        "Does typing need the network?", "Is what I type uploaded?", "Supported Languages",
                        "Open-source Licenses & Privacy", "Updates & Feedback"}));
}

// The name and version are the same in every interface language, with or without a catalog.
TEST(AboutPage, TheVersionLineIsTheProductNameWithVersionAndCode) {
  for (const UiTables& strings : {real_english(), ui_string_tables(UiLanguage::Zh), no_tables()}) {
    const PageRow row = build_about_page(strings, PageData{}).rows[0];
    EXPECT_EQ(row.label, "Tavn Type");
    EXPECT_EQ(row.sub, "1.1.99 (10199)");
    EXPECT_EQ(row.tip, "");
  }
}

TEST(AboutPage, FixedRowsAndTheirActions) {
  const SettingsPage page = build_about_page(real_english(), PageData{});
  EXPECT_EQ(page.rows[1].action, RowAction(RowActionKind::SendFeedback));
  const auto* update = std::get_if<row_kind::ButtonsRow>(&page.rows[kUpdateRow].kind);
  ASSERT_NE(update, nullptr);
  EXPECT_TRUE(update->with_switch);
  EXPECT_EQ(page.rows[3].tip, "Version and status only");
  const auto* runtime = std::get_if<row_kind::ButtonsRow>(&page.rows[3].kind);
  ASSERT_NE(runtime, nullptr);
  EXPECT_FALSE(runtime->with_switch);
  EXPECT_EQ(runtime->buttons,
            (std::vector<RowButton>{{"Copy", RowAction(RowActionKind::CopyRuntimeInfo), true},
                                    {"Open logs", RowAction(RowActionKind::OpenLogFolder), true}}));
  const auto* languages = std::get_if<row_kind::ValueText>(&page.rows[9].kind);
  ASSERT_NE(languages, nullptr);
  EXPECT_EQ(languages->value, "Traditional Mongolian / Cyrillic Mongolian / Chinese");
  const PageRow& reset = page.rows[11];
  EXPECT_EQ(testing::texts_of(reset), (std::array<std::string, 4>{"Updates & Feedback", "", "", ""}));
  const auto* bar = std::get_if<row_kind::ButtonBar>(&reset.kind);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->centered);
  EXPECT_EQ(bar->buttons, (std::vector<RowButton>{
                              {"Restore Default Settings…", RowAction(RowActionKind::ResetDefaults), true}}));
}

TEST(AboutPage, OnlyTheExpandedQuestionCarriesItsAnswer) {
  const std::vector<std::string> answers = {
      "Press Win+Space to switch to Tavn Type",
      "Choose a language in the floating bar; Shift or Ctrl+Space toggles English",
      "Typing does not need a network connection.",
      "Typing stays on this computer; only AI features go online",
  };
  struct Case {
    const char* name;
    std::optional<std::size_t> expanded;
  };
  const Case cases[] = {{"all collapsed", std::nullopt}, {"the first", 0}, {"the offline question", 2},
                        {"the last", 3}, {"a position past the list", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_about_page(real_english(), PageData{.faq_expanded = c.expanded});
    for (std::size_t position = 0; position < answers.size(); ++position) {
      SCOPED_TRACE(position);
      const PageRow& row = page.rows[kFirstFaqRow + position];
      const bool open = c.expanded == position;
      const auto* expander = std::get_if<row_kind::Expander>(&row.kind);
      ASSERT_NE(expander, nullptr);
      EXPECT_EQ(expander->expanded, open);
      EXPECT_EQ(row.sub, open ? answers[position] : "");
      EXPECT_EQ(row.action, RowAction::at(RowActionKind::ToggleFaq, position));
    }
  }
}

TEST(AboutPage, TheUpdateButtonChecksOrInstallsAndWorksOnlyWhenItCan) {
  struct Case {
    const char* name;
    bool offline;
    bool busy;
    std::optional<UpdateOffer> release;
    std::string label;
    RowActionKind action;
    bool enabled;
  };
  const UpdateOffer release{"1.2.0"};
  const Case cases[] = {
      {"nothing known", false, false, std::nullopt, "Check for Updates…", RowActionKind::CheckForUpdate, true},
      {"checking", false, true, std::nullopt, "Check for Updates…", RowActionKind::CheckForUpdate, false},
      {"offline", true, false, std::nullopt, "Check for Updates…", RowActionKind::CheckForUpdate, false},
      {"offline with a release known", true, false, release, "Check for Updates…", RowActionKind::CheckForUpdate,
       false},
      {"a release known", false, false, release, "Download and install 1.2.0", RowActionKind::InstallUpdate, true},
      {"downloading it", false, true, release, "Download and install 1.2.0", RowActionKind::InstallUpdate, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_about_page(
        real_english(), PageData{.offline_mode = c.offline, .update_busy = c.busy, .update_available = c.release});
    EXPECT_EQ(buttons_of(page.rows[kUpdateRow]),
              (std::vector<RowButton>{{c.label, RowAction(c.action), c.enabled}}));
  }
}

// The version name fills the placeholder, or follows the text after a space when it has none; a
// "{}" in the name itself stays as it is.
TEST(AboutPage, TheInstallTextTakesTheVersionName) {
  static const UiStringTable no_placeholder =
      parse_ui_string_table("en", R"({"item.about.install_update": "Install"})");
  struct Case {
    const char* name;
    UiTables strings;
    std::string version_name;
    std::string label;
  };
  const Case cases[] = {
      {"Chinese", ui_string_tables(UiLanguage::Zh), "1.2.0", "下载并安装 1.2.0"},
      {"no placeholder", UiTables{&no_placeholder, &no_placeholder}, "1.2.0", "Install 1.2.0"},
      {"a name with braces", real_english(), "2.0 {}", "Download and install 2.0 {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_about_page(c.strings, PageData{.update_available = UpdateOffer{c.version_name}});
    const std::vector<RowButton> buttons = buttons_of(page.rows[kUpdateRow]);
    ASSERT_EQ(buttons.size(), 1U);
    EXPECT_EQ(buttons[0].label, c.label);
  }
}

}  // namespace
}  // namespace tavn::settings_model

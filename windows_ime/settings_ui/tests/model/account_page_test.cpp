// SPDX-License-Identifier: Apache-2.0
// The account page: the summary row in every sign-in state, online and offline, and the tool
// launchers with the offline recognition page's one where that page is shown.
#include "model/account_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::real_english;
using testing::row_ids_of;
using K = RowActionKind;

const AccountSummary kAccount{"138****0000", "Phone sign-in"};

SettingsPage account_page(const PageData& data) { return build_account_page(real_english(), data); }

TEST(AccountPage, TheSummaryRowInEachSignInState) {
  struct Case {
    const char* name;
    PageData data;
    std::string label;
    std::string sub;
    std::vector<std::string> buttons;
    std::vector<RowAction> actions;
  };
  const RowAction sign_in = RowAction::open_sheet(SheetKind::Login);
  const RowAction sign_out(K::SignOut);
  const RowAction retry(K::RefreshAccount);
  const Case cases[] = {
      {"signed out", PageData{}, "Not signed in", "", {"Sign In with Phone…"}, {sign_in}},
      {"signed out, expiry ignored", PageData{.signin_expired = true}, "Not signed in", "", {"Sign In with Phone…"},
       {sign_in}},
      {"signed in", PageData{.account = kAccount}, "Signed in: 138****0000", "Phone sign-in", {"Sign Out"},
       {sign_out}},
      {"signed in, expired", PageData{.account = kAccount, .signin_expired = true}, "Signed in: 138****0000",
       "Phone sign-in", {"Sign in again", "Sign Out"}, {sign_in, sign_out}},
      {"signed out, unreadable", PageData{.signin_read_failed = true}, "Couldn't read sign-in status", "", {"Retry"},
       {retry}},
      {"signed in, unreadable: the detail stays", PageData{.account = kAccount, .signin_read_failed = true},
       "Couldn't read sign-in status", "Phone sign-in", {"Retry"}, {retry}},
      {"signed in, expired and unreadable", PageData{.account = kAccount, .signin_read_failed = true,
                                                     .signin_expired = true},
       "Couldn't read sign-in status", "Phone sign-in", {"Retry"}, {retry}},
      {"ill-formed bytes in the account's texts",
       PageData{.account = AccountSummary{"x\xF0\x9F", "\xC0" "detail"}}, "Signed in: x\uFFFD", "\uFFFDdetail",
       {"Sign Out"}, {sign_out}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = account_page(c.data);
    ASSERT_FALSE(page.rows.empty());
    const PageRow& summary = page.rows[0];
    EXPECT_EQ(summary.id, "account.summary");
    EXPECT_EQ(testing::texts_of(summary), (std::array<std::string, 4>{c.label, c.sub, "", ""}));
    const auto* kind = std::get_if<row_kind::ButtonsRow>(&summary.kind);
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->with_switch);
    std::vector<std::string> labels;
    std::vector<RowAction> actions;
    for (const RowButton& b : kind->buttons) {
      labels.push_back(b.label);
      actions.push_back(b.action);
      EXPECT_TRUE(b.enabled);
    }
    EXPECT_EQ(labels, c.buttons);
    EXPECT_EQ(actions, c.actions);
    EXPECT_TRUE(summary.enabled);
  }
}

TEST(AccountPage, AStatusTextWithoutPlaceholderTakesTheLabelAfterASpace) {
  const UiStringTable table = parse_ui_string_table("en", R"({"account.status_in": "Signed in as"})");
  const SettingsPage page = build_account_page(UiTables{&table, &table}, PageData{.account = kAccount});
  EXPECT_EQ(page.rows[0].label, "Signed in as 138****0000");
}

TEST(AccountPage, OfflineTheSummaryAndItsButtonsAreDisabledButNotTheTools) {
  const std::pair<const char*, PageData> cases[] = {
      {"signed out", PageData{.offline_mode = true}},
      {"signed in, expired", PageData{.offline_mode = true, .account = kAccount, .signin_expired = true}},
      {"unreadable", PageData{.offline_mode = true, .signin_read_failed = true}},
  };
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    const SettingsPage page = account_page(data);
    ASSERT_EQ(page.rows.size(), 5U);
    EXPECT_FALSE(page.rows[0].enabled);
    const std::vector<RowButton> summary = buttons_of(page.rows[0]);
    ASSERT_FALSE(summary.empty());
    for (const RowButton& b : summary) EXPECT_FALSE(b.enabled) << b.label;
    for (std::size_t i = 1; i < page.rows.size(); ++i) {
      EXPECT_TRUE(page.rows[i].enabled) << page.rows[i].id;
      for (const RowButton& b : buttons_of(page.rows[i])) EXPECT_TRUE(b.enabled) << b.label;
    }
  }
}

OfflineSnapshot offline_status(bool visible) {
  OfflineSnapshot status;
  status.visible = visible;
  return status;
}

TEST(AccountPage, ToolRowsWithTheOfflineOneWhereThatPageIsShown) {
  const std::vector<std::string_view> four = {"account.summary", "account.tool.ai", "account.tool.voice",
                                              "account.tool.ocr", "account.tool.ocr_files"};
  std::vector<std::string_view> five = four;
  five.push_back("account.tool.offline");
  struct Case {
    const char* name;
    PageData data;
    std::vector<std::string_view> ids;
  };
  const Case cases[] = {
      {"no status", PageData{}, four},
      {"a status that does not offer the page", PageData{.offline_status = offline_status(false)}, four},
      {"a status that offers it", PageData{.offline_status = offline_status(true)}, five},
      {"the page is on screen", PageData{.offline_page_current = true}, five},
      {"on screen though no longer offered",
       PageData{.offline_page_current = true, .offline_status = offline_status(false)}, five},
      {"signed in and offline, offered",
       PageData{.offline_mode = true, .account = kAccount, .offline_status = offline_status(true)}, five},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = account_page(c.data);
    EXPECT_EQ(page.id, "account");
    EXPECT_EQ(page.icon, IconKind::Person);
    EXPECT_EQ(page.title, "Account");
    EXPECT_EQ(row_ids_of(page), c.ids);
    EXPECT_EQ(group_starts_of(page), std::vector<std::size_t>{2});
  }
}

TEST(AccountPage, EachToolRowOpensItsTool) {
  struct Tool {
    std::string label;
    std::string button;
    std::string_view tool;
    IconKind icon;
  };
  const Tool tools[] = {
      {"Translate / Writing Panel", "Open", "ai", IconKind::TextBubble},
      {"Voice Input", "Start", "voice", IconKind::Microphone},
      {"Screenshot text recognition", "Capture", "ocr", IconKind::ScanText},
      {"Batch text recognition", "Open", "ocr_files", IconKind::ScanText},
      {"Offline OCR", "Open", "offline_ai", IconKind::Chip},
  };
  const SettingsPage page = account_page(PageData{.offline_page_current = true});
  ASSERT_EQ(page.rows.size(), 6U);
  for (std::size_t i = 0; i < 5; ++i) {
    const PageRow& row = page.rows[i + 1];
    SCOPED_TRACE(std::string(row.id));
    EXPECT_EQ(row.label, tools[i].label);
    EXPECT_EQ(row.icon, tools[i].icon);
    const auto* kind = std::get_if<row_kind::ButtonsRow>(&row.kind);
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->with_switch);
    ASSERT_EQ(kind->buttons.size(), 1U);
    EXPECT_EQ(kind->buttons[0].label, tools[i].button);
    EXPECT_EQ(kind->buttons[0].action, RowAction::open_tool(tools[i].tool));
    EXPECT_TRUE(kind->buttons[0].enabled);
  }
}

}  // namespace
}  // namespace tavn::settings_model

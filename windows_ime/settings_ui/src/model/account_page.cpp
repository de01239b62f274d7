// SPDX-License-Identifier: Apache-2.0
#include "model/account_page.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "model/data_text.h"
#include "model/filled_text.h"
#include "model/offline_page.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// The texts are views, so an entry has to be made from strings that outlive it, as the literals in
// the tables below do.
struct ToolLauncher {
  std::string_view row_id;
  std::string_view button_key;
  std::string_view tool;
  IconKind icon;
};

constexpr std::array<ToolLauncher, 4> kTools = {{
    {"account.tool.ai", "row.open", "ai", IconKind::TextBubble},
    {"account.tool.voice", "row.start", "voice", IconKind::Microphone},
    {"account.tool.ocr", "row.capture", "ocr", IconKind::ScanText},
    {"account.tool.ocr_files", "row.open", "ocr_files", IconKind::ScanText},
}};
// Kept out of kTools because its row depends on offline_page_offered, while the rows of kTools are
// shown on every build.
constexpr ToolLauncher kOfflineTool = {"account.tool.offline", "row.open", "offline_ai", IconKind::Chip};

// Buttons start enabled; summary_row overrides that for its own, and the tool rows leave it as it
// is.
RowButton button(const UiTables& strings, std::string_view key, RowAction action) {
  return RowButton{localized_text(strings, key), action, true};
}

// The order of the checks decides: a failed read offers only a retry, even if an account is
// present. Then comes no account with sign-in alone, an expired sign-in with both buttons, and
// otherwise sign-out alone.
std::vector<RowButton> summary_buttons(const UiTables& strings, const PageData& data) {
  if (data.signin_read_failed) return {button(strings, "ui.retry", RowAction(RowActionKind::RefreshAccount))};
  const RowAction sign_in = RowAction::open_sheet(SheetKind::Login);
  const RowAction sign_out(RowActionKind::SignOut);
  if (!data.account) return {button(strings, "row.login_phone", sign_in)};
  if (data.signin_expired) {
    return {button(strings, "account.login_again", sign_in), button(strings, "item.account.logout", sign_out)};
  }
  return {button(strings, "item.account.logout", sign_out)};
}

// Tests the failed read and the missing account in the same order as summary_buttons, so label and
// buttons agree. An expired sign-in keeps the signed-in label and differs only in its buttons.
std::string summary_label(const UiTables& strings, const PageData& data) {
  if (data.signin_read_failed) return localized_text(strings, "account.session.failed");
  if (!data.account) return localized_text(strings, "account.logged_out");
  return fill_in_order(localized_text(strings, "account.status_in"), {shown_text(data.account->label)});
}

PageRow summary_row(const UiTables& strings, const PageData& data) {
  std::vector<RowButton> buttons = summary_buttons(strings, data);
  // Signing in and out needs the network; offline the row stays visible but inert.
  const bool online = !data.offline_mode;
  // Overwrites the flag on every button, the retry included, and has to run before the buttons are
  // moved into the row.
  for (RowButton& b : buttons) b.enabled = online;
  PageRow row;
  // The label changes with the sign-in state, so this row is put together by hand instead of by
  // make_row with a fixed text.
  row.label = summary_label(strings, data);
  if (data.account) row.sub = shown_text(data.account->detail);
  row.kind = row_kind::ButtonsRow{.buttons = std::move(buttons), .with_switch = false};
  row.id = "account.summary";
  row.enabled = online;
  return row;
}

PageRow tool_row(const UiTables& strings, const ToolLauncher& tool) {
  PageRow row = make_row(
      strings, tool.row_id,
      row_kind::ButtonsRow{.buttons = {button(strings, tool.button_key, RowAction::open_tool(tool.tool))},
                           .with_switch = false});
  row.icon = tool.icon;
  return row;
}

}  // namespace

SettingsPage build_account_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "account", IconKind::Person);
  page.rows.push_back(summary_row(strings, data));
  for (const ToolLauncher& tool : kTools) page.rows.push_back(tool_row(strings, tool));
  // Added after the other tools, so its coming and going does not shift the rows before it.
  if (offline_page_offered(data)) page.rows.push_back(tool_row(strings, kOfflineTool));
  // With the summary at index 0, index 1 is the first of kTools, which is there with or without
  // the offline row. A row put in front of the tools would need this index changed as well.
  page.rows[1].group_start = true;
  return page;
}

}  // namespace tavn::settings_model

// SPDX-License-Identifier: Apache-2.0
#include "window/link_works.h"

#include <string_view>

#include "dirs/install_dirs.h"
#include "model/filled_text.h"
#include "ui/clipboard_text.h"
#include "window/page_navigation.h"
#include "window/shell_links.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

constexpr std::string_view kMailto = "mailto:";

ToastResult as_toast(const LinkOutcome& outcome) { return {outcome.error, outcome.text}; }

LinkOutcome open_mail_link(const UiTables& texts, const std::string& url) {
  if (url.size() < kMailto.size() || !url.starts_with(kMailto)) {
    return {true, settings_model::ui_text_format(texts, "msg.ctl.open_failed", {url})};
  }
  LinkOutcome opened = shell_open(texts, url);
  if (!opened.error) opened.text = localized_text(texts, "msg.feedback_opened");
  return opened;
}

// The language now shown; the tables of the current settings when the window has no state.
UiTables window_tables() {
  if (std::optional<SharedStateView> state = window_state_cell().try_shared(); state && *state) {
    return state_ui_tables(*state->get());
  }
  return current_ui_string_tables();
}

}  // namespace

ToastResult open_link_work(WindowHandle window, const pending::OpenLink& link) {
  if (!link.fallback) return as_toast(open_web_link(link.texts, link.url));
  const LinkOutcome opened = open_mail_link(link.texts, link.url);
  if (!opened.error) return as_toast(opened);
  // The clipboard is only a second way; its own failure does not change the message.
  (void)set_clipboard_text(window, *link.fallback);
  return {true, opened.text + "（" + localized_text(link.texts, "msg.feedback_fallback") + "）"};
}

ToastResult open_data_folder_work(const UiTables& texts, const std::filesystem::path& data_root) {
  return as_toast(open_data_folder(texts, data_root));
}

void install_link_works() {
  register_action_work<pending::OpenLink>([](const PendingAction& action, const ActionStep& step) {
    return std::optional<ToastResult>(open_link_work(step.window, std::get<pending::OpenLink>(action)));
  });
  register_action_work<pending::OpenDataFolder>([](const PendingAction&, const ActionStep&) {
    return std::optional<ToastResult>(open_data_folder_work(window_tables(), resolve_data_root()));
  });
}

}  // namespace tavn::settings_window

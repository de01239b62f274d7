// SPDX-License-Identifier: Apache-2.0
#include "window/english_app_works.h"

#include "ime_core/base/bytes.h"
#include "ime_core/base/utf8.h"
#include "window/running_app_action.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
// Reduces a chosen program path to a lower-case file name and saves that name in the English-apps
// list. The name is worked out before the state is borrowed, so an unusable path gets its error
// toast even when there is no state. For example, "/opt/Foo/Bar.EXE/" loses its trailing slash and
// gives "bar.exe".
std::string english_app_file_name(const std::filesystem::path& path) {
  std::string_view text = path.native();
  // A trailing separator still names the component before it, as the dialog's paths may end so.
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  // A text without a slash is itself the component; "/" has become empty by now and fails the
  // check below.
  const std::size_t slash = text.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return {};
  std::string name = utf8_lossy(as_bytes(last));
  for (char& c : name) {
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::optional<ToastResult> browse_english_app_work(const pending::BrowseEnglishApp& action,
                                                   const std::filesystem::path& chosen) {
  const std::string name = english_app_file_name(chosen);
  if (name.empty()) return ToastResult{true, localized_text(action.texts, "msg.app_name_empty")};
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  return save_with_english_app(*state->get(), name, action.texts);
}

void register_browse_english_app_work() {
  register_action_work<pending::BrowseEnglishApp>([](const PendingAction& action, const ActionStep& step) {
    if (!step.path) return std::optional<ToastResult>{};
    return browse_english_app_work(std::get<pending::BrowseEnglishApp>(action), *step.path);
  });
}

}  // namespace tavn::settings_window

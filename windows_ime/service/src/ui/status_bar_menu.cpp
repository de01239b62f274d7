// SPDX-License-Identifier: Apache-2.0
// The status bar's language menu: the three script languages and English, opened by the language
// button, a right click on the mode button, or the keyboard.
#include <array>
#include <string>
#include <vector>

#include "platform/window_system/window_focus.h"
#include "shared_state/input_language.h"
#include "ui/current_session.h"
#include "ui/selection_menu.h"
#include "ui/status_bar.h"
#include "ui/status_bar_keyboard.h"
#include "ui/status_bar_pointer.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

constexpr std::array<Language, 4> kMenuLanguages = {Language::Mvf, Language::MnCyrl, Language::Zh, Language::Latin};
constexpr std::array<std::string_view, 4> kMenuKeys = {"lang.mvf", "lang.mn_cyrl", "lang.zh", "lang.latin"};
// The divider stands before English.
constexpr std::size_t kMenuSeparator = 3;

std::optional<std::size_t> marked_entry(Language current) {
  for (std::size_t i = 0; i < kMenuLanguages.size(); ++i) {
    if (kMenuLanguages[i] == current) return i;
  }
  return std::nullopt;
}

void choose(StatusBarState& state, Language language, const std::optional<CurrentSessionInfo>& current) {
  if (language == Language::Latin) {
    if (!current) {
      show_notice(state, kNoTargetNoticeKey);
    } else if (current->language != Language::Latin &&
               !push_invoke_action(*state.ui, current->session, "toggle_lang")) {
      show_notice(state, kNoTargetNoticeKey);
    }
    return;
  }
  if (!state.store) return;
  if (Result<void> switched = switch_input_language(*state.ui, *state.store, language); !switched) {
    ui_log().write(LogLevel::Warn, std::string(kInputLanguageSaveWarning) + switched.error());
    show_status_bar_notice(state, switched.error());
  }
}

}  // namespace

void run_status_bar_language_menu(StatusBarState& state, bool from_keyboard) {
  // The menu's own loop may hand the bar another request for it; the open menu answers it.
  if (state.menu_open) return;
  cancel_leave_tracking(state);
  const std::optional<WindowHandle> foreground = get_foreground_window();
  remove_nav_hooks(state);
  state.keyboard_nav = false;
  state.menu_open = true;
  state.focus_item = kNoStatusItem;
  expand_status_bar_at_once(state);

  const StatusItem* language_button = find_status_bar_item(state, static_cast<std::uint8_t>(StatusItemKind::LanguageMenu));
  if (language_button == nullptr || !state.ui) {
    state.menu_open = false;
    status_bar_update(state);
    refresh_hover_state(state);
    return;
  }
  const std::optional<CurrentSessionInfo> current = current_session_info(*state.ui);
  const std::shared_ptr<const Settings> settings = state.settings ? state.settings : std::make_shared<Settings>();
  const Language language = current ? current->language : current_input_language(*settings);
  const UiTables tables = ui_string_tables(settings->ui_language);
  std::vector<std::string> labels;
  for (const std::string_view key : kMenuKeys) labels.emplace_back(ui_text(tables, key));

  const MenuOutcome outcome =
      selection_menu_run(state.hwnd, status_bar_item_screen_rect(state, *language_button), labels, marked_entry(language), kMenuSeparator, *settings);
  if (outcome.status == MenuStatus::Chosen && outcome.index && *outcome.index < kMenuLanguages.size()) {
    choose(state, kMenuLanguages[*outcome.index], current);
  }

  state.menu_open = false;
  status_bar_update(state);
  refresh_hover_state(state);
  if (from_keyboard && outcome.status == MenuStatus::Closed && outcome.escaped &&
      get_foreground_window() == foreground) {
    start_keyboard_navigation(state, static_cast<std::uint8_t>(StatusItemKind::LanguageMenu));
  }
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ui/menu_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ocr/toolbar_click.h"
#include "platform/window_system/window_types.h"
#include "shared_state/event_hub.h"
#include "shared_state/input_language.h"
#include "shared_state/popup.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/current_session.h"
#include "ui/settings_launch.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

// Carries out tray menu commands by sending each id to a language switch, a settings change, a
// session action, a toolbar tool or a window. Commands meant for an input session first look for
// one that can take them, then fall back to the settings program, the translation window or a
// notice, so the fallback depends on the command. The helpers check the UI, store or command
// runner they need, as UiState may lack them.
constexpr std::string_view kNoTargetKey = "msg.tr.no_target";
constexpr std::uint64_t kErrorNoticeSeconds = 3;

void show_error_notice(const UiState& state, std::string text) {
  if (state.ui) show_timed_notice(state.ui, std::move(text), kErrorNoticeSeconds);
}

// The translation window for no session in particular; nothing while no runner takes commands.
void open_translation_window(UiState& state, std::uint8_t mode, bool with_screenshot) {
  if (!state.run_command) return;
  // Session 0 stands for no session in particular.
  state.run_command(state, 0, ui_command::OpenTranslationWindow{mode, with_screenshot});
}

void switch_language(UiState& state, Language language) {
  if (!state.ui || !state.store) return;
  // The error text goes to the user as a timed notice, whereas a failed encoding save is only
  // logged.
  if (Result<void> switched = switch_input_language(*state.ui, *state.store, language); !switched) {
    show_error_notice(state, std::move(switched.error()));
  }
}

void save_encoding(UiState& state, MongolianEncodingMode mode) {
  if (!state.store) return;
  // Set whatever the file holds now: choosing the checked encoding saves it again.
  const Result<void> saved = update_settings(*state.store, [mode](Settings& settings) {
    settings.mongolian_encoding_mode = mode;
  });
  if (!saved) ui_log().write(LogLevel::Warn, std::string(kEncodingSaveFailedWarning) + saved.error());
}

// The current session gets the action first. Unlike invoke_session_action, this does not try the
// event queue's owner next but opens the translation window.
void translate(UiState& state) {
  if (state.ui && state.ui->event_hub) {
    if (const auto current = current_session_info(*state.ui)) {
      if (push_invoke_action(*state.ui, current->session, "translate")) return;
    }
  }
  open_translation_window(state, kTranslationMode, false);
}

bool click_tool(UiState& state, InputTool tool) {
  if (!state.ui) return false;
  const auto current = current_session_info(*state.ui);
  // Without a current session the host window is passed as 0, and the click is still tried; the
  // result tells the caller whether to use its fallback.
  return toolbar_click(*state.ui, tool, false, current ? current->host_window : 0);
}

void session_action(UiState& state, std::string_view id, std::string_view arg1, std::string_view arg2) {
  if (state.ui) {
    invoke_session_action(*state.ui, id, arg1, arg2);
  } else {
    // Without a UI there is no session to ask, so the fallback page opens directly.
    start_settings_page({std::string(arg1), std::string(arg2)});
  }
}

}  // namespace

void invoke_session_action(UiHandle& ui, std::string_view id, std::string_view arg1, std::string_view arg2) {
  if (ui.event_hub) {
    if (const auto current = current_session_info(ui)) {
      // Returns only when the push succeeds; a refused push goes on to the next receiver, so the
      // action is delivered once at most.
      if (push_invoke_action(ui, current->session, id)) return;
    }
    // No current session, or not the one that owns the events.
    if (ui.event_hub->push_current_event(server_event::InvokeAction{std::string(id)})) return;
  }
  start_settings_page({std::string(arg1), std::string(arg2)});
}

void run_menu_command(UiState& state, std::uint32_t id) {
  switch (id) {
    case kTrayCommandMvf: switch_language(state, Language::Mvf); return;
    case kTrayCommandMnCyrl: switch_language(state, Language::MnCyrl); return;
    case kTrayCommandZh: switch_language(state, Language::Zh); return;
    // Latin goes to the session as a toggle action, not through switch_language like the three
    // languages above.
    case kTrayCommandLatin: session_action(state, "toggle_lang", "--page", "lang"); return;
    case kTrayCommandEncoding + 0:
    case kTrayCommandEncoding + 1:
    case kTrayCommandEncoding + 2:
    case kTrayCommandEncoding + 3:
      // The offset from the first encoding id is the enum value: kTrayCommandEncoding + 2 gives
      // mode 2. The case labels keep it within 0 to 3.
      save_encoding(state, static_cast<MongolianEncodingMode>(id - kTrayCommandEncoding));
      return;
    case kTrayCommandSettings: start_settings_page({}); return;
    // Posted, so this command returns before the host handles the quit message.
    case kTrayCommandExit: (void)post_message(state.host, kUiQuitMessage, 0, 0); return;
    case kTrayCommandAiTools: open_translation_window(state, kAiWritingMode, false); return;
    case kTrayCommandTranslate: translate(state); return;
    case kTrayCommandOfflineAi: start_settings_page({"--page", "offline_ai"}); return;
    case kTrayCommandPhrases: session_action(state, "phrases", "--page", "phrases"); return;
    case kTrayCommandClipboard: session_action(state, "clipboard", "--page", "clipboard"); return;
    case kTrayCommandEmoji: session_action(state, "emoji", "--page", "input"); return;
    case kTrayCommandVoice:
      // Voice has no window to fall back on, so the user is told in the UI language that there is
      // no target.
      if (!click_tool(state, InputTool::voice)) {
        show_error_notice(state, localized_text(ui_string_tables(store_settings(state.store.get())->ui_language), kNoTargetKey));
      }
      return;
    case kTrayCommandOcr:
      // When no target takes the OCR click, the translation window opens with a screenshot
      // instead.
      if (!click_tool(state, InputTool::ocr)) open_translation_window(state, kTranslationMode, true);
      return;
    default: return;
  }
}

}  // namespace tavn

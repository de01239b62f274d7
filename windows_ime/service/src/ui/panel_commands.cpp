// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_commands.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared_state/event_hub.h"
#include "shared_state/ui_post.h"
#include "text_catalog/ui_strings.h"
#include "ui/emoji_window.h"
#include "ui/panel_commit.h"
#include "ui/panel_keys.h"
#include "ui/translation_commands.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

constexpr std::string_view kClipboardDisabledKey = "msg.clipboard_disabled";
constexpr std::string_view kClipboardEmptyKey = "msg.clipboard_empty";

PanelOutcome closed_outcome(bool was_open) {
  PanelOutcome outcome;
  outcome.handled = true;
  outcome.changed = was_open;
  return outcome;
}

PanelOutcome notice_outcome(bool was_open, const UiTables& tables, std::string_view key) {
  PanelOutcome outcome = closed_outcome(was_open);
  outcome.notice = localized_text(tables, key);
  return outcome;
}

// A second request closes the panel; a disabled history or one without entries shows no panel.
PanelOutcome toggle_clipboard_panel(PanelState& panel, bool enabled, std::vector<ClipItem> rows,
                                    const UiTables& tables) {
  if (panel.kind == PanelKind::Clipboard) return closed_outcome(close_panel(panel));
  const bool was_open = close_panel(panel);
  if (!enabled) return notice_outcome(was_open, tables, kClipboardDisabledKey);
  if (rows.empty()) return notice_outcome(was_open, tables, kClipboardEmptyKey);
  panel.clip_rows = std::move(rows);
  panel.clip_selected = 0;
  panel.kind = PanelKind::Clipboard;
  PanelOutcome outcome = closed_outcome(true);
  outcome.open = true;
  return outcome;
}

PanelOutcome show_panel(PanelState& panel, std::uint8_t tool, const Settings& settings, std::vector<ClipItem> rows) {
  panel.incognito = settings.incognito;
  const UiTables tables = ui_string_tables(settings.ui_language);
  if (tool == kClipboardPanel) return toggle_clipboard_panel(panel, settings.clipboard_enabled, std::move(rows), tables);
  if (tool == kPhrasePanel) return toggle_phrase_panel(panel, tables);
  return closed_outcome(close_panel(panel));
}

// The rows the session placed for this command; a broken lock reads as none.
std::vector<ClipItem> copied_clip_rows(UiHandle& ui) {
  if (auto rows = ui.clipboard_rows.lock()) return **rows;
  return {};
}
std::vector<PhraseRow> taken_phrase_rows(UiHandle& ui) {
  if (auto rows = ui.phrase_rows.lock()) return std::exchange(**rows, {});
  return {};
}

// Sessions forward their keys while the panel shows, and the candidate list gives way to it.
void publish_panel_visibility(UiHandle& ui, bool visible, std::optional<std::uint64_t> session) {
  auto shared = ui.state.lock();
  if (!shared) return;
  UiPendingState& host = **shared;
  host.panel_key_focus = visible;
  if (!visible) return;
  host.candidate_view.owner = session;
  host.candidate_view.shown = false;
  host.candidate_view.items.clear();
  host.candidate_view.entries.clear();
}

void send_outcome(UiHandle& ui, PanelOutcome& outcome) {
  if (!ui.event_hub) return;
  if (outcome.commit) (void)ui.event_hub->push_current_event(server_event::Commit{0, std::move(*outcome.commit)});
  if (outcome.notice) (void)ui.event_hub->push_current_event(server_event::Notice{std::move(*outcome.notice)});
}

// What each list-panel command does to the panel.
PanelOutcome list_panel_outcome(UiState& state, const Settings& settings, std::vector<ClipItem> rows,
                                const ui_command::ShowPanel& command) {
  return show_panel(state.panel, command.tool, settings, std::move(rows));
}
PanelOutcome list_panel_outcome(UiState& state, const Settings&, std::vector<ClipItem>,
                                const ui_command::PanelKey& command) {
  return panel_key(state.panel, command.vk, state.panel_services);
}
PanelOutcome list_panel_outcome(UiState& state, const Settings&, std::vector<ClipItem>,
                                const ui_command::CommitPanelEntry& command) {
  return commit_panel_entry(state.panel, command.index, state.panel_services);
}
PanelOutcome list_panel_outcome(UiState& state, const Settings&, std::vector<ClipItem>, const ui_command::ClosePanel&) {
  return closed_outcome(close_panel(state.panel));
}

template <typename ListCommand>
void run_list_panel_command(UiState& state, std::optional<std::uint64_t> session, const ListCommand& command) {
  UiHandle& ui = *state.ui;
  const std::shared_ptr<const Settings> settings = ui_settings_snapshot(ui);
  std::vector<ClipItem> clip_rows = copied_clip_rows(ui);
  std::vector<PhraseRow> phrase_rows = taken_phrase_rows(ui);
  if constexpr (std::is_same_v<ListCommand, ui_command::ShowPanel>) {
    state.panel_scroll = 0.0F;
    state.confirm_clear_mode = false;
  } else if constexpr (std::is_same_v<ListCommand, ui_command::PanelKey>) {
    state.reveal_selected = true;
  }
  if (!phrase_rows.empty()) state.panel.prepared_phrase_rows = std::move(phrase_rows);

  PanelOutcome outcome = list_panel_outcome(state, *settings, std::move(clip_rows), command);

  state.panel_owner = session;
  publish_panel_visibility(ui, state.panel.kind != PanelKind::None, session);
  send_outcome(ui, outcome);
  if (outcome.changed) request_redraw(ui);
}

struct CommandDispatch {
  UiState& state;
  std::optional<std::uint64_t> session;

  void operator()(const ui_command::OpenEmojiPanel& c) { open_emoji_panel(state, session, c.capture, c.host_window); }
  void operator()(const ui_command::CancelEmojiPanel& c) { cancel_emoji_panel(state, session, c.capture); }
  void operator()(const ui_command::OpenTranslationPanel& c) { open_translation_panel(state, session, c); }
  void operator()(const ui_command::CancelTranslationPanel& c) { cancel_translation_panel(state, session, c.capture); }
  void operator()(const ui_command::OpenTranslationWindow& c) {
    open_translation_window_alone(state, c.mode, c.screen_capture);
  }
  template <typename ListCommand>
  void operator()(const ListCommand& c) {
    run_list_panel_command(state, session, c);
  }
};

}  // namespace

void run_ui_command(UiState& state, std::optional<std::uint64_t> session, const UiCommand& command) {
  if (!state.ui) return;
  std::visit(CommandDispatch{state, session}, command);
}

void install_ui_command_runner(UiState& state) {
  state.run_command = [](UiState& target, std::uint64_t session, UiCommand command) {
    run_ui_command(target, session == 0 ? std::nullopt : std::optional<std::uint64_t>(session), command);
  };
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_actions.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "gfx/tool_panel_layout.h"
#include "gfx/tool_panel_row.h"
#include "net_records/clipboard_file_sync.h"
#include "store/settings_store.h"
#include "ui/panel_change_support.h"
#include "ui/panel_commands.h"
#include "ui/phrase_panel_edits.h"
#include "ui/settings_launch.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

constexpr std::string_view kEditPhrasePage = "edit-phrase:";

void close_list_panel(UiState& state) { run_ui_command(state, state.panel_owner, ui_command::ClosePanel{}); }

std::int64_t clip_now(const UiState& state) {
  return std::max<std::int64_t>(unix_seconds(state.panel_services.clock()), 0);
}

// clipboard.json follows the history: rewritten with what is left, or gone when nothing is.
void store_clip_history(ClipboardHistory& history, ClipboardFileChange& file) {
  Result<void> stored = history.items.empty() ? file.remove(history) : file.save(history);
  if (!stored) ui_log().write(LogLevel::Warn, stored.error());
}

// Only the pinned entries stay, in their order; a broken history lock clears nothing.
void clear_clip_history(UiState& state) {
  state.confirm_clear_mode = false;
  if (!state.store) return;
  {
    auto history = state.store->clipboard.lock();
    if (history) {
      ClipboardHistory& held = **history;
      ClipboardFileChange file(held, state.store->clipboard_path, clip_now(state));
      const std::size_t before = held.items.size();
      std::erase_if(held.items, [](const ClipItem& item) { return !item.pinned; });
      if (held.items.size() != before) store_clip_history(held, file);
    }
  }
  reload_clip_rows(state);
}

// The first entry equal to the row goes; the history changes only once clipboard.json has.
void delete_clip_row(UiState& state, const ClipItem& row) {
  if (!state.store) return;
  std::optional<std::string> error;
  {
    auto history = state.store->clipboard.lock();
    if (!history) {
      error = std::string(kPoisonedLockError);
    } else {
      ClipboardHistory& held = **history;
      ClipboardFileChange file(held, state.store->clipboard_path, clip_now(state));
      const auto found = std::ranges::find(held.items, row);
      if (found == held.items.end()) {
        error = std::string(kClipChangedError);
      } else {
        ClipboardHistory next = held;
        next.items.erase(next.items.begin() + (found - held.items.begin()));
        if (Result<void> written = file.save(next); written) {
          held = std::move(next);
        } else {
          error = std::move(written.error());
        }
      }
    }
  }
  if (error) report_panel_change_failure(state, *error);
  reload_clip_rows(state);
}

void apply_phrase_row_action(UiState& state, const PhraseRow& row, RowActionKind action) {
  switch (action) {
    case RowActionKind::Edit:
      close_list_panel(state);
      start_settings_page({"--page", std::string(kEditPhrasePage) + row.id});
      return;
    case RowActionKind::Pin:
    case RowActionKind::Unpin:
    case RowActionKind::Delete: change_phrase_row(state, row, action); return;
  }
}

}  // namespace

void run_panel_header_action(UiState& state, std::uint8_t button) {
  switch (static_cast<PanelButtonKind>(button)) {
    case PanelButtonKind::AddPhrase: add_clipboard_phrase(state); break;
    case PanelButtonKind::Manage:
      close_list_panel(state);
      start_settings_page({"--page", "phrases"});
      break;
    case PanelButtonKind::Clear: state.confirm_clear_mode = true; break;
    case PanelButtonKind::CancelClear: state.confirm_clear_mode = false; break;
    case PanelButtonKind::ConfirmClear: clear_clip_history(state); break;
    case PanelButtonKind::Close:
    default: close_list_panel(state); break;
  }
  request_panel_redraw(state);
}

void apply_row_action(UiState& state, const PanelRow& row, std::uint8_t action) {
  if (action > static_cast<std::uint8_t>(RowActionKind::Delete)) return;
  const auto kind = static_cast<RowActionKind>(action);
  if (const ClipItem* clip = std::get_if<ClipItem>(&row)) {
    if (kind == RowActionKind::Delete) delete_clip_row(state, *clip);
  } else {
    apply_phrase_row_action(state, std::get<PhraseRow>(row), kind);
  }
  request_panel_redraw(state);
}

}  // namespace tavn

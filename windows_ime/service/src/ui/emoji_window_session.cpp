// SPDX-License-Identifier: Apache-2.0
// One opening of the emoji window for a capture of a session, and its end: exactly one
// EmojiPanelCommit or EmojiPanelCancel to that session for every capture opened.
#include <string>
#include <utility>

#include "ipc/messages.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "rules/punctuation_tables.h"
#include "shared_state/event_hub.h"
#include "ui/emoji_view_open.h"
#include "ui/emoji_window.h"
#include "ui/emoji_window_steps.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

inline constexpr std::string_view kSearchHintKey = "emoji.search_hint";

std::shared_ptr<const Settings> settings_of(const EmojiWindowState& state) {
  return state.ui ? ui_settings_snapshot(*state.ui) : std::make_shared<const Settings>();
}

void post_to(const std::shared_ptr<UiHandle>& ui, std::optional<std::uint64_t> session, ServerEvent event) {
  if (!session || !ui || !ui->event_hub) return;
  (void)ui->event_hub->post_session_event(*session, std::move(event));
}

// UTF-16 units of UTF-8 text: one per character, two for one beyond the basic plane.
std::uint32_t utf16_units(std::string_view text) {
  std::uint32_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0U) != 0x80U) ++units;
    if (byte >= 0xF0U) ++units;
  }
  return units;
}

}  // namespace

void open_emoji_panel(UiState& host, std::optional<std::uint64_t> session, std::uint64_t capture,
                      std::uint64_t host_window) {
  if (!host.emoji_window) host.emoji_window = create_emoji_window(host);
  if (!host.emoji_window) {
    post_to(host.ui, session, server_event::EmojiPanelCancel{capture});
    return;
  }
  EmojiWindowState& state = *host.emoji_window;
  if (state.visible) {
    // A second request while open closes the panel: both captures end cancelled.
    close_emoji_panel(state, std::nullopt, true);
    post_to(state.ui, session, server_event::EmojiPanelCancel{capture});
    return;
  }

  state.owner = session;
  state.capture = capture;
  state.host_window = host_window;
  const std::shared_ptr<const Settings> settings = settings_of(state);
  state.panel.incognito = settings->incognito;
  const UiTables tables = ui_string_tables(settings->ui_language);
  const PanelOutcome outcome = show_emoji_view(state.panel, settings->emoji_panel, state.services.emoji, tables);
  if (!outcome.open || !is_window(WindowHandle{host_window})) {
    close_emoji_panel(state, std::nullopt, false);
    return;
  }

  clear_search_box(state);
  state.hint = localized_text(tables, kSearchHintKey);
  state.visible = true;
  state.positioned = false;
  state.composing = false;
  state.reveal_selected = false;
  state.scroll = 0.0F;
  state.tab_scroll = 0.0F;
  state.hovered_cell.reset();
  state.hovered_button = kNoPanelButton;
  state.presented.reset();

  render_emoji_window(state);
  (void)show_window(state.window, kSwShow);
  (void)show_window(state.frame, kSwShowNoActivate);
  (void)set_foreground_window(state.window);
  (void)set_focus(state.search_box);
}

void cancel_emoji_panel(UiState& host, std::optional<std::uint64_t> session, std::uint64_t capture) {
  EmojiWindowState* state = host.emoji_window.get();
  if (state == nullptr || !session || state->owner != session) return;
  if (capture != 0 && capture != state->capture) return;
  close_emoji_panel(*state, std::nullopt, false);
}

void close_emoji_panel(EmojiWindowState& state, std::optional<std::string> commit, bool restore_focus) {
  const std::optional<std::uint64_t> owner = std::exchange(state.owner, std::nullopt);
  const std::uint64_t capture = std::exchange(state.capture, 0);
  state.visible = false;
  state.pressed_cell.reset();
  state.hovered_cell.reset();
  state.hovered_button = kNoPanelButton;

  (void)close_panel(state.panel);
  (void)show_window(state.frame, kSwHide);
  (void)show_window(state.window, kSwHide);
  const WindowHandle host_window{state.host_window};
  if (restore_focus && is_window(host_window)) {
    if (const std::optional<WindowHandle> root = get_root(host_window)) (void)set_foreground_window(*root);
  }

  if (capture == 0) return;
  if (!commit) {
    post_to(state.ui, owner, server_event::EmojiPanelCancel{capture});
    return;
  }
  std::string text = std::move(*commit);
  std::uint32_t caret_back = 0;
  if (settings_of(state)->pair_complete) {
    if (const std::optional<std::string_view> closing = closing_pair(text)) {
      caret_back = utf16_units(*closing);
      text += *closing;
    }
  }
  post_to(state.ui, owner, server_event::EmojiPanelCommit{capture, std::move(text), caret_back});
}

}  // namespace tavn

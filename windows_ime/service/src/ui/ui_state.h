// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host window's private record: what it painted last and hit-tests against, where the pointer
// pressed and rests, the HUD's part of the window, the open tool panel, the resources the
// painters use and the links to the rest of the service. Only the UI thread reads or writes it;
// the host window owns it and frees it when it is destroyed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gfx/candidate_window_layout.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel.h"
#include "platform/window_system/message_loop.h"
#include "shared_state/ui_handle.h"
#include "ui/candidate_buttons.h"
#include "ui/clipboard_capture.h"
#include "ui/emoji_window_state.h"
#include "ui/hud_status.h"
#include "ui/panel_row.h"
#include "ui/panel_state.h"
#include "ui/status_bar_state.h"
#include "ui/tooltip.h"
#include "ui/translation_window_state.h"

namespace tavn {

class SettingsStore;
struct SyncHandle;

// What the pointer is on in the candidate list.
enum class CandidateTargetKind : std::uint8_t { Cell = 0, ExpandButton = 1, None = 2 };

struct CandidateTarget {
  CandidateTargetKind kind = CandidateTargetKind::None;
  std::uint64_t index = 0;  // of the cell
  // The painted list a press belongs to: revisions count per session, so both are kept.
  std::uint64_t revision = 0;
  std::optional<std::uint64_t> session;
  friend bool operator==(const CandidateTarget&, const CandidateTarget&) = default;
};

// The candidate list as it was painted, for the hit tests and the unlearn menu.
struct PaintedCandidates {
  std::vector<PixelRect> cells;
  std::optional<PixelRect> expand_button;
  // One per candidate: its text when it may be unlearned.
  std::vector<std::optional<std::string>> unlearn_texts;
  std::optional<std::uint64_t> session;
  std::uint64_t revision = 0;
  bool has_more = false;
};

// A list panel as it was painted: the painter's layout, in client pixels.
struct PaintedPanel {
  ToolPanelLayout layout;
};

// None, the candidate list or a list panel.
using PaintedLayout = std::variant<std::monostate, PaintedCandidates, PaintedPanel>;

// What a press in a list panel landed on.
enum class PanelTargetKind : std::uint8_t { Button = 0, RowButton = 1, Row = 2, None = 255 };

struct PanelTarget {
  PanelTargetKind kind = PanelTargetKind::None;
  std::uint8_t button = 0;  // a PanelButtonKind, or a RowActionKind of a row button
  std::uint64_t row = 0;
  friend bool operator==(const PanelTarget&, const PanelTarget&) = default;
};

// A row action a screen reader invoked, applied on the host's next WM_APP+5 while the session that
// was current then still owns the panel.
struct PendingRowAction {
  PanelRow row;
  std::uint8_t action = 0;  // a RowActionKind
  std::optional<std::uint64_t> owner;
};

enum class HudButton : std::uint8_t { Stop = 0, Cancel = 1, None = 2 };

// The HUD's animation frames (WM_TIMER), every 16 ms while it moves.
inline constexpr std::uintptr_t kHudFrameTimer = 18500;
inline constexpr std::uintptr_t kHudStopCommand = 28177;
inline constexpr std::uintptr_t kHudCancelCommand = 28178;
inline constexpr std::uint8_t kHudRecording = 2;
inline constexpr std::uint8_t kHudFinishing = 3;

struct HudPress {
  std::uint64_t session = 0;
  HudButton button = HudButton::None;
  std::uint64_t generation = 0;
};

// What an accessible HUD button was made for: a button of one dictation's utterance is made anew
// for the next, so a screen reader never invokes a stop that belongs to another recording.
struct HudButtonIdentity {
  bool voice = false;
  std::uint64_t session = 0;
  std::uint64_t utterance = 0;
  friend bool operator==(const HudButtonIdentity&, const HudButtonIdentity&) = default;
};

struct HudButtonSlot {
  HudButtonIdentity identity;
  std::string name;
};

// The voice HUD's part of the host window, kept by the HUD window's update.
struct HudPart {
  bool shown = false;
  // The native accessible buttons: slot 0 stop, slot 1 cancel.
  std::array<std::optional<WindowHandle>, 2> buttons;
  std::vector<std::string> texts;
  std::uint8_t kind = 0;  // kHudRecording or kHudFinishing while a recording HUD shows
  std::uint64_t session = 0;
  std::uint64_t generation = 0;
  bool closing = false;  // set while the HUD is leaving
  std::optional<HudPress> pressed;
  std::optional<PixelRect> stop_rect;
  std::optional<PixelRect> cancel_rect;
  HudButton hovered = HudButton::None;
  // Whether the HUD set accessible properties on the host window.
  bool host_accessible = false;

  // What shows now (none while the HUD is inactive) and what showed before the last change, kept
  // for the cross-fade.
  std::optional<HudStatus> current;
  std::optional<HudStatus> outgoing;
  // Window-clock milliseconds each animation started at.
  std::optional<std::uint64_t> enter_clock;
  std::optional<std::uint64_t> exit_clock;
  std::optional<std::uint64_t> transition_clock;
  // The last presented pill.
  std::int32_t width = 0;
  std::int32_t height = 0;
  // What each of the native buttons (slot 0 stop, slot 1 cancel) was made for and is called.
  std::array<HudButtonSlot, 2> button_slots;
  // The name last given to the host window.
  std::string accessible_name;
};

// What the HUD is given at its turn of an update.
struct HudTurn {
  std::optional<Popup> notice;
  CaretPlacement caret;
  bool has_candidates = false;
};

struct UiState {
  UiState() = default;
  UiState(const UiState&) = delete;
  UiState& operator=(const UiState&) = delete;

  WindowHandle host;

  // The identity of the last painted candidate view, and what was painted.
  bool has_layout = false;
  std::optional<std::uint64_t> layout_session;
  std::uint64_t layout_revision = 0;
  PaintedLayout layout;
  CandidateViewport viewport;
  float panel_scroll = 0.0F;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool shown = false;
  bool reveal_selected = false;

  // Pointer state.
  CandidateTarget pressed;
  CandidateTarget hovered;
  bool tracking_leave = false;

  HudPart hud;

  PanelState panel;
  // The clock, recents writer and emoji sources the panel operations use; tests put their own in.
  PanelServices panel_services;
  std::optional<std::uint64_t> panel_owner;
  bool confirm_clear_mode = false;
  // The list panel's rows as last measured: a key or a hover repaints without wrapping them again.
  ToolPanelRowCache panel_row_cache;
  PanelTarget pressed_panel;
  std::optional<PanelRow> pressed_row;
  std::optional<PendingRowAction> pending_row_action;
  std::uint8_t hovered_button = kNoPanelButton;
  CandidateButtonList accessible_action_buttons;

  std::unique_ptr<FontStore> fonts;
  ThemeColors palette;
  TooltipState tooltip;

  // The clipboard listener (listening, the last sequence number seen) and what a copy goes to.
  ClipboardCaptureState clipboard;

  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<SettingsStore> store;
  std::shared_ptr<SyncHandle> sync;

  // The status bar; none when its window could not be made.
  std::unique_ptr<StatusBarState> status_bar;

  // The translation and AI window, made on first use and kept hidden between uses.
  std::unique_ptr<TranslationWindowState> translation_window;
  // The workers the translation window is made with; none: the system's. Tests put their own in.
  std::function<TranslationWindowEnv()> translation_env;

  // The emoji window, made on first use and kept hidden between uses.
  std::unique_ptr<EmojiWindowState> emoji_window;

  bool tray_icon_added = false;

  // The HUD window's update: true when it showed the HUD (and presented the window itself). None
  // while no HUD window exists: the HUD never shows then.
  std::function<bool(UiState&, const HudTurn&)> hud_update;
  // Runs one command of the UI queue. None while nothing runs them: they stay queued (the newest
  // 16) for the runner that comes.
  std::function<void(UiState&, std::uint64_t session, UiCommand command)> run_command;
};

}  // namespace tavn

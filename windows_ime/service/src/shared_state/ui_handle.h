// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UI host as the threads outside the UI thread see it. They never touch a window: they write
// what the UI needs into this shared state under its locks and post a private message to the host
// window. Here: the input-language switch (its mutex, the language waiting for the UI thread to
// activate the input profile, the flag that coalesces activation requests), the repaint request
// (WM_APP+1, at most one queued), the UI command queue, the panel rows, the UI's settings copy,
// the candidate view, the recording indicator, the HUD's voice item, focus and the per-connection
// tables, the current popup, and the catalog lookup of the texts reported back.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ime_core/base/poison_lock.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "net_records/client_config.h"
#include "platform/window_system/window_types.h"
#include "render/candidate_layout.h"
#include "render/candidate_painter.h"
#include "settings/settings.h"
#include "settings/settings_values.h"
#include "shared_state/ui_command.h"

namespace tavn {

class EventHub;

// Repaint: the UI thread drains the request queue and redraws what changed (WM_APP+1).
inline constexpr std::uint32_t kUiRepaintMessage = kWmApp + 1;
// Quit: the UI thread leaves its message loop and the service shuts down (WM_APP+2).
inline constexpr std::uint32_t kUiQuitMessage = kWmApp + 2;
// The tray icon's callback (WM_APP+3).
inline constexpr std::uint32_t kUiTrayMessage = kWmApp + 3;
// Apply the accessible row action waiting in the UI state (WM_APP+5).
inline constexpr std::uint32_t kUiRowActionMessage = kWmApp + 5;
// The private message on which the UI host examines and activates the input profile (WM_APP+6).
inline constexpr std::uint32_t kUiActivateProfileMessage = kWmApp + 6;

// The UI host window as other threads see it: a posted message, both parameters given.
class UiPoster {
 public:
  virtual ~UiPoster() = default;
  // False when the message could not be queued.
  virtual bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
};

// The host window's poster as every thread reads it: swapped whole under a mutex held only to copy
// or swap the pointer. (Not std::atomic<std::shared_ptr>: g++ 12's releases its load with a relaxed
// store, so the UI thread publishing its window races a watcher's load.)
class HostWindowSlot {
 public:
  std::shared_ptr<UiPoster> load() const {
    std::lock_guard guard(mutex_);
    return poster_;
  }
  void store(std::shared_ptr<UiPoster> poster) {
    {
      std::lock_guard guard(mutex_);
      poster_.swap(poster);
    }
    // The one replaced is released here, outside the lock.
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<UiPoster> poster_;
};

// Hands the code of a new input language to the input session that is current, if any, as its
// server event.
class InputLanguageAnnouncer {
 public:
  virtual ~InputLanguageAnnouncer() = default;
  virtual void announce_to_current_session(std::string_view code) = 0;
};

// A catalog text in an interface language; the key itself when no table holds it.
using UiTextLookup = std::function<std::string(UiLanguage, std::string_view key)>;

struct PhraseRow {
  std::string id;
  std::string text;
  std::string shortcut;
  bool pinned = false;
  friend bool operator==(const PhraseRow&, const PhraseRow&) = default;
};

struct PublishedCandidateView {
  bool shown = false;
  std::optional<std::uint64_t> owner;  // connection id; none: nobody's
  std::vector<Cand> items;
  // The same candidates as the window draws them: which may be unlearned, which carry a number.
  std::vector<CandidateEntry> entries;
  // What the window draws the items with: the list's language and revision, the highlighted row
  // (none when the highlight is not drawn), paging, and the laid-out page with the settings it was
  // laid out for.
  Language language = Language::Latin;
  std::uint64_t revision = 0;
  std::optional<std::uint64_t> selected{};
  std::uint64_t page = 0;
  std::uint64_t page_count = 0;
  bool has_more = false;
  bool expanded = false;
  CandidateTextLayout layout{};
  CandidateOrientation candidate_layout = CandidateOrientation::Horizontal;
  std::uint8_t win_font_size = 0;
};

// Where a session's caret is, as its last CaretRect told: the rectangle in screen pixels, the
// scale it was given in (96 for 100 %), and whether the window goes below the host's fallback
// position instead.
struct CaretPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::uint32_t dpi = 96;
  bool fallback = false;
  friend bool operator==(const CaretPlacement&, const CaretPlacement&) = default;
};

enum class RecordingState : std::uint8_t { None = 0, Shown = 1, Ended = 2 };

struct RecordingIndicator {
  std::uint64_t owner = 0;  // connection id
  std::uint64_t capture = 0;
  RecordingState state = RecordingState::None;
};

// What the HUD shows of voice input: a short notice, a session's capture recording, or its
// speech being finished after the recording stopped.
enum class HudVoiceState : std::uint8_t { Notice = 0, Recording = 2, Finishing = 3 };

inline constexpr std::size_t kHudLevelCount = 7;

struct HudVoiceRecord {
  std::string text;  // the notice's; empty while recording
  HudVoiceState state = HudVoiceState::Notice;
  std::uint64_t session = 0;  // connection id of the owning session; 0 for notices of nobody
  std::uint64_t capture = 0;
  std::array<std::uint8_t, kHudLevelCount> levels{};  // level history, oldest first
  friend bool operator==(const HudVoiceRecord&, const HudVoiceRecord&) = default;
};

// The HUD's voice item behind the handle's voice lock, with the count of its replacements and the
// level meter's running measure between two history entries.
struct HudVoiceSlot {
  std::optional<HudVoiceRecord> record;
  std::uint64_t generation = 0;
  std::uint64_t level_samples = 0;
  float level_peak = 0.0F;
};

inline constexpr std::uint8_t kHudPopup = 0;
inline constexpr std::uint8_t kNoticePopup = 1;
// Flags of a popup: the HUD of the Latin input mode.
inline constexpr std::uint32_t kLatinHudFlag = 1;

// A HUD line or a notice, shown until its time runs out or a newer one replaces it.
struct Popup {
  std::string text;
  std::uint8_t kind = 0;
  std::uint32_t flags = 0;
  // How long it shows; the timed popup sets it to the wait of the timer that clears it.
  std::chrono::nanoseconds duration{0};
};

// The UI host's shared state, behind the handle's own lock.
struct UiPendingState {
  std::optional<Language> pending_language;
  // Set by the event hub once sessions exist; nobody to tell before.
  std::shared_ptr<InputLanguageAnnouncer> announcer;

  PublishedCandidateView candidate_view;
  RecordingIndicator recording;
  std::optional<std::uint64_t> focused_connection;
  // The per-connection tables, cleared at a connection's teardown.
  std::map<std::uint64_t, Language> connection_languages;
  std::map<std::uint64_t, bool> connection_native;
  std::map<std::uint64_t, std::uint64_t> connection_host_windows;
  std::map<std::uint64_t, std::uint64_t> connection_captures;
  std::map<std::uint64_t, CaretPlacement> connection_carets;
  // The focused session that last typed in a native language profile.
  std::optional<std::uint64_t> last_native_connection;
  // Owner slots of the emoji and the translation panel.
  std::optional<std::uint64_t> emoji_panel_owner;
  std::optional<std::uint64_t> translation_panel_owner;
  std::uint8_t tool_panel = 0;
  // Sessions whose next Shift release the UI has claimed (status-bar keyboard navigation).
  std::set<std::uint64_t> shift_release_claimed;
  std::optional<Popup> notice;
  std::uint64_t notice_generation = 0;
  // A status-bar language activation waiting for this session to be focused, and the session and
  // language it went to once it was.
  std::optional<std::uint64_t> activation_waiting;
  std::optional<std::pair<std::uint64_t, Language>> activation_target;
  // Set by the UI while a tool panel shows a selectable item.
  bool panel_key_focus = false;
  // Whether the active keyboard input profile is this input method's; the status bar shows only
  // then. Changed by the UI thread's profile check alone.
  bool profile_active = false;
};

struct UiHandle {
  // Held around a whole input-language switch.
  PoisonMutex<std::monostate> language_switch;
  // The handle's own lock: what the UI thread takes when it activates the profile.
  PoisonMutex<UiPendingState> state;
  // The voice lock; never held together with the state lock.
  PoisonMutex<HudVoiceSlot> voice;
  // Set from false to true by the one caller that posts the activation message; cleared by the UI
  // thread when it handles it.
  std::atomic<bool> activation_pending{false};
  // Absent until the UI thread has made its host window.
  HostWindowSlot host_window;
  // Set by a quit asked for at any time, before the host window exists too; the UI thread reads
  // it once it has published its window, so an early quit is not lost.
  std::atomic<bool> quit_requested{false};
  // Until the text catalog is there, every key reads as itself.
  UiTextLookup text_lookup;

  // Set by whoever posts the repaint message; cleared by the UI thread when it handles it.
  std::atomic<bool> redraw_pending{false};
  // How the timers of the timed HUD items wait; none: the thread sleeps for real. Set before any
  // item is shown, and left alone after.
  std::function<void(std::chrono::nanoseconds)> notice_sleeper;
  // The input language the UI shows, from the settings at start.
  std::atomic<Language> current_language{Language::Zh};
  // The window that has the keyboard focus in the foreground, or none (also when it cannot be asked).
  // Asked while the state lock is held, with the state it guards: where the desktop cannot tell,
  // the window the focused session last reported answers.
  std::function<std::optional<std::uint64_t>(const UiPendingState&)> focus_probe;
  // Where UI actions reach the input sessions; none in a handle made without sessions.
  std::shared_ptr<EventHub> event_hub;
  // The UI commands in arrival order, each with the connection that queued it (0: none).
  PoisonMutex<std::deque<std::pair<std::uint64_t, UiCommand>>> commands;
  PoisonMutex<std::vector<ClipItem>> clipboard_rows;
  PoisonMutex<std::vector<PhraseRow>> phrase_rows;
  PoisonMutex<std::shared_ptr<const Settings>> settings_copy{std::make_shared<const Settings>()};
  // Whether the UI could load its emoji font; sessions copy it at creation.
  std::atomic<bool> emoji_font_available{false};

  std::string text(UiLanguage language, std::string_view key) const {
    return text_lookup ? text_lookup(language, key) : std::string(key);
  }
};

}  // namespace tavn

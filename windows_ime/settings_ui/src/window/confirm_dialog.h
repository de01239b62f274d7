// SPDX-License-Identifier: Apache-2.0
#pragma once
// The question the settings window asks before a step that deletes, clears, replaces or turns on
// something with consequences: drawn over the window's own content with a title, a body and the
// buttons Cancel and a confirming one. The caller waits in a message loop of its own until the
// user has answered with the pointer, the keyboard or a screen reader.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_window {

// Buttons are numbered 0 Cancel, 1 the confirming one; 2 is none. The answer uses the same
// numbers, 2 while it is still pending.
inline constexpr std::uint8_t kCancelButton = 0;
inline constexpr std::uint8_t kConfirmButton = 1;
inline constexpr std::uint8_t kNoDialogButton = 2;
inline constexpr std::uint8_t kAnswerPending = 2;

struct ConfirmDialog {
  std::string title;
  std::string body;
  std::string cancel_label;
  std::string confirm_label;
  bool danger = false;
  std::uint8_t focused_button = kConfirmButton;
  std::uint8_t hovered_button = kNoDialogButton;
  std::uint8_t pressed_button = kNoDialogButton;
  std::uint64_t id = 0;
  std::uint8_t result = kAnswerPending;

  bool pending() const { return result == kAnswerPending; }
  friend bool operator==(const ConfirmDialog&, const ConfirmDialog&) = default;
};

// The labels from the tables ("ui.cancel" and the confirming key, each the key itself without a
// text); a dangerous question starts with the focus on Cancel, so that Enter refuses.
ConfirmDialog make_confirm_dialog(const UiTables& tables, std::string_view title, std::string_view body,
                                  std::string_view confirm_key, bool danger, std::uint64_t id);

// The process's numbers of dialogs: from 1 up, each taken once; the last value, 2^64 − 1, is never
// handed out and means the numbers are used up.
class DialogIdCounter {
 public:
  std::optional<std::uint64_t> take();
  // Where the next take starts (tests).
  void set_next(std::uint64_t next) { next_.store(next); }

 private:
  std::atomic<std::uint64_t> next_{1};
};
DialogIdCounter& dialog_id_counter();

// Window thread only, without holding the window state. True only when the confirming button was
// chosen; false for Cancel, Esc and closing the window, and whenever no dialog could be shown
// (another window, the state held or absent, another dialog open, the numbers used up) or the wait
// ended without an answer (the window destroyed, WM_QUIT, which is posted again, or a failing
// GetMessageW).
bool run_confirm_dialog(WindowHandle window, std::string_view title, std::string_view body,
                        std::string_view confirm_key, bool danger);

// The body of the delete question for a list item: its first 96 characters (Unicode scalar
// values), with "…" after them when there are more.
std::string delete_item_body(std::string_view item_text);

// "row.delete" asked of the settings window about one phrase or clipboard entry, as a dangerous
// question.
bool confirm_delete_item(const UiTables& strings, std::string_view item_text);

}  // namespace tavn::settings_window

// SPDX-License-Identifier: Apache-2.0
#include "window/confirm_dialog.h"

#include <limits>

#include "ime_core/base/utf8.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_painting.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Stores a question in the shared window state and keeps its caller in a nested message loop until
// the record holds an answer. run_confirm_dialog alternates between a look at the record's result
// and the dispatch of one message, since it is input handled during a dispatch that sets the
// result. The state cell is borrowed only inside the small helpers and never across a dispatch, so
// message handlers can borrow it themselves. Dialog numbers come from one atomic counter shared by
// the process.
constexpr std::size_t kShownItemCharacters = 96;
constexpr std::string_view kEllipsis = "\u2026";

bool still_published(WindowHandle window) { return published_settings_window() == window; }

void repaint(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, false); }

// Stores the question in the state; false when it cannot be shown.
bool open_dialog(std::string_view title, std::string_view body, std::string_view confirm_key, bool danger) {
  // The tests need this order: the cell is free, a state exists in it, and no dialog is open
  // there. A second question is turned away rather than replacing one whose caller is still
  // waiting.
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state || (*state)->confirm_dialog) return false;
  // Taken only after the checks above, so a question refused there uses up no number.
  const std::optional<std::uint64_t> id = dialog_id_counter().take();
  if (!id) return false;
  SettingsWindowState& s = *state->get();
  s.confirm_dialog = make_confirm_dialog(state_ui_tables(s), title, body, confirm_key, danger, *id);
  return true;
}

void remove_dialog() {
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    (*state)->confirm_dialog.reset();
  }
}

enum class Wait : std::uint8_t { Pending, Answered, StateGone };

// A look at the record between two messages; a state held elsewhere is not waited for.
Wait look_at_answer(std::uint8_t& answer) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  // This return and the next leave answer as it was; the caller reads it only after Answered.
  if (!state) return Wait::Pending;
  if (!*state) return Wait::StateGone;
  const std::optional<ConfirmDialog>& dialog = (*state)->confirm_dialog;
  // Removed by someone else: a refusal.
  answer = dialog ? dialog->result : kCancelButton;
  return dialog && dialog->pending() ? Wait::Pending : Wait::Answered;
}

}  // namespace

ConfirmDialog make_confirm_dialog(const UiTables& tables, std::string_view title, std::string_view body,
                                  std::string_view confirm_key, bool danger, std::uint64_t id) {
  ConfirmDialog dialog;
  // The record owns copies of its texts, so the views passed in need to live only until this
  // returns.
  dialog.title = std::string(title);
  dialog.body = std::string(body);
  dialog.cancel_label = localized_text(tables, "ui.cancel");
  dialog.confirm_label = localized_text(tables, confirm_key);
  dialog.danger = danger;
  dialog.focused_button = danger ? kCancelButton : kConfirmButton;
  dialog.id = id;
  return dialog;
}

std::optional<std::uint64_t> DialogIdCounter::take() {
  std::uint64_t current = next_.load();
  while (current != std::numeric_limits<std::uint64_t>::max()) {
    // A failed exchange, even a spurious one, loads the counter's present value into current, so
    // the limit is tested again before each retry. With the counter at 5, the winning thread
    // stores 6 and returns 5, and a thread that lost to it goes on with 6.
    if (next_.compare_exchange_weak(current, current + 1)) return current;
  }
  return std::nullopt;
}

DialogIdCounter& dialog_id_counter() {
  static DialogIdCounter counter;
  return counter;
}

bool run_confirm_dialog(WindowHandle window, std::string_view title, std::string_view body,
                        std::string_view confirm_key, bool danger) {
  if (!still_published(window)) return false;
  // Nothing is stored yet on these first two returns, so there is nothing to remove or repaint.
  if (!open_dialog(title, body, confirm_key, danger)) return false;
  // The page's tip and text fields step aside while the dialog is open; the keys go to the window.
  create_text_fields(window);
  (void)set_focus(window);
  repaint(window);

  std::uint8_t answer = kAnswerPending;
  WindowMessage message;
  while (true) {
    // Tested again on every round, because the message just dispatched may have destroyed the
    // window; this return then touches neither its fields nor its painting.
    if (!still_published(window)) return false;
    // Looking before fetching lets an answer set by the last dispatch end the loop at once,
    // instead of only after another message has arrived.
    const Wait wait = look_at_answer(answer);
    if (wait == Wait::StateGone) {
      repaint(window);
      return false;
    }
    if (wait == Wait::Answered) break;
    const int got = get_message_result(message);
    if (got == 0) {
      // The loop outside must end too; the record stays while the program ends.
      post_quit_message(static_cast<int>(message.wparam));
      return false;
    }
    if (got < 0) {
      // The window goes on without the question, rather than with one nobody waits for.
      remove_dialog();
      create_text_fields(window);
      repaint(window);
      return false;
    }
    (void)translate_message(message);
    (void)dispatch_message(message);
  }

  // The record goes first, so that the text fields are built again and the repaint is asked for
  // with no dialog in the state.
  remove_dialog();
  create_text_fields(window);
  repaint(window);
  return answer == kConfirmButton;
}

std::string delete_item_body(std::string_view item_text) {
  CodePointWalk walk(item_text);
  std::string_view bytes;
  // Counts characters, not bytes, so the cut never falls inside a UTF-8 sequence. For 100
  // characters of three bytes each the walk stops at offset 288, and those 288 bytes are kept
  // before the ellipsis. With exactly 96 characters the walk is done as the count runs out, and
  // the text is returned whole.
  for (std::size_t taken = 0; taken < kShownItemCharacters && !walk.done(); ++taken) (void)walk.next(bytes);
  if (walk.done()) return std::string(item_text);
  std::string shown(item_text.substr(0, walk.offset()));
  shown += kEllipsis;
  return shown;
}

bool confirm_delete_item(const UiTables& strings, std::string_view item_text) {
  const std::optional<WindowHandle> window = published_settings_window();
  if (!window) return false;
  // The title is looked up here in the caller's tables, the confirming label later, by its key, in
  // the tables of the window state.
  return run_confirm_dialog(*window, ui_text(strings, "row.delete"), delete_item_body(item_text), "row.delete", true);
}

}  // namespace tavn::settings_window

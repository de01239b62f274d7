// SPDX-License-Identifier: Apache-2.0
// The application editing its own documents, and the end-of-edit notifications a test sends
// without an edit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/host.h"

namespace tavn::sim {

// Performs the edits an application makes to its own document, outside any lock the text service
// holds. The edits go through application_edit, which aborts if an edit session is running, opens
// the edit, runs the caller's change, stores an undo step where wanted and closes the edit. What
// they return is the result of end_edit, or 0 when there is nothing to undo. The notify functions
// at the end skip the edit and send only the notification.
void SimHost::refuse_inside_session(const char* action) const {
  if (!sessions_->running()) return;
  // The framework never lets the application in while a lock is held: the test is wrong.
  std::fprintf(stderr, "tip_sim: %s inside an edit session; the application cannot edit while a lock is held\n",
               action);
  std::abort();
}

// The order matters: the text and selection are captured before the change, and the undo step is
// built from the store after it but before end_edit closes the edit. With Undoable::No nothing is
// remembered.
template <class Edit>
std::size_t SimHost::application_edit(SimContext& context, const char* action, const Edit& edit,
                                      Undoable undoable) {
  refuse_inside_session(action);
  // The full text is copied only when an undo step will be built from it.
  const std::u16string before = undoable == Undoable::Yes ? context.text() : std::u16string();
  const Anchors selected_before = context.selection().anchors;
  context.begin_edit();
  edit();
  if (undoable == Undoable::Yes) {
    context.remember_undo_step(UndoStep::of_edit(context.store(), before, selected_before));
  }
  return context.end_edit();
}

// Typing replaces the selection, or inserts at the caret when the selection is empty, and leaves
// the caret after the new text. With "hello" and 1..3 selected, typing "XY" gives "hXYlo" and a
// caret at 1 + 2 = 3.
std::size_t SimHost::application_type(SimContext& context, std::u16string_view text) {
  return application_edit(context, "application_type", [&] {
    const Anchors selected = context.selection().anchors;
    context.replace_text(selected.start, selected.end, text);
    const std::size_t caret = std::min(selected.start, context.text().size()) + text.size();
    context.set_selection(caret, caret);
  });
}

std::size_t SimHost::application_paste(SimContext& context, std::u16string_view text) {
  // Checked here as well, so that the abort message names the paste and not the typing it is built
  // on.
  refuse_inside_session("application_paste");
  return application_type(context, text);
}

std::size_t SimHost::application_delete_back(SimContext& context) {
  return application_edit(context, "application_delete_back", [&] {
    const Anchors selected = context.selection().anchors;
    // At position 0 the subtraction below would wrap around. The return leaves only the lambda, so
    // end_edit still runs.
    if (selected.start == selected.end && selected.start == 0) return;
    // A caret at 3 removes 2..3; a selection 2..5 removes just itself. Either way the caret ends
    // at 2.
    const std::size_t from = selected.start == selected.end ? selected.start - 1 : selected.start;
    context.replace_text(from, selected.end, u"");
    context.set_selection(from, from);
  });
}

std::size_t SimHost::application_delete_forward(SimContext& context) {
  return application_edit(context, "application_delete_forward", [&] {
    const Anchors selected = context.selection().anchors;
    // At the end there is nothing after the caret: the store clamps, and nothing changes.
    const bool caret = selected.start == selected.end;
    context.replace_text(selected.start, caret ? selected.start + 1 : selected.end, u"");
    context.set_selection(selected.start, selected.start);
  });
}

std::size_t SimHost::application_undo(SimContext& context) {
  refuse_inside_session("the undo command");
  // The step is taken before the edit opens, so with none to take the call returns 0 without any
  // edit or notification.
  const std::optional<UndoStep> step = context.take_undo_step();
  if (!step) return 0;
  const UndoEdit undo = step->undo_edit();
  // One level: the undo itself is not undone.
  return application_edit(
      context, "the undo command",
      [&] {
        context.replace_text(undo.replace.start, undo.replace.end, undo.with);
        context.set_selection(undo.selection.start, undo.selection.end);
      },
      Undoable::No);
}

std::size_t SimHost::application_side_edit(SimContext& context, SideEdit edit) {
  // Not the user's doing: the user's undo leaves it, and it leaves the user's undo step.
  return application_edit(
      context, "a command's side edit",
      [&] {
        // A position at or past the end changes nothing. Otherwise one unit replaces one unit, so
        // the text keeps its length.
        if (edit.position >= context.text().size()) return;
        context.replace_text(edit.position, edit.position + 1, std::u16string_view(&edit.unit, 1));
      },
      Undoable::No);
}

std::u16string SimHost::application_take_result(SimContext& context) {
  refuse_inside_session("application_take_result");
  // An open composition blocks the taking: the caller gets an empty string, the same as for an
  // empty document, and the text stays.
  if (!context.compositions().empty() || context.text().empty()) return {};
  // Copied before the edit below empties the document.
  std::u16string result = context.text();
  (void)application_edit(
      context, "application_take_result",
      [&] {
        context.replace_text(0, context.text().size(), u"");
        context.set_selection(0, 0);
      },
      Undoable::No);
  return result;
}

std::size_t SimHost::application_select_all(SimContext& context) {
  return application_edit(context, "application_select_all",
                          [&] { context.set_selection(0, context.text().size()); });
}

std::size_t SimHost::application_set_caret(SimContext& context, std::size_t position) {
  return application_edit(context, "application_set_caret", [&] { context.set_selection(position, position); });
}

std::size_t SimHost::notify_end_edit(SimContext& context, EditChanges changes) {
  refuse_inside_session("notify_end_edit");
  EditOutcome outcome{changes.selection_changed, {}};
  // A text change is reported as one range over the whole document, for example 0..5 for five
  // units, whatever the test has in mind.
  if (changes.text_changed) outcome.changed_text.push_back({0, context.text().size()});
  return context.notify_end_edit(std::move(outcome));
}

std::size_t SimHost::notify_end_edit_without_record(SimContext& context) {
  refuse_inside_session("notify_end_edit_without_record");
  return context.notify_end_edit_without_record();
}

}  // namespace tavn::sim

// The application editing its own documents, and the end-of-edit notifications a test sends
// without an edit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/host.h"

namespace tavn::sim {

void SimHost::refuse_inside_session(const char* action) const {
  if (!sessions_->running()) return;
  // The framework never lets the application in while a lock is held: the test is wrong.
  std::fprintf(stderr, "tip_sim: %s inside an edit session; the application cannot edit while a lock is held\n",
               action);
  std::abort();
}

template <class Edit>
std::size_t SimHost::application_edit(SimContext& context, const char* action, const Edit& edit) {
  refuse_inside_session(action);
  context.begin_edit();
  edit();
  return context.end_edit();
}

std::size_t SimHost::application_type(SimContext& context, std::u16string_view text) {
  return application_edit(context, "application_type", [&] {
    const Anchors selected = context.selection().anchors;
    context.replace_text(selected.start, selected.end, text);
    const std::size_t caret = std::min(selected.start, context.text().size()) + text.size();
    context.set_selection(caret, caret);
  });
}

std::size_t SimHost::application_paste(SimContext& context, std::u16string_view text) {
  refuse_inside_session("application_paste");
  return application_type(context, text);
}

std::size_t SimHost::application_delete_back(SimContext& context) {
  return application_edit(context, "application_delete_back", [&] {
    const Anchors selected = context.selection().anchors;
    if (selected.start == selected.end && selected.start == 0) return;
    const std::size_t from = selected.start == selected.end ? selected.start - 1 : selected.start;
    context.replace_text(from, selected.end, u"");
    context.set_selection(from, from);
  });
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
  if (changes.text_changed) outcome.changed_text.push_back({0, context.text().size()});
  return context.notify_end_edit(std::move(outcome));
}

std::size_t SimHost::notify_end_edit_without_record(SimContext& context) {
  refuse_inside_session("notify_end_edit_without_record");
  return context.notify_end_edit_without_record();
}

}  // namespace tavn::sim

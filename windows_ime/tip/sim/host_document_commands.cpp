// SPDX-License-Identifier: Apache-2.0
// The commands of the application's document windows, as its accelerator table sends them:
// select all, copy, paste and undo, with the options that make a copy end the compositions first
// and every command change another unit of the document meanwhile.
#include "platform/window_system/clipboard.h"
#include "sim/host.h"

namespace tavn::sim {

std::optional<std::intptr_t> SimHost::document_command(SimContext& context, WindowHandle window,
                                                       std::uint16_t command) {
  if (command != kSimCommandSelectAll && command != kSimCommandCopy && command != kSimCommandPaste &&
      command != kSimCommandUndo) {
    return std::nullopt;
  }
  if (command_side_edit_) (void)application_side_edit(context, *command_side_edit_);
  switch (command) {
    case kSimCommandSelectAll:
      (void)application_select_all(context);
      break;
    case kSimCommandCopy:
      copy_selection(context, window);
      break;
    case kSimCommandPaste:
      paste_clipboard(context, window);
      break;
    default:
      (void)application_undo(context);
      break;
  }
  return 0;
}

void SimHost::copy_selection(SimContext& context, WindowHandle window) {
  // The owner may change the text while it hears of the end: what is copied is what it left.
  if (copy_ends_compositions_) (void)context.terminate_all_compositions();
  const Anchors selected = context.selection().anchors;
  if (selected.start >= selected.end) return;
  if (!open_clipboard(window)) return;
  (void)empty_clipboard();
  (void)set_clipboard_text(context.text().substr(selected.start, selected.end - selected.start));
  (void)close_clipboard();
}

void SimHost::paste_clipboard(SimContext& context, WindowHandle window) {
  if (!open_clipboard(window)) return;
  const std::optional<std::u16string> text = clipboard_text();
  (void)close_clipboard();
  if (text && !text->empty()) (void)application_paste(context, *text);
}

}  // namespace tavn::sim

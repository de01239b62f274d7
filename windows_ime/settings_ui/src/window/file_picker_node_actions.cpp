// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_node_actions.h"

#include "uia/node_roles.h"
#include "window/file_picker_layout.h"
#include "window/file_picker_nodes.h"
#include "window/file_picker_pointer.h"

namespace tavn::settings_window {
namespace {

using settings_uia::NodeRequestMode;

// Each request is routed by its node id, tried first as an entry, then as a button, then as the
// dialog itself; an id that matches none of them leaves the reply at 0. Entries and buttons are
// acted on through the model and pointer functions, so no picker rule is repeated here. After the
// request has been carried out, the list is brought back to the selection, and the reply goes to
// the caller.
std::intptr_t entry_state(const FilePicker& picker, std::size_t index) {
  std::intptr_t bits = 1;
  if (picker.selected == index) bits |= settings_uia::kPickerSelectedBit;
  // toggled can be shorter than entries, so an index past its end counts as not toggled.
  if (index < picker.toggled.size() && picker.toggled[index]) bits |= settings_uia::kPickerToggledBit;
  return bits;
}

std::intptr_t answer_entry(FilePicker& picker, std::size_t index, NodeRequestMode mode) {
  // The index comes from the id's text alone, so it may lie past the entries of the folder now
  // shown.
  if (index >= picker.entries.size()) return 0;
  switch (mode) {
    case NodeRequestMode::Query: return entry_state(picker, index);
    case NodeRequestMode::Activate: open_entry_as_double_click(picker, index); return 1;
    case NodeRequestMode::Toggle: return toggle_entry(picker, index) ? 1 : 0;
    case NodeRequestMode::Select:
    case NodeRequestMode::Focus: select_entry(picker, index); return 1;
  }
  return 0;
}

std::intptr_t answer_button(FilePicker& picker, PickerButton button, NodeRequestMode mode) {
  // Only Activate presses; Query and Focus get 1 with nothing done.
  if (mode == NodeRequestMode::Activate) press_picker_button(picker, button);
  // A button has nothing to select or toggle; the keys stay where they are.
  return mode == NodeRequestMode::Select || mode == NodeRequestMode::Toggle ? 0 : 1;
}

}  // namespace

std::intptr_t answer_picker_node(FilePicker& picker, const settings_uia::NodeRequest& request,
                                 std::size_t visible_rows) {
  std::intptr_t reply = 0;
  if (const std::optional<std::size_t> entry = picker_entry_of_node(request.node_id)) {
    reply = answer_entry(picker, *entry, request.mode);
  } else if (const PickerButton button = picker_button_of_node(request.node_id); button != PickerButton::none) {
    reply = answer_button(picker, button, request.mode);
  } else if (request.node_id == settings_uia::kPickerDialogId) {
    reply = request.mode == NodeRequestMode::Query || request.mode == NodeRequestMode::Focus ? 1 : 0;
  }
  // Comes after the request, which may have moved the selection or entered another folder.
  keep_selection_in_view(picker, visible_rows);
  return reply;
}

}  // namespace tavn::settings_window

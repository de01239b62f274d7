// SPDX-License-Identifier: Apache-2.0
#pragma once
// A screen reader's request on one of the open file picker's nodes, answered on the picker's
// model as the pointer and keys would: Activate presses a button or opens an entry as a double
// click does, Select selects an entry, Toggle toggles a file of a multiple choice, and Focus
// selects the entry so that the list's keys go on from it.
#include <cstddef>
#include <cstdint>

#include "uia/node_requests.h"
#include "window/file_picker_model.h"

namespace tavn::settings_window {

// Query: 1 for a node the picker has, with kPickerSelectedBit and kPickerToggledBit added for an
// entry; every other mode 1 when done. 0 for an id the picker lacks or a request it refuses (a
// toggle outside a multiple choice or of a folder). visible_rows: the list's, to keep the
// selection in view.
std::intptr_t answer_picker_node(FilePicker& picker, const settings_uia::NodeRequest& request,
                                 std::size_t visible_rows);

}  // namespace tavn::settings_window

// SPDX-License-Identifier: Apache-2.0
#pragma once
// A transitory document over a simulated Scintilla editor, as the framework gives an application
// whose editor keeps no text store of its own: what the text service commits into the context is
// handed to the editor, and the user sees the editor's text with the context's composition at
// its caret.
#include <string>

#include "sim/host.h"

namespace tavn::sim {

// The context's committed text, once no composition is live, taken out of it
// (application_take_result) and written at its window's caret with SCI_REPLACESEL, as the
// framework's bridge hands over a result string. False when nothing waited.
bool hand_result_to_editor(SimHost& host, SimContext& context);

// The editor's text with the context's line (sim/document_line.h) at the editor's caret.
std::string render_editor_document(const SimHost& host, const SimContext& context);

}  // namespace tavn::sim

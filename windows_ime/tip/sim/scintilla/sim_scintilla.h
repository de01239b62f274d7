// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simulated Scintilla editor: the window class "Scintilla" of the window-system stand-in,
// in a shared object of its own as the real component is, so that a reference taken on the
// module holding its window procedure holds this one. Its windows answer the component's messages
// (tip/scintilla/scintilla_messages.h) over byte documents with a code page, shared between
// windows by their pointer; the functions below are what a test does as the user or the
// application. Every function takes a window of the class on the calling thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "sim/scintilla/editor_view.h"

namespace tavn::sim::scintilla {

// What an application's module gives the windows it creates as their instance.
inline constexpr std::uintptr_t kApplicationInstance = 0x400000;

// Registers the class, as loading the component does; false when a class of that name exists.
bool register_editor_class();
// False while an editor window lives.
bool unregister_editor_class();

// An editor as a child of parent (with that control id), or top-level when parent is null, with
// an empty document of the code page.
std::optional<WindowHandle> create_editor(WindowHandle parent, std::int64_t code_page, std::uintptr_t id = 1);

// The application replaces the whole text (the caret at its end) or a part of it; both are
// changes the views and parents are told of. False for a read-only document or another window.
bool set_editor_text(WindowHandle editor, std::string_view bytes);
bool replace_editor_text(WindowHandle editor, std::int64_t from, std::int64_t to, std::string_view bytes);
// Several selections, rectangular blocks or virtual space, as the user makes them.
bool set_editor_selections(WindowHandle editor, std::vector<EditorSelection> selections, std::size_t main = 0);

std::string editor_text(WindowHandle editor);
std::vector<EditorSelection> editor_selections(WindowHandle editor);
// Runs after every message the editor answers (none to stop).
bool set_editor_message_hook(WindowHandle editor, MessageHook hook);

// Documents alive, held by a window or not yet let go.
std::size_t live_editor_documents();

}  // namespace tavn::sim::scintilla

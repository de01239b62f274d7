// SPDX-License-Identifier: Apache-2.0
// The class's window procedure: a function of this module, found again by its address.
#include <map>
#include <memory>
#include <mutex>

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "sim/scintilla/sim_scintilla.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::sim::scintilla {
namespace {

namespace sci = ::tavn::scintilla;

// The views by window; a procedure runs on its window's thread only, but tests make editors on
// several.
struct Views {
  // Guards the map, not the views in it. It is released before a view answers, because answering
  // can send messages that re-enter the procedure.
  std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<EditorView>> by_window;
};

Views& views() {
  static Views* const table = new Views;
  return *table;
}

// Returns an owning reference, so the view stays valid after the lock is released even if its
// window is destroyed.
std::shared_ptr<EditorView> view_of(WindowHandle window) {
  Views& v = views();
  std::lock_guard lock(v.mutex);
  const auto found = v.by_window.find(window.value);
  return found == v.by_window.end() ? nullptr : found->second;
}

// Ties a view's life to its window: made at kWmNcCreate, dropped from the map at kWmNcDestroy.
// Messages outside that span get default handling.
std::intptr_t editor_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (message == kWmNcCreate) {
    Views& v = views();
    std::lock_guard lock(v.mutex);
    v.by_window[window.value] = std::make_shared<EditorView>(window);
    // Nonzero lets the window's creation go on.
    return 1;
  }
  if (message == kWmNcDestroy) {
    std::shared_ptr<EditorView> gone;
    {
      Views& v = views();
      std::lock_guard lock(v.mutex);
      const auto found = v.by_window.find(window.value);
      if (found != v.by_window.end()) {
        gone = std::move(found->second);
        v.by_window.erase(found);
      }
    }
    // Let go outside the lock: the document may go with it.
    gone.reset();
    return def_window_proc(window, message, wparam, lparam);
  }
  // Held until the procedure returns: a parent told of a change may destroy this window, which
  // removes the map's reference while answer() is still running.
  const std::shared_ptr<EditorView> view = view_of(window);
  if (!view) return def_window_proc(window, message, wparam, lparam);
  const std::intptr_t result = view->answer(message, wparam, lparam);
  // Works on a copy, so a hook may replace or clear itself while it runs; the new one applies from
  // the next message. The result is already fixed by then.
  if (const MessageHook hook = view->message_hook()) hook(message);
  return result;
}

}  // namespace

bool register_editor_class() {
  WindowClass editor_class;
  editor_class.name = sci::kClassName;
  editor_class.plain_procedure = &editor_procedure;
  return register_class(std::move(editor_class));
}

bool unregister_editor_class() { return unregister_class(sci::kClassName); }

std::optional<WindowHandle> create_editor(WindowHandle parent, std::int64_t code_page, std::uintptr_t id) {
  CreateWindowParams params;
  params.class_name = sci::kClassName;
  params.style = parent.value != 0 ? kWsChild | kWsVisible : kWsPopup;
  params.width = 400;
  params.height = 300;
  params.parent = parent;
  params.menu_or_id = id;
  params.instance = kApplicationInstance;
  const std::optional<WindowHandle> editor = create_window_ex(params);
  // Sent once the window exists, because the view made during creation starts with code page 0.
  if (editor) (void)send_message(*editor, sci::kSciSetCodePage, static_cast<std::uintptr_t>(code_page), 0);
  return editor;
}

bool set_editor_text(WindowHandle editor, std::string_view bytes) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  if (!view || !view->document().replace(0, view->document().length(), bytes)) return false;
  const std::int64_t end = view->document().length();
  // Set explicitly because an insertion at 0 leaves a caret at 0 where it is.
  view->set_selections({EditorSelection{end, end, 0, 0}}, 0);
  return true;
}

// Leaves the selections to the change callbacks, so carets move with the surrounding text instead
// of jumping to the end.
bool replace_editor_text(WindowHandle editor, std::int64_t from, std::int64_t to, std::string_view bytes) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  return view && view->document().replace(from, to, bytes);
}

bool set_editor_selections(WindowHandle editor, std::vector<EditorSelection> selections, std::size_t main) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  if (!view) return false;
  view->set_selections(std::move(selections), main);
  return true;
}

// Gives a copy of the raw bytes in the document's code page; an unknown window and an empty
// document both give an empty string.
std::string editor_text(WindowHandle editor) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  return view ? view->document().bytes() : std::string();
}

std::vector<EditorSelection> editor_selections(WindowHandle editor) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  // A view has at least one selection, so an empty result means the window has no view.
  return view ? view->selections() : std::vector<EditorSelection>{};
}

bool set_editor_message_hook(WindowHandle editor, MessageHook hook) {
  const std::shared_ptr<EditorView> view = view_of(editor);
  if (!view) return false;
  view->set_message_hook(std::move(hook));
  return true;
}

std::size_t live_editor_documents() { return EditorDocument::live_count(); }

}  // namespace tavn::sim::scintilla

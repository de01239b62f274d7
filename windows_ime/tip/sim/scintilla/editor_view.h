// SPDX-License-Identifier: Apache-2.0
#pragma once
// One window of the simulated editor: its document, its selections (the main one first among
// equals, each with the virtual space at its ends), the selection mode and the IME interaction,
// and the answers to the component's messages. Notifications go to the window's parent as the
// component sends them: SCN_MODIFIED around each change, while it happens, and SCN_UPDATEUI later,
// once the messages queued before it ran (the component sends it when it paints).
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "sim/scintilla/editor_document.h"

namespace tavn::sim::scintilla {

struct EditorSelection {
  std::int64_t anchor = 0;
  std::int64_t caret = 0;
  std::int64_t anchor_virtual_space = 0;
  std::int64_t caret_virtual_space = 0;
  friend bool operator==(const EditorSelection&, const EditorSelection&) = default;
};

// Runs after the editor answered a message, with the message; how a test acts in between.
using MessageHook = std::function<void(std::uint32_t message)>;

class EditorView {
 public:
  explicit EditorView(WindowHandle window);
  ~EditorView();
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  std::intptr_t answer(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  // From the document: a change about to happen or done.
  void document_changed(std::int32_t modification_type, std::int64_t position, std::int64_t length);

  EditorDocument& document() { return *document_; }
  const std::vector<EditorSelection>& selections() const { return selections_; }
  // At least one; the main index is clamped to them.
  void set_selections(std::vector<EditorSelection> selections, std::size_t main);
  void set_message_hook(MessageHook hook) { hook_ = std::move(hook); }
  const MessageHook& message_hook() const { return hook_; }

 private:
  EditorSelection& main() { return selections_[main_]; }
  std::int64_t clamped(std::int64_t position) const;
  // One selection from anchor to caret, as every selection message leaves it.
  void select(std::int64_t anchor, std::int64_t caret);
  void replace_selection(std::string_view bytes);
  void type_unit(char16_t unit);
  void press_key(std::uint32_t vk);
  void set_document(std::shared_ptr<EditorDocument> document);
  void owe_update(std::int32_t updated);
  void deliver_update();
  void notify(std::uint32_t code, std::int64_t position, std::int32_t modification_type, std::int64_t length,
              std::int32_t updated);

  WindowHandle window_;
  std::shared_ptr<EditorDocument> document_;
  std::vector<EditorSelection> selections_{EditorSelection{}};
  std::size_t main_ = 0;
  std::int64_t selection_mode_ = 0;
  std::int64_t ime_interaction_ = 0;
  std::int32_t owed_update_ = 0;
  bool update_posted_ = false;
  char16_t pending_high_surrogate_ = 0;
  MessageHook hook_;
};

}  // namespace tavn::sim::scintilla

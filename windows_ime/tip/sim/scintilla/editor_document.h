// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document of the simulated editor: bytes in a code page and the read-only flag, shared by the
// views of every window that holds it (SCI_SETDOCPOINTER) and alive while one does. Every change
// is told to each view, which moves its selections and notifies its own parent, before and after.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::sim::scintilla {

class EditorView;

class EditorDocument {
 public:
  // Registered, so that a pointer a window hands out can be looked up again.
  static std::shared_ptr<EditorDocument> create();
  // The live document at that address; null for one that went or never was.
  static std::shared_ptr<EditorDocument> find(std::int64_t pointer);
  static std::size_t live_count();

  EditorDocument() = default;
  ~EditorDocument();
  EditorDocument(const EditorDocument&) = delete;
  EditorDocument& operator=(const EditorDocument&) = delete;

  std::int64_t pointer() const { return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(this)); }
  const std::string& bytes() const { return bytes_; }
  std::int64_t length() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t code_page() const { return code_page_; }
  void set_code_page(std::int64_t code_page) { code_page_ = code_page; }
  bool read_only() const { return read_only_; }
  void set_read_only(bool read_only) { read_only_ = read_only; }

  // Replaces [from, to) (clamped to the text) by bytes: the deletion, then the insertion, each
  // told before and after to every view. False, changing nothing, when read-only.
  bool replace(std::int64_t from, std::int64_t to, std::string_view bytes);

  void attach(EditorView* view);
  void detach(EditorView* view);

 private:
  std::string bytes_;
  std::int64_t code_page_ = 0;
  bool read_only_ = false;
  std::vector<EditorView*> views_;
};

}  // namespace tavn::sim::scintilla

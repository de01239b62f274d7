// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keeps a Scintilla document alive between the capture of an editor's state and a write into it:
// a hidden window of the editor's own class shows the document, and a reference on the module with
// the class's code keeps that code loaded while the window lives. The last owner to let go (on
// the editor's thread) destroys the window, then gives the module back.
#include <cstdint>
#include <memory>

namespace tavn::tip {

class ScintillaDocumentHolder {
 public:
  ScintillaDocumentHolder(std::uint64_t window, std::uint64_t module) : window_(window), module_(module) {}
  ~ScintillaDocumentHolder();
  ScintillaDocumentHolder(const ScintillaDocumentHolder&) = delete;
  ScintillaDocumentHolder& operator=(const ScintillaDocumentHolder&) = delete;

  // The hidden window.
  std::uint64_t window() const { return window_; }

 private:
  std::uint64_t window_;
  std::uint64_t module_;
};

// A holder of the editor's document, none when the hidden window cannot be made, does not show
// that document, or the editor is no longer the focused window of the foreground.
std::shared_ptr<ScintillaDocumentHolder> holdScintillaDocument(std::uint64_t editor, std::int64_t document);

}  // namespace tavn::tip

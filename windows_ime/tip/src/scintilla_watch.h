// SPDX-License-Identifier: Apache-2.0
#pragma once
// Watching a captured Scintilla selection: the editor and its parent are subclassed, and the
// callback runs as soon as the user or the program may have moved the selection or changed the
// text — a click, a key other than a modifier, the editor going, a notification of a change, a
// setter message that moved the selection, and (when asked) the focus leaving. It may run more
// than once; its owner normally lets go of the watch on the first call. The subclasses live
// exactly as long as the watch, which must be let go on the editor's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "native_selection.h"

namespace tavn::tip {

class NativeSelectionWatch : public std::enable_shared_from_this<NativeSelectionWatch> {
 public:
  NativeSelectionWatch(NativeSelection selection, std::uint64_t parent, bool notify_focus_loss,
                       std::function<void()> callback)
      : selection_(std::move(selection)),
        parent_(parent),
        notify_focus_loss_(notify_focus_loss),
        callback_(std::move(callback)) {}
  ~NativeSelectionWatch();
  NativeSelectionWatch(const NativeSelectionWatch&) = delete;
  NativeSelectionWatch& operator=(const NativeSelectionWatch&) = delete;

  const NativeSelection& selection() const { return selection_; }
  std::uint64_t parent() const { return parent_; }
  bool notify_focus_loss() const { return notify_focus_loss_; }
  void notify() const { callback_(); }
  // The subclass id and reference data both are.
  std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(this); }

 private:
  NativeSelection selection_;
  std::uint64_t parent_;
  bool notify_focus_loss_;
  std::function<void()> callback_;
};

struct WatchedSelection {
  std::uintptr_t id = 0;
  std::shared_ptr<NativeSelectionWatch> watch;
};

// None unless the selection names a document, the callback is set, the editor is the calling
// thread's and it has a parent, and both subclasses could be set.
std::optional<WatchedSelection> WatchNativeSelection(const NativeSelection& selection, bool notify_focus_loss,
                                                     std::function<void()> callback);

// The editor is gone, or its code page, document, anchor or caret differ from the captured ones,
// or it no longer has one stream selection in a writable document.
bool SelectionChanged(const NativeSelectionWatch& watch);

}  // namespace tavn::tip

// SPDX-License-Identifier: Apache-2.0
#include "scintilla_watch.h"

#include <algorithm>
#include <array>

#include "host_window_messages.h"
#include "platform/hidden_class_window.h"
#include "platform/host_key_replay.h"
#include "platform/host_window.h"
#include "platform/scintilla_calls.h"
#include "scintilla_state.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

namespace {

namespace sci = scintilla;

constexpr std::int32_t kChangeBits =
    sci::kModInsertText | sci::kModDeleteText | sci::kModBeforeInsert | sci::kModBeforeDelete;

// The messages that may move the selection or change what it means; looked at once the editor
// has done them.
constexpr std::array<std::uint32_t, 9> kSetters{
    sci::kSciSetAnchor,      sci::kSciSetCodePage, sci::kSciSetCurrentPos,  sci::kSciSetSelectionStart,
    sci::kSciSetSelectionEnd, sci::kSciSetSel,     sci::kSciSetReadOnly,    sci::kSciSetDocPointer,
    sci::kSciSetEmptySelection};

// Shift, Ctrl, Alt and the Windows keys only modify another key: holding them changes nothing.
constexpr std::array<std::uintptr_t, 5> kModifierKeys{0x10, 0x11, 0x12, 0x5B, 0x5C};

// The message may change the selection before the editor or its parent has handled it: the
// callback runs first.
bool NotifiesBefore(const NativeSelectionWatch& watch, std::uint64_t window, std::uint32_t message,
                    std::uintptr_t wparam, std::intptr_t lparam) {
  if (window == watch.parent()) {
    if (message != kWmNotify) return false;
    const ScintillaNotice notice = scintilla_notice(lparam);
    if (notice.from != watch.selection().window) return false;
    return (notice.code == sci::kScnUpdateUi && SelectionChanged(watch)) ||
           (notice.code == sci::kScnModified && (notice.modification_type & kChangeBits) != 0);
  }
  switch (message) {
    case kWmNcDestroy:
    case kWmLButtonDown:
    case kWmRButtonDown:
    case kWmMButtonDown:
      return true;
    case kWmKeyDown:
      return std::find(kModifierKeys.begin(), kModifierKeys.end(), wparam) == kModifierKeys.end();
    case kWmKillFocus:
      return watch.notify_focus_loss();
    default:
      return false;
  }
}

std::intptr_t WatchProcedure(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                             std::uintptr_t, std::uintptr_t ref_data) {
  // Held for the call: the callback's owner may let go of the watch inside it.
  const std::shared_ptr<NativeSelectionWatch> watch =
      reinterpret_cast<NativeSelectionWatch*>(ref_data)->weak_from_this().lock();
  if (!watch) return default_host_window_proc(window, message, wparam, lparam);
  const bool editor = window == watch->selection().window;
  if (NotifiesBefore(*watch, window, message, wparam, lparam)) watch->notify();
  const std::intptr_t result = default_host_window_proc(window, message, wparam, lparam);
  if (editor && std::find(kSetters.begin(), kSetters.end(), message) != kSetters.end() && SelectionChanged(*watch)) {
    watch->notify();
  }
  return result;
}

}  // namespace

NativeSelectionWatch::~NativeSelectionWatch() {
  remove_host_window_subclass(parent_, id());
  remove_host_window_subclass(selection_.window, id());
}

std::optional<WatchedSelection> WatchNativeSelection(const NativeSelection& selection, bool notify_focus_loss,
                                                     std::function<void()> callback) {
  if (selection.document == 0 || !callback || !is_window_of_this_thread(selection.window)) return std::nullopt;
  auto watch = std::make_shared<NativeSelectionWatch>(selection, parent_window_of(selection.window), notify_focus_loss,
                                                      std::move(callback));
  const std::uintptr_t id = watch->id();
  if (watch->parent() == 0 || !subclass_host_window(watch->parent(), &WatchProcedure, id, id) ||
      !subclass_host_window(selection.window, &WatchProcedure, id, id)) {
    return std::nullopt;
  }
  return WatchedSelection{id, std::move(watch)};
}

bool SelectionChanged(const NativeSelectionWatch& watch) {
  const NativeSelection& captured = watch.selection();
  if (!window_exists(captured.window)) return true;
  const ScintillaState now = ReadScintillaState(captured.window);
  return now.code_page != captured.code_page || now.document != captured.document || now.anchor != captured.anchor ||
         now.caret != captured.caret || now.selections != 1 || now.selection_mode != sci::kSelectionStream ||
         now.read_only;
}

}  // namespace tavn::tip

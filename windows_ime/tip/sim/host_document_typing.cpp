// SPDX-License-Identifier: Apache-2.0
// The application's side of its document windows: what reaches the window after the framework
// and TranslateMessage edits the document as an editor would, and its commands run.
#include <algorithm>

#include "platform/window_system/window_types.h"
#include "sim/host.h"

namespace tavn::sim {
namespace {

// Where the caret goes for a navigation key: Left and Right by one unit (a selection collapses
// to the side the key points to), Home and End to the text's ends; none for any other key.
std::optional<std::size_t> caret_after(std::uintptr_t key, const Anchors& selected, std::size_t length) {
  const bool empty = selected.start == selected.end;
  switch (key) {
    case kVkLeft:
      return empty ? selected.start - std::min<std::size_t>(selected.start, 1) : selected.start;
    case kVkRight:
      return empty ? std::min(selected.end + 1, length) : selected.end;
    case kVkHome:
      return 0;
    case kVkEnd:
      return length;
    default:
      return std::nullopt;
  }
}

constexpr std::uintptr_t kBackspaceCharacter = 0x08;
constexpr std::uintptr_t kFirstPrintable = 0x20;

}  // namespace

std::optional<std::intptr_t> SimHost::document_window_message(SimDocumentMgr& document, std::uint32_t message,
                                                              std::uintptr_t wparam) {
  if (message != kWmChar && message != kWmKeyDown && message != kWmCommand) return std::nullopt;
  ComPtr<tsf::ITfContext> top;
  if (com::failed(document.GetTop(top.put()))) return std::nullopt;
  auto* context = dynamic_cast<SimContext*>(top.get());
  if (context == nullptr) return std::nullopt;
  if (message == kWmCommand) {
    return document_command(*context, document.window(), static_cast<std::uint16_t>(wparam & 0xFFFF));
  }
  if (message == kWmChar) {
    if (wparam == kBackspaceCharacter) {
      (void)application_delete_back(*context);
      return 0;
    }
    if (wparam < kFirstPrintable) return std::nullopt;
    const char16_t unit = static_cast<char16_t>(wparam);
    (void)application_type(*context, std::u16string_view(&unit, 1));
    return 0;
  }
  if (wparam == kVkDelete) {
    (void)application_delete_forward(*context);
    return 0;
  }
  const auto caret = caret_after(wparam, context->selection().anchors, context->text().size());
  if (!caret) return std::nullopt;
  (void)application_set_caret(*context, *caret);
  return 0;
}

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
// The object model half of the native editor bridge: the text before the caret read through the
// automation object a window hands out for its document (OBJID_NATIVEOM), as word processors do.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "automation_calls.h"
#include "native_editor_text.h"
#include "platform/accessible_object.h"
#include "platform/native_editor_windows.h"
#include "tip/com/dispatch.h"

namespace tavn::tip {
namespace {

using com::ComPtr;
using com::IDispatch;

ComPtr<IDispatch> ObjectModelOf(std::uint64_t window) {
  void* found = nullptr;
  if (com::failed(accessible_object_from_window(window, kObjidNativeOm, com::IID_IDispatch, &found))) return {};
  return ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(found));
}

// The window the object model names, widened from the 32 bits automation carries it in as Win64
// widens a handle (by its sign).
std::optional<std::uint64_t> ReportedWindow(IDispatch* application) {
  const std::optional<std::int32_t> hwnd = ReadIntProperty(application, u"Hwnd");
  if (!hwnd) return std::nullopt;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(*hwnd));
}

// The object model is the one of this window: the window it names is the window or holds it
// (and so has its top-level window); another top-level window's model describes another document.
bool DescribesWindow(std::uint64_t reported, std::uint64_t window) {
  return reported == window || is_child_window(reported, window);
}

// The selection as a caret: its range, the document that range is in, and the position.
struct CaretRead {
  ComPtr<IDispatch> range;
  ComPtr<IDispatch> document;
  std::int32_t caret = 0;
};

// Selection, its Range, the range's Document and its ends; none unless the range is collapsed at
// a position that is not negative (a selection would be replaced by what is typed).
std::optional<CaretRead> ReadCaret(IDispatch* application) {
  const ComPtr<IDispatch> selection = ReadObjectProperty(application, u"Selection");
  CaretRead read;
  read.range = ReadObjectProperty(selection.get(), u"Range");
  read.document = ReadObjectProperty(read.range.get(), u"Document");
  if (!read.document) return std::nullopt;
  const std::optional<std::int32_t> start = ReadIntProperty(read.range.get(), u"Start");
  const std::optional<std::int32_t> end = ReadIntProperty(read.range.get(), u"End");
  if (!start || !end || *start < 0 || *end != *start) return std::nullopt;
  read.caret = *start;
  return read;
}

// The text of [from, caret) through a copy of the range, so the user's selection never moves;
// none unless the copy is a new range that lands exactly there and gives at most limit units.
std::optional<std::u16string> ReadBefore(IDispatch* range, std::int32_t from, std::int32_t caret, int limit) {
  const ComPtr<IDispatch> copy = ReadObjectProperty(range, u"Duplicate");
  if (!copy || SameObject(copy.get(), range)) return std::nullopt;
  if (!CallMethod(copy.get(), u"SetRange", {from, caret})) return std::nullopt;
  if (ReadIntProperty(copy.get(), u"Start") != from || ReadIntProperty(copy.get(), u"End") != caret) {
    return std::nullopt;
  }
  std::optional<std::u16string> text = ReadTextProperty(copy.get(), u"Text");
  if (!text || text->size() > static_cast<std::size_t>(limit)) return std::nullopt;
  // An empty answer for text that is there says the model could not give it.
  if (text->empty() && from != caret) return std::nullopt;
  return text;
}

std::shared_ptr<com::IUnknown> HoldDocument(IDispatch* document) {
  return std::shared_ptr<com::IUnknown>(IdentityOf(document).detach(), ReleaseInterface);
}

}  // namespace

NativeRead ReadObjectModelTextBefore(std::uint64_t window, int limit, std::u16string& text, bool& document_start,
                                     WindowCaretInsert* record) {
  const ComPtr<IDispatch> application = ObjectModelOf(window);
  if (!application) return NativeRead::NoObjectModel;

  const std::optional<std::uint64_t> reported = ReportedWindow(application.get());
  if (!reported || !DescribesWindow(*reported, window)) return NativeRead::Failed;

  const std::optional<CaretRead> before = ReadCaret(application.get());
  if (!before) return NativeRead::Failed;
  const ComPtr<IDispatch> document = ReadObjectProperty(application.get(), u"Document");
  if (!SameObject(document.get(), before->document.get())) return NativeRead::Failed;

  const std::int32_t from = std::max(0, before->caret - limit);
  std::optional<std::u16string> read = ReadBefore(before->range.get(), from, before->caret, limit);
  if (!read) return NativeRead::Failed;

  // Nothing may have moved while the model was asked: the focus, the document, the caret.
  const std::optional<CaretRead> after = ReadCaret(application.get());
  if (!after || !IsForegroundFocus(window) || !SameObject(after->document.get(), before->document.get()) ||
      after->caret != before->caret) {
    return NativeRead::Failed;
  }

  text = std::move(*read);
  document_start = before->caret <= limit;
  if (record != nullptr) {
    if (const std::optional<std::int32_t> story = ReadIntProperty(after->range.get(), u"StoryType")) {
      record->document_holder = HoldDocument(document.get());
      record->window = window;
      record->owner_window = *reported;
      record->caret = before->caret;
      record->story_type = static_cast<std::uint32_t>(*story);
      record->text_before = text;
    }
  }
  return NativeRead::Read;
}

}  // namespace tavn::tip

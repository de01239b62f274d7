// SPDX-License-Identifier: Apache-2.0
#include "sim/scintilla/editor_view.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "ime_core/base/utf8.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "sim/scintilla/editor_positions.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::sim::scintilla {
namespace {

namespace sci = ::tavn::scintilla;

// Posted to itself: the SCN_UPDATEUI the editor owes its parent.
constexpr std::uint32_t kOwedUpdate = kWmApp + 0x5C1;

std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// Where a position p lands after a change. Inserting 3 bytes at 5 leaves 5 alone and takes 6 to 9;
// deleting 3 bytes at 5 takes 9 to 6, pulls 7 back to 5 and leaves 4. A caret exactly at an
// insertion stays before the new text, so typing has to move it explicitly.
std::int64_t moved_by_change(std::int64_t p, std::int32_t type, std::int64_t position, std::int64_t length) {
  if ((type & sci::kModInsertText) != 0) return p > position ? p + length : p;
  if (p >= position + length) return p - length;
  return p > position ? position : p;
}

}  // namespace

// Starting with a document of its own keeps document_ non-null for the view's whole life; the
// other methods use it unchecked.
EditorView::EditorView(WindowHandle window) : window_(window), document_(EditorDocument::create()) {
  document_->attach(this);
}

// The document keeps raw view pointers and may outlive this view through another window, so the
// pointer has to be taken out here.
EditorView::~EditorView() { document_->detach(this); }

std::int64_t EditorView::clamped(std::int64_t position) const {
  return std::clamp<std::int64_t>(position, 0, document_->length());
}

void EditorView::set_selections(std::vector<EditorSelection> selections, std::size_t main) {
  // Guarantees one selection, without which size() - 1 below would wrap and main() would index an
  // empty vector.
  if (selections.empty()) selections.emplace_back();
  for (EditorSelection& s : selections) {
    s.anchor = clamped(s.anchor);
    s.caret = clamped(s.caret);
  }
  // Compared after clamping, so asking twice for a position past the end owes only one update.
  const bool changed = selections != selections_;
  selections_ = std::move(selections);
  main_ = std::min(main, selections_.size() - 1);
  if (changed) owe_update(sci::kUpdateSelection);
}

void EditorView::select(std::int64_t anchor, std::int64_t caret) {
  set_selections({EditorSelection{clamped(anchor), clamped(caret), 0, 0}}, 0);
}

// Replaces the main selection, whichever way it runs: anchor 7 and caret 4 with two bytes replace
// [4, 7) and leave the caret at 6. A read-only document leaves the selections as they were.
void EditorView::replace_selection(std::string_view bytes) {
  const std::int64_t from = std::min(main().anchor, main().caret);
  const std::int64_t to = std::max(main().anchor, main().caret);
  if (!document_->replace(from, to, bytes)) return;
  const std::int64_t end = from + static_cast<std::int64_t>(bytes.size());
  select(end, end);
}

// Takes one UTF-16 unit at a time; 8 is backspace. A high surrogate waits for its partner: D83D
// then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void EditorView::type_unit(char16_t unit) {
  if (unit == 8) {
    const EditorSelection s = main();
    if (s.anchor != s.caret) {
      // At position 0 the range is empty: replace() still succeeds, but tells the views nothing.
      replace_selection({});
    } else if (document_->replace(position_before(document_->bytes(), document_->code_page(), s.caret), s.caret, {})) {
      // Reads main() again because s predates the deletion, during which document_changed() moved
      // the caret. This also drops additional selections and virtual space.
      select(main().caret, main().caret);
    }
    return;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pending_high_surrogate_ = unit;
    return;
  }
  char32_t c = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    // A low surrogate with no high one before it is dropped.
    if (pending_high_surrogate_ == 0) return;
    c = 0x10000 + ((static_cast<char32_t>(pending_high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
  }
  pending_high_surrogate_ = 0;
  // Control characters, Tab and Enter among them, insert nothing.
  if (c < 0x20) return;
  // Other pages get ASCII as it is; the simulation keeps no tables to encode the rest.
  const bool utf8 = document_->code_page() == sci::kCodePageUtf8;
  replace_selection(utf8 ? utf8_of(c) : std::string(1, c < 0x80 ? static_cast<char>(c) : '?'));
}

void EditorView::press_key(std::uint32_t vk) {
  const std::string& bytes = document_->bytes();
  const std::int64_t page = document_->code_page();
  const EditorSelection s = main();
  switch (vk) {
    case kVkLeft: {
      // With a selection, Left only collapses it to its lower end, and Right below to its upper
      // end; the caret steps over a character only when nothing is selected.
      const std::int64_t to = s.anchor != s.caret ? std::min(s.anchor, s.caret) : position_before(bytes, page, s.caret);
      select(to, to);
      break;
    }
    case kVkRight: {
      const std::int64_t to = s.anchor != s.caret ? std::max(s.anchor, s.caret) : position_after(bytes, page, s.caret);
      select(to, to);
      break;
    }
    case kVkHome:
      select(0, 0);
      break;
    case kVkEnd:
      select(document_->length(), document_->length());
      break;
    case kVkDelete:
      if (s.anchor != s.caret) {
        replace_selection({});
      } else {
        (void)document_->replace(s.caret, position_after(bytes, page, s.caret), {});
      }
      break;
    default:
      break;
  }
}

void EditorView::set_document(std::shared_ptr<EditorDocument> document) {
  if (document == document_) return;
  // Must come before the assignment, which may release the last reference to the old document.
  document_->detach(this);
  document_ = std::move(document);
  document_->attach(this);
  // The component starts a view of another document at its start.
  selections_ = {EditorSelection{}};
  main_ = 0;
  owe_update(sci::kUpdateContent | sci::kUpdateSelection);
}

// Runs for each attached view, whichever window made the edit. The "before" types move nothing, so
// a parent asking then still sees the old positions; after the change the selections are moved
// first, so its notification finds them matching the new text.
void EditorView::document_changed(std::int32_t type, std::int64_t position, std::int64_t length) {
  if ((type & (sci::kModInsertText | sci::kModDeleteText)) != 0) {
    for (EditorSelection& s : selections_) {
      s.anchor = moved_by_change(s.anchor, type, position, length);
      s.caret = moved_by_change(s.caret, type, position, length);
    }
    owe_update(sci::kUpdateContent);
  }
  notify(sci::kScnModified, position, type, length, 0);
}

// Collects update flags behind one posted message: an insertion followed by a caret move gives one
// notification carrying both. If posting fails, the flags stay and the next call tries again.
void EditorView::owe_update(std::int32_t updated) {
  owed_update_ |= updated;
  if (update_posted_) return;
  update_posted_ = post_message(window_, kOwedUpdate, 0, 0);
}

void EditorView::deliver_update() {
  // Both fields are reset before notifying, so a change the parent makes while handling the
  // notification posts a fresh update instead of being lost.
  update_posted_ = false;
  const std::int32_t updated = std::exchange(owed_update_, 0);
  if (updated != 0) notify(sci::kScnUpdateUi, 0, 0, 0, updated);
}

void EditorView::notify(std::uint32_t code, std::int64_t position, std::int32_t modification_type, std::int64_t length,
                        std::int32_t updated) {
  const std::optional<WindowHandle> parent = get_parent(window_);
  if (!parent) return;
  const auto id = static_cast<std::uintptr_t>(get_window_long(window_, WindowLong::Id));
  // Lives on this stack frame, so the parent may use the pointer only while it handles the
  // message.
  sci::Notification notification;
  notification.header = sci::NotifyHeader{window_.value, id, code};
  notification.position = position;
  notification.modification_type = modification_type;
  notification.length = length;
  notification.updated = updated;
  (void)send_message(*parent, kWmNotify, id, reinterpret_cast<std::intptr_t>(&notification));
}

// Entry point for everything the window receives: queries read the state, edits go through the
// document and come back via document_changed(), and unknown messages fall to the default
// procedure. Positions are made signed here so that negative arguments survive until they are
// interpreted or clamped.
std::intptr_t EditorView::answer(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto w = static_cast<std::int64_t>(wparam);
  const auto l = static_cast<std::int64_t>(lparam);
  switch (message) {
    case sci::kSciGetLength:
      return document_->length();
    case sci::kSciGetCurrentPos:
      return main().caret;
    case sci::kSciGetAnchor:
      return main().anchor;
    case sci::kSciSetAnchor:
      select(w, main().caret);
      return 0;
    case sci::kSciSetCodePage:
      document_->set_code_page(w);
      return 0;
    case sci::kSciGetTextRangeFull: {
      auto* range = reinterpret_cast<sci::TextRangeFull*>(lparam);
      if (range == nullptr || range->text == nullptr) return 0;
      const std::int64_t start = clamped(range->start);
      // An end of -1 means the end of the text, and an end before start gives an empty range. With
      // 10 bytes, start 4 and end -1 copy 6 bytes, put the terminator at index 6 and return 6, so
      // the caller's buffer needs one byte more than the result.
      const std::int64_t end = range->end == -1 ? document_->length() : std::max(start, clamped(range->end));
      std::memcpy(range->text, document_->bytes().data() + start, static_cast<std::size_t>(end - start));
      range->text[end - start] = '\0';
      return end - start;
    }
    case sci::kSciGetCodePage:
      return document_->code_page();
    case sci::kSciGetReadOnly:
      return document_->read_only() ? 1 : 0;
    case sci::kSciSetCurrentPos:
      select(main().anchor, w);
      return 0;
    case sci::kSciSetSelectionStart:
      // Pushes the caret along when the new start passes it: with the caret at 5, a start of 3
      // gives 3 to 5, and 8 gives 8 to 8. The next case does the same to the anchor.
      select(w, std::max(main().caret, clamped(w)));
      return 0;
    case sci::kSciSetSelectionEnd:
      select(std::min(main().anchor, clamped(w)), w);
      return 0;
    case sci::kSciSetSel: {
      // A negative caret is the end; a negative anchor, no selection.
      const std::int64_t caret = l < 0 ? document_->length() : l;
      // With 10 bytes, (2, -1) selects 2 to 10, while (-1, 7) puts an empty selection at 7.
      select(w < 0 ? caret : w, caret);
      return 0;
    }
    case sci::kSciReplaceSel:
      // The text ends at its first NUL; a null pointer is ignored, while an empty string deletes
      // the selection.
      if (lparam != 0) replace_selection(reinterpret_cast<const char*>(lparam));
      return 0;
    case sci::kSciSetReadOnly:
      document_->set_read_only(wparam != 0);
      return 0;
    case sci::kSciGetDocPointer:
      return static_cast<std::intptr_t>(document_->pointer());
    case sci::kSciSetDocPointer: {
      // Zero asks for a new empty document. A pointer that find() does not know yields null, and
      // the view keeps the document it has.
      std::shared_ptr<EditorDocument> document = l == 0 ? EditorDocument::create() : EditorDocument::find(l);
      if (document) set_document(std::move(document));
      return 0;
    }
    case sci::kSciPositionBefore:
      return position_before(document_->bytes(), document_->code_page(), w);
    case sci::kSciSetSelectionMode:
      selection_mode_ = w;
      return 0;
    case sci::kSciGetSelectionMode:
      return selection_mode_;
    case sci::kSciSetEmptySelection:
      select(w, w);
      return 0;
    case sci::kSciGetSelections:
      return static_cast<std::intptr_t>(selections_.size());
    case sci::kSciGetMainSelection:
      return static_cast<std::intptr_t>(main_);
    case sci::kSciGetSelectionNCaretVirtualSpace:
      // An index past the last selection answers 0.
      return wparam < selections_.size() ? selections_[wparam].caret_virtual_space : 0;
    case sci::kSciGetSelectionNAnchorVirtualSpace:
      return wparam < selections_.size() ? selections_[wparam].anchor_virtual_space : 0;
    case sci::kSciGetImeInteraction:
      return ime_interaction_;
    case sci::kSciSetImeInteraction:
      ime_interaction_ = w;
      return 0;
    case kOwedUpdate:
      deliver_update();
      return 0;
    case kWmChar:
      type_unit(static_cast<char16_t>(wparam));
      return 0;
    case kWmKeyDown:
      press_key(static_cast<std::uint32_t>(wparam));
      return 0;
    default:
      return def_window_proc(window_, message, wparam, lparam);
  }
}

}  // namespace tavn::sim::scintilla

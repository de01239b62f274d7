// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document object model as a word processor hands one out through automation (IDispatch), for
// the text service's native editor bridge: an Application ("Hwnd", "Selection", "Document"), a
// Selection ("Range"), Ranges ("Start", "End", "Document", "Duplicate", "SetRange", "Text",
// "StoryType") and the Document, the same COM object every time while anyone holds it. Positions
// are UTF-16 units of the document's text. A test sets the text and the selection, makes any
// member misbehave and counts the objects still alive.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sim/com_object.h"
#include "tip/com/dispatch.h"

namespace tavn::sim {

// How a member misbehaves, on every object that has it.
enum class MemberFault : std::uint8_t {
  None,
  UnknownName,  // GetIDsOfNames gives DISP_E_UNKNOWNNAME
  CallFails,    // Invoke gives DISP_E_EXCEPTION, the result empty
  WrongType,    // a VT_I4 comes as VT_BSTR (its digits), a VT_BSTR as VT_I4 (its length), an object as VT_UNKNOWN
  NullObject,   // VT_DISPATCH without an object
};

struct ObjectModelState;

class ObjectModel {
 public:
  // The caret at the text's end.
  explicit ObjectModel(std::u16string text = {});
  ~ObjectModel();
  ObjectModel(const ObjectModel&) = delete;
  ObjectModel& operator=(const ObjectModel&) = delete;

  const std::u16string& text() const;
  // The caret moves to the new text's end.
  void set_text(std::u16string text);
  // [start, end), each clamped to the text; equal ends are a caret.
  void set_selection(std::int32_t start, std::int32_t end);
  // The user typing: text replaces the selection, the caret after it.
  void type(std::u16string_view text);

  // What "Hwnd" answers: the window's low 32 bits, as automation carries a handle.
  void set_reported_window(std::uint64_t window);
  // "StoryType": 1, the main text, unless set.
  void set_story_type(std::int32_t story);

  // Members are named as above, letter case and all; MemberFault::None undoes it.
  void set_fault(std::u16string_view member, MemberFault fault);
  // "Duplicate" gives the range itself (with a reference) instead of a new one.
  void set_duplicate_gives_same_range(bool same);
  // "SetRange" succeeds but the start lands one unit after the one asked for (not beyond the end),
  // as a model that snaps to its own boundaries.
  void set_set_range_lands_late(bool late);
  // "Text" answers this whatever the range, until none.
  void set_text_answer(std::optional<std::u16string> text);
  // A range's "Document" is a second document object, not the Application's.
  void set_ranges_in_other_document(bool other);
  // hook runs each time a member of that name is called, before it answers; an empty one stops it.
  void on_member(std::u16string_view member, std::function<void()> hook);

  // The Application, a reference for the caller: the same object while anyone holds it.
  ComPtr<com::IDispatch> application();
  // The model's objects alive now: its Application, Selections, Ranges and Documents.
  int live_objects() const;
  // Every locale a member's name was resolved in.
  const std::set<com::LCID>& name_locales() const;

 private:
  std::shared_ptr<ObjectModelState> state_;
};

}  // namespace tavn::sim

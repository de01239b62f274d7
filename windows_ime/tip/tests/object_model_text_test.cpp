// SPDX-License-Identifier: Apache-2.0
// The text before the caret read through an application's document object model, with the
// simulated host's word processor: what a read gives, the record it fills, and that every fault
// of the model fails the read, leaves the record empty and releases every object.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "automation_calls.h"
#include "native_editor_text.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "sim/object_model.h"
#include "sim/object_model_window.h"
#include "window_caret_insert.h"

namespace tavn::tip {
namespace {

using sim::MemberFault;

constexpr int kLimit = 64;

// 26 letters, then digits: every position reads differently.
std::u16string Letters(std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  return text;
}

bool IsEmptyRecord(const WindowCaretInsert& record) {
  return record.window == 0 && record.owner_window == 0 && record.caret == -1 && record.document == 0 &&
         record.kind == NativeEditorKind::ObjectModel && record.story_type == 0 && !record.document_holder &&
         record.text_before.empty();
}

// A record left from an earlier read: a failed read must not leave it standing.
WindowCaretInsert StaleRecord() {
  WindowCaretInsert stale;
  stale.window = 7;
  stale.owner_window = 7;
  stale.caret = 3;
  stale.story_type = 1;
  stale.text_before = u"old";
  return stale;
}

class ObjectModelTextTest : public ::testing::Test {
 protected:
  struct Read {
    NativeRead result = NativeRead::Failed;
    std::u16string text;
    bool document_start = false;
    WindowCaretInsert record = StaleRecord();
  };

  void SetUp() override { window_.focus(); }

  Read ReadFocused() {
    Read read;
    read.result = ReadTextBeforeCaret(get_focus().value_or(WindowHandle{}).value, kLimit, &read.text,
                                      &read.document_start, &read.record);
    return read;
  }

  sim::ObjectModel model_{Letters(10)};
  sim::ObjectModelWindow window_{model_};
};

TEST_F(ObjectModelTextTest, ACaretGivesAtMostTheLimitBeforeItAndFillsTheRecord) {
  const struct {
    const char* name;
    std::u16string text;
    int caret;
    std::u16string before;
    bool document_start;
  } cases[] = {
      {"caret 10", Letters(40), 10, Letters(10), true},
      {"70 characters", Letters(70), 70, Letters(70).substr(6), false},
      {"exactly the limit", Letters(70), 64, Letters(64), true},
      {"the document's start", Letters(5), 0, u"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model_.set_text(c.text);
    model_.set_selection(c.caret, c.caret);
    model_.set_story_type(5);
    Read read = ReadFocused();
    ASSERT_EQ(read.result, NativeRead::Read);
    EXPECT_EQ(read.text, c.before);
    EXPECT_EQ(read.document_start, c.document_start);
    EXPECT_EQ(read.record.window, window_.editor().value);
    EXPECT_EQ(read.record.owner_window, window_.frame().value);
    EXPECT_EQ(read.record.caret, c.caret);
    EXPECT_EQ(read.record.story_type, 5U);
    EXPECT_EQ(read.record.text_before, c.before);
    EXPECT_EQ(read.record.kind, NativeEditorKind::ObjectModel);
    EXPECT_EQ(read.record.document, 0);
    {
      const com::ComPtr<com::IDispatch> application = model_.application();
      const com::ComPtr<com::IDispatch> document = ReadObjectProperty(application.get(), u"Document");
      EXPECT_TRUE(SameObject(document.get(), read.record.document_holder.get()));
    }
    // Names in the user's default locale, whatever the application's language.
    EXPECT_EQ(model_.name_locales(), std::set<com::LCID>{0x400});
    // The record's document is all the read left alive.
    EXPECT_EQ(model_.live_objects(), 1);
    read.record = WindowCaretInsert{};
    EXPECT_EQ(model_.live_objects(), 0);
  }
}

TEST_F(ObjectModelTextTest, TheModelMayNameTheFocusedWindowItself) {
  model_.set_reported_window(window_.editor().value);
  const Read read = ReadFocused();
  EXPECT_EQ(read.result, NativeRead::Read);
  EXPECT_EQ(read.record.window, window_.editor().value);
  EXPECT_EQ(read.record.owner_window, window_.editor().value);
}

TEST_F(ObjectModelTextTest, AWindowWithoutAnObjectModelGivesNoObjectModel) {
  window_.set_answers_object_model(false);
  const Read read = ReadFocused();
  EXPECT_EQ(read.result, NativeRead::NoObjectModel);
  EXPECT_TRUE(IsEmptyRecord(read.record));
  EXPECT_EQ(model_.live_objects(), 0);
}

TEST_F(ObjectModelTextTest, AnythingAmissFailsTheReadLeavesTheRecordEmptyAndReleasesEveryObject) {
  sim::ObjectModel other_model;
  sim::ObjectModelWindow other_application(other_model);
  const struct {
    const char* name;
    std::function<void(sim::ObjectModel&, sim::ObjectModelWindow&)> arrange;
  } cases[] = {
      {"a selection", [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_selection(3, 5); }},
      {"a Duplicate giving the same range",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_duplicate_gives_same_range(true); }},
      {"a SetRange that does not land",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_set_range_lands_late(true); }},
      {"a text longer than the limit",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_text_answer(Letters(kLimit + 1)); }},
      {"an empty text for characters that are there",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_text_answer(u""); }},
      {"the range in another document",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_ranges_in_other_document(true); }},
      {"an Hwnd of another top-level window",
       [&](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_reported_window(other_application.frame().value); }},
      {"an Hwnd inside the focused window, not around it",
       [](sim::ObjectModel& m, sim::ObjectModelWindow& w) {
         CreateWindowParams inner;
         inner.class_name = "TavnSimObjectModel";
         inner.style = kWsChild;
         inner.parent = w.editor();
         const std::optional<WindowHandle> made = create_window_ex(inner);
         ASSERT_TRUE(made);
         m.set_reported_window(made->value);
       }},
      {"an Hwnd of no window", [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.set_reported_window(0); }},
      {"the focus moving before the re-check",
       [](sim::ObjectModel& m, sim::ObjectModelWindow& w) {
         m.on_member(u"Text", [&w] { (void)set_focus(w.frame()); });
       }},
      {"the caret moving before the re-check",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) { m.on_member(u"Text", [&m] { m.type(u"x"); }); }},
      {"the document changing before the re-check",
       [](sim::ObjectModel& m, sim::ObjectModelWindow&) {
         m.on_member(u"Text", [&m] { m.set_ranges_in_other_document(true); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ObjectModel model(Letters(10));
    sim::ObjectModelWindow application(model);
    application.focus();
    c.arrange(model, application);
    const Read read = ReadFocused();
    EXPECT_EQ(read.result, NativeRead::Failed);
    EXPECT_TRUE(IsEmptyRecord(read.record));
    EXPECT_EQ(model.live_objects(), 0);
  }
}

TEST_F(ObjectModelTextTest, AFaultOfAnyMemberTheReadNeedsFailsItAndReleasesEveryObject) {
  const std::u16string properties[] = {u"Hwnd",  u"Selection", u"Range",     u"Document",
                                       u"Start", u"End",       u"Duplicate", u"Text"};
  const MemberFault property_faults[] = {MemberFault::UnknownName, MemberFault::CallFails, MemberFault::WrongType,
                                         MemberFault::NullObject};
  struct Case {
    std::u16string member;
    MemberFault fault;
  };
  std::vector<Case> cases;
  for (const std::u16string& property : properties) {
    for (const MemberFault fault : property_faults) cases.push_back({property, fault});
  }
  cases.push_back({u"SetRange", MemberFault::UnknownName});
  cases.push_back({u"SetRange", MemberFault::CallFails});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member.begin(), c.member.end()) + " fault " + std::to_string(static_cast<int>(c.fault)));
    sim::ObjectModel model(Letters(10));
    sim::ObjectModelWindow application(model);
    application.focus();
    model.set_fault(c.member, c.fault);
    const Read read = ReadFocused();
    EXPECT_EQ(read.result, NativeRead::Failed);
    EXPECT_TRUE(IsEmptyRecord(read.record));
    EXPECT_EQ(model.live_objects(), 0);
  }
}

TEST_F(ObjectModelTextTest, AnUnreadableStoryTypeStillGivesTheTextButNoRecord) {
  for (const MemberFault fault : {MemberFault::CallFails, MemberFault::WrongType}) {
    SCOPED_TRACE(static_cast<int>(fault));
    model_.set_fault(u"StoryType", fault);
    const Read read = ReadFocused();
    EXPECT_EQ(read.result, NativeRead::Read);
    EXPECT_EQ(read.text, Letters(10));
    EXPECT_TRUE(IsEmptyRecord(read.record));
    EXPECT_EQ(model_.live_objects(), 0);
  }
}

TEST_F(ObjectModelTextTest, TwoReadsAreTheSamePositionUntilACharacterIsTyped) {
  const Read first = ReadFocused();
  const Read again = ReadFocused();
  ASSERT_EQ(first.result, NativeRead::Read);
  ASSERT_EQ(again.result, NativeRead::Read);
  EXPECT_TRUE(SamePosition(first.record, again.record));

  model_.type(u"x");
  const Read typed = ReadFocused();
  ASSERT_EQ(typed.result, NativeRead::Read);
  EXPECT_FALSE(SamePosition(first.record, typed.record));
  EXPECT_FALSE(SamePosition(WindowCaretInsert{}, WindowCaretInsert{}));
}

}  // namespace
}  // namespace tavn::tip

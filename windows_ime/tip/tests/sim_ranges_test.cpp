// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "sim/host.h"
#include "sim_test_session.h"
#include "sim/ranges.h"

namespace tavn::sim {

// For the messages of failed comparisons.
inline void PrintTo(const Anchors& anchors, std::ostream* out) {
  *out << "[" << anchors.start << ", " << anchors.end << ")";
}

namespace {

using tsf::ITfRange;

// Checks how the anchors of text ranges move under edits, shifts, clones and reads. The bodies run
// in a synchronous read-write session, whose cookie the range calls need. Positions are UTF-16
// offsets with the end excluded, and the cases count from "abcdefgh" with the caret at 5. An edit
// may come from another range or from the application's replace_text; the ranges alive at that
// moment must follow either, and so must the selection.
constexpr TfClientId kClient = 7;

using Session = fixtures::TestSession;

// A context over "abcdefgh" with its selection a caret at 5, and ranges made through COM.
class SimRanges : public ::testing::Test {
 protected:
  // The member initializers run before this body, so context is already set although it is
  // declared further down.
  SimRanges() { context->set_selection(5, 5); }

  void in_write_session(const std::function<void(TfEditCookie)>& body) {
    const auto session = Session::make_void(body);
    // Two results are checked: the return value tells whether the request was accepted, and this
    // one what the session itself gave. Starting from E_FAIL, it cannot pass unless it was
    // written. TF_ES_SYNC makes the body run before the request returns, so bodies may capture
    // locals by reference.
    HRESULT result = com::E_FAIL;
    ASSERT_EQ(context->RequestEditSession(kClient, session.get(), tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, &result),
              com::S_OK);
    ASSERT_EQ(result, com::S_OK);
  }
  // [start, end) of the context's text, made from GetStart by two shifts.
  ComPtr<ITfRange> range(TfEditCookie cookie, LONG start, LONG end) {
    ComPtr<ITfRange> made;
    LONG moved = 0;
    EXPECT_EQ(context->GetStart(cookie, made.put()), com::S_OK);
    // The end has to move first, because shifts are relative. For (2, 5) the range goes from [0,
    // 0) to [0, 5) and then to [2, 5); moving the start first would give [2, 2) and then [2, 7).
    EXPECT_EQ(made->ShiftEnd(cookie, end, &moved, nullptr), com::S_OK);
    EXPECT_EQ(made->ShiftStart(cookie, start, &moved, nullptr), com::S_OK);
    return made;
  }

  SimHost host;
  ComPtr<SimContext> context = host.focus_new_document(u"abcdefgh");
};

Anchors at(std::size_t start, std::size_t end) { return Anchors{start, end}; }

TEST_F(SimRanges, AnchorsAndTheSelectionFollowAnEditMadeThroughAnotherRange) {
  struct Case {
    LONG from, to;
    std::u16string with;
    std::u16string text;
    Anchors watcher;  // was [2, 5)
    Anchors edited;
    std::size_t caret;  // was 5
  };
  // An anchor at the point of insertion ends up behind the new text: "XY" at 2 moves [2, 5) to [4,
  // 7), and at 5 it gives [2, 7). The range that makes the edit differs, as its start stays and it
  // covers what it wrote. An anchor inside deleted text goes to the start of the deletion:
  // removing [1, 3) takes 2 to 1 and 5 to 3.
  const Case cases[] = {
      {0, 0, u"XY", u"XYabcdefgh", at(4, 7), at(0, 2), 7},  // before both anchors
      {2, 2, u"XY", u"abXYcdefgh", at(4, 7), at(2, 4), 7},  // inserted at the start anchor: lands before it
      {5, 5, u"XY", u"abcdeXYfgh", at(2, 7), at(5, 7), 7},  // at the end anchor: the range grows
      {8, 8, u"XY", u"abcdefghXY", at(2, 5), at(8, 10), 5},  // after both
      {1, 3, u"", u"adefgh", at(1, 3), at(1, 1), 3},         // deleted around the start: clamped
      {3, 7, u"", u"abch", at(2, 3), at(3, 3), 3},           // deleted around the end and the caret
      {0, 8, u"", u"", at(0, 0), at(0, 0), 0},
      {2, 5, u"Z", u"abZfgh", at(2, 3), at(2, 3), 3},        // the watched text itself replaced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    context->replace_text(0, context->text().size(), u"abcdefgh");
    // Has to follow replace_text, since replacing the whole text moves the caret too.
    context->set_selection(5, 5);
    in_write_session([&](TfEditCookie cookie) {
      // Both ranges must exist before the edit, because it is live ranges that are adjusted.
      const ComPtr<ITfRange> watcher = range(cookie, 2, 5);
      const ComPtr<ITfRange> edited = range(cookie, c.from, c.to);
      ASSERT_EQ(edited->SetText(cookie, 0, c.with.data(), static_cast<LONG>(c.with.size())), com::S_OK);
      EXPECT_EQ(context->text(), c.text);
      EXPECT_EQ(anchors_of(watcher.get()), c.watcher);
      EXPECT_EQ(anchors_of(edited.get()), c.edited);
      EXPECT_EQ(context->selection().anchors, at(c.caret, c.caret));
    });
  }
}

TEST_F(SimRanges, ClonesMoveOnTheirOwnButFollowTheSameEditsAsTheOriginal) {
  in_write_session([&](TfEditCookie cookie) {
    const ComPtr<ITfRange> original = range(cookie, 2, 5);
    ComPtr<ITfRange> clone;
    ASSERT_EQ(original->Clone(clone.put()), com::S_OK);
    EXPECT_EQ(anchors_of(clone.get()), at(2, 5));
    LONG moved = 0;
    // Moving one must leave the other where it was: the original becomes [3, 5) while the clone
    // collapses to its end at 5.
    ASSERT_EQ(original->ShiftStart(cookie, 1, &moved, nullptr), com::S_OK);
    ASSERT_EQ(clone->Collapse(cookie, tsf::TF_ANCHOR_END), com::S_OK);
    EXPECT_EQ(anchors_of(original.get()), at(3, 5));
    EXPECT_EQ(anchors_of(clone.get()), at(5, 5));

    // The application's own edit: a deletion around the original's start clamps it.
    context->replace_text(1, 4, u"");
    // Units 1 to 3 are gone. The original's start at 3 lay among them and lands on 1; its end and
    // both of the clone's anchors drop from 5 to 2.
    EXPECT_EQ(context->text(), u"aefgh");
    EXPECT_EQ(anchors_of(original.get()), at(1, 2));
    EXPECT_EQ(anchors_of(clone.get()), at(2, 2));
  });
}

TEST_F(SimRanges, ShiftsAreClampedAtTheTextsEndsAndAtAHaltAndReportHowFarTheyMoved) {
  struct Case {
    bool start;  // ShiftStart, else ShiftEnd
    LONG requested;
    std::optional<Anchors> halt_at;
    tsf::TfAnchor halt_anchor;
    LONG moved;
    Anchors after;  // from [3, 5)
  };
  // moved is the signed distance really covered. From [3, 5), a start shift of 10 stops at the
  // text's end after 5 units. With a halt at the start of [6, 7) the end moves just 1, from 5 to
  // 6, and with a halt at the end of [0, 1) the start moves back 2, from 3 to 1.
  const Case cases[] = {
      {true, 1, std::nullopt, tsf::TF_ANCHOR_START, 1, at(4, 5)},
      {true, -10, std::nullopt, tsf::TF_ANCHOR_START, -3, at(0, 5)},
      {true, 10, std::nullopt, tsf::TF_ANCHOR_START, 5, at(8, 8)},  // past the end: takes it along
      {false, -1, std::nullopt, tsf::TF_ANCHOR_START, -1, at(3, 4)},
      {false, 10, std::nullopt, tsf::TF_ANCHOR_START, 3, at(3, 8)},
      {false, -5, std::nullopt, tsf::TF_ANCHOR_START, -5, at(0, 0)},  // before the start: takes it along
      {false, 10, at(6, 7), tsf::TF_ANCHOR_START, 1, at(3, 6)},
      {true, -10, at(0, 1), tsf::TF_ANCHOR_END, -2, at(1, 5)},
      {true, 0, std::nullopt, tsf::TF_ANCHOR_START, 0, at(3, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.start ? "start " : "end ") << c.requested);
    in_write_session([&](TfEditCookie cookie) {
      const ComPtr<ITfRange> shifted = range(cookie, 3, 5);
      // Declared outside the if because halt keeps a bare pointer to the range, which must live
      // until the shift is done.
      ComPtr<ITfRange> halt_range;
      tsf::TF_HALTCOND halt;
      if (c.halt_at) {
        halt_range = range(cookie, static_cast<LONG>(c.halt_at->start), static_cast<LONG>(c.halt_at->end));
        halt.pHaltRange = halt_range.get();
        halt.aHaltPos = c.halt_anchor;
      }
      // No case expects 99, so even a shift by 0 must write its result.
      LONG moved = 99;
      const tsf::TF_HALTCOND* condition = c.halt_at ? &halt : nullptr;
      ASSERT_EQ(c.start ? shifted->ShiftStart(cookie, c.requested, &moved, condition)
                        : shifted->ShiftEnd(cookie, c.requested, &moved, condition),
                com::S_OK);
      EXPECT_EQ(moved, c.moved);
      EXPECT_EQ(anchors_of(shifted.get()), c.after);
      // The pointer for the distance is required, even if a caller has no use for it.
      EXPECT_EQ(shifted->ShiftStart(cookie, 1, nullptr, nullptr), com::E_INVALIDARG);
    });
  }
}

TEST_F(SimRanges, GetTextCopiesUpToTheEndWithoutANulAndCanMoveTheStartPastIt) {
  in_write_session([&](TfEditCookie cookie) {
    const ComPtr<ITfRange> cdef = range(cookie, 2, 6);
    char16_t buffer[16];
    // The stars show where writing stopped: the fourth is still there after three units are
    // copied, so no NUL was added.
    std::fill(std::begin(buffer), std::end(buffer), u'*');
    ULONG copied = 0;
    ASSERT_EQ(cdef->GetText(cookie, tsf::TF_TF_MOVESTART, buffer, 3, &copied), com::S_OK);
    EXPECT_EQ(std::u16string(buffer, 4), u"cde*");
    EXPECT_EQ(copied, 3U);
    // The start moved past the 3 units copied, from 2 to 5. The next read therefore gets just "f",
    // although the buffer has room for 16, and leaves the range empty at 6.
    EXPECT_EQ(anchors_of(cdef.get()), at(5, 6));
    ASSERT_EQ(cdef->GetText(cookie, tsf::TF_TF_MOVESTART, buffer, 16, &copied), com::S_OK);
    EXPECT_EQ(copied, 1U);
    EXPECT_EQ(buffer[0], u'f');
    BOOL empty = com::FALSE;
    ASSERT_EQ(cdef->IsEmpty(cookie, &empty), com::S_OK);
    EXPECT_EQ(empty, com::TRUE);
    // The range is now [6, 6), so "gh" can only come from reading past its end to the end of the
    // text.
    ASSERT_EQ(cdef->GetText(cookie, tsf::TF_TF_IGNOREEND, buffer, 16, &copied), com::S_OK);
    EXPECT_EQ(std::u16string(buffer, copied), u"gh");
    // The count pointer is required, and SetText does not take a length of -1 to mean a string up
    // to its NUL.
    EXPECT_EQ(cdef->GetText(cookie, 0, buffer, 16, nullptr), com::E_INVALIDARG);
    EXPECT_EQ(cdef->SetText(cookie, 0, u"x", -1), com::E_INVALIDARG);

    ComPtr<tsf::ITfContext> owner;
    ASSERT_EQ(cdef->GetContext(owner.put()), com::S_OK);
    EXPECT_EQ(owner.get(), static_cast<tsf::ITfContext*>(context.get()));
  });
}

}  // namespace
}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "display_attributes.h"
#include "sim/document_line.h"
#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "text_service_fixture.h"
#include "tip/tsf/composition.h"
#include "tip/tsf/display_attribute.h"
#include "tip_ids.h"

namespace tavn::sim {
// For the messages of failed comparisons.
inline void PrintTo(const Anchors& anchors, std::ostream* out) {
  *out << "[" << anchors.start << ", " << anchors.end << ")";
}

namespace {

using tsf::ITfComposition;
using tsf::ITfCompositionSink;
using tsf::ITfRange;
using tsf::LONG;

constexpr TfClientId kClient = 7;

// A composition sink that records what it hears and may act in the session it is called in.
class RecordingCompositionSink final : public ComObject<ITfCompositionSink> {
 public:
  struct Heard {
    TfEditCookie cookie;
    // Kept without a reference and meant for comparing identities. A test that wants to use the
    // composition later must hold its own pointer.
    ITfComposition* composition;
  };
  static ComPtr<RecordingCompositionSink> make() {
    return ComPtr<RecordingCompositionSink>::adopt(new RecordingCompositionSink);
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfCompositionSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<ITfCompositionSink*>(this), out);
  }
  HRESULT OnCompositionTerminated(TfEditCookie cookie, ITfComposition* composition) override {
    heard.push_back({cookie, composition});
    // Called after the entry is recorded and before returning, while the cookie is still good, so
    // the callback may edit, end or start compositions.
    if (on_terminated) on_terminated(cookie, composition);
    return com::S_OK;
  }
  std::vector<Heard> heard;
  // Empty by default, in which case the sink only records.
  std::function<void(TfEditCookie, ITfComposition*)> on_terminated;
};

// A context over "abcdefgh", its selection a caret at 2, and compositions started through COM.
class SimCompositions : public ::testing::Test {
 protected:
  SimCompositions() { context->set_selection(2, 2); }

  // The body has run by the time this returns, so tests can read what it set right afterwards.
  void in_session(tsf::DWORD lock, const std::function<void(TfEditCookie)>& body) {
    fixtures::run_session(*context, kClient, lock, body);
  }
  void in_write_session(const std::function<void(TfEditCookie)>& body) { in_session(tsf::TF_ES_READWRITE, body); }
  void in_read_session(const std::function<void(TfEditCookie)>& body) { in_session(tsf::TF_ES_READ, body); }
  // Moves the one reference of the new range into an interface pointer: detach gives it up and
  // adopt takes it, so the count stays at 1.
  ComPtr<ITfRange> range(Anchors at) { return ComPtr<ITfRange>::adopt(SimRange::create(*context, at).detach()); }
  // The iid passed must be that of Interface. The cast through void** hides a mismatch from the
  // compiler.
  template <class Interface>
  ComPtr<Interface> context_as(const IID& iid) {
    ComPtr<Interface> found;
    EXPECT_EQ(context->QueryInterface(iid, reinterpret_cast<void**>(found.put())), com::S_OK);
    return found;
  }
  // Needs a write cookie. After a failure the result is null, so callers that go on to use it
  // should check.
  ComPtr<ITfComposition> start(TfEditCookie cookie, Anchors at, ITfCompositionSink* sink) {
    ComPtr<ITfComposition> started;
    EXPECT_EQ(context_as<tsf::ITfContextComposition>(tsf::IID_ITfContextComposition)
                  ->StartComposition(cookie, range(at).get(), sink, started.put()),
              com::S_OK);
    return started;
  }
  // Opens a write session of its own and hands the composition out of it. The composition stays
  // live after the session, until it is ended or terminated.
  ComPtr<ITfComposition> start_now(Anchors at, ITfCompositionSink* sink) {
    ComPtr<ITfComposition> started;
    in_write_session([&](TfEditCookie cookie) { started = start(cookie, at, sink); });
    return started;
  }
  // nullopt means that the composition is over, as GetRange fails from then on.
  static std::optional<Anchors> span_of(ITfComposition* composition) {
    ComPtr<ITfRange> given;
    if (com::failed(composition->GetRange(given.put()))) return std::nullopt;
    return anchors_of(given.get());
  }

  // The context is made from the host in its initialiser, so the host has to be declared before
  // it.
  SimHost host;
  ComPtr<SimContext> context = host.focus_new_document(u"abcdefgh");
  ComPtr<RecordingCompositionSink> owner = RecordingCompositionSink::make();
};

TEST_F(SimCompositions, ARangeShiftsToTheAnchorOfAnotherRange) {
  struct Case {
    bool start;  // ShiftStartToRange, else ShiftEndToRange
    Anchors other;
    tsf::TfAnchor anchor;
    // Shifting starts from [2, 5) each time. Moving the start to 6 passes the end at 5, so the end
    // is drawn along to [6, 6), and moving the end to 1 passes the start at 2, giving [1, 1). A
    // range thus never gets its ends crossed.
    Anchors result;  // of [2, 5)
  };
  const Case cases[] = {
      {true, {1, 4}, tsf::TF_ANCHOR_START, {1, 5}}, {true, {1, 4}, tsf::TF_ANCHOR_END, {4, 5}},
      {true, {6, 7}, tsf::TF_ANCHOR_START, {6, 6}},  // the end goes along
      {false, {3, 7}, tsf::TF_ANCHOR_END, {2, 7}},  {false, {3, 7}, tsf::TF_ANCHOR_START, {2, 3}},
      {false, {0, 1}, tsf::TF_ANCHOR_END, {1, 1}},  // the start goes along
  };
  // A read session is enough, because shifting moves the range object and not the text.
  in_read_session([&](TfEditCookie cookie) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (c.start ? "start" : "end") << " to " << c.other.start << "-" << c.other.end
                                      << " anchor " << c.anchor);
      const ComPtr<ITfRange> moved = range({2, 5});
      const ComPtr<ITfRange> other = range(c.other);
      const HRESULT status = c.start ? moved->ShiftStartToRange(cookie, other.get(), c.anchor)
                                     : moved->ShiftEndToRange(cookie, other.get(), c.anchor);
      EXPECT_EQ(status, com::S_OK);
      EXPECT_EQ(anchors_of(moved.get()), c.result);
    }
  });
}

TEST_F(SimCompositions, ShiftingToARangeNeedsACookieAndARangeOfTheSameContext) {
  const ComPtr<SimContext> other_context = host.focus_new_document(u"other");
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other_context, Anchors{1, 1}).detach());
  const ComPtr<ITfRange> moved = range({2, 5});
  const ComPtr<ITfRange> other = range({3, 3});
  // 1234 is a made-up cookie of no running session, so the lock is what gets refused even though
  // the range and the anchor are valid.
  EXPECT_EQ(moved->ShiftStartToRange(1234, other.get(), tsf::TF_ANCHOR_START), tsf::TF_E_NOLOCK);
  in_read_session([&](TfEditCookie cookie) {
    for (const bool start : {true, false}) {
      const auto shift = [&](ITfRange* to, tsf::TfAnchor anchor) {
        return start ? moved->ShiftStartToRange(cookie, to, anchor) : moved->ShiftEndToRange(cookie, to, anchor);
      };
      EXPECT_EQ(shift(foreign.get(), tsf::TF_ANCHOR_START), com::E_INVALIDARG);
      EXPECT_EQ(shift(nullptr, tsf::TF_ANCHOR_START), com::E_INVALIDARG);
      // 2 is neither of the two anchor values, so it must be refused and not treated as one of
      // them.
      EXPECT_EQ(shift(other.get(), static_cast<tsf::TfAnchor>(2)), com::E_INVALIDARG);
    }
  });
  // None of the refused calls may have moved the range part of the way.
  EXPECT_EQ(anchors_of(moved.get()), (Anchors{2, 5}));
}

TEST_F(SimCompositions, InsertTextAtSelectionWritesOverTheSelectionAndLeavesTheCaretAfterIt) {
  struct Case {
    std::string name;
    Anchors selection;
    tsf::DWORD flags;
    std::u16string text;
    std::u16string result;
    // nullopt stands for a call without an out pointer, which is allowed only with the flag that
    // asks for no range.
    std::optional<Anchors> range;
  };
  const Case cases[] = {
      {"at the caret", {2, 2}, 0, u"XY", u"abXYcdefgh", Anchors{2, 4}},
      {"over the selected text", {2, 5}, 0, u"Z", u"abZfgh", Anchors{2, 3}},
      {"no range asked for", {2, 5}, tsf::TF_IAS_NOQUERY, u"", u"abfgh", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one context, so the text is put back before the selection is set. The
    // selection's positions refer to the full eight units.
    context->replace_text(0, context->text().size(), u"abcdefgh");
    context->set_selection(c.selection.start, c.selection.end);
    in_write_session([&](TfEditCookie cookie) {
      ComPtr<ITfRange> written;
      EXPECT_EQ(context_as<tsf::ITfInsertAtSelection>(tsf::IID_ITfInsertAtSelection)
                    ->InsertTextAtSelection(cookie, c.flags, c.text.data(), static_cast<LONG>(c.text.size()),
                                            c.range ? written.put() : nullptr),
                com::S_OK);
      if (c.range) {
        EXPECT_EQ(anchors_of(written.get()), c.range);
      }
    });
    EXPECT_EQ(context->text(), c.result);
    // The caret lands after the written text, wherever the selection ended before. "XY" at 2 puts
    // it at 4, "Z" over [2, 5) at 3, and an empty text, which just deletes the selection, at 2.
    const std::size_t after = c.selection.start + c.text.size();
    EXPECT_EQ(context->selection().anchors, (Anchors{after, after}));
  }
}

TEST_F(SimCompositions, InsertTextAtSelectionCanOnlyAskForTheSelectionsRangeInAReadSession) {
  context->set_selection(2, 5);
  const auto insert = context_as<tsf::ITfInsertAtSelection>(tsf::IID_ITfInsertAtSelection);
  in_read_session([&](TfEditCookie cookie) {
    ComPtr<ITfRange> selected;
    // Asking only for the range writes nothing, so a read cookie will do and the text arguments
    // may be null and 0.
    EXPECT_EQ(insert->InsertTextAtSelection(cookie, tsf::TF_IAS_QUERYONLY, nullptr, 0, selected.put()), com::S_OK);
    EXPECT_EQ(anchors_of(selected.get()), (Anchors{2, 5}));
    ComPtr<ITfRange> refused;
    // The same cookie is refused once text is to be written, and the out pointer stays null.
    EXPECT_EQ(insert->InsertTextAtSelection(cookie, 0, u"X", 1, refused.put()), tsf::TF_E_NOLOCK);
    EXPECT_EQ(refused.get(), nullptr);
  });
  ComPtr<ITfRange> none;
  EXPECT_EQ(insert->InsertTextAtSelection(1234, tsf::TF_IAS_QUERYONLY, nullptr, 0, none.put()), tsf::TF_E_NOLOCK);
  in_write_session([&](TfEditCookie cookie) {
    struct Case {
      tsf::DWORD flags;
      const char16_t* text;
      LONG length;
      bool with_range;
    };
    // Every row has a valid write cookie, so only the arguments can be at fault: two flags that
    // exclude each other, an unknown flag, no out pointer though a range is due, a negative
    // length, and a length without a text.
    const Case refusals[] = {
        {tsf::TF_IAS_NOQUERY | tsf::TF_IAS_QUERYONLY, u"X", 1, true},
        {0x4, u"X", 1, true},
        {0, u"X", 1, false},  // no range to give it in
        {0, u"X", -1, true},
        {0, nullptr, 2, true},
    };
    for (const Case& c : refusals) {
      SCOPED_TRACE(testing::Message() << "flags " << c.flags << " length " << c.length);
      ComPtr<ITfRange> given;
      EXPECT_EQ(insert->InsertTextAtSelection(cookie, c.flags, c.text, c.length, c.with_range ? given.put() : nullptr),
                com::E_INVALIDARG);
      EXPECT_EQ(given.get(), nullptr);
    }
  });
  // Several of the refused calls carried a text, so this shows that they were rejected before
  // anything was written.
  EXPECT_EQ(context->text(), u"abcdefgh");
  EXPECT_EQ(context->selection().anchors, (Anchors{2, 5}));
}

TEST_F(SimCompositions, TheContextItselfAnswersBothInterfacesUnlessATestRemovesOne) {
  for (const IID& iid : {tsf::IID_ITfInsertAtSelection, tsf::IID_ITfContextComposition}) {
    ComPtr<IUnknown> answered;
    ASSERT_EQ(context->QueryInterface(iid, reinterpret_cast<void**>(answered.put())), com::S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(answered->QueryInterface(com::IID_IUnknown, reinterpret_cast<void**>(identity.put())), com::S_OK);
    // COM requires the same IUnknown pointer whichever interface it is asked from. The cast goes
    // through ITfContext because the context has several interface bases, each with its own
    // IUnknown.
    EXPECT_EQ(identity.get(), static_cast<IUnknown*>(static_cast<tsf::ITfContext*>(context.get())));
  }
  context->set_insert_at_selection_present(false);
  // Starts out non-null so that the null check below shows that the failed query cleared it.
  void* out = &out;
  EXPECT_EQ(context->QueryInterface(tsf::IID_ITfInsertAtSelection, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The two interfaces are switched separately, so taking one away must leave the other answering.
  EXPECT_NE(context_as<tsf::ITfContextComposition>(tsf::IID_ITfContextComposition).get(), nullptr);
  context->set_context_composition_present(false);
  EXPECT_EQ(context->QueryInterface(tsf::IID_ITfContextComposition, &out), com::E_NOINTERFACE);
  context->set_insert_at_selection_present(true);
  EXPECT_NE(context_as<tsf::ITfInsertAtSelection>(tsf::IID_ITfInsertAtSelection).get(), nullptr);
}

TEST_F(SimCompositions, TextWrittenIntoAnEmptyCompositionIsComposed) {
  const ULONG owner_references = owner->reference_count();
  const ComPtr<ITfComposition> composition = start_now({2, 2}, owner.get());
  ASSERT_TRUE(composition);
  // A live composition holds one reference to its owner.
  EXPECT_EQ(owner->reference_count(), owner_references + 1);
  in_write_session([&](TfEditCookie cookie) {
    ComPtr<ITfRange> composing;
    ASSERT_EQ(composition->GetRange(composing.put()), com::S_OK);
    // Writing through the range into the empty composition at 2 must widen the composition and not
    // leave the text beside it: 3 units turn [2, 2) into [2, 5).
    ASSERT_EQ(composing->SetText(cookie, 0, u"hao", 3), com::S_OK);
    // The range given is the caller's own: moving it leaves the composition where it is.
    LONG moved = 0;
    ASSERT_EQ(composing->ShiftEnd(cookie, -2, &moved, nullptr), com::S_OK);
  });
  EXPECT_EQ(context->text(), u"abhaocdefgh");
  EXPECT_EQ(span_of(composition.get()), (Anchors{2, 5}));
  ASSERT_EQ(context->compositions().size(), 1U);
  EXPECT_EQ(context->compositions()[0]->owner(), owner.get());
}

TEST_F(SimCompositions, ACompositionFollowsEditsAndTakesTextTypedAtItsEnds) {
  struct Case {
    std::string name;
    std::size_t from, to;
    std::u16string with;
    // The start stays put when text is inserted exactly there and the end moves out when it is
    // inserted at the end, so typing at either edge joins the composition. "Q" at 2 or at 5 gives
    // [2, 6) both times, "XY" in front shifts it to [4, 7), and deleting [1, 6) around it leaves
    // it empty at 1.
    Anchors span;  // of [2, 5)
  };
  const Case cases[] = {
      {"before", 0, 0, u"XY", {4, 7}},      {"at its start", 2, 2, u"Q", {2, 6}},
      {"at its end", 5, 5, u"Q", {2, 6}},   {"inside", 3, 4, u"", {2, 4}},
      {"after", 6, 6, u"Q", {2, 5}},        {"around it", 1, 6, u"", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->replace_text(0, context->text().size(), u"abcdefgh");
    const ComPtr<ITfComposition> composition = start_now({2, 5}, owner.get());
    context->replace_text(c.from, c.to, c.with);
    EXPECT_EQ(span_of(composition.get()), c.span);
    // Ended in each round so that the next case starts with no other composition live.
    in_write_session([&](TfEditCookie cookie) { EXPECT_EQ(composition->EndComposition(cookie), com::S_OK); });
  }
}

TEST_F(SimCompositions, EndCompositionLeavesTheTextAndLetsGoOfTheOwnerAndIsOverForGood) {
  const ULONG owner_references = owner->reference_count();
  const ComPtr<ITfComposition> composition = start_now({2, 5}, owner.get());
  // Ending needs a write cookie. The refused call must leave the composition live, as the count
  // below checks.
  in_read_session([&](TfEditCookie cookie) { EXPECT_EQ(composition->EndComposition(cookie), tsf::TF_E_NOLOCK); });
  ASSERT_EQ(context->compositions().size(), 1U);
  in_write_session([&](TfEditCookie cookie) {
    EXPECT_EQ(composition->EndComposition(cookie), com::S_OK);
    // The cookie is still good here, so the error comes from the composition being over. The
    // shifts that follow fail for the same reason.
    EXPECT_EQ(composition->EndComposition(cookie), com::E_UNEXPECTED);
    EXPECT_EQ(composition->ShiftStart(cookie, range({1, 1}).get()), com::E_UNEXPECTED);
    EXPECT_EQ(composition->ShiftEnd(cookie, range({6, 6}).get()), com::E_UNEXPECTED);
  });
  ComPtr<ITfRange> none;
  EXPECT_EQ(composition->GetRange(none.put()), com::E_UNEXPECTED);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_TRUE(context->compositions().empty());
  // The reference is given back on ending, although the test still holds the composition itself.
  EXPECT_EQ(owner->reference_count(), owner_references);
  EXPECT_EQ(context->text(), u"abcdefgh");
  // The sink hears only of compositions ended from outside. One that the client ends itself is not
  // reported to it.
  EXPECT_TRUE(owner->heard.empty());
}

TEST_F(SimCompositions, ShiftStartAndShiftEndMoveTheCompositionToAnotherRangesEnds) {
  struct Case {
    bool start;
    Anchors to;
    HRESULT status;
    // The start goes to the other range's start and the end to its end. Moving the start to 5 is
    // allowed and leaves the composition empty at [5, 5), but 6 would pass the end. Unlike a plain
    // range, which draws its other end along, a composition refuses that and keeps [2, 5).
    Anchors span;  // of [2, 5)
  };
  const Case cases[] = {
      {true, {1, 1}, com::S_OK, {1, 5}},        {true, {4, 6}, com::S_OK, {4, 5}},
      {true, {5, 5}, com::S_OK, {5, 5}},        {true, {6, 7}, com::E_INVALIDARG, {2, 5}},
      {false, {3, 7}, com::S_OK, {2, 7}},       {false, {0, 3}, com::S_OK, {2, 3}},
      {false, {0, 1}, com::E_INVALIDARG, {2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.start ? "start" : "end") << " to " << c.to.start << "-" << c.to.end);
    const ComPtr<ITfComposition> composition = start_now({2, 5}, owner.get());
    in_write_session([&](TfEditCookie cookie) {
      const ComPtr<ITfRange> to = range(c.to);
      EXPECT_EQ(c.start ? composition->ShiftStart(cookie, to.get()) : composition->ShiftEnd(cookie, to.get()), c.status);
      EXPECT_EQ(span_of(composition.get()), c.span);
      EXPECT_EQ(composition->EndComposition(cookie), com::S_OK);
    });
  }
}

TEST_F(SimCompositions, ShiftStartFailsAsScriptedAndBothNeedAWriteCookieAndARangeOfTheContext) {
  const ComPtr<SimContext> other_context = host.focus_new_document(u"other");
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other_context, Anchors{1, 1}).detach());
  const ComPtr<ITfComposition> composition = start_now({2, 5}, owner.get());
  in_read_session([&](TfEditCookie cookie) {
    EXPECT_EQ(composition->ShiftStart(cookie, range({1, 1}).get()), tsf::TF_E_NOLOCK);
    EXPECT_EQ(composition->ShiftEnd(cookie, range({6, 6}).get()), tsf::TF_E_NOLOCK);
  });
  // The scripted failure touches ShiftStart only. ShiftEnd goes on working, as the call further
  // down shows.
  context->fail_composition_shift_start(com::E_FAIL);
  in_write_session([&](TfEditCookie cookie) {
    // The range is checked before the script applies: a range of another context gives the
    // argument error and not the scripted one.
    EXPECT_EQ(composition->ShiftStart(cookie, foreign.get()), com::E_INVALIDARG);
    EXPECT_EQ(composition->ShiftEnd(cookie, nullptr), com::E_INVALIDARG);
    EXPECT_EQ(composition->ShiftStart(cookie, range({1, 1}).get()), com::E_FAIL);
    // The scripted failure must leave the composition where it was.
    EXPECT_EQ(span_of(composition.get()), (Anchors{2, 5}));
    EXPECT_EQ(composition->ShiftEnd(cookie, range({6, 6}).get()), com::S_OK);
    context->fail_composition_shift_start(std::nullopt);
    EXPECT_EQ(composition->ShiftStart(cookie, range({1, 1}).get()), com::S_OK);
  });
  // The end was moved to 6 while the start was still failing, and the start to 1 once the script
  // was cleared.
  EXPECT_EQ(span_of(composition.get()), (Anchors{1, 6}));
}

TEST_F(SimCompositions, StartCompositionRefusesAsScriptedOrWithoutAWriteCookieOrARangeOfTheContext) {
  const ComPtr<SimContext> other_context = host.focus_new_document(u"other");
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other_context, Anchors{1, 1}).detach());
  const auto compositions = context_as<tsf::ITfContextComposition>(tsf::IID_ITfContextComposition);
  const ComPtr<ITfRange> inside = range({2, 3});
  struct Case {
    std::string name;
    // nullopt means that the call runs as usual. A status makes the call return that status
    // without starting anything, even when the status is a success.
    std::optional<HRESULT> script;
    // A plain pointer, kept alive by the range objects that are declared before the table and
    // outlast the loop.
    ITfRange* range;
    HRESULT status;
  };
  const Case cases[] = {
      {"scripted failure", com::E_FAIL, inside.get(), com::E_FAIL},
      {"scripted success without a composition", com::S_OK, inside.get(), com::S_OK},
      {"a range of another context", std::nullopt, foreign.get(), com::E_INVALIDARG},
      {"no range", std::nullopt, nullptr, com::E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->script_start_composition(c.script);
    in_write_session([&](TfEditCookie cookie) {
      ComPtr<ITfComposition> started;
      EXPECT_EQ(compositions->StartComposition(cookie, c.range, owner.get(), started.put()), c.status);
      // With a scripted S_OK the status alone looks like a success, so a caller also has to check
      // the pointer it was given.
      EXPECT_EQ(started.get(), nullptr);
    });
  }
  context->script_start_composition(std::nullopt);
  in_read_session([&](TfEditCookie cookie) {
    ComPtr<ITfComposition> started;
    // The script has been cleared, so this refusal comes from the read cookie alone.
    EXPECT_EQ(compositions->StartComposition(cookie, inside.get(), owner.get(), started.put()), tsf::TF_E_NOLOCK);
  });
  in_write_session([&](TfEditCookie cookie) {
    EXPECT_EQ(compositions->StartComposition(cookie, inside.get(), owner.get(), nullptr), com::E_INVALIDARG);
  });
  EXPECT_TRUE(context->compositions().empty());
  // Only the test's own reference is left, so no refused start kept hold of the owner.
  EXPECT_EQ(owner->reference_count(), 1U);
}

TEST_F(SimCompositions, TerminationTellsOnlyTheOwnerInAWriteSessionThenTheCompositionIsOver) {
  const ComPtr<RecordingCompositionSink> other_owner = RecordingCompositionSink::make();
  const ComPtr<ITfComposition> first = start_now({0, 2}, owner.get());
  const ComPtr<ITfComposition> second = start_now({4, 6}, other_owner.get());
  std::optional<Anchors> span_while_told;
  other_owner->on_terminated = [&](TfEditCookie cookie, ITfComposition* composition) {
    // The span is read during the call, because the composition still answers then and is over as
    // soon as the host is done with it.
    span_while_told = span_of(composition);
    // A write cookie of this context: the owner may still change the text.
    ComPtr<ITfRange> composing;
    ASSERT_EQ(composition->GetRange(composing.put()), com::S_OK);
    // Replaces the two units "ef" in [4, 6) with a single "E", which turns the text into
    // "abcdEgh".
    EXPECT_EQ(composing->SetText(cookie, 0, u"E", 1), com::S_OK);
  };
  // The argument is a position in the list of live compositions. With two live ones, 2 is past the
  // end and gives false, with nobody told.
  EXPECT_FALSE(context->terminate_composition(2));
  ASSERT_TRUE(context->terminate_composition(1));

  ASSERT_EQ(other_owner->heard.size(), 1U);
  EXPECT_EQ(other_owner->heard[0].composition, second.get());
  EXPECT_EQ(span_while_told, (Anchors{4, 6}));
  EXPECT_EQ(context->text(), u"abcdEgh");
  EXPECT_TRUE(owner->heard.empty());
  // The host lets go of the owner after telling it. What remains is the test's own reference.
  EXPECT_EQ(other_owner->reference_count(), 1U);
  ASSERT_EQ(context->compositions().size(), 1U);
  // Compares addresses to show that the one left is the first composition and not just any one.
  EXPECT_EQ(context->compositions()[0].get(), static_cast<SimComposition*>(first.get()));
  // The cookie was the host's session's: it is over with the call.
  EXPECT_EQ(context->check(other_owner->heard[0].cookie, LockMode::Read), tsf::TF_E_NOLOCK);
  // The test's pointer keeps the object itself alive, but it answers like a composition that its
  // client has ended.
  in_write_session([&](TfEditCookie cookie) { EXPECT_EQ(second->EndComposition(cookie), com::E_UNEXPECTED); });
}

TEST_F(SimCompositions, TerminatingAllTellsEveryOwnerOfALiveOneOnceAndKeepsOneStartedMeanwhile) {
  const ComPtr<RecordingCompositionSink> other_owner = RecordingCompositionSink::make();
  const ComPtr<ITfComposition> first = start_now({0, 2}, owner.get());
  const ComPtr<ITfComposition> second = start_now({4, 6}, other_owner.get());
  const ComPtr<ITfComposition> third = start_now({6, 7}, other_owner.get());
  const ComPtr<ITfComposition> unowned = start_now({7, 8}, nullptr);
  ComPtr<ITfComposition> restarted;
  // Starts a new composition from inside the notification, while the host is still working through
  // the old ones. It has the same owner, so being terminated as well would show as a second entry
  // for that owner.
  owner->on_terminated = [&](TfEditCookie cookie, ITfComposition*) { restarted = start(cookie, {1, 1}, owner.get()); };
  // Told of one, the owner ends its other one itself: it is not told of that one.
  other_owner->on_terminated = [&](TfEditCookie cookie, ITfComposition*) {
    EXPECT_EQ(third->EndComposition(cookie), com::S_OK);
  };

  // Three are counted: the first, the second and the one without an owner. The third was ended by
  // its owner in the meantime, and the restarted one did not exist when the call began.
  EXPECT_EQ(context->terminate_all_compositions(), 3U);
  EXPECT_EQ(owner->heard.size(), 1U);
  EXPECT_EQ(other_owner->heard.size(), 1U);
  ASSERT_EQ(context->compositions().size(), 1U);
  EXPECT_EQ(context->compositions()[0].get(), static_cast<SimComposition*>(restarted.get()));
  // A composition without a sink is ended all the same, there is just nobody to tell.
  EXPECT_EQ(span_of(unowned.get()), std::nullopt);
}

// Does without the fixture, whose host lives until after the test body. Here the host has to be
// destroyed inside the test so that the owner can be looked at afterwards.
TEST(SimCompositionTeardown, TheHostLetsGoOfCompositionsLeftLiveAndTheirOwners) {
  const ComPtr<RecordingCompositionSink> owner = RecordingCompositionSink::make();
  {
    SimHost host;
    const ComPtr<SimContext> context = host.focus_new_document(u"abc");
    const auto session = fixtures::TestSession::make_void([&](TfEditCookie cookie) {
      // This pointer goes away with the session, so after it only the context keeps the
      // composition alive.
      ComPtr<ITfComposition> left;
      const ComPtr<ITfRange> at = ComPtr<ITfRange>::adopt(SimRange::create(*context, Anchors{1, 2}).detach());
      ASSERT_EQ(context->StartComposition(cookie, at.get(), owner.get(), left.put()), com::S_OK);
    });
    HRESULT result = com::E_FAIL;
    ASSERT_EQ(context->RequestEditSession(kClient, session.get(), tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, &result),
              com::S_OK);
    // One reference is the test's and one the live composition's, which shows that there is
    // something to let go of when the scope ends.
    ASSERT_EQ(owner->reference_count(), 2U);
  }
  EXPECT_EQ(owner->reference_count(), 1U);
  // Tearing the host down is not a termination, so the owner is released without being called.
  EXPECT_TRUE(owner->heard.empty());
}

// --- The document line ---

TEST_F(SimCompositions, TheDocumentLineShowsCompositionsAndSelectionsEndsFirst) {
  struct Case {
    std::string name;
    std::u16string text;
    std::vector<Anchors> selections;
    // Positions count UTF-16 units, so the one character made of a surrogate pair is covered by
    // [1, 3) and comes out whole between the marks.
    std::vector<Anchors> compositions;
    std::string line;
  };
  // The rows fix the order of marks that meet at one position. After "hao" the composition's
  // closing mark comes before the caret, at its start the caret comes before the opening mark, an
  // empty composition is closed before the caret, and a selection with the same bounds encloses
  // the composition.
  const Case cases[] = {
      {"a caret at the end", u"abc", {{3, 3}}, {}, "abc|"},
      {"a caret at the start", u"abc", {{0, 0}}, {}, "|abc"},
      {"a selection", u"abc", {{1, 2}}, {}, "a[b]c"},
      {"a caret after a composition", u"你hao", {{4, 4}}, {{1, 4}}, "你⟨hao⟩|"},
      {"a caret at a composition's start", u"你hao", {{1, 1}}, {{1, 4}}, "你|⟨hao⟩"},
      {"an empty composition at the caret", u"abc", {{1, 1}}, {{1, 1}}, "a⟨⟩|bc"},
      {"a selection over a composition", u"abc", {{1, 3}}, {{1, 3}}, "a[⟨bc⟩]"},
      {"compositions side by side", u"abc", {{3, 3}}, {{0, 1}, {1, 2}}, "⟨a⟩⟨b⟩c|"},
      {"several selections", u"abc", {{0, 0}, {2, 3}}, {}, "|ab[c]"},
      {"a pair of surrogates", u"a\U0001F600b", {{3, 3}}, {{1, 3}}, "a⟨\U0001F600⟩|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->replace_text(0, context->text().size(), c.text);
    // Set after the text is replaced, because the positions belong to the new text.
    context->set_selections(c.selections);
    std::vector<ComPtr<ITfComposition>> started;
    for (const Anchors& span : c.compositions) started.push_back(start_now(span, owner.get()));
    EXPECT_EQ(host.render_document(*context), c.line);
    context->terminate_all_compositions();
  }
}

// A text service with the attributes of a table, or without a display attribute provider; the
// composing attribute is TavnTip's own.
class AttributeInfo final : public ComObject<tsf::ITfDisplayAttributeInfo> {
 public:
  static ComPtr<AttributeInfo> make(const tsf::TF_DISPLAYATTRIBUTE& value) {
    return ComPtr<AttributeInfo>::adopt(new AttributeInfo(value));
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfDisplayAttributeInfo) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfDisplayAttributeInfo*>(this), out);
  }
  // Only the attribute's value is given out. The other calls of this interface report that they
  // are not implemented.
  HRESULT GetGUID(GUID*) override { return com::E_NOTIMPL; }
  HRESULT GetDescription(com::BSTR*) override { return com::E_NOTIMPL; }
  HRESULT GetAttributeInfo(tsf::TF_DISPLAYATTRIBUTE* attribute) override {
    *attribute = value_;
    return com::S_OK;
  }
  HRESULT SetAttributeInfo(const tsf::TF_DISPLAYATTRIBUTE*) override { return com::E_NOTIMPL; }
  HRESULT Reset() override { return com::E_NOTIMPL; }

 private:
  explicit AttributeInfo(const tsf::TF_DISPLAYATTRIBUTE& value) : value_(value) {}
  tsf::TF_DISPLAYATTRIBUTE value_;
};

class AttributeService final : public ComObject<tsf::ITfTextInputProcessorEx, tsf::ITfDisplayAttributeProvider> {
 public:
  static ComPtr<AttributeService> make(bool provides) {
    return ComPtr<AttributeService>::adopt(new AttributeService(provides));
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    // IUnknown is given through the same base each time, so the object keeps one identity although
    // it has two interface bases.
    if (iid == com::IID_IUnknown || iid == tsf::IID_ITfTextInputProcessor || iid == tsf::IID_ITfTextInputProcessorEx) {
      return hand_out(static_cast<tsf::ITfTextInputProcessorEx*>(this), out);
    }
    // Without the flag the query fails like one for an unknown interface, so the caller sees a
    // service that has no provider at all.
    if (iid == tsf::IID_ITfDisplayAttributeProvider && provides_) {
      return hand_out(static_cast<tsf::ITfDisplayAttributeProvider*>(this), out);
    }
    return com::E_NOINTERFACE;
  }
  HRESULT Activate(tsf::ITfThreadMgr*, TfClientId) override { return com::S_OK; }
  HRESULT Deactivate() override { return com::S_OK; }
  HRESULT ActivateEx(tsf::ITfThreadMgr*, TfClientId, tsf::DWORD) override { return com::S_OK; }
  HRESULT EnumDisplayAttributeInfo(tsf::IEnumTfDisplayAttributeInfo**) override { return com::E_NOTIMPL; }
  HRESULT GetDisplayAttributeInfo(const GUID& guid, tsf::ITfDisplayAttributeInfo** info) override {
    // Handed on to the real implementation, so the descriptions for this GUID are tested against
    // the attribute that the product uses and not against a copy.
    if (guid == tip::kComposingAttributeGuid) return tip::GetDisplayAttributeInfo(guid, info);
    // The table is keyed by the GUID's text form, which a map can order.
    const auto found = attributes.find(com::guid_utf8(guid));
    // A GUID that is not in the table is an error, which the document line answers by showing the
    // bare atom.
    if (found == attributes.end()) return com::E_INVALIDARG;
    *info = AttributeInfo::make(found->second).detach();
    return com::S_OK;
  }
  std::map<std::string, tsf::TF_DISPLAYATTRIBUTE> attributes;

 private:
  explicit AttributeService(bool provides) : provides_(provides) {}
  bool provides_;
};

// Sets just the underline's style and the line's colour, the two things a description is made of.
// The other fields keep their defaults.
tsf::TF_DISPLAYATTRIBUTE attribute(tsf::TF_DA_LINESTYLE style, tsf::TF_DA_COLORTYPE type, std::uint32_t colour) {
  tsf::TF_DISPLAYATTRIBUTE value;
  value.lsStyle = style;
  value.crLine.type = type;
  value.crLine.cr = colour;
  return value;
}

TEST(SimDocumentLine, AnAttributeIsDescribedByItsUnderlineAndItsLinesColour) {
  struct Case {
    tsf::TF_DISPLAYATTRIBUTE attribute;
    std::string description;
  };
  // A colour value holds red in its lowest byte, so 0x00332211 is red 11, green 22, blue 33 and
  // reads "#112233". Of the two system colours, 8 is shown by its name and 5 by its number.
  const Case cases[] = {
      {attribute(tsf::TF_LS_SOLID, tsf::TF_CT_SYSCOLOR, 8), "solid underline, COLOR_WINDOWTEXT"},
      {attribute(tsf::TF_LS_DOT, tsf::TF_CT_SYSCOLOR, 5), "dot underline, system colour 5"},
      {attribute(tsf::TF_LS_DASH, tsf::TF_CT_COLORREF, 0x00332211), "dash underline, #112233"},
      {attribute(tsf::TF_LS_SQUIGGLE, tsf::TF_CT_NONE, 0), "squiggle underline, none"},
      {attribute(tsf::TF_LS_NONE, tsf::TF_CT_NONE, 0), "no underline, none"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_display_attribute(c.attribute), c.description);
}

TEST_F(SimCompositions, TheDocumentLineDescribesTheAttributesThroughTheActiveTextService) {
  context->replace_text(0, context->text().size(), u"你hao");
  context->set_selection(4, 4);
  const ComPtr<ITfComposition> composition = start_now({1, 4}, owner.get());
  const TfGuidAtom composing = host.guid_atoms().atom_of(tip::kComposingAttributeGuid);
  const GUID dotted_guid{0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
  const TfGuidAtom dotted = host.guid_atoms().atom_of(dotted_guid);
  // This GUID has an atom but no entry in the service's table, unlike the atom 99 below, which has
  // no GUID behind it.
  const TfGuidAtom unknown_guid = host.guid_atoms().atom_of(GUID{0x9, 0x9, 0x9, {9, 9, 9, 9, 9, 9, 9, 9}});
  context->attributes().set(1, 4, composing);
  // No text service is active yet, so there is no provider to ask and the atom is shown as it is.
  EXPECT_EQ(host.render_document(*context), "你⟨hao⟩|  [composing: atom " + std::to_string(composing) + "]");

  const ComPtr<AttributeService> service = AttributeService::make(true);
  // The colour has only its lowest byte set, which is red, so it is described as "#FF0000".
  service->attributes[com::guid_utf8(dotted_guid)] = attribute(tsf::TF_LS_DOT, tsf::TF_CT_COLORREF, 0x000000FF);
  // An atom the category manager does not know must not reach the provider as some GUID.
  service->attributes[com::guid_utf8(GUID{})] = attribute(tsf::TF_LS_DASH, tsf::TF_CT_NONE, 0);
  ASSERT_TRUE(host.activate_text_service(service.get(), 0));
  // Nothing but the activation has changed since the last line, so the description comes from
  // asking the active service.
  EXPECT_EQ(host.render_document(*context), "你⟨hao⟩|  [composing: solid underline, COLOR_WINDOWTEXT]");

  // The new values cut up the run [1, 4) set before. Unit 0 is dotted, unit 1 keeps the composing
  // attribute, and units 2 and 3 get atoms that cannot be resolved, so four parts are listed in
  // text order.
  context->attributes().set(0, 1, dotted);
  context->attributes().set(2, 3, unknown_guid);
  context->attributes().set(3, 4, 99);  // never handed out
  EXPECT_EQ(host.render_document(*context),
            "你⟨hao⟩|  [composing: dot underline, #FF0000; solid underline, COLOR_WINDOWTEXT; atom " +
                std::to_string(unknown_guid) + "; atom 99]");
  context->attributes().clear(0, 4);
  // With no attribute left the bracketed part disappears, although the composition is still there.
  EXPECT_EQ(host.render_document(*context), "你⟨hao⟩|");
}

TEST_F(SimCompositions, WithoutADisplayAttributeProviderTheLineGivesTheAtom) {
  const ComPtr<AttributeService> service = AttributeService::make(false);
  ASSERT_TRUE(host.activate_text_service(service.get(), 0));
  const TfGuidAtom composing = host.guid_atoms().atom_of(tip::kComposingAttributeGuid);
  // Set on plain text without a composition. The line still lists it, so the attributes are shown
  // independently of the compositions.
  context->attributes().set(0, 2, composing);
  EXPECT_EQ(host.render_document(*context), "ab|cdefgh  [composing: atom " + std::to_string(composing) + "]");
}

}  // namespace
}  // namespace tavn::sim

namespace tavn::tip::testing {
namespace {

// The text service as an owner: a composition the application ends is only logged so far.
using TextServiceAsCompositionOwner = TextServiceTest;

TEST_F(TextServiceAsCompositionOwner, HearsOfATerminationAndLogsIt) {
  const com::ComPtr<sim::SimContext> context = host_.focus_new_document(u"abc");
  const auto session = sim::fixtures::TestSession::make_void([&](tsf::TfEditCookie cookie) {
    const auto at = com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(*context, sim::Anchors{1, 2}).detach());
    com::ComPtr<tsf::ITfComposition> started;
    // The service is passed as the owner, so the termination reaches the real implementation and
    // not a recording sink.
    ASSERT_EQ(context->StartComposition(cookie, at.get(), static_cast<tsf::ITfCompositionSink*>(service_),
                                        started.put()),
              com::S_OK);
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(context->RequestEditSession(kClientId, session.get(), tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, &result),
            com::S_OK);
  // The return value of the request only says that it was accepted. What the session itself
  // returned is in result, so both are checked.
  ASSERT_EQ(result, com::S_OK);
  // Checked before the termination as well, so that the entry found afterwards can only have been
  // written because of it.
  EXPECT_FALSE(logged("组字被外部终止"));
  // The composition is the only one in a new context, so it is at position 0.
  ASSERT_TRUE(context->terminate_composition(0));
  EXPECT_TRUE(logged("组字被外部终止"));
  EXPECT_TRUE(context->compositions().empty());
}

}  // namespace
}  // namespace tavn::tip::testing

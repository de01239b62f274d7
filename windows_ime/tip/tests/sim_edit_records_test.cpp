// SPDX-License-Identifier: Apache-2.0
// OnEndEdit after the text services' sessions and the application's own edits, and what its
// record answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_recording_sinks.h"
#include "sim_test_session.h"

namespace tavn::sim {
namespace {

using fixtures::HeardEndEdit;

// Drives edits through text service sessions and through the host's application calls, then checks
// what the sink heard at OnEndEdit. The fixture opens a document, places its selection and advises
// one recording sink at it; a test then edits and reads sinks->end_edits, which gets one entry for
// each notification. Anchors are start and end offsets, and reported changes are counted in the
// text as it stands after the edit. The list keeps growing within a test, so the loops clear it
// before each case.
constexpr TfClientId kClient = 7;
// The top bit makes this a failure code, and no other expectation here uses it, so meeting it in a
// result shows that the scripted failure was passed through unchanged.
constexpr HRESULT kScripted = com::hresult(0x80041234U);

class SimEditRecords : public ::testing::Test {
 protected:
  // A focused document over text with the caret at caret and the sink advised at its context.
  ComPtr<SimContext> document(std::u16string text, Anchors selected) {
    ComPtr<SimContext> context = host.focus_new_document(std::move(text));
    context->set_selection(selected.start, selected.end);
    DWORD cookie = 0;
    // The sink is advised last, so placing the caret during setup cannot add an entry to
    // end_edits. The cookie is dropped because no test unadvises this sink.
    EXPECT_EQ(context->AdviseSink(tsf::IID_ITfTextEditSink, sinks->unknown(), &cookie), com::S_OK);
    return context;
  }
  static void write_session(SimContext& context, const std::function<void(TfEditCookie)>& body) {
    fixtures::run_session(context, kClient, tsf::TF_ES_READWRITE, body);
  }
  // Replaces the span at with text: equal anchors insert and an empty text deletes. On abcdef, {4,
  // 5} with XY gives abcdXYf.
  static void set_text(SimContext& context, TfEditCookie cookie, Anchors at, std::u16string_view text) {
    EXPECT_EQ(SimRange::create(context, at)->SetText(cookie, 0, text.data(), static_cast<tsf::LONG>(text.size())),
              com::S_OK);
  }
  static void set_selection(SimContext& context, TfEditCookie cookie, Anchors at) {
    // TF_SELECTION carries a bare pointer, so this local has to keep the range alive until
    // SetSelection returns.
    const ComPtr<SimRange> range = SimRange::create(context, at);
    const tsf::TF_SELECTION selection{range.get(), {}};
    EXPECT_EQ(context.SetSelection(cookie, 1, &selection), com::S_OK);
  }

  SimHost host;
  ComPtr<fixtures::RecordingSinks> sinks = fixtures::RecordingSinks::make();
};

TEST_F(SimEditRecords, ASessionThatChangedTextOrSelectionIsToldWithWhatItChanged) {
  // In line, | marks the caret and [ ] a selection. When told is false, the fields about the
  // record are not checked.
  struct Case {
    const char* name;
    std::function<void(SimContext&, TfEditCookie)> edit;
    bool told;
    bool selection_changed;
    std::vector<Anchors> changed;
    std::vector<std::u16string> changed_text;
    std::string line;
  };
  // Every case starts as abc|def. Replacing {4, 5} by the two letters XY is reported as {4, 6}.
  // Deleting {0, 1} leaves the empty range {0, 0} and moves the caret from 3 to 2, which counts as
  // a selection change although nobody set the selection.
  const Case cases[] = {
      {"reading only", [](SimContext&, TfEditCookie) {}, false, false, {}, {}, "abc|def"},
      {"text after the caret", [](SimContext& c, TfEditCookie k) { set_text(c, k, {4, 5}, u"XY"); }, true, false,
       {{4, 6}}, {u"XY"}, "abc|dXYf"},
      {"a deletion before the caret pushes it along",
       [](SimContext& c, TfEditCookie k) { set_text(c, k, {0, 1}, u""); }, true, true, {{0, 0}}, {u""}, "bc|def"},
      {"text at the selection",
       [](SimContext& c, TfEditCookie k) {
         // No range is asked for, hence the null pointer. The caret goes from 3 to 5, behind gh,
         // so text and selection both count as changed.
         EXPECT_EQ(c.InsertTextAtSelection(k, tsf::TF_IAS_NOQUERY, u"gh", 2, nullptr), com::S_OK);
       },
       true, true, {{3, 5}}, {u"gh"}, "abcgh|def"},
      {"the selection only", [](SimContext& c, TfEditCookie k) { set_selection(c, k, {1, 2}); }, true, true, {}, {},
       "a[b]cdef"},
      {"the selection set where it was", [](SimContext& c, TfEditCookie k) { set_selection(c, k, {3, 3}); }, false,
       false, {}, {}, "abc|def"},
      {"two stretches apart",
       [](SimContext& c, TfEditCookie k) {
         // One letter replaces one letter, so the offsets of the next edit still fit and the caret
         // at 3 stays put.
         set_text(c, k, {0, 1}, u"A");
         set_text(c, k, {5, 6}, u"F");
       },
       true, false, {{0, 1}, {5, 6}}, {u"A", u"F"}, "Abc|deF"},
      {"two stretches that touch are one",
       [](SimContext& c, TfEditCookie k) {
         set_text(c, k, {4, 5}, u"E");
         // The first edit covers {4, 5} and this insertion covers {5, 7}. They meet at 5 and are
         // reported as the single range {4, 7}.
         set_text(c, k, {5, 5}, u"ee");
       },
       true, false, {{4, 7}}, {u"Eee"}, "abc|dEeef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink outlives the loop's documents, and the count below must be of this case alone.
    sinks->end_edits.clear();
    const ComPtr<SimContext> context = document(u"abcdef", {3, 3});
    write_session(*context, [&](TfEditCookie cookie) { c.edit(*context, cookie); });
    EXPECT_EQ(host.render_document(*context), c.line);
    // This has to be an assertion, as front() on an empty vector is undefined.
    ASSERT_EQ(sinks->end_edits.size(), c.told ? 1U : 0U);
    if (!c.told) continue;
    const HeardEndEdit& heard = sinks->end_edits.front();
    // The cast picks the ITfContext base of the context, the interface whose pointer the sink was
    // handed.
    EXPECT_EQ(heard.context, static_cast<tsf::ITfContext*>(context.get()));
    EXPECT_TRUE(heard.had_record);
    EXPECT_EQ(heard.selection_status, com::S_OK);
    EXPECT_EQ(heard.selection_changed, c.selection_changed);
    EXPECT_EQ(heard.updates_status, com::S_OK);
    EXPECT_EQ(heard.changed, c.changed);
    EXPECT_EQ(heard.changed_text, c.changed_text);
  }
}

TEST_F(SimEditRecords, TheCookieReadsDuringTheCallOnlyAndCannotWrite) {
  const ComPtr<SimContext> context = document(u"abc", {0, 0});
  write_session(*context, [&](TfEditCookie cookie) { set_text(*context, cookie, {0, 0}, u"z"); });
  ASSERT_EQ(sinks->end_edits.size(), 1U);
  const HeardEndEdit& heard = sinks->end_edits.front();
  EXPECT_EQ(heard.selection_read, com::S_OK);
  // The sink tried to write from inside OnEndEdit. The z is the session's own, so zabc below shows
  // that the refused attempt left no text behind.
  EXPECT_EQ(heard.write_attempt, tsf::TF_E_NOLOCK);
  EXPECT_EQ(context->text(), u"zabc");
  ComPtr<tsf::ITfRange> start;
  EXPECT_EQ(context->GetStart(heard.cookie, start.put()), tsf::TF_E_NOLOCK) << "over once the call returned";
}

TEST_F(SimEditRecords, NestedSessionsAreOneEditToldWhenTheOutermostEndsAndAQueuedOneWhenItRuns) {
  const ComPtr<SimContext> context = document(u"abc", {0, 0});
  write_session(*context, [&](TfEditCookie outer) {
    set_text(*context, outer, {0, 1}, u"A");
    // The outer edit kept the length at three, so {2, 3} still covers the c.
    write_session(*context, [&](TfEditCookie inner) { set_text(*context, inner, {2, 3}, u"C"); });
    // The inner session is over by now, yet its change waits to be merged into the outer session's
    // record.
    EXPECT_TRUE(sinks->end_edits.empty()) << "the outer session is still editing";
  });
  ASSERT_EQ(sinks->end_edits.size(), 1U);
  // The untouched b lies between the two changes, so they stay separate ranges in one record.
  EXPECT_EQ(sinks->end_edits[0].changed, (std::vector<Anchors>{{0, 1}, {2, 3}}));

  // From here on a request without TF_ES_SYNC is held until the host pumps.
  host.edit_sessions().queue_async_sessions(true);
  // The body refers to the local context, which therefore has to outlive the pump below.
  const auto queued =
      fixtures::TestSession::make_void([&](TfEditCookie cookie) { set_text(*context, cookie, {1, 2}, u"bb"); });
  HRESULT result = com::E_FAIL;
  // The return value says that the request was taken, while result says that it has not run yet.
  ASSERT_EQ(context->RequestEditSession(kClient, queued.get(), tsf::TF_ES_READWRITE, &result), com::S_OK);
  ASSERT_EQ(result, tsf::TF_S_ASYNC);
  // Queueing alone edits nothing, so the count is still the one from the nested sessions.
  EXPECT_EQ(sinks->end_edits.size(), 1U);
  (void)host.pump();
  ASSERT_EQ(sinks->end_edits.size(), 2U);
  EXPECT_EQ(sinks->end_edits[1].changed_text, (std::vector<std::u16string>{u"bb"}));
}

TEST_F(SimEditRecords, TheEnumerationGivesEachRangeOnceAndNoneWithoutTheTextFlag) {
  const ComPtr<SimContext> context = document(u"abcdef", {0, 0});
  // These checks run inside OnEndEdit, while the record is being delivered. A failed assertion
  // leaves only this lambda, not the test.
  sinks->on_end_edit = [](TfEditCookie, tsf::ITfEditRecord* record) {
    ComPtr<tsf::IEnumTfRanges> none;
    // Without the text flag the call still succeeds and hands out an enumerator, but one with no
    // ranges.
    ASSERT_EQ(record->GetTextAndPropertyUpdates(0, nullptr, 0, none.put()), com::S_OK);
    tsf::ITfRange* ranges[3] = {};
    // Starts at a value that cannot be right, so the 0 below proves that Next wrote it.
    tsf::ULONG fetched = 9;
    EXPECT_EQ(none->Next(1, ranges, &fetched), com::S_FALSE);
    EXPECT_EQ(fetched, 0U);

    ComPtr<tsf::IEnumTfRanges> text;
    ASSERT_EQ(record->GetTextAndPropertyUpdates(tsf::TF_GTP_INCL_TEXT, nullptr, 0, text.put()), com::S_OK);
    EXPECT_EQ(text->Next(2, ranges, nullptr), com::E_INVALIDARG) << "fetched may be left out for one only";
    // The refused call before this one used up nothing: both ranges are still to come. S_FALSE
    // says that fewer came than the three asked for.
    EXPECT_EQ(text->Next(3, ranges, &fetched), com::S_FALSE);
    ASSERT_EQ(fetched, 2U);
    EXPECT_EQ(anchors_of(ranges[0]), (Anchors{0, 1}));
    EXPECT_EQ(anchors_of(ranges[1]), (Anchors{4, 5}));
    // Next hands out references in a plain array, so each has to be released by hand.
    for (tsf::ULONG i = 0; i < fetched; ++i) ranges[i]->Release();
    EXPECT_EQ(text->Next(1, ranges, nullptr), com::S_FALSE) << "all were given";
    EXPECT_EQ(record->GetTextAndPropertyUpdates(tsf::TF_GTP_INCL_TEXT, nullptr, 0, nullptr), com::E_INVALIDARG);
    EXPECT_EQ(record->GetSelectionStatus(nullptr), com::E_INVALIDARG);
    ComPtr<tsf::ITfEditRecord> same;
    EXPECT_EQ(record->QueryInterface(tsf::IID_ITfEditRecord, reinterpret_cast<void**>(same.put())), com::S_OK);
  };
  write_session(*context, [&](TfEditCookie cookie) {
    set_text(*context, cookie, {0, 1}, u"A");
    set_text(*context, cookie, {4, 5}, u"E");
  });
  // Without this count the test would pass even if the callback, and all its checks, had never
  // run.
  EXPECT_EQ(sinks->end_edits.size(), 1U);
}

TEST_F(SimEditRecords, ScriptedFailuresOfTheRecordAndOfTheAdvise) {
  const ComPtr<SimContext> context = document(u"abc", {0, 0});
  // The two failures are set separately and appear in separate fields. The sink is told all the
  // same; only the record's answers fail.
  context->fail_selection_status(kScripted);
  context->fail_text_updates(com::E_OUTOFMEMORY);
  // The calls in the host's application_ family return how many sinks were told, here the
  // fixture's one.
  EXPECT_EQ(host.application_type(*context, u"x"), 1U);
  context->fail_selection_status(std::nullopt);
  context->fail_text_updates(std::nullopt);
  EXPECT_EQ(host.application_type(*context, u"y"), 1U);
  ASSERT_EQ(sinks->end_edits.size(), 2U);
  EXPECT_EQ(sinks->end_edits[0].selection_status, kScripted);
  EXPECT_FALSE(sinks->end_edits[0].selection_changed);
  EXPECT_EQ(sinks->end_edits[0].updates_status, com::E_OUTOFMEMORY);
  EXPECT_TRUE(sinks->end_edits[0].changed.empty());
  EXPECT_EQ(sinks->end_edits[1].selection_status, com::S_OK);
  // The x took {0, 1} and left the caret at 1, so y is reported at {1, 2}.
  EXPECT_EQ(sinks->end_edits[1].changed, (std::vector<Anchors>{{1, 2}}));

  const auto other = fixtures::RecordingSinks::make();
  context->refuse_text_edit_sink(kScripted);
  DWORD cookie = 0;
  EXPECT_EQ(context->AdviseSink(tsf::IID_ITfTextEditSink, other->unknown(), &cookie), kScripted);
  // A refused advise overwrites the cookie with the invalid value, so the caller holds nothing to
  // unadvise.
  EXPECT_EQ(cookie, tsf::TF_INVALID_COOKIE);
  context->refuse_text_edit_sink(std::nullopt);
  ASSERT_EQ(context->AdviseSink(tsf::IID_ITfTextEditSink, other->unknown(), &cookie), com::S_OK);
  // The fixture's sink and the new one. The refused attempt added no entry.
  EXPECT_EQ(context->text_edit_sinks().advised(tsf::IID_ITfTextEditSink), 2U);
  EXPECT_EQ(host.application_type(*context, u"z"), 2U);
  EXPECT_EQ(context->UnadviseSink(cookie), com::S_OK);
  EXPECT_EQ(host.application_type(*context, u"w"), 1U);
  // It heard z but not w, which was typed after its unadvise.
  EXPECT_EQ(other->end_edits.size(), 1U);
  EXPECT_EQ(context->UnadviseSink(cookie), tsf::CONNECT_E_NOCONNECTION);
}

TEST_F(SimEditRecords, ATestAnnouncesChangesWithoutAnEditOrSendsNoRecord) {
  const ComPtr<SimContext> context = document(u"abcd", {1, 1});
  // Every combination of EditChanges, including a notification that reports no change at all.
  const EditChanges announced[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const EditChanges& changes : announced) {
    EXPECT_EQ(host.notify_end_edit(*context, changes), 1U);
  }
  ASSERT_EQ(sinks->end_edits.size(), 4U);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(sinks->end_edits[i].had_record);
    EXPECT_EQ(sinks->end_edits[i].selection_changed, announced[i].selection_changed);
    // An announcement has no edit to take ranges from, so a text change is reported as the whole
    // of abcd.
    const std::vector<Anchors> whole_text{{0, 4}};
    EXPECT_EQ(sinks->end_edits[i].changed, announced[i].text_changed ? whole_text : std::vector<Anchors>{});
  }
  EXPECT_EQ(context->text(), u"abcd");

  EXPECT_EQ(host.notify_end_edit_without_record(*context), 1U);
  ASSERT_EQ(sinks->end_edits.size(), 5U);
  EXPECT_FALSE(sinks->end_edits[4].had_record);
  // The sink read the selection with the cookie it was given, which does not depend on the record.
  EXPECT_EQ(sinks->end_edits[4].selection_read, com::S_OK) << "the cookie reads without a record too";
}

TEST_F(SimEditRecords, TheApplicationsEditsAreEachOneEditTold) {
  struct Case {
    const char* name;
    std::function<std::size_t(SimHost&, SimContext&)> act;
    std::string line;
    std::vector<Anchors> changed;
  };
  // The selection starts over bc at {1, 3}. Typing XY replaces it, giving {1, 3} again, while
  // pasting 123 gives {1, 4}. A caret asked for at 99 lands at 6, the end of the text.
  const Case cases[] = {
      {"typing", [](SimHost& h, SimContext& c) { return h.application_type(c, u"XY"); }, "aXY|def", {{1, 3}}},
      {"pasting", [](SimHost& h, SimContext& c) { return h.application_paste(c, u"123"); }, "a123|def", {{1, 4}}},
      {"selecting all", [](SimHost& h, SimContext& c) { return h.application_select_all(c); }, "[abcdef]", {}},
      {"a caret", [](SimHost& h, SimContext& c) { return h.application_set_caret(c, 5); }, "abcde|f", {}},
      {"a caret past the end", [](SimHost& h, SimContext& c) { return h.application_set_caret(c, 99); }, "abcdef|",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sinks->end_edits.clear();
    const ComPtr<SimContext> context = document(u"abcdef", {1, 3});
    EXPECT_EQ(c.act(host, *context), 1U);
    EXPECT_EQ(host.render_document(*context), c.line);
    ASSERT_EQ(sinks->end_edits.size(), 1U);
    // Holds in every case, since each one moves the selection away from {1, 3}.
    EXPECT_TRUE(sinks->end_edits[0].selection_changed);
    EXPECT_EQ(sinks->end_edits[0].changed, c.changed);
  }
  const ComPtr<SimContext> context = document(u"abc", {2, 2});
  EXPECT_EQ(host.application_set_caret(*context, 2), 0U) << "nothing changed: nobody is told";
}

TEST_F(SimEditRecords, ACompositionFollowsTheApplicationsTyping) {
  const ComPtr<SimContext> context = document(u"abcdef", {1, 1});
  ComPtr<tsf::ITfComposition> composition;
  write_session(*context, [&](TfEditCookie cookie) {
    // Covers de, away from the caret at 1, so the typing happens in front of the composition and
    // not in it.
    const ComPtr<SimRange> span = SimRange::create(*context, {3, 5});
    ASSERT_EQ(context->StartComposition(cookie, span.get(), nullptr, composition.put()), com::S_OK);
  });
  EXPECT_EQ(host.application_type(*context, u"Z"), 1U);
  // The Z went in at 1, so the composition moved from {3, 5} to {4, 6} and still covers de.
  EXPECT_EQ(host.render_document(*context), "aZ|bc⟨de⟩f");
}

TEST_F(SimEditRecords, TheApplicationCannotActInsideASession) {
  // In this style the child process runs the test binary afresh instead of going on from a fork,
  // which matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ComPtr<SimContext> context = document(u"abc", {0, 0});
  // The process dies in the child only, so the context here is still unedited for the second
  // check.
  EXPECT_DEATH(write_session(*context, [&](TfEditCookie) { (void)host.application_type(*context, u"x"); }),
               "application_type inside an edit session");
  EXPECT_DEATH(write_session(*context, [&](TfEditCookie) { (void)host.notify_end_edit(*context, {true, true}); }),
               "notify_end_edit inside an edit session");
}

}  // namespace
}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "tip/tsf/context_view.h"
#include "tip/tsf/sinks.h"

namespace tavn::tsf {
// For the messages of failed comparisons.
inline void PrintTo(const RECT& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}
}  // namespace tavn::tsf

namespace tavn::sim {
namespace {

using tsf::ITfContextView;
using tsf::ITfRange;
using tsf::ITfSource;
using tsf::TfLayoutCode;

// Both text_ext and the tests reach in_read_session, which opens its sessions under this client
// id; no activation takes place here that would assign one.
constexpr TfClientId kClient = 7;

// A layout sink that records what it hears; it may hold a context, as a text service tracking a
// layout does.
class RecordingLayoutSink final : public ComObject<tsf::ITfTextLayoutSink> {
 public:
  // The two pointers are plain ones, kept to be compared for identity; a record takes no reference
  // and so does not keep a context or a view alive.
  struct Heard {
    tsf::ITfContext* context;
    TfLayoutCode code;
    ITfContextView* view;
  };
  // adopt takes over the reference the new object starts with, so the count is 1 here. The last
  // test of the file builds on that: 2 once advised, 1 again after the host has gone.
  static ComPtr<RecordingLayoutSink> make() { return ComPtr<RecordingLayoutSink>::adopt(new RecordingLayoutSink); }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    // The out pointer is cleared before the id is looked at, so a refused caller reads null and
    // not an old value.
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfTextLayoutSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfTextLayoutSink*>(this), out);
  }
  HRESULT OnLayoutChange(tsf::ITfContext* context, TfLayoutCode code, ITfContextView* view) override {
    heard.push_back({context, code, view});
    return com::S_OK;
  }
  std::vector<Heard> heard;
  // Once this names the context the sink is advised to, the two hold each other. Whoever sets it
  // has to reset it, or the context stays alive as long as the sink.
  ComPtr<SimContext> held;
};

class SimViews : public ::testing::Test {
 protected:
  // body has to have run by the time this returns: text_ext hands it locals by reference and reads
  // them straight afterwards.
  void in_read_session(const std::function<void(TfEditCookie)>& body) {
    fixtures::run_read_session(*context, kClient, body);
  }
  // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  ComPtr<ITfContextView> active_view() {
    ComPtr<ITfContextView> view;
    EXPECT_EQ(context->GetActiveView(view.put()), com::S_OK);
    return view;
  }
  // detach gives up the creator's reference and adopt takes it over, so the range changes its
  // pointer type without a change of its count.
  ComPtr<ITfRange> range(Anchors at) { return ComPtr<ITfRange>::adopt(SimRange::create(*context, at).detach()); }
  ComPtr<ITfSource> source() {
    return ComPtr<tsf::ITfContext>(context.get()).query<ITfSource>(tsf::IID_ITfSource);
  }
  // GetTextExt over at, in a session of its own.
  HRESULT text_ext(Anchors at, tsf::RECT& rect) {
    // A status no test expects, so a body that did not run cannot pass for S_OK or TF_E_NOLAYOUT.
    HRESULT status = com::E_UNEXPECTED;
    in_read_session([&](TfEditCookie cookie) {
      // Starts as TRUE so that the check for FALSE proves GetTextExt wrote it, on the failing
      // answers as well.
      tsf::BOOL clipped = com::TRUE;
      status = active_view()->GetTextExt(cookie, range(at).get(), &rect, &clipped);
      EXPECT_EQ(clipped, com::FALSE);
    });
    return status;
  }

  // host must stay declared before context, whose initializer uses it; members are destroyed in
  // reverse, so the fixture's pointer to the context goes first. The text has eight units, which
  // makes 0 to 8 the valid anchors.
  SimHost host;
  ComPtr<SimContext> context = host.focus_new_document(u"abcdefgh");
};

TEST_F(SimViews, TheActiveViewIsOneObjectWithTheWindowTheTestSetsOrNone) {
  const ComPtr<ITfContextView> view = active_view();
  ASSERT_TRUE(view);
  EXPECT_EQ(active_view().get(), view.get());
  // Starts away from zero, so reading 0 back shows that GetWnd wrote it for a view with no window
  // set.
  tsf::HWND window = 99;
  ASSERT_EQ(view->GetWnd(&window), com::S_OK);
  EXPECT_EQ(window, 0U);
  context->view().set_window(0x1234);
  ASSERT_EQ(view->GetWnd(&window), com::S_OK);
  EXPECT_EQ(window, 0x1234U);
  EXPECT_EQ(view->GetWnd(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(context->GetActiveView(nullptr), com::E_INVALIDARG);

  // The scripted failure must leave the out pointer null. Once it is taken back with nullopt, the
  // same view object is answered as before, not a new one.
  context->fail_get_active_view(com::E_FAIL);
  ComPtr<ITfContextView> refused;
  EXPECT_EQ(context->GetActiveView(refused.put()), com::E_FAIL);
  EXPECT_EQ(refused.get(), nullptr);
  context->fail_get_active_view(std::nullopt);
  EXPECT_EQ(active_view().get(), view.get());
}

TEST_F(SimViews, GetTextExtHasNoLayoutUntilTheApplicationMakesOneAndAfterItDestroysIt) {
  // Filled with other numbers first: the empty rectangle expected below shows that a call without
  // a layout clears its output.
  tsf::RECT rect{1, 2, 3, 4};
  EXPECT_EQ(text_ext({2, 3}, rect), tsf::TF_E_NOLAYOUT);
  EXPECT_EQ(rect, tsf::RECT{});
  context->create_layout({100, 50, 10, 20, 0});
  ASSERT_EQ(text_ext({2, 3}, rect), com::S_OK);
  // The origin is (100, 50) and a unit is 10 by 20, so unit 2 runs from 100 + 2 * 10 = 120 to 130,
  // and from 50 to 70.
  EXPECT_EQ(rect, (tsf::RECT{120, 50, 130, 70}));
  context->change_layout({0, 0, 8, 16, 0});
  ASSERT_EQ(text_ext({2, 3}, rect), com::S_OK);
  // The same unit under the changed layout: 0 + 2 * 8 = 16 to 24, and 16 high.
  EXPECT_EQ(rect, (tsf::RECT{16, 0, 24, 16}));
  context->destroy_layout();
  EXPECT_EQ(text_ext({2, 3}, rect), tsf::TF_E_NOLAYOUT);
}

TEST_F(SimViews, ARangesRectangleIsTheUnionOfItsUnitsBoxesAndACaretHasNoWidth) {
  struct Case {
    // With 0 the text does not wrap, and the caret after unit 7 stands at 100 + 8 * 10 = 180. With
    // 4, units 4 to 7 form a second line whose top is 50 + 20 = 70.
    std::size_t units_per_line;
    Anchors range;
    tsf::RECT rect;
  };
  // In the wrapped case {3, 5}, unit 3 has the box {130, 50, 140, 70} and unit 4 the box {100, 70,
  // 110, 90}; their union {100, 50, 140, 90} is wider than both. A caret at 4 belongs to the
  // second line, at x 100, not to the end of the first at 140.
  const Case cases[] = {
      {0, {0, 1}, {100, 50, 110, 70}},
      {0, {2, 5}, {120, 50, 150, 70}},
      {0, {3, 3}, {130, 50, 130, 70}},  // the caret before the unit at 3
      {0, {8, 8}, {180, 50, 180, 70}},  // after the last unit
      {4, {1, 3}, {110, 50, 130, 70}},
      {4, {3, 5}, {100, 50, 140, 90}},  // wraps: both lines' boxes
      {4, {5, 5}, {110, 70, 110, 90}},
      {4, {4, 4}, {100, 70, 100, 90}},  // the start of the second line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units_per_line << " [" << c.range.start << ", " << c.range.end << ")");
    // No create_layout comes before this: a change alone gives the context a layout, in the first
    // case too.
    context->change_layout({100, 50, 10, 20, c.units_per_line});
    tsf::RECT rect;
    ASSERT_EQ(text_ext(c.range, rect), com::S_OK);
    EXPECT_EQ(rect, c.rect);
  }
}

TEST_F(SimViews, AScriptedAnswerReplacesTheLayoutUntilCleared) {
  context->create_layout({100, 50, 10, 20, 0});
  // All four say FALSE for clipped because text_ext insists on it; the clipped answer is asked for
  // by hand further down.
  const TextExtAnswer answers[] = {
      {com::S_OK, {5, 6, 7, 8}, com::FALSE},
      {com::S_OK, {40, 40, 40, 40}, com::FALSE},  // a single point
      {com::E_FAIL, {}, com::FALSE},
      {tsf::TF_E_NOLAYOUT, {}, com::FALSE},
  };
  for (const TextExtAnswer& answer : answers) {
    context->view().script_text_ext(answer);
    tsf::RECT rect;
    EXPECT_EQ(text_ext({0, 1}, rect), answer.status);
    EXPECT_EQ(rect, answer.rect);
  }
  in_read_session([&](TfEditCookie cookie) {
    context->view().script_text_ext(TextExtAnswer{com::S_OK, {1, 1, 2, 2}, com::TRUE});
    tsf::RECT rect;
    // The opposite of the scripted value, so TRUE can only come from the answer.
    tsf::BOOL clipped = com::FALSE;
    ASSERT_EQ(active_view()->GetTextExt(cookie, range({0, 0}).get(), &rect, &clipped), com::S_OK);
    EXPECT_EQ(clipped, com::TRUE);
  });
  // The layout made at the start was covered, not lost: unit 0 is back at {100, 50, 110, 70}.
  context->view().script_text_ext(std::nullopt);
  tsf::RECT rect;
  ASSERT_EQ(text_ext({0, 1}, rect), com::S_OK);
  EXPECT_EQ(rect, (tsf::RECT{100, 50, 110, 70}));
}

TEST_F(SimViews, GetTextExtNeedsACookieOfTheContextAndOneOfItsRangesEvenWhenScripted) {
  context->create_layout({});
  // The script promises S_OK, so each refusal below must come from a check made before the script
  // is consulted.
  context->view().script_text_ext(TextExtAnswer{com::S_OK, {1, 2, 3, 4}, com::FALSE});
  const ComPtr<SimContext> other = host.focus_new_document(u"other");
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other, Anchors{0, 1}).detach());
  const ComPtr<ITfContextView> view = active_view();
  tsf::RECT rect;
  tsf::BOOL clipped = com::FALSE;
  // No session is open at this point, so the number is no valid cookie.
  EXPECT_EQ(view->GetTextExt(1234, range({0, 1}).get(), &rect, &clipped), tsf::TF_E_NOLOCK);
  in_read_session([&](TfEditCookie cookie) {
    // From here the cookie is good and one argument at a time is wrong, which ties each
    // E_INVALIDARG to a single cause.
    EXPECT_EQ(view->GetTextExt(cookie, foreign.get(), &rect, &clipped), com::E_INVALIDARG);
    EXPECT_EQ(view->GetTextExt(cookie, nullptr, &rect, &clipped), com::E_INVALIDARG);
    EXPECT_EQ(view->GetTextExt(cookie, range({0, 1}).get(), nullptr, &clipped), com::E_INVALIDARG);
    EXPECT_EQ(view->GetTextExt(cookie, range({0, 1}).get(), &rect, nullptr), com::E_INVALIDARG);
  });
}

TEST_F(SimViews, AViewKeptBeyondItsContextAnswersDisconnected) {
  ComPtr<SimContext> unpushed = host.create_document_mgr()->create_context(u"gone soon");
  ComPtr<ITfContextView> view;
  ASSERT_EQ(unpushed->GetActiveView(view.put()), com::S_OK);
  // The context was never pushed, so dropping this pointer is meant to end it while the view lives
  // on.
  unpushed.reset();
  tsf::RECT rect;
  tsf::BOOL clipped = com::FALSE;
  // The range is null, which a live context answers with E_INVALIDARG; the lost context is
  // therefore noticed first.
  EXPECT_EQ(view->GetTextExt(1, nullptr, &rect, &clipped), kTfEDisconnected);
}

TEST_F(SimViews, EveryLayoutChangeReachesEveryAdvisedLayoutSinkWithItsCodeAndTheView) {
  const ComPtr<ITfSource> layout_source = source();
  ASSERT_TRUE(layout_source);
  const auto first = RecordingLayoutSink::make();
  const auto second = RecordingLayoutSink::make();
  // Fixes the counter, so the two advises below must get 500 and 501 in that order.
  host.set_next_sink_cookie(500);
  DWORD first_cookie = 0;
  DWORD second_cookie = 0;
  ASSERT_EQ(layout_source->AdviseSink(tsf::IID_ITfTextLayoutSink, first.get(), &first_cookie), com::S_OK);
  ASSERT_EQ(layout_source->AdviseSink(tsf::IID_ITfTextLayoutSink, second.get(), &second_cookie), com::S_OK);
  EXPECT_EQ(first_cookie, 500U);  // the host's one counter
  EXPECT_EQ(second_cookie, 501U);
  EXPECT_EQ(context->layout_sinks().advised(tsf::IID_ITfTextLayoutSink), 2U);

  // The returned number is how many sinks were told: two, two again, then one after the first is
  // unadvised.
  EXPECT_EQ(context->create_layout({}), 2U);
  EXPECT_EQ(context->change_layout({}), 2U);
  ASSERT_EQ(layout_source->UnadviseSink(first_cookie), com::S_OK);
  EXPECT_EQ(context->destroy_layout(), 1U);

  const ComPtr<ITfContextView> view = active_view();
  const auto codes = [](const RecordingLayoutSink& sink) {
    std::vector<TfLayoutCode> heard;
    for (const auto& one : sink.heard) heard.push_back(one.code);
    return heard;
  };
  EXPECT_EQ(codes(*first), (std::vector<TfLayoutCode>{tsf::TF_LC_CREATE, tsf::TF_LC_CHANGE}));
  EXPECT_EQ(codes(*second), (std::vector<TfLayoutCode>{tsf::TF_LC_CREATE, tsf::TF_LC_CHANGE, tsf::TF_LC_DESTROY}));
  // The recorded plain pointers can still be compared, since the fixture holds the context and the
  // local above holds the view.
  for (const auto& heard : second->heard) {
    EXPECT_EQ(heard.context, static_cast<tsf::ITfContext*>(context.get()));
    EXPECT_EQ(heard.view, view.get());
  }

  DWORD refused = 0;
  EXPECT_EQ(layout_source->AdviseSink(tsf::IID_ITfThreadFocusSink, first.get(), &refused), kConnectCannotConnect);
  EXPECT_EQ(refused, tsf::TF_INVALID_COOKIE);
  // A cookie is good for one unadvise; this one was used up above.
  EXPECT_EQ(layout_source->UnadviseSink(first_cookie), tsf::CONNECT_E_NOCONNECTION);
}

// A sink that holds its context keeps both alive until the host lets go of the sinks.
TEST(SimViewsHost, TheHostReleasesALayoutSinkThatHoldsItsContext) {
  // Made outside the host's scope, so its count can still be read after the host is gone.
  const auto sink = RecordingLayoutSink::make();
  {
    SimHost host;
    const ComPtr<SimContext> context = host.focus_new_document(u"text");
    // Closes the circle: the context will hold the sink as advised, and the sink holds the
    // context.
    sink->held = context;
    DWORD cookie = 0;
    ASSERT_EQ(context->AdviseSink(tsf::IID_ITfTextLayoutSink, sink.get(), &cookie), com::S_OK);
    EXPECT_EQ(sink->reference_count(), 2U);
  }
  // Back to the test's own reference although held still keeps the context alive, so the host let
  // go of the sink without waiting for the context to die.
  EXPECT_EQ(sink->reference_count(), 1U);
  sink->held.reset();
}

}  // namespace
}  // namespace tavn::sim

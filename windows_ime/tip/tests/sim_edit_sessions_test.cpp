// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"
#include "sim_test_session.h"
#include "sim/ranges.h"

namespace tavn::sim {
namespace {

using tsf::ITfRange;

// Requests edit sessions on a simulated context and checks when they run and what their cookies
// allow. Each request has two answers: the return value says whether it was accepted, and the
// result parameter carries the session's own HRESULT, TF_S_ASYNC if it was queued, or the reason
// it was refused. A test session keeps the cookies it was run with, so cookies.size() counts its
// runs. Queued sessions wait for host.pump().
constexpr TfClientId kClient = 7;
constexpr DWORD kSyncWrite = tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE;
constexpr DWORD kSyncRead = tsf::TF_ES_SYNC | tsf::TF_ES_READ;
// Names no timing. Such a request runs at once if no session is running and queueing is off;
// otherwise it waits for the pump.
constexpr DWORD kWrite = tsf::TF_ES_READWRITE;

using Session = fixtures::TestSession;

class SimEditSessions : public ::testing::Test {
 protected:
  HRESULT request(Session& session, DWORD flags, HRESULT* result, SimContext* on = nullptr) {
    return (on != nullptr ? on : context.get())->RequestEditSession(kClient, &session, flags, result);
  }
  // What SetText at the context's end gives with cookie.
  HRESULT append(TfEditCookie cookie, const std::u16string& text) {
    ComPtr<ITfRange> end;
    // A cookie can be refused here or at SetText, and the caller gets the code either way. One
    // that may read but not write gets past this line and fails at the next.
    if (const HRESULT got = context->GetEnd(cookie, end.put()); com::failed(got)) return got;
    return end->SetText(cookie, 0, text.data(), static_cast<LONG>(text.size()));
  }

  SimHost host;
  // Initialised from host, so it has to stay declared after it.
  ComPtr<SimContext> context = host.focus_new_document(u"abc");
};

TEST_F(SimEditSessions, LockModesDecideWhetherTheCookieMayWriteAndTheResultIsTheSessions) {
  struct Case {
    DWORD flags;
    bool may_write;
  };
  // The last two cases leave out TF_ES_SYNC and still run before the request returns, because
  // nothing else is running.
  for (const Case& c : {Case{kSyncWrite, true}, Case{kSyncRead, false}, Case{kWrite, true},
                        Case{tsf::TF_ES_READ, false}}) {
    SCOPED_TRACE(c.flags);
    HRESULT read = com::E_FAIL;
    HRESULT wrote = com::E_FAIL;
    const auto session = Session::make([&](TfEditCookie cookie) {
      ComPtr<ITfRange> start;
      read = context->GetStart(cookie, start.put());
      // Tried in the read sessions too, where the lock has to stop it with TF_E_NOLOCK and leave
      // abc as it was.
      wrote = append(cookie, u"!");
      return com::hresult(0x00040777U);  // a success only this session gives
    });
    HRESULT result = com::E_FAIL;
    ASSERT_EQ(request(*session, c.flags, &result), com::S_OK);
    // The session's return value comes back unchanged, even an uncommon success code, and is not
    // flattened to S_OK.
    EXPECT_EQ(result, com::hresult(0x00040777U));
    ASSERT_EQ(session->cookies.size(), 1U);  // ran at once
    EXPECT_EQ(read, com::S_OK);
    EXPECT_EQ(wrote, c.may_write ? com::S_OK : tsf::TF_E_NOLOCK);
    EXPECT_EQ(context->text(), c.may_write ? u"abc!" : u"abc");
    // Removes the ! that a writing case left at {3, 4}, so that the next case starts from abc
    // again.
    context->replace_text(3, 4, u"");
  }
}

TEST_F(SimEditSessions, ACookieIsValidOnlyInsideItsOwnSessionAndForItsOwnContext) {
  const ComPtr<SimContext> other = host.focus_new_document(u"xyz");
  TfEditCookie kept = 0;
  ComPtr<ITfRange> range;
  // Starts as a success, so the TF_E_NOLOCK expected below can only come from the call made inside
  // the session.
  HRESULT on_other_context = com::S_OK;
  const auto session = Session::make([&](TfEditCookie cookie) {
    kept = cookie;
    ComPtr<ITfRange> foreign;
    on_other_context = other->GetStart(cookie, foreign.put());
    // This range outlives the session, so the test can try its methods with the expired cookie.
    return context->GetStart(cookie, range.put());
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(request(*session, kSyncWrite, &result), com::S_OK);
  ASSERT_EQ(result, com::S_OK);
  EXPECT_EQ(on_other_context, tsf::TF_E_NOLOCK);

  // After its session the cookie opens nothing, not even reads.
  ComPtr<ITfRange> late;
  EXPECT_EQ(context->GetStart(kept, late.put()), tsf::TF_E_NOLOCK);
  EXPECT_EQ(late.get(), nullptr);
  // Starts at 5 to show that a refused ShiftEnd still sets the count, to 0.
  LONG moved = 5;
  EXPECT_EQ(range->ShiftEnd(kept, 1, &moved, nullptr), tsf::TF_E_NOLOCK);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(range->SetText(kept, 0, u"q", 1), tsf::TF_E_NOLOCK);
  EXPECT_EQ(context->text(), u"abc");
}

TEST_F(SimEditSessions, SyncRequestsNestWithCookiesOfTheirOwnButNoWriteInsideARead) {
  TfEditCookie outer = 0;
  HRESULT inner_result = com::E_FAIL;
  HRESULT outer_cookie_inside = com::E_FAIL;
  const auto inner = Session::make([&](TfEditCookie) {
    // The inner session only reads, but the outer cookie keeps its write access while the inner
    // one runs, which turns the text into abc1.
    outer_cookie_inside = append(outer, u"1");  // the outer session is still running
    return com::S_FALSE;
  });
  const auto outer_session = Session::make([&](TfEditCookie cookie) {
    outer = cookie;
    EXPECT_EQ(request(*inner, kSyncRead, &inner_result), com::S_OK);
    return com::S_OK;
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(request(*outer_session, kSyncWrite, &result), com::S_OK);
  EXPECT_EQ(result, com::S_OK);
  // The S_FALSE of the inner session reaches its own requester and does not mix with the outer
  // session's S_OK.
  EXPECT_EQ(inner_result, com::S_FALSE);
  ASSERT_EQ(inner->cookies.size(), 1U);
  EXPECT_NE(inner->cookies[0], outer);
  EXPECT_EQ(outer_cookie_inside, com::S_OK);
  EXPECT_EQ(context->text(), u"abc1");

  // A read lock cannot become a write lock: the nested write is refused and does not run.
  const auto write = Session::make();
  HRESULT nested_write = com::E_FAIL;
  const auto reader = Session::make([&](TfEditCookie) {
    // The request itself is accepted; the refusal comes through nested_write. Code that looks at
    // the return value alone would take the write as done.
    EXPECT_EQ(request(*write, kSyncWrite, &nested_write), com::S_OK);
    return com::S_OK;
  });
  ASSERT_EQ(request(*reader, kSyncRead, &result), com::S_OK);
  EXPECT_EQ(nested_write, tsf::TF_E_SYNCHRONOUS);
  EXPECT_TRUE(write->cookies.empty());
}

TEST_F(SimEditSessions, QueuedSessionsAreHeldUntilThePumpRunsThemInOrderWithFreshCookies) {
  host.edit_sessions().queue_async_sessions(true);
  std::vector<int> order;
  std::vector<HRESULT> wrote;
  // Appends at the end as it is when the session runs, not when it was requested. The text abc12
  // therefore depends on the order too.
  const auto first = Session::make([&](TfEditCookie cookie) {
    order.push_back(1);
    wrote.push_back(append(cookie, u"1"));
    return com::S_OK;
  });
  const auto second = Session::make([&](TfEditCookie cookie) {
    order.push_back(2);
    wrote.push_back(append(cookie, u"2"));
    return com::S_OK;
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(request(*first, kWrite, &result), com::S_OK);
  EXPECT_EQ(result, tsf::TF_S_ASYNC);
  // Asking for TF_ES_ASYNC outright gives the same answer as naming no timing while queueing is
  // on.
  ASSERT_EQ(request(*second, kWrite | tsf::TF_ES_ASYNC, &result), com::S_OK);
  EXPECT_EQ(result, tsf::TF_S_ASYNC);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(first->reference_count(), 2U);  // ours and the queue's
  EXPECT_EQ(host.edit_sessions().queued(), 2U);

  // A sync request still runs at once, before what is queued.
  const auto sync = Session::make();
  ASSERT_EQ(request(*sync, kSyncRead, &result), com::S_OK);
  ASSERT_EQ(sync->cookies.size(), 1U);

  const PumpResult pumped = host.pump();
  // Counts the two queued sessions only. The sync one ran before the pump and is not among them.
  EXPECT_EQ(pumped.sessions, 2U);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(wrote, (std::vector<HRESULT>{com::S_OK, com::S_OK}));
  EXPECT_EQ(context->text(), u"abc12");
  ASSERT_EQ(first->cookies.size(), 1U);
  ASSERT_EQ(second->cookies.size(), 1U);
  EXPECT_NE(first->cookies[0], sync->cookies[0]);
  EXPECT_NE(first->cookies[0], second->cookies[0]);
  // The queue gave up its reference after the run, leaving the test's own.
  EXPECT_EQ(first->reference_count(), 1U);
  EXPECT_EQ(second->reference_count(), 1U);
  EXPECT_EQ(host.edit_sessions().queued(), 0U);
}

TEST_F(SimEditSessions, AnAsyncRequestFromInsideARunningSessionWaitsForThePump) {
  HRESULT queued_result = com::E_FAIL;
  const auto later = Session::make();
  const auto running = Session::make([&](TfEditCookie) {
    // Queueing has not been switched on in this test. The request waits only because the session
    // making it is still running.
    EXPECT_EQ(request(*later, kWrite, &queued_result), com::S_OK);
    EXPECT_TRUE(later->cookies.empty());
    return com::S_OK;
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(request(*running, kWrite, &result), com::S_OK);  // nothing else runs: at once
  EXPECT_EQ(running->cookies.size(), 1U);
  EXPECT_EQ(queued_result, tsf::TF_S_ASYNC);
  // The end of the running session does not start the waiting one either; that takes the pump.
  EXPECT_TRUE(later->cookies.empty());
  EXPECT_EQ(host.pump().sessions, 1U);
  EXPECT_EQ(later->cookies.size(), 1U);
}

TEST_F(SimEditSessions, ARefusedSyncRequestGetsTfESynchronousAndDoesNotRun) {
  host.edit_sessions().refuse_sync(true);
  for (const DWORD flags : {kSyncWrite, kSyncRead}) {
    const auto session = Session::make();
    HRESULT result = com::E_FAIL;
    // Refusing is a regular outcome: the call succeeds and result holds TF_E_SYNCHRONOUS.
    EXPECT_EQ(request(*session, flags, &result), com::S_OK);
    EXPECT_EQ(result, tsf::TF_E_SYNCHRONOUS);
    EXPECT_TRUE(session->cookies.empty());
    // A refused session is not kept for later, so no reference to it is left behind.
    EXPECT_EQ(session->reference_count(), 1U);
  }
  const auto async = Session::make();
  HRESULT result = com::E_FAIL;
  // The refusal covers sync requests only, so this one runs at once as usual.
  EXPECT_EQ(request(*async, kWrite, &result), com::S_OK);
  EXPECT_EQ(async->cookies.size(), 1U);
}

TEST_F(SimEditSessions, MalformedRequestsFailAndDisconnectedOrReadOnlyContextsAreRefused) {
  const auto session = Session::make();
  HRESULT result = com::hresult(0x12345U);
  struct Case {
    TfClientId client;
    tsf::ITfEditSession* session;
    DWORD flags;
    HRESULT* result;
  };
  // Each case spoils one thing in a good request: no session, no place for the result, no client,
  // no flags, sync without a lock mode, sync together with async, and an extra bit 0x10.
  for (const Case& c : {Case{kClient, nullptr, kSyncWrite, &result}, Case{kClient, session.get(), kSyncWrite, nullptr},
                        Case{tsf::TF_CLIENTID_NULL, session.get(), kSyncWrite, &result},
                        Case{kClient, session.get(), 0, &result}, Case{kClient, session.get(), tsf::TF_ES_SYNC, &result},
                        Case{kClient, session.get(), kSyncWrite | tsf::TF_ES_ASYNC, &result},
                        Case{kClient, session.get(), kSyncWrite | 0x10, &result}}) {
    EXPECT_EQ(context->RequestEditSession(c.client, c.session, c.flags, c.result), com::E_INVALIDARG);
  }
  EXPECT_TRUE(session->cookies.empty());

  // A read-only document turns away writes through result, while the read below still runs.
  context->set_status({tsf::TF_SD_READONLY, 0});
  EXPECT_EQ(request(*session, kSyncWrite, &result), com::S_OK);
  EXPECT_EQ(result, kTfEReadOnly);
  EXPECT_TRUE(session->cookies.empty());
  EXPECT_EQ(request(*session, kSyncRead, &result), com::S_OK);
  EXPECT_EQ(session->cookies.size(), 1U);

  ComPtr<tsf::ITfDocumentMgr> document;
  ASSERT_EQ(context->GetDocumentMgr(document.put()), com::S_OK);
  // Taking the context off its document's stack disconnects it. The failure then comes as the
  // return value, unlike the read-only refusal.
  ASSERT_EQ(document->Pop(tsf::TF_POPF_ALL), com::S_OK);
  EXPECT_EQ(request(*session, kSyncRead, &result), kTfEDisconnected);
  EXPECT_EQ(session->cookies.size(), 1U);
  // The seven malformed requests and the three after them: refused requests are counted as well.
  EXPECT_EQ(host.edit_sessions().requests(), 10U);
}

TEST_F(SimEditSessions, ThePumpRunsSessionsAndMessagesUntilNeitherIsLeftAndLeavesAQuitForTheLoop) {
  host.edit_sessions().queue_async_sessions(true);
  // Counted from WM_APP, the range left to applications, so it cannot be mistaken for a system
  // message.
  constexpr std::uint32_t kKick = kWmApp + 1;
  std::vector<std::string> order;
  const auto second = Session::make([&](TfEditCookie) {
    order.push_back("second session");
    return com::S_OK;
  });
  const WindowHandle window = create_window([&](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    if (message == kKick) {
      order.push_back("message");
      HRESULT result = com::E_FAIL;
      // Queued from the window procedure, in the middle of the pump. The pump has to look for
      // sessions again after it has delivered a message.
      EXPECT_EQ(request(*second, kWrite, &result), com::S_OK);
      EXPECT_EQ(result, tsf::TF_S_ASYNC);
    }
    return 0;
  });
  const auto first = Session::make([&](TfEditCookie) {
    order.push_back("first session");
    EXPECT_TRUE(post_message(window, kKick, 0, 0));
    return com::S_OK;
  });
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(request(*first, kWrite, &result), com::S_OK);
  // Posted before the first session has run, so before its message exists. The message still goes
  // first, as a quit is handed out only when no posted message is left.
  post_quit_message(3);

  const PumpResult pumped = host.pump();
  // The message the first session posted runs before the quit, and the session it queued after
  // it; the quit then ends the pump and stays queued.
  EXPECT_EQ(order, (std::vector<std::string>{"first session", "message", "second session"}));
  EXPECT_EQ(pumped.sessions, 2U);
  // The quit is not counted, since the pump left it where it was.
  EXPECT_EQ(pumped.messages, 1U);
  WindowMessage quit;
  ASSERT_TRUE(peek_message(quit, true));
  EXPECT_EQ(quit.message, kWmQuit);
  // The exit code given to post_quit_message travels in wparam.
  EXPECT_EQ(quit.wparam, 3U);
  EXPECT_TRUE(destroy_window(window));
}

}  // namespace
}  // namespace tavn::sim

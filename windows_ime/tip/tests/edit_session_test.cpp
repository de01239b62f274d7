// SPDX-License-Identifier: Apache-2.0
#include "edit_session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "module_counts.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"

namespace tavn::tip {
namespace {

using com::HRESULT;
using tsf::TfEditCookie;

// Runs edit sessions against a simulated host and checks which lock the runners get, what they
// return, and how messages deferred during a session are held until the outermost one ends. A body
// writes through append with the cookie it is given, so the context's text shows whether the lock
// allowed it. Deferred messages reach the fixture's window only once the host is pumped, and
// received then shows their order and number.
constexpr tsf::TfClientId kClient = 7;
constexpr std::uint32_t kFirst = kWmApp + 20;
constexpr std::uint32_t kSecond = kWmApp + 21;

// A context of the simulated host, an event window that records what reaches it, and the
// module's object count, which every case must leave as it found it.
class EditSessions : public ::testing::Test {
 protected:
  EditSessions() {
    window = create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) -> std::intptr_t {
      received.push_back(message);
      // Only a window and a message number are deferred, so both parameters must arrive as zero.
      EXPECT_EQ(wparam, 0U);
      EXPECT_EQ(lparam, 0);
      return 0;
    });
  }
  ~EditSessions() override {
    EXPECT_EQ(live_object_count(), objects_before);
    destroy_window(window);
  }
  // Appends text at the context's end with the cookie.
  HRESULT append(TfEditCookie cookie, const std::u16string& text) {
    com::ComPtr<tsf::ITfRange> end;
    // The first failure is passed on, so a body under a read lock sees TF_E_NOLOCK and the text
    // stays as it was.
    if (const HRESULT got = context->GetEnd(cookie, end.put()); com::failed(got)) return got;
    return end->SetText(cookie, 0, text.data(), static_cast<tsf::LONG>(text.size()));
  }

  // Declared first, so it is read before the host and context exist. The destructor compares while
  // both are still alive, so neither may show up in the module's count.
  const int objects_before = live_object_count();
  sim::SimHost host;
  com::ComPtr<sim::SimContext> context = host.focus_new_document(u"abc");
  WindowHandle window;
  std::vector<std::uint32_t> received;
};

TEST_F(EditSessions, TheRunnersAskForTheirLockModesAndGiveTheBodysResult) {
  struct Case {
    HRESULT (*runner)(tsf::ITfContext*, tsf::TfClientId, EditSessionBody);
    // What append gives under the runner's lock. The read session still runs its body but refuses
    // the write, which is how the lock mode is observed.
    HRESULT wrote;
  };
  for (const Case& c : {Case{RunSyncWriteSession, com::S_OK}, Case{RunSyncReadSession, tsf::TF_E_NOLOCK},
                        Case{RunWriteSession, com::S_OK}}) {
    // Starts as a failure so that a body that never ran cannot pass for one that wrote.
    HRESULT wrote = com::E_FAIL;
    EXPECT_EQ(c.runner(context.get(), kClient,
                       [&](TfEditCookie cookie) {
                         wrote = append(cookie, u"!");
                         // A success code other than S_OK, since the high bit is clear. Getting it
                         // back shows that the body's result is passed through and not reduced to
                         // S_OK.
                         return com::hresult(0x00040777U);
                       }),
              com::hresult(0x00040777U));
    EXPECT_EQ(wrote, c.wrote);
  }
  // Two of the three runners could write: "abc" + "!" + "!". The read session added nothing.
  EXPECT_EQ(context->text(), u"abc!!");
  EXPECT_EQ(RunEditSession(context.get(), kClient, tsf::TF_ES_SYNC | tsf::TF_ES_READ, {}), com::S_OK);  // empty body
}

TEST_F(EditSessions, TheSamePairDeferredTwiceInOneSessionIsPostedOnceAfterIt) {
  EXPECT_FALSE(PostAfterEditSession(window, kFirst));  // no session: the caller handles it now
  ASSERT_EQ(RunSyncWriteSession(context.get(), kClient,
                                [&](TfEditCookie) {
                                  EXPECT_TRUE(PostAfterEditSession(window, kFirst));
                                  EXPECT_TRUE(PostAfterEditSession(window, kSecond));
                                  // A repeat also gives true, because the message is already
                                  // waiting. It keeps its first place, so two messages arrive and
                                  // not three.
                                  EXPECT_TRUE(PostAfterEditSession(window, kFirst));
                                  return com::S_OK;
                                }),
            com::S_OK);
  host.pump();
  EXPECT_EQ(received, (std::vector<std::uint32_t>{kFirst, kSecond}));
}

TEST_F(EditSessions, ANestedSessionDoesNotFlushTheOuterOneDoes) {
  // Both flags start at the unwanted value, so a body that never ran fails the checks.
  bool posted_inside = true;
  bool still_deferring = false;
  ASSERT_EQ(RunSyncWriteSession(context.get(), kClient,
                                [&](TfEditCookie) {
                                  EXPECT_TRUE(PostAfterEditSession(window, kFirst));
                                  EXPECT_EQ(RunSyncReadSession(context.get(), kClient,
                                                               [&](TfEditCookie) {
                                                                 EXPECT_TRUE(PostAfterEditSession(window, kSecond));
                                                                 return com::S_OK;
                                                               }),
                                            com::S_OK);
                                  WindowMessage queued;
                                  // Looked at after the inner session has ended but before the
                                  // outer one has. A message found here would mean that the inner
                                  // end had flushed.
                                  posted_inside = peek_message(queued, false);
                                  // Still true, because the outer session is open. kFirst is
                                  // already waiting, so this adds no third message.
                                  still_deferring = PostAfterEditSession(window, kFirst);
                                  return com::S_OK;
                                }),
            com::S_OK);
  EXPECT_FALSE(posted_inside);
  EXPECT_TRUE(still_deferring);
  host.pump();
  EXPECT_EQ(received, (std::vector<std::uint32_t>{kFirst, kSecond}));
}

TEST_F(EditSessions, ABodyThatThrowsStillLowersTheDepthAndFlushes) {
  EXPECT_EQ(RunSyncWriteSession(context.get(), kClient,
                                [&](TfEditCookie) -> HRESULT {
                                  EXPECT_TRUE(PostAfterEditSession(window, kFirst));
                                  // The runner has to catch this and turn it into E_FAIL; the
                                  // message deferred just before must still go out.
                                  throw std::runtime_error("body failed");
                                }),
            com::E_FAIL);
  // False means that no session counts as open. Had the depth stayed raised, kSecond would be held
  // for an end that never comes.
  EXPECT_FALSE(PostAfterEditSession(window, kSecond));
  host.pump();
  EXPECT_EQ(received, (std::vector<std::uint32_t>{kFirst}));
}

TEST_F(EditSessions, ANullContextIsRefusedWithoutTouchingTheFramework) {
  bool ran = false;
  const auto body = [&](TfEditCookie) {
    ran = true;
    return com::S_OK;
  };
  EXPECT_EQ(RunEditSession(nullptr, kClient, tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, body), com::E_INVALIDARG);
  EXPECT_EQ(RunSyncWriteSession(nullptr, kClient, body), com::E_INVALIDARG);
  EXPECT_EQ(RunSyncReadSession(nullptr, kClient, body), com::E_INVALIDARG);
  EXPECT_EQ(RunWriteSession(nullptr, kClient, body), com::E_INVALIDARG);
  EXPECT_FALSE(ran);
  // ran would also stay false if the host had refused. The request count shows that the host was
  // not asked at all.
  EXPECT_EQ(host.edit_sessions().requests(), 0U);
}

TEST_F(EditSessions, ARefusedOrFailedRequestIsWhatTheRunnerGivesAndTheBodyNeverRuns) {
  bool ran = false;
  const auto body = [&](TfEditCookie) {
    ran = true;
    return com::S_OK;
  };
  host.edit_sessions().refuse_sync(true);
  EXPECT_EQ(RunSyncWriteSession(context.get(), kClient, body), tsf::TF_E_SYNCHRONOUS);
  com::ComPtr<tsf::ITfDocumentMgr> document;
  ASSERT_EQ(context->GetDocumentMgr(document.put()), com::S_OK);
  // Popping every context disconnects this one while the test still holds a reference, so the
  // pointer is valid and only the request fails.
  ASSERT_EQ(document->Pop(tsf::TF_POPF_ALL), com::S_OK);
  EXPECT_EQ(RunWriteSession(context.get(), kClient, body), sim::kTfEDisconnected);
  EXPECT_FALSE(ran);
}

TEST_F(EditSessions, AQueuedSessionKeepsItsBodyUntilTheHostsPumpRunsIt) {
  host.edit_sessions().queue_async_sessions(true);
  // Captured by reference and written later, from the pump, so it must outlive the queued session.
  HRESULT wrote = com::E_FAIL;
  EXPECT_EQ(RunWriteSession(context.get(), kClient,
                            [&](TfEditCookie cookie) {
                              wrote = append(cookie, u"X");
                              EXPECT_TRUE(PostAfterEditSession(window, kFirst));
                              return com::S_OK;
                            }),
            tsf::TF_S_ASYNC);
  EXPECT_EQ(live_object_count(), objects_before + 1);  // the session, held by the queue
  EXPECT_EQ(context->text(), u"abc");

  const sim::PumpResult pumped = host.pump();
  EXPECT_EQ(pumped.sessions, 1U);
  EXPECT_EQ(wrote, com::S_OK);
  EXPECT_EQ(context->text(), u"abcX");
  EXPECT_EQ(received, (std::vector<std::uint32_t>{kFirst}));  // posted as it ended, in the same pump
  // Once the session has run, the queue's reference is gone and the object with it.
  EXPECT_EQ(live_object_count(), objects_before);
}

TEST_F(EditSessions, TheSessionAnswersItsTwoInterfacesOnly) {
  // Starts with one reference. Each successful query in the loop is paired with a Release, so the
  // last Release must return 0.
  auto* session = new CEditSession(context.get(), {});
  EXPECT_EQ(live_object_count(), objects_before + 1);
  void* out = nullptr;
  for (const com::IID& iid : {com::IID_IUnknown, tsf::IID_ITfEditSession}) {
    ASSERT_EQ(session->QueryInterface(iid, &out), com::S_OK);
    EXPECT_EQ(out, static_cast<tsf::ITfEditSession*>(session));
    session->Release();
  }
  EXPECT_EQ(session->QueryInterface(tsf::IID_ITfContext, &out), com::E_NOINTERFACE);
  // out still held the session's pointer from the loop, so a null here shows that a failed query
  // clears it.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(session->QueryInterface(com::IID_IUnknown, nullptr), com::E_INVALIDARG);
  EXPECT_EQ(session->DoEditSession(1), com::S_OK);  // an empty body
  EXPECT_EQ(session->Release(), 0U);
}

}  // namespace
}  // namespace tavn::tip

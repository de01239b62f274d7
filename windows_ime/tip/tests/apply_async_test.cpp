// SPDX-License-Identifier: Apache-2.0
// Answers written when the framework grants a session later: checked again then, own writes
// marked, refused sessions logged, and the mode they ask for written once no session runs.
#include <gtest/gtest.h>

#include <string>

#include "key_service_fixture.h"
#include "edit_session.h"
#include "sim_test_session.h"

namespace tavn::tip {
namespace {

// Asks for answers while the simulated framework queues its sessions, so that a test can change
// the focus, the connection or the language before the write happens. The service is asked for the
// answer inside the granted session, not when the session is requested. Running the queue alone
// performs the write, and pumping also delivers the messages the session posted, which is how a
// requested mode is written afterwards. Tests that need an immediate result switch the queueing
// off.
class ApplyAsyncTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    start();
    document_ = &open(u"ab");
    // A focus report still awaited would make the requests below be refused instead of queued.
    ASSERT_FALSE(service_->focus_report_pending());
    // Switched on last, so that the sessions needed for starting and opening the document are not
    // themselves held back.
    host_.edit_sessions().queue_async_sessions(true);
  }
  // A late answer committing text; the request counts how often it was asked.
  HRESULT late_commit(std::u16string text, std::optional<bool> mode = std::nullopt) {
    // The text and mode are captured by value because the callback runs after this helper has
    // returned; asked_ therefore shows whether the session got as far as asking.
    return service_->RequestAndApplyResponseAsync(document_, [this, text, mode](KeyResponse& reply) {
      ++asked_;
      reply.eaten = true;
      reply.has_commit_text = true;
      reply.commit_text = text;
      reply.requested_native_mode = mode;
      return true;
    });
  }

  sim::SimContext* document_ = nullptr;
  int asked_ = 0;
};

TEST_F(ApplyAsyncTest, AQueuedAnswerIsWrittenWhenItRunsAndMarkedAsTheServicesOwn) {
  // TF_S_ASYNC only says that the session is queued, so the document must still be unchanged on
  // the next line.
  EXPECT_EQ(late_commit(u"你"), tsf::TF_S_ASYNC);
  EXPECT_EQ(host_.render_document(*document_), "ab|");
  EXPECT_EQ(host_.pump().sessions, 1U);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(host_.render_document(*document_), "ab你|");
  // Its own edit notification is taken as the service's once.
  EXPECT_FALSE(service_->own_edit_pending()) << "the host told the edit, which consumed the mark";
}

TEST_F(ApplyAsyncTest, AReconnectionOrAFocusChangeBeforeItRunsWritesNothing) {
  const struct {
    const char* name;
    std::function<void()> overtake;
  } cases[] = {
      {"a focus report awaited", [this] { service_->RequestResync(); }},
      {"another document focused", [this] { (void)open(u"x"); }},
      {"the service reconnected", [this] {
         // The dropped request breaks the connection and the second push restores it; the queued
         // answer still belongs to the old one.
         drop_next_request();
         (void)service_->PushProfile();
         ASSERT_TRUE(service_->PushProfile());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)host_.focus_document(*document_);
    // The case before has left the focus or its report out of date. Without reporting afresh the
    // next request would be refused at once rather than queued.
    service_->UpdateInputScope(document_);
    ASSERT_EQ(late_commit(u"你"), tsf::TF_S_ASYNC);
    c.overtake();
    asked_ = 0;
    (void)host_.pump();
    EXPECT_EQ(host_.render_document(*document_), "ab|");
    EXPECT_EQ(asked_, 0) << "the service is not asked for a focus that is gone";
  }
}

TEST_F(ApplyAsyncTest, AnAnswerForAContextNoLongerCurrentIsRefusedAtOnce) {
  service_->RequestResync();
  EXPECT_EQ(late_commit(u"你"), com::S_FALSE);
  // The refusal comes before a session is requested, so nothing is left to run later.
  EXPECT_EQ(host_.edit_sessions().queued(), 0U);
}

TEST_F(ApplyAsyncTest, ARefusedSessionIsLoggedAndItsFailureReturned) {
  tsf::TF_STATUS status = document_->status();
  // A read-only document makes the framework refuse a read-write session.
  status.dwDynamicFlags |= tsf::TF_SD_READONLY;
  document_->set_status(status);
  // With queueing off the refusal comes back from the request itself, where its code can be
  // checked.
  host_.edit_sessions().queue_async_sessions(false);
  const HRESULT result = late_commit(u"你");
  EXPECT_TRUE(com::failed(result));
  EXPECT_TRUE(logged("异步编辑锁未获准 hr=0x"));
  EXPECT_EQ(asked_, 0);
}

// Goes through the ways a pending mode can end: written after the sessions, dropped for a newer
// language request, dropped after a reconnection, or tried and failed. Each part first queues a
// fresh answer, since applying clears the pending mode.
TEST_F(ApplyAsyncTest, TheModeAnAnswerAsksForWaitsForTheEndOfTheSessionsAndForTheSameConnection) {
  ASSERT_TRUE(service_->native_mode());
  ASSERT_EQ(late_commit(u"你", false), tsf::TF_S_ASYNC);
  // The session alone: the message it posts to the event window waits in the queue.
  (void)host_.edit_sessions().run_queued();
  ASSERT_TRUE(service_->has_pending_native_mode());
  EXPECT_TRUE(service_->native_mode()) << "not written inside the session";
  // Inside one of the text service's sessions it waits.
  ASSERT_EQ(RunSyncReadSession(document_, host_.client_id(),
                               [&](tsf::TfEditCookie) {
                                 service_->ApplyPendingNativeMode();
                                 return com::S_OK;
                               }),
            com::S_OK);
  EXPECT_TRUE(service_->has_pending_native_mode());
  // The event window's message after the session writes it.
  (void)host_.pump();
  EXPECT_FALSE(service_->has_pending_native_mode());
  EXPECT_FALSE(service_->native_mode());

  // A newer language request drops it.
  service_->UpdateInputScope(document_);
  ASSERT_EQ(late_commit(u"好", true), tsf::TF_S_ASYNC);
  (void)host_.edit_sessions().run_queued();
  ASSERT_TRUE(service_->has_pending_native_mode());
  service_->SelectLanguage("latin");
  ASSERT_FALSE(service_->native_mode());
  // The answer asked for native mode, the user has since chosen Latin input; applying must clear
  // the request without writing it.
  service_->ApplyPendingNativeMode();
  EXPECT_FALSE(service_->has_pending_native_mode());
  EXPECT_FALSE(service_->native_mode());

  // A reconnection drops it.
  service_->SelectLanguage("zh");
  service_->UpdateInputScope(document_);
  ASSERT_EQ(late_commit(u"吗", false), tsf::TF_S_ASYNC);
  (void)host_.edit_sessions().run_queued();
  ASSERT_TRUE(service_->has_pending_native_mode());
  drop_next_request();
  (void)service_->PushProfile();
  ASSERT_TRUE(service_->PushProfile());
  // Read after the reconnection, so the comparison covers only what applying the pending mode
  // does.
  const bool mode_before = service_->native_mode();
  service_->ApplyPendingNativeMode();
  EXPECT_FALSE(service_->has_pending_native_mode());
  EXPECT_EQ(service_->native_mode(), mode_before);

  // A failing write is logged.
  service_->UpdateInputScope(document_);
  ASSERT_EQ(late_commit(u"了", true), tsf::TF_S_ASYNC);
  (void)host_.edit_sessions().run_queued();
  host_.open_close_compartment().fail_set_value(com::E_FAIL);
  service_->ApplyPendingNativeMode();
  EXPECT_TRUE(logged("系统输入模式写入失败 hr=0x80004005，已回读实际状态"));
}

TEST_F(ApplyAsyncTest, TheSelectionIsReadUpTo8192Units) {
  host_.edit_sessions().queue_async_sessions(false);
  // 9000 units are more than the limit, so the first selection comes back cut to 8192 while the
  // second, units 2 to 4, comes back whole and replaces the old contents of the string.
  sim::SimContext& long_text = open(std::u16string(9000, u'x'));
  long_text.set_selection(0, 9000);
  std::u16string selected;
  service_->CollectSelection(&long_text, &selected);
  EXPECT_EQ(selected.size(), 8192U);
  long_text.set_selection(2, 5);
  service_->CollectSelection(&long_text, &selected);
  EXPECT_EQ(selected, u"xxx");
}

}  // namespace
}  // namespace tavn::tip

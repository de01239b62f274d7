// SPDX-License-Identifier: Apache-2.0
// The event window: the service's events reach the document through it on the application's
// thread, never inside an edit session or a write; the end of the text service's own writes and
// the resync go through it too.
#include <gtest/gtest.h>

#include "edit_session.h"
#include "event_service_fixture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kServerEvents = 0x8011;
constexpr std::uint32_t kAfterOwnWrite = 0x8012;

class EventWindowTest : public testing::EventServiceTest {
 protected:
  // Counts the ends of the text service's own writes its window hears.
  void start_with_events() {
    EventServiceTest::start_with_events();
    ASSERT_TRUE(set_window_subclass(
        window(),
        [this](WindowHandle target, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
               std::uintptr_t, std::uintptr_t) {
          if (message == kAfterOwnWrite) ++ends_of_own_writes_;
          return def_subclass_proc(target, message, wparam, lparam);
        },
        1, 0));
  }
  int ends_of_own_writes_ = 0;
  WindowHandle window() const { return WindowHandle{service_->event_window()}; }
  // Pushed and queued by the reader; its message not handled yet.
  void queue_commit(std::string text) {
    const std::size_t before = service_->event_channel().queued();
    push(ServerEvent{server_event::Commit{0, std::move(text)}});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (service_->event_channel().queued() == before && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(service_->event_channel().queued(), before + 1);
  }
};

TEST_F(EventWindowTest, AnEventOfTheServiceIsWrittenIntoTheFocusedDocument) {
  start_with_events();
  EXPECT_EQ(window_class_name(window()), "TavnTipEventSink");
  EXPECT_FALSE(get_parent(window()));
  sim::SimContext& document = open(u"ab");
  push(ServerEvent{server_event::Commit{0, "你好"}});
  ASSERT_TRUE(pump_until([&] { return line(document) == "ab你好|"; })) << line(document);
  // Its own write's end went through the window as well.
  EXPECT_TRUE(pump_until([&] { return !service_->own_edit_pending(); }));
}

TEST_F(EventWindowTest, EventsWaitForTheEndOfAnEditSessionAndOfAWrite) {
  start_with_events();
  sim::SimContext& document = open(u"ab");
  queue_commit("你");
  // Inside a session of the text service the message comes back once the session has ended.
  ASSERT_EQ(RunSyncReadSession(&document, host_.client_id(),
                               [&](tsf::TfEditCookie) {
                                 (void)send_message(window(), kServerEvents, 0, 0);
                                 (void)send_message(window(), kServerEvents, 0, 0);
                                 return com::S_OK;
                               }),
            com::S_OK);
  EXPECT_EQ(service_->event_channel().queued(), 1U);
  EXPECT_EQ(line(document), "ab|");
  (void)host_.pump();
  EXPECT_EQ(service_->event_channel().queued(), 0U);
  EXPECT_EQ(line(document), "ab你|");

  // While the text service writes, the queue waits for the next message.
  queue_commit("好");
  service_->writing() = true;
  (void)send_message(window(), kServerEvents, 0, 0);
  service_->writing() = false;
  EXPECT_EQ(service_->event_channel().queued(), 1U);
  (void)send_message(window(), kServerEvents, 0, 0);
  EXPECT_EQ(line(document), "ab你好|");
}

TEST_F(EventWindowTest, TheEndOfAnOwnWriteClearsItsMarkAndWritesTheModeAnAnswerAskedFor) {
  start_with_events();
  sim::SimContext& document = open(u"ab");
  const int heard_before = ends_of_own_writes_;
  host_.edit_sessions().queue_async_sessions(true);
  ASSERT_EQ(service_->RequestAndApplyResponseAsync(&document,
                                                   [](KeyResponse& reply) {
                                                     reply.eaten = true;
                                                     reply.requested_native_mode = false;
                                                     return true;
                                                   }),
            tsf::TF_S_ASYNC);
  (void)host_.edit_sessions().run_queued();
  ASSERT_TRUE(service_->has_pending_native_mode());
  ASSERT_TRUE(service_->native_mode());
  // The session posted its end to the window.
  (void)host_.pump();
  EXPECT_EQ(ends_of_own_writes_, heard_before + 1);
  EXPECT_FALSE(service_->has_pending_native_mode());
  EXPECT_FALSE(service_->native_mode());
  service_->own_edit_pending() = true;
  (void)send_message(window(), kAfterOwnWrite, 0, 0);
  EXPECT_FALSE(service_->own_edit_pending());
}

TEST_F(EventWindowTest, ANewConnectionResyncsThroughTheWindowWithoutAKey) {
  start_with_events();
  (void)open(u"ab");
  (void)host_.pump();
  ASSERT_FALSE(service_->resync_needed());
  drop_next_request();
  EXPECT_FALSE(service_->PushProfile());
  ASSERT_TRUE(service_->resync_needed());
  // The next request connects again; the window then asks the new service for its state.
  const std::size_t mark = request_count();
  (void)service_->PushProfile();
  (void)host_.pump();
  EXPECT_FALSE(sent_of<request::InputLanguage>(mark).empty());
  EXPECT_FALSE(service_->resync_needed());
  EXPECT_FALSE(service_->focus_report_pending());
}

TEST_F(EventWindowTest, AResyncAskedForRunsFromTheWindowAndReportsTheFocus) {
  start_with_events();
  (void)open(u"ab");
  const std::size_t mark = request_count();
  service_->RequestResync();
  ASSERT_TRUE(service_->resync_needed());
  ASSERT_TRUE(service_->focus_report_pending());
  (void)host_.pump();
  EXPECT_FALSE(service_->resync_needed());
  EXPECT_FALSE(service_->focus_report_pending());
  EXPECT_FALSE(sent_of<request::InputLanguage>(mark).empty());
  const std::vector<request::FocusChanged> reports = sent_of<request::FocusChanged>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].host_utf16, (Utf16Text{u'a', u'b'}));
}

TEST_F(EventWindowTest, WithoutAnEventWindowKeysStillType) {
  script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory);
  start();
  clear_scripted_failures();
  EXPECT_EQ(service_->event_window(), 0U);
  EXPECT_FALSE(service_->event_channel().running());
  EXPECT_TRUE(logged("message-only 窗口创建失败 err=8：事件下发不可用"));
  sim::SimContext& document = open(u"");
  answer_real(testing::key_reply([](response::KeyResponse& r) {
    r.eaten = true;
    r.commit_text = "你";
  }));
  (void)host_.stroke(sim::KeyStroke{'A'});
  EXPECT_EQ(line(document), "你|");
}

TEST_F(EventWindowTest, SecureModeHasNoEventWindowAndDeactivationEndsBoth) {
  start(tsf::TF_TMAE_SECUREMODE);
  EXPECT_EQ(service_->event_window(), 0U);
  EXPECT_FALSE(service_->event_channel().running());
  ASSERT_EQ(host_.unload_text_service().deactivated, com::S_OK);
  service_->Release();
  service_ = new CTextService(pipe_system(), event_system());
  start_with_events();
  const WindowHandle made = window();
  ASSERT_TRUE(is_window(made));
  // A message still queued for the window when it goes reaches no text service.
  ASSERT_TRUE(post_message(made, kServerEvents, 0, 0));
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  EXPECT_FALSE(is_window(made));
  EXPECT_EQ(service_->event_window(), 0U);
  EXPECT_FALSE(service_->event_channel().running());
  (void)host_.pump();
}

}  // namespace
}  // namespace tavn::tip

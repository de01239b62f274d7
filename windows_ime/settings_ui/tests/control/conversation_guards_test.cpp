// SPDX-License-Identifier: Apache-2.0
// What keeps a control request from harming the settings program: a request of the window's
// thread gives up after three seconds, and no request reaches a socket served by another user.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "../link/fake_connection_system.h"
#include "control/control_reply.h"
#include "control/offline_jobs.h"
#include "control/request_jobs.h"
#include "eventually/gate.h"
#include "loopback_route.h"

namespace tavn::settings_control {
namespace {

using namespace std::chrono_literals;
using settings_link::ReplyWait;
using settings_link::testing::accepted_hello_ack;
using settings_link::testing::FakeState;
using settings_link::testing::Socket;

// Holds the service's thread inside its answer until the test lets go.
using testdata::Gate;

// Runs against a served route and the real clock, so its test takes the full three seconds.
// ScriptedSystemTest below checks the same bound with a clock that moves only by waiting.
class WindowThreadWaitTest : public testing::LoopbackRouteTest {};

TEST_F(WindowThreadWaitTest, AServiceThatAcceptsAndNeverAnswersFailsTheRequestAfterThreeSeconds) {
  // Shared, because the handler keeps its own copy of the pointer and the gate must last as long
  // as either side uses it.
  auto gate = std::make_shared<Gate>();
  serve_with([gate](const Request&) -> std::optional<std::string> {
    gate->wait();
    return std::nullopt;
  });
  const auto start = std::chrono::steady_clock::now();
  // ReplyWait::window_thread is what sets the three-second bound. The call blocks until the bound
  // has passed, since the handler is held at the gate.
  const JobEvent event = offline_status_request(route(), 3, false, true, ReplyWait::window_thread);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Opened only after the time was taken, so the service cannot answer early. It lets the handler
  // return, which would otherwise keep its thread waiting.
  gate->open();
  // The literal pins the English wording, the next line the catalog key it comes from.
  EXPECT_EQ(event.message, "The input method service did not answer in time");
  EXPECT_EQ(event.message, text_of("msg.ctl.timeout"));
  // The lower bound shows that the request did not give up early. The upper one leaves a second
  // and a half for a slow machine.
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 4500ms);
}

// A route over the scripted system of the control client's tests, whose clock moves only when
// the conversation waits.
class ScriptedSystemTest : public testdata::TempDirTest {
 protected:
  // The language belongs to the whole process, so the old one is kept for TearDown. English is set
  // because the tests compare with the English catalog.
  void SetUp() override {
    TempDirTest::SetUp();
    previous_language_ = process_ui_language();
    set_process_ui_language(UiLanguage::En);
    log_.emplace(dir_ / "settings.log");
    state_->sockets = {Socket::listening};
  }
  void TearDown() override {
    set_process_ui_language(previous_language_);
    TempDirTest::TearDown();
  }
  // Over the scripted state as it is now.
  ControlRoute route() {
    // Built anew on each call, because a test may have put another object into state_. link_
    // reaches system_ through this fixture and so uses the new one. A test that replaces state_
    // must therefore call route() afterwards.
    system_ = settings_link::testing::fake_connection_system(state_);
    // The route only points to link_, so it must not outlive the fixture.
    return ControlRoute{dir_ / "run" / "TavnType_1000_v1", &link_};
  }
  std::vector<std::string> sent_payloads() { return settings_link::testing::frames_sent(state_->server_end.get()); }

  std::shared_ptr<FakeState> state_ = std::make_shared<FakeState>();
  testdata::CapturedLog warnings_;

 private:
  settings_link::ConnectionSystem system_;
  settings_link::ServiceExeMemo memo_;
  // Declared after system_ and memo_, which its function uses, so it is destroyed before them.
  settings_link::ControlLink link_{
      [this](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
        return settings_link::run_control_conversation(system_, memo_, pipe, std::move(action), bound);
      },
      &warnings_};
  std::optional<settings_link::testing::ConversationLog> log_;
  UiLanguage previous_language_ = UiLanguage::System;
};

TEST_F(ScriptedSystemTest, AWindowThreadRequestAnsweredOnlyAtHelloWaitsThreeSeconds) {
  struct Case {
    const char* name;
    ReplyWait wait;
    std::chrono::milliseconds waited;
    std::string_view key;
  };
  // The service is the same in both cases, greeting and then silent; only the kind of wait
  // differs. The job's 600000 ms are ten minutes of scripted time and cost the test no real
  // waiting.
  for (const Case& c : {Case{"window thread", ReplyWait::window_thread, 3000ms, "msg.ctl.timeout"},
                        Case{"job", ReplyWait::job, 600000ms, "msg.ctl.connect_failed"}}) {
    SCOPED_TRACE(c.name);
    // A new state for each case, so that the time waited and the bytes consumed by one do not
    // count in the next.
    state_ = std::make_shared<FakeState>();
    state_->sockets = {Socket::listening};
    state_->reply_bytes = accepted_hello_ack();
    const auto reply = control_request_job(route(), control_action::FlushUserModels{}, c.wait);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), catalog_text(UiLanguage::En, c.key));
    EXPECT_EQ(state_->elapsed(), c.waited);
  }
}

TEST_F(ScriptedSystemTest, FilesForTheBatchWindowNeverReachAServerOfAnotherUser) {
  // The server has a complete, successful conversation ready, so nothing but its user id can make
  // the request fail.
  state_->reply_bytes = accepted_hello_ack() + settings_link::testing::reply_frame(
                                                   Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  state_->server_uid = state_->own_uid + 1;
  const JobEvent event = batch_ocr_import_job(route(), {"/home/u/private.png"}, 77);
  EXPECT_EQ(event.kind(), JobEventKind::Done);
  EXPECT_EQ(event.message, catalog_text(UiLanguage::En, "msg.ctl.connect_failed"));
  // No frame at all was sent, so the file's path did not leave this process. The other user's
  // server was not granted the foreground either.
  EXPECT_TRUE(sent_payloads().empty());
  EXPECT_TRUE(state_->foreground_grants.empty());
}

}  // namespace
}  // namespace tavn::settings_control

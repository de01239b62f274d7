// SPDX-License-Identifier: Apache-2.0
// Keys the service hands back, replayed through the event window to the application's focused
// window: Backspace with its character and the modifiers the service asked for (the user's own
// released meanwhile and given back after), the horizontal keys' log line, the checks that refuse
// a replay (a token no longer pending, a moved focus, a shortcut the user never pressed, a second
// key while one waits), and the CommitApplied of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "event_window_messages.h"
#include "held_messages.h"
#include "key_service_fixture.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {
namespace {

constexpr std::string_view kDocumentClass = "HostKeyTestDocument";
constexpr std::uint32_t kVkBack = 0x08;
constexpr std::uint32_t kVkLeft = 0x25;
constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmChar = 0x0102;

struct Heard {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  bool shift = false;
  bool ctrl = false;
  friend bool operator==(const Heard&, const Heard&) = default;
};

bool held(std::uint32_t vk) { return (get_key_state(vk) & 0x8000) != 0; }

class HostKeyDispatchTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    (void)register_class(WindowClass{std::string(kDocumentClass),
                                     [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                       if (m == kWmKeyDown || m == kWmChar) heard_.push_back({m, wp, held(kVkShift), held(kVkControl)});
                                       return def_window_proc(w, m, wp, lp);
                                     },
                                     0});
    answer_requests([this](const Request& request) -> std::optional<Response> {
      if (const auto* validate = std::get_if<request::ValidateHostKey>(&static_cast<const Request::Base&>(request))) {
        validated_.push_back(validate->token);
        return Response{response::HostKeyPending{pending_}};
      }
      return std::nullopt;
    });
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    (void)unregister_class(kDocumentClass);
    reset_key_state();
  }

  // The service answers the press of vk with it handed back as a host key with a commit token;
  // other keys it leaves alone.
  void hand_back(std::uint32_t vk, std::uint32_t mods, std::uint64_t token = 9) {
    response::KeyResponse reply;
    reply.eaten = true;
    reply.host_key = HostKey{vk, 0x000E0001, mods, false};
    reply.commit_token = token;
    answer([reply, vk](const request::KeyEvent& key) {
      if (key.key_up || key.vk != vk) return Response{response::KeyResponse{}};
      return key.test_only ? testing::eaten_reply() : Response{reply};
    });
  }
  sim::SimContext& document() { return open(u"ab", sim::DocumentWindow{std::string(kDocumentClass)}); }
  // What the application's window heard of the replay, the event window's messages run.
  std::vector<Heard> replayed() {
    (void)process_queued_messages();
    std::vector<Heard> keys;
    for (const Heard& h : heard_) {
      if (h.wparam == kVkBack || h.wparam == kVkLeft) keys.push_back(h);
    }
    return keys;
  }

  std::vector<Heard> heard_;
  std::vector<std::uint64_t> validated_;
  bool pending_ = true;
};

TEST_F(HostKeyDispatchTest, ABackspaceIsSentWithItsCharacterWithTheUsersModifiersUpAndReported) {
  start();
  (void)document();
  hand_back(kVkBack, 0);
  key_down(kVkShift);  // the user's Shift+Backspace
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkBack});
  const std::vector<Heard> keys = replayed();
  EXPECT_TRUE(held(kVkShift)) << "the user's Shift is back once the replay is over";
  key_up(kVkShift);
  EXPECT_EQ(keys, (std::vector<Heard>{{kWmKeyDown, kVkBack, false, false}, {kWmChar, kVkBack, false, false}}));
  EXPECT_EQ(validated_, (std::vector<std::uint64_t>{9}));

  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 9U);
  EXPECT_TRUE(reports[0].success);
  EXPECT_TRUE(reports[0].continue_input);
  EXPECT_FALSE(service_->keyboard_override().overridden()) << "the real state is back";
}

TEST_F(HostKeyDispatchTest, ALeftWithCtrlSeesCtrlOnlyWhileItsKeyRuns) {
  start();
  (void)document();
  hand_back(kVkLeft, kHostModCtrl);
  (void)host_.stroke(sim::KeyStroke{kVkLeft});
  EXPECT_EQ(replayed(), (std::vector<Heard>{{kWmKeyDown, kVkLeft, false, true}}));
  EXPECT_FALSE(held(kVkControl));
}

TEST_F(HostKeyDispatchTest, ATokenNoLongerPendingReplaysNothingAndSaysSo) {
  start();
  (void)document();
  pending_ = false;
  hand_back(kVkBack, 0);
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkBack});
  EXPECT_TRUE(replayed().empty());
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_FALSE(reports[0].success);
  EXPECT_FALSE(reports[0].continue_input);
}

TEST_F(HostKeyDispatchTest, ACtrlLetterTheUserNeverPressedIsRefusedAtQueueing) {
  start();
  sim::SimContext& context = document();
  KeyResponse reply;
  reply.has_host_key = true;
  reply.host_vk = 'C';
  reply.host_mods = kHostModCtrl;
  EXPECT_EQ(service_->QueueHostKey(&context, reply), com::S_FALSE);
  EXPECT_FALSE(service_->has_host_key_dispatch());
}

TEST_F(HostKeyDispatchTest, ASecondHostKeyWhileOneWaitsIsRefused) {
  start();
  sim::SimContext& context = document();
  KeyResponse reply;
  reply.has_host_key = true;
  reply.host_vk = kVkBack;
  ASSERT_EQ(service_->QueueHostKey(&context, reply), com::S_OK);
  EXPECT_EQ(service_->QueueHostKey(&context, reply), com::E_UNEXPECTED);
  EXPECT_EQ(replayed().size(), 2U) << "the one queued is replayed: its key and its character";
}

TEST_F(HostKeyDispatchTest, AFocusMovedBeforeTheReplayReplaysNothing) {
  start();
  sim::SimContext& first = document();
  KeyResponse reply;
  reply.has_host_key = true;
  reply.host_vk = kVkBack;
  reply.commit_token = 4;
  ASSERT_EQ(service_->QueueHostKey(&first, reply), com::S_OK);
  (void)open(u"other", sim::DocumentWindow{std::string(kDocumentClass)});
  const std::size_t mark = request_count();
  EXPECT_TRUE(replayed().empty());
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_FALSE(reports[0].success);
  EXPECT_FALSE(reports[0].continue_input);
}

}  // namespace
}  // namespace tavn::tip

namespace tavn::tip {
namespace {

TEST_F(HostKeyDispatchTest, AShortcutPressedBeforeTheReplayRanReplaysTheWaitingKeyFirst) {
  start();
  sim::SimContext& context = document();
  // Ctrl+X the service wants to see for real.
  answer([](const request::KeyEvent& key) {
    if (key.key_up || key.vk != 'X' || !key.test_only) return Response{response::KeyResponse{}};
    return testing::eaten_reply();
  });
  const std::size_t mark = request_count();
  {
    testing::HeldMessages held(service_->event_window(), kWmDispatchHostKey);
    // Handed back by an answer applied later, as a server event's: the replay waits for WM_APP+19.
    KeyResponse reply;
    reply.has_host_key = true;
    reply.host_vk = kVkBack;
    reply.host_key_flags = 0x000E0001;
    reply.commit_token = 9;
    ASSERT_EQ(service_->QueueHostKey(&context, reply), com::S_OK);
    (void)host_.press(sim::KeyStroke{kVkControl});
    (void)host_.stroke(sim::KeyStroke{'X'});
    (void)host_.release(sim::KeyStroke{kVkControl});
    EXPECT_GT(held.held(), 0U);
  }
  EXPECT_FALSE(service_->has_host_key_dispatch());
  EXPECT_EQ(replayed().size(), 2U) << "Backspace's key and character";
  std::vector<std::string> order;
  for (const Request& request : sent(mark)) {
    const auto& base = static_cast<const Request::Base&>(request);
    if (std::holds_alternative<request::CommitApplied>(base)) order.push_back("CommitApplied");
    if (const auto* key = std::get_if<request::KeyEvent>(&base); key && key->vk == 'X' && !key->test_only) {
      order.push_back("X");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CommitApplied", "X"}));
}

constexpr std::string_view kAcceleratedClass = "HostKeyTestAccelerated";
constexpr std::uint32_t kWmCommand = 0x0111;
constexpr std::uintptr_t kCopyCommand = 0xE122;

// An application whose accelerator table turns Ctrl+C into a copy command sent to its window.
class HookedHostKeyTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    (void)register_class(WindowClass{
        std::string(kAcceleratedClass),
        [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
          if (m == 0x0100 && wp == 'C') {
            heard_.push_back({m, wp, held(kVkShift), held(kVkControl)});
            if (on_key_) on_key_(w);
            if (held(kVkControl)) (void)send_message(w, kWmCommand, kCopyCommand, 0);
          }
          if (m == kWmCommand) {
            heard_.push_back({m, wp, false, false});
            // The command runs a loop of its own, as a dialog would; the replay is not over yet.
            (void)process_queued_messages();
            commands_done_ = sent_of<request::CommitApplied>(mark_).empty();
          }
          if (m == 0x0102) heard_.push_back({m, wp, false, false});
          return def_window_proc(w, m, wp, lp);
        },
        0});
    answer_requests([](const Request& request) -> std::optional<Response> {
      if (std::holds_alternative<request::ValidateHostKey>(static_cast<const Request::Base&>(request))) {
        return Response{response::HostKeyPending{true}};
      }
      return std::nullopt;
    });
    hand_back_ctrl_letter('C', 5);
  }
  // The service answers the user's Ctrl+letter by handing it back to the application.
  void hand_back_ctrl_letter(std::uint32_t letter, std::uint64_t token) {
    answer([letter, token](const request::KeyEvent& key) {
      if (key.key_up || key.vk != letter || (key.mods & kHostModCtrl) == 0) return Response{response::KeyResponse{}};
      if (key.test_only) return testing::eaten_reply();
      response::KeyResponse reply;
      reply.eaten = true;
      reply.host_key = HostKey{key.vk, key.key_flags, key.mods, false};
      reply.commit_token = token;
      return Response{reply};
    });
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    (void)unregister_class(kAcceleratedClass);
    reset_key_state();
  }
  void press_ctrl_c() {
    mark_ = request_count();
    key_down(kVkControl);
    (void)host_.stroke(sim::KeyStroke{'C'});
    key_up(kVkControl);
    for (int i = 0; i < 5; ++i) (void)process_queued_messages();
  }

  std::vector<Heard> heard_;
  std::function<void(WindowHandle)> on_key_;
  std::size_t mark_ = 0;
  bool commands_done_ = false;
};

TEST_F(HookedHostKeyTest, CtrlCRunsThroughTheApplicationsOwnLoopAndIsReportedAfterItsCommands) {
  start();
  (void)open(u"ab", sim::DocumentWindow{std::string(kAcceleratedClass)});
  press_ctrl_c();
  // The user's own Ctrl+C was eaten; the replay is the one the application's loop took.
  EXPECT_EQ(heard_, (std::vector<Heard>{{0x0100, 'C', false, true}, {kWmCommand, kCopyCommand, false, false}}));
  EXPECT_TRUE(commands_done_) << "nothing reported while the command ran";
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark_);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 5U);
  EXPECT_TRUE(reports[0].success);
  EXPECT_FALSE(service_->has_active_host_key());
  EXPECT_FALSE(held(kVkControl)) << "the override is over";
}

TEST_F(HookedHostKeyTest, AStaleReplayNeverTypesItsControlCharacter) {
  start();
  (void)open(u"ab", sim::DocumentWindow{std::string(kAcceleratedClass)});
  // While the key runs the focus leaves, and the control character of Ctrl+C is on its way.
  on_key_ = [this](WindowHandle w) {
    (void)post_message(w, 0x0102, 'C' - 64, 0);
    (void)open(u"elsewhere");
  };
  press_ctrl_c();
  for (const Heard& h : heard_) EXPECT_NE(h.message, 0x0102U) << "WM_CHAR 3 reached the window";
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark_);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_FALSE(reports[0].continue_input);
}

TEST_F(HookedHostKeyTest, APasteReplayedThroughTheApplicationsAcceleratorsIsNotTheApplicationsOwnEdit) {
  start();
  sim::SimContext& context = open(u"ab");
  ASSERT_TRUE(open_clipboard(WindowHandle{}));
  (void)empty_clipboard();
  (void)close_clipboard();
  ASSERT_TRUE(open_clipboard(host_.document_window(context)));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(set_clipboard_text(u"xy"));
  ASSERT_TRUE(close_clipboard());
  hand_back_ctrl_letter('V', 7);
  mark_ = request_count();
  (void)host_.press(sim::KeyStroke{kVkControl});
  (void)host_.stroke(sim::KeyStroke{'V'});
  (void)host_.release(sim::KeyStroke{kVkControl});
  EXPECT_EQ(context.text(), u"abxy") << "the sim's own loop took the replayed key as its accelerator";
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark_);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 7U);
  EXPECT_TRUE(reports[0].success);
  EXPECT_TRUE(sent_of<request::FocusChanged>(mark_).empty()) << "the replay's own paste is no new focus";
}

TEST_F(HookedHostKeyTest, ACtrlLetterTheUserDidNotPressIsNeverReplayed) {
  start();
  sim::SimContext& context = open(u"ab", sim::DocumentWindow{std::string(kAcceleratedClass)});
  KeyResponse reply;
  reply.has_host_key = true;
  reply.host_vk = 'C';
  reply.host_mods = kHostModCtrl;
  reply.commit_token = 6;
  EXPECT_EQ(service_->QueueHostKey(&context, reply), com::S_FALSE);
  for (int i = 0; i < 3; ++i) (void)process_queued_messages();
  EXPECT_TRUE(heard_.empty());
}

}  // namespace
}  // namespace tavn::tip

namespace tavn::tip {
namespace {

TEST_F(HookedHostKeyTest, DeactivatingDuringAReplayEndsItAndItsHooks) {
  start();
  (void)open(u"ab", sim::DocumentWindow{std::string(kAcceleratedClass)});
  bool active_while_key_ran = false;
  on_key_ = [&](WindowHandle) {
    active_while_key_ran = service_->has_active_host_key();
    (void)service_->Deactivate();
  };
  press_ctrl_c();
  EXPECT_TRUE(active_while_key_ran);
  EXPECT_FALSE(service_->has_active_host_key());
  EXPECT_FALSE(held(kVkControl)) << "the override ended with it";
}

}  // namespace
}  // namespace tavn::tip

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "platform/window_system/window_timers.h"
#include "threads/named_thread.h"
#include "threads/panic.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// Compares the exact message sequence for a parent and child, from creation to destruction, and
// then checks that both handles are dead.
TEST(WindowLifetime, CreationAndDestructionSendTheirMessagesInWin32Order) {
  RecordingClass windows("OrderTest");
  const WindowHandle parent = windows.make(10, 20, 300, 200, kWsPopup | kWsVisible, kWsExNoActivate);
  ASSERT_TRUE(is_window(parent));
  // The last argument is the child's id, by which dialog_item finds it below.
  const WindowHandle child = windows.make(5, 5, 50, 20, kWsChild | kWsVisible, 0, parent, 7);
  ASSERT_TRUE(is_window(child));
  // Serves as a filter: `heard` reports just these messages, in the order they came. The two
  // destroy messages are listed so that an early one would show up.
  const std::vector<std::uint32_t> lifecycle = {kWmNcCreate, kWmCreate, kWmSize, kWmMove, kWmShowWindow,
                                                kWmDestroy, kWmNcDestroy};
  EXPECT_EQ(windows.heard(parent, lifecycle),
            (std::vector<std::uint32_t>{kWmNcCreate, kWmCreate, kWmSize, kWmMove, kWmShowWindow}));
  EXPECT_EQ(get_parent(child), parent);
  EXPECT_EQ(get_root(child), parent);
  EXPECT_EQ(dialog_item(parent, 7), child);

  windows.log().clear();
  ASSERT_TRUE(destroy_window(parent));
  // WM_DESTROY goes to the parent first; WM_NCDESTROY to the child before the parent.
  std::vector<std::pair<WindowHandle, std::uint32_t>> order;
  for (const auto& h : windows.log()) {
    if (h.message == kWmDestroy || h.message == kWmNcDestroy) order.emplace_back(h.window, h.message);
  }
  const std::vector<std::pair<WindowHandle, std::uint32_t>> expected = {
      {parent, kWmDestroy}, {child, kWmDestroy}, {child, kWmNcDestroy}, {parent, kWmNcDestroy}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(is_window(parent));
  EXPECT_FALSE(is_window(child));
  // Posting to a dead handle reports failure and queues nothing that could be dispatched later.
  EXPECT_FALSE(post_message(child, kWmUser, 0, 0));
}

TEST(WindowLifetime, AProcedureRefusingCreationLeavesNoWindowAndAnUnknownClassNone) {
  RecordingClass windows("RefuseTest");
  windows.answer([](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    // Answering -1 to kWmCreate refuses the window, and creation then yields the empty handle.
    if (m == kWmCreate) return -1;
    return std::nullopt;
  });
  EXPECT_EQ(windows.make(0, 0, 10, 10), WindowHandle{});
  // No half-made window may stay in the list after the refusal.
  EXPECT_TRUE(top_level_windows().empty());
  CreateWindowParams unknown;
  unknown.class_name = "NoSuchClass";
  EXPECT_FALSE(create_window_ex(unknown));
  // The RecordingClass above already holds this name, and a second registration of it is refused.
  EXPECT_FALSE(register_class(WindowClass{"RefuseTest", {}, 0}));
}

TEST(WindowLifetime, AProcedureThatDestroysItsOwnWindowInASendTimerOrNestedLoopReturnsSafely) {
  use_manual_window_clock();
  RecordingClass windows("SelfDestroy");
  windows.answer([](WindowHandle w, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == kWmUser || m == kWmTimer) {
      // The window dies while its own procedure is still running, so the dispatcher must not touch
      // it after the return, yet must still pass on the 5.
      EXPECT_TRUE(destroy_window(w));
      EXPECT_FALSE(is_window(w));
      return 5;
    }
    if (m == kWmUser + 1) {
      // A nested loop whose message destroys the window it runs for.
      EXPECT_TRUE(post_message(w, kWmUser, 0, 0));
      WindowMessage message;
      while (peek_message(message, true)) (void)dispatch_message(message);
      return 6;
    }
    return std::nullopt;
  });
  const WindowHandle sent = windows.make(0, 0, 10, 10);
  EXPECT_EQ(send_message(sent, kWmUser, 0, 0), 5);
  EXPECT_FALSE(is_window(sent));
  // The same message sent to the dead window gives 0, not 5, so the procedure is no longer called.
  EXPECT_EQ(send_message(sent, kWmUser, 0, 0), 0);

  const WindowHandle timed = windows.make(0, 0, 10, 10);
  ASSERT_TRUE(set_timer(timed, 1, 100));
  // Advancing by exactly the timer's period is enough to make it due.
  advance_window_clock(100);
  EXPECT_EQ(process_queued_messages(), 1U);
  EXPECT_FALSE(is_window(timed));

  const WindowHandle nested = windows.make(0, 0, 10, 10);
  EXPECT_EQ(send_message(nested, kWmUser + 1, 0, 0), 6);
  EXPECT_FALSE(is_window(nested));
  // These tests have no fixture, so the clock has to be put back by hand for those that follow.
  use_steady_window_clock();
}

TEST(WindowSubclass, TheNewestRunsFirstAndDefSubclassProcReachesTheWindowsOwnProcedure) {
  RecordingClass windows("SubclassTest");
  const WindowHandle window = windows.make(0, 0, 10, 10);
  std::vector<std::string> ran;
  const auto subclass = [&](std::string name) {
    // `name` is captured by copy because the parameter ends with the maker's return, while `ran`
    // outlives all the subclasses and can be a reference.
    return [&ran, name](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t id,
                        std::uintptr_t ref) -> std::intptr_t {
      if (m != kWmUser) return def_subclass_proc(w, m, wp, lp);
      ran.push_back(name + ":" + std::to_string(id) + ":" + std::to_string(ref));
      // Each layer adds 1 on the way back, so the final answer tells how many layers ran.
      return def_subclass_proc(w, m, wp, lp) + 1;
    };
  };
  windows.answer([](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == kWmUser) return 100;
    return std::nullopt;
  });
  ASSERT_TRUE(set_window_subclass(window, subclass("first"), 1, 11));
  ASSERT_TRUE(set_window_subclass(window, subclass("second"), 2, 22));
  windows.log().clear();
  // The window's own procedure gives 100, and "first" and then "second" add 1 each: 102.
  EXPECT_EQ(send_message(window, kWmUser, 0, 0), 102);
  EXPECT_EQ(ran, (std::vector<std::string>{"second:2:22", "first:1:11"}));
  // The chain ends in the window's own procedure just once, however many subclasses are on top.
  EXPECT_EQ(windows.count(window, kWmUser), 1U);

  ran.clear();
  ASSERT_TRUE(remove_window_subclass(window, 2));
  EXPECT_EQ(send_message(window, kWmUser, 0, 0), 101);
  EXPECT_EQ(ran, (std::vector<std::string>{"first:1:11"}));
  // The id is already gone, so a second removal reports false.
  EXPECT_FALSE(remove_window_subclass(window, 2));

  // GWLP_WNDPROC: the replacement can hand on to the procedure it replaced.
  auto previous = set_window_procedure(window, {});
  ASSERT_TRUE(previous);
  ASSERT_TRUE(remove_window_subclass(window, 1));
  (void)set_window_procedure(window, [old = *previous](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                                                        std::intptr_t lp) { return call_window_proc(old, w, m, wp, lp) * 2; });
  // 100 * 2 = 200; a subclass still attached would have added 1.
  EXPECT_EQ(send_message(window, kWmUser, 0, 0), 200);
}

TEST(WindowLongs, UserDataStyleAndOwnerAreKept) {
  RecordingClass windows("LongsTest");
  const WindowHandle owner = windows.make(0, 0, 10, 10);
  const WindowHandle window = windows.make(0, 0, 10, 10, kWsPopup, kWsExToolWindow, owner);
  // The call returns the value it replaces, and user data starts at 0.
  EXPECT_EQ(set_window_long(window, WindowLong::UserData, 42), 0);
  EXPECT_EQ(get_window_long(window, WindowLong::UserData), 42);
  EXPECT_EQ(get_window_long(window, WindowLong::ExStyle), static_cast<std::intptr_t>(kWsExToolWindow));
  // For a popup this slot holds the owner, and get_parent reports the same window.
  EXPECT_EQ(get_window_long(window, WindowLong::HwndParent), static_cast<std::intptr_t>(owner.value));
  EXPECT_EQ(get_parent(window), owner);
  // An owned window goes with its owner.
  ASSERT_TRUE(destroy_window(owner));
  EXPECT_FALSE(is_window(window));
  // A dead handle reads as 0, not as the 42 stored before.
  EXPECT_EQ(get_window_long(window, WindowLong::UserData), 0);
}

TEST(WindowRelations, IsChildFollowsParentsAllTheWayUpButNeverOwners) {
  RecordingClass windows("IsChildTest");
  const WindowHandle top = windows.make(0, 0, 100, 100);
  const WindowHandle child = windows.make(0, 0, 50, 50, kWsChild, 0, top);
  const WindowHandle grandchild = windows.make(0, 0, 10, 10, kWsChild, 0, child);
  // Passes `top` in the same argument as the children do; the popup style makes it an owner and
  // not a parent.
  const WindowHandle owned = windows.make(0, 0, 10, 10, kWsPopup, 0, top);
  // Besides the plain cases, the table pins that a window is not its own child and that the empty
  // handle is nobody's parent.
  const struct {
    WindowHandle parent;
    WindowHandle window;
    bool inside;
  } cases[] = {
      {top, child, true},   {top, grandchild, true}, {child, grandchild, true}, {top, owned, false},
      {child, top, false},  {top, top, false},       {WindowHandle{}, top, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_child(c.parent, c.window), c.inside) << c.parent.value << " " << c.window.value;
  }
}

TEST(WindowLifetime, AMessageOnlyWindowHearsPostsButIsNoTopLevelWindowNorOwned) {
  RecordingClass windows("MessageOnlyTest");
  const WindowHandle window = windows.make(0, 0, 0, 0, kWsVisible, 0, kHwndMessage);
  ASSERT_TRUE(is_window(window));
  EXPECT_TRUE(top_level_windows().empty());
  EXPECT_FALSE(get_parent(window));
  // The special parent handle given at creation must not show up as a real parent or owner.
  EXPECT_EQ(get_window_long(window, WindowLong::HwndParent), 0);
  // The visible style was asked for, but a message-only window is never shown and so hears nothing
  // of it.
  EXPECT_EQ(windows.count(window, kWmShowWindow), 0U);
  ASSERT_TRUE(post_message(window, kWmUser + 5, 0, 0));
  (void)process_queued_messages();
  EXPECT_EQ(windows.heard(window, {kWmUser + 5}), (std::vector<std::uint32_t>{kWmUser + 5}));
  ASSERT_TRUE(destroy_window(window));
  EXPECT_EQ(windows.heard(window, {kWmDestroy, kWmNcDestroy}), (std::vector<std::uint32_t>{kWmDestroy, kWmNcDestroy}));
}

TEST(WindowThreads, AnExceptionFromAProcedureEndsOnlyThatThreadThroughItsStarter) {
  std::promise<std::string> panicked;
  // Replaces the panic report with one that hands the text to this test; the earlier hook is not
  // called.
  chain_panic_hook([&panicked](PanicHook previous) {
    return [&panicked, previous](const PanicInfo& info) {
      panicked.set_value(info.message);
      (void)previous;
    };
  });
  std::promise<WindowHandle> made;
  std::promise<void> ended;
  ASSERT_TRUE(start_named_thread("tavn-ui-test", [&made, &ended] {
    // Made before the thread's queue, so it goes after the queue and its windows when the thread ends.
    struct EndSignal {
      std::promise<void>* ended;
      ~EndSignal() { ended->set_value(); }
    };
    // Built when the thread first reaches this line, so it has to stand before the window is made.
    // Thread-locals are destroyed in reverse order, which puts the signal last.
    thread_local EndSignal signal{&ended};
    made.set_value(create_window([](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      if (message == kWmUser) throw std::runtime_error("the procedure failed");
      return 0;
    }));
    (void)run_message_loop();
  }));
  const WindowHandle window = made.get_future().get();
  // The timeout keeps the test from hanging if the failed thread never answers.
  const auto answer = send_message_timeout(window, kWmUser, 0, 0, std::chrono::seconds(5));
  ASSERT_FALSE(answer);
  // The sender learns that the window went away while it waited, which is told apart from a plain
  // timeout.
  EXPECT_EQ(answer.error(), SendFailure::WindowGone);
  auto message = panicked.get_future();
  ASSERT_EQ(message.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_NE(message.get().find("the procedure failed"), std::string::npos);
  // The thread has ended and its window with it.
  ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // Checked only after the end signal: the panic message can arrive while the thread is still
  // clearing up its windows.
  EXPECT_FALSE(is_window(window));
  EXPECT_FALSE(post_message(window, kWmUser, 0, 0));
}

TEST(WindowClasses, AWindowReportsTheCursorItsClassWasRegisteredWith) {
  const CursorHandle cross = load_cursor("IDC_CROSS").value();
  WindowClass with_cursor;
  with_cursor.name = "CursorClassTest";
  with_cursor.cursor = cross;
  ASSERT_TRUE(register_class(with_cursor));
  RecordingClass plain("NoCursorClassTest");
  CreateWindowParams params;
  params.class_name = "CursorClassTest";
  const WindowHandle crossed = create_window_ex(params).value();
  const WindowHandle bare = plain.make(0, 0, 5, 5);
  EXPECT_EQ(class_cursor(crossed), cross);
  // An empty cursor means a live window whose class has none; no value at all, as for the
  // destroyed window below, means there is no such window.
  EXPECT_EQ(class_cursor(bare), CursorHandle{});
  ASSERT_TRUE(destroy_window(crossed));
  EXPECT_EQ(class_cursor(crossed), std::nullopt);
  // Works because the class's only window was destroyed first; Win32 does not unregister a class
  // that still has windows.
  EXPECT_TRUE(unregister_class("CursorClassTest"));
}

}  // namespace
}  // namespace tavn

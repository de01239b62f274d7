// SPDX-License-Identifier: Apache-2.0
// OLE's joins counted per thread, the drop-target registrations with their references, and
// DragAcceptFiles.
#include "platform/window_system/ole_drag_drop.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/window_system/com_apartment.h"
#include "window_test_support.h"

namespace tavn {
namespace {

// Exercises the per-thread OLE count, the table of drop targets and the accept-files style,
// reading their effects back through depth counters, reference counts and a registration log. This
// target only counts: it starts at 1 for the test's own reference and never deletes itself, so it
// can live on the stack and show whether a registration took or returned a reference. A thread
// must have joined OLE before it can register a target, and the fixture drains joins, scripted
// failures and the log so that no test inherits them.
class CountedTarget final : public DropTarget {
 public:
  std::uint32_t add_ref() override { return ++references; }
  std::uint32_t release() override { return --references; }
  std::uint32_t references = 1;
};

class OleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (ole_initialize_depth() > 0) ole_uninitialize();
    clear_scripted_failures();
    clear_drop_registration_log();
  }
  testdata::RecordingClass windows_{"OleTestWindow"};
};

TEST_F(OleTest, EachThreadCountsItsOwnJoinsAndEachJoinIsAlsoACom) {
  const int com_before = com_apartment_depth();
  EXPECT_EQ(ole_initialize(), kSOk);
  // A repeated join answers kSFalse yet still counts, so it needs its own ole_uninitialize.
  EXPECT_EQ(ole_initialize(), kSFalse);
  EXPECT_EQ(ole_initialize_depth(), 2);
  EXPECT_EQ(com_apartment_depth(), com_before + 2);
  int other_thread = -1;
  // Joined at once, so the other thread's write is finished before the value is read.
  std::thread([&] { other_thread = ole_initialize_depth(); }).join();
  EXPECT_EQ(other_thread, 0);
  ole_uninitialize();
  ole_uninitialize();
  ole_uninitialize();  // one too many changes nothing
  EXPECT_EQ(ole_initialize_depth(), 0);
  EXPECT_EQ(com_apartment_depth(), com_before);

  // A failed join must leave both counts alone, or a later uninitialize would give back a join
  // that never happened.
  script_call_failure(FailingCall::OleInitialize, static_cast<std::uint32_t>(kEFail));
  EXPECT_EQ(ole_initialize(), kEFail);
  EXPECT_EQ(ole_initialize_depth(), 0);
  EXPECT_EQ(com_apartment_depth(), com_before);
}

TEST_F(OleTest, ARegistrationKeepsItsWindowAndTargetAndAReferenceUntilRevoked) {
  const WindowHandle window = windows_.make(0, 0, 10, 10);
  CountedTarget target;
  EXPECT_EQ(register_drag_drop(window, &target), kEOutOfMemory);  // no OLE on this thread yet
  ASSERT_EQ(ole_initialize(), kSOk);
  EXPECT_EQ(register_drag_drop(window, nullptr), kEInvalidArg);
  EXPECT_EQ(register_drag_drop(WindowHandle{0xDEAD0000}, &target), kDragDropEInvalidHwnd);
  ASSERT_EQ(register_drag_drop(window, &target), kSOk);
  // One reference is the test's and one the registration's.
  EXPECT_EQ(target.references, 2U);
  EXPECT_EQ(registered_drop_target(window), &target);
  CountedTarget second;
  EXPECT_EQ(register_drag_drop(window, &second), kDragDropEAlreadyRegistered);
  EXPECT_EQ(second.references, 1U);

  EXPECT_EQ(revoke_drag_drop(window), kSOk);
  EXPECT_EQ(target.references, 1U);
  EXPECT_EQ(registered_drop_target(window), std::nullopt);
  EXPECT_EQ(revoke_drag_drop(window), kDragDropENotRegistered);
  // The refused calls above left no entry; true marks a registration and false a revocation.
  EXPECT_EQ(drop_registration_log(),
            (std::vector<DropRegistration>{{window, &target, true}, {window, &target, false}}));
}

TEST_F(OleTest, AScriptedFailureRegistersNothingAndTakesNoReference) {
  const WindowHandle window = windows_.make(0, 0, 10, 10);
  // Without this join the call would fail with the same kEOutOfMemory for another reason.
  ASSERT_EQ(ole_initialize(), kSOk);
  CountedTarget target;
  script_call_failure(FailingCall::RegisterDragDrop, static_cast<std::uint32_t>(kEOutOfMemory));
  EXPECT_EQ(register_drag_drop(window, &target), kEOutOfMemory);
  EXPECT_EQ(target.references, 1U);
  EXPECT_EQ(registered_drop_target(window), std::nullopt);
  EXPECT_TRUE(drop_registration_log().empty());
  EXPECT_EQ(register_drag_drop(window, &target), kSOk);  // used up: the next one succeeds
  EXPECT_EQ(revoke_drag_drop(window), kSOk);
}

TEST_F(OleTest, DragAcceptFilesMarksTheWindowsExtendedStyle) {
  const WindowHandle window = windows_.make(0, 0, 10, 10, kWsPopup, kWsExToolWindow);
  EXPECT_FALSE(accepts_dropped_files(window));
  drag_accept_files(window, true);
  EXPECT_TRUE(accepts_dropped_files(window));
  // The flag is added to the style the window was created with, and removing it below leaves that
  // style intact.
  EXPECT_EQ(get_window_long(window, WindowLong::ExStyle), static_cast<std::intptr_t>(kWsExToolWindow | kWsExAcceptFiles));
  drag_accept_files(window, false);
  EXPECT_FALSE(accepts_dropped_files(window));
  EXPECT_EQ(get_window_long(window, WindowLong::ExStyle), static_cast<std::intptr_t>(kWsExToolWindow));
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// The window state's teardown with the layer's counts as the fakes: GDI objects deleted only when
// made, the drop registration revoked and OLE left only when registered, queued actions dropped
// unrun, a running capture told to stop before the window lets go of it; and the thread's cell,
// whose end tears a state down once and after which any use is a fault.
#include "window/window_state_teardown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/window_system/gdi_object_counts.h"
#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_fonts.h"
#include "settings_window_fixture.h"
#include "stand_in_window.h"
#include "window/action_dispatch.h"
#include "window/published_window.h"
#include "window/settings_drop_target.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

using testing::empty_fonts;

// Tears down window states and thread cells and measures the result from outside: GDI work as the
// difference between two counts, the drop registration and OLE depth through their own counters,
// and stop flags through shared pointers the test keeps. The GDI counts run on from test to test,
// so a snapshot is taken first and subtracted afterwards. The difference reads fonts created and
// deleted, brushes created and deleted, then refused deletes, which is the order of the expected
// lists. The teardown tests call window_state_teardown themselves; the cell tests rely on
// end_of_thread or on a real thread's exit.
GdiObjectCounts counts_since(const GdiObjectCounts& before) {
  const GdiObjectCounts now = gdi_object_counts();
  return {now.fonts_created - before.fonts_created, now.fonts_deleted - before.fonts_deleted,
          now.brushes_created - before.brushes_created, now.brushes_deleted - before.brushes_deleted,
          now.refused_deletes - before.refused_deletes};
}

TEST(WindowStateTeardown, DeletesTheTextFieldFontAndBrushOnlyWhenTheyAreHandles) {
  struct Case {
    const char* what;
    bool made;
    std::uint64_t font_value;
    std::intptr_t brush_value;
  };
  // Zero and the invalid-handle value both mean that there is no object, so a test against zero
  // alone would not be enough. The last row makes real objects and ignores its two value columns.
  const Case cases[] = {
      {"never created", false, 0, 0},
      {"the invalid-handle value", false, static_cast<std::uint64_t>(kInvalidHandleValue), kInvalidHandleValue},
      {"made by the window", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsWindowState state(empty_fonts());
    const FontHandle font = c.made ? create_font("Segoe UI", 16, 400, false) : FontHandle{c.font_value};
    const std::intptr_t brush = c.made ? create_solid_brush(0x00FFFFFFU) : c.brush_value;
    state.text_field_font = OwnedFont(font);
    state.edit_background_brush = OwnedBrush(brush);
    // Taken after the objects are made and handed to the state, so their creation drops out of the
    // difference: the made row reads {0, 1, 0, 1, 0} and the others are all zero.
    const GdiObjectCounts before = gdi_object_counts();
    window_state_teardown(state);
    const std::uint64_t deleted = c.made ? 1 : 0;
    EXPECT_EQ(counts_since(before), (GdiObjectCounts{0, deleted, 0, deleted, 0}))
        << "no DeleteObject for a handle the window never made";
    EXPECT_EQ(font_of(font), std::nullopt);
    EXPECT_EQ(solid_brush_colour(brush), std::nullopt);
  }
}

TEST(WindowStateTeardown, ARunningRecordingIsToldToStop) {
  SettingsWindowState state(empty_fonts());
  // The test keeps its own reference, because the teardown empties state.recording and the flag
  // could not be read through it afterwards.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  state.recording = settings_control::RecordingState{"zh", stop, std::make_shared<settings_control::RecordingBuffer>()};
  state.page_data.translate_recording = true;
  window_state_teardown(state);
  EXPECT_TRUE(stop->load());
  EXPECT_FALSE(state.recording.has_value());
}

// Keeps one OLE join of its own outstanding, so a teardown that leaves OLE once too often shows up
// as a lower depth. TearDown leaves until the depth found at the start is reached, even when a
// failed assertion ended the test early.
class TeardownDropTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    depth_ = ole_initialize_depth();
    // A thread that has joined already gets kSFalse, which is also a success and also has to be
    // given back, so any result that is not negative is accepted.
    ASSERT_GE(ole_initialize(), 0);
  }
  void TearDown() override {
    while (ole_initialize_depth() > depth_) ole_uninitialize();
  }
  int depth_ = 0;
};

TEST_F(TeardownDropTarget, NeverRegisteredCallsNeitherRevokeNorOleUninitialize) {
  const int joined = ole_initialize_depth();
  const std::uint64_t revokes = revoke_drag_drop_calls();
  SettingsWindowState state(empty_fonts());
  window_state_teardown(state);
  EXPECT_EQ(revoke_drag_drop_calls(), revokes);
  EXPECT_EQ(ole_initialize_depth(), joined);
}

TEST_F(TeardownDropTarget, ARegistrationIsRevokedAndOleLeftEvenWhenTheRevokeFails) {
  struct Case {
    const char* what;
    bool gone_first;  // the window destroyed before the teardown: RevokeDragDrop fails
  };
  for (const Case c : {Case{"window alive", false}, Case{"window already gone", true}}) {
    SCOPED_TRACE(c.what);
    // SetUp joined first, so this join answers kSFalse. It is the one that belongs to the
    // registration: the teardown must give it back and leave SetUp's standing, hence joined − 1
    // below.
    ASSERT_EQ(ole_initialize(), kSFalse) << "a second join, which the teardown gives back";
    const int joined = ole_initialize_depth();
    testing::StandInWindow window("SettingsTeardownDropTest", 0, 0, 50, 50);
    // Registering takes a reference of its own, so the creator's is released straight after it and
    // the registration alone keeps the target.
    SettingsDropTarget* target = SettingsDropTarget::create(window.handle());
    ASSERT_EQ(register_drag_drop(window.handle(), target), kSOk);
    (void)target->release();
    SettingsWindowState state(empty_fonts());
    state.drop_registration.record(window.handle());
    // With the window gone the revoke is still tried and counted but fails. OLE must be left all
    // the same, or the thread's depth would stay one too high.
    if (c.gone_first) window.destroy();
    const std::uint64_t revokes = revoke_drag_drop_calls();
    window_state_teardown(state);
    EXPECT_EQ(revoke_drag_drop_calls(), revokes + 1);
    EXPECT_EQ(registered_drop_target(window.handle()), std::nullopt);
    EXPECT_EQ(ole_initialize_depth(), joined - 1);
    EXPECT_FALSE(state.drop_registration.registered());
  }
}

TEST(WindowStateTeardown, ARunningCaptureSeesItsCancelFlagAndFreesTheRecordWhenItStops) {
  SettingsWindowState state(empty_fonts());
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // A weak pointer watches the record without keeping it alive. The copy stored in the state is
  // the window's reference, and the test's own is moved into the worker, so these two are the only
  // owners.
  const std::weak_ptr<std::atomic<bool>> watched = cancel;
  state.press_and_hold.capture_cancel = cancel;
  state.press_and_hold.capture_running = true;
  std::promise<void> started;
  // The worker's reference is the last once the window lets go; it frees the record when it ends.
  std::thread worker([held = std::move(cancel), &started]() mutable {
    started.set_value();
    // The deadline turns a flag that is never set into a failed test instead of a join that never
    // returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held->load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Read before the reset, since the record may be freed by it; the failure is reported from the
    // saved value.
    const bool saw_cancel = held->load();
    held.reset();
    if (!saw_cancel) ADD_FAILURE() << "the worker never saw its cancel flag";
  });
  started.get_future().wait();
  window_state_teardown(state);
  EXPECT_EQ(state.press_and_hold.capture_cancel, nullptr) << "the window's reference is given up";
  EXPECT_FALSE(state.press_and_hold.capture_running);
  // Until the worker has reset its pointer the record is still alive, so expired() can be checked
  // only after the join.
  worker.join();
  EXPECT_TRUE(watched.expired()) << "the worker's letting go freed the record";
}

TEST(WindowStateTeardown, TheFlagIsSetBeforeTheWindowsReferenceGoes) {
  // With no worker the window's reference is the last: the record must already read cancelled
  // when it is freed.
  std::optional<bool> flag_when_freed;
  // Declared after flag_when_freed, which the deleter writes by reference, so the state is
  // destroyed first and the deleter never writes to a variable that has ended.
  SettingsWindowState state(empty_fonts());
  state.press_and_hold.capture_cancel =
      std::shared_ptr<std::atomic<bool>>(new std::atomic<bool>(false), [&](std::atomic<bool>* record) {
        // The deleter runs when the last reference goes and so sees the value the record had at
        // that moment. If it never ran, the optional would stay empty and the check would fail as
        // well.
        flag_when_freed = record->load();
        delete record;
      });
  window_state_teardown(state);
  EXPECT_EQ(flag_when_freed, true);
}

TEST(WindowStateTeardown, QueuedActionsAreReleasedWithoutRunning) {
  testing::StandInWindow window("SettingsTeardownActionsTest", 0, 0, 50, 50);
  publish_settings_window(window.handle());
  int ran = 0;
  register_action_work<pending::InstallFonts>([&](const PendingAction&, const ActionStep&) {
    ++ran;
    return std::optional<ToastResult>{};
  });
  // Each call installs a fresh state with two actions. The second call may find the first state
  // still in the cell; installing tears that one down.
  const auto queue_two = [] {
    SettingsWindowState state(empty_fonts());
    state.pending_actions.push_back(pending::InstallFonts{});
    state.pending_actions.push_back(pending::InstallFonts{});
    install_window_state(std::move(state));
  };
  // What the dispatcher does with a queue that is still there.
  queue_two();
  // Proves that the two actions run when the queue is left alone, so the 0 further down comes from
  // the teardown and not from work that never fires.
  run_settings_action(window.handle());
  EXPECT_EQ(ran, 2);

  ran = 0;
  queue_two();
  {
    // The block ends the borrow before the dispatcher is called, which has to reach the same state
    // through the cell.
    StateBorrow state = window_state_cell().borrow("test");
    window_state_teardown(*state.get());
    EXPECT_TRUE(state->pending_actions.empty());
  }
  run_settings_action(window.handle());
  EXPECT_EQ(ran, 0) << "a torn-down queue runs nothing";

  // The work holds a reference to the local ran and would stay registered after the test, so empty
  // work replaces it.
  register_action_work<pending::InstallFonts>({});
  discard_window_state();
  clear_published_settings_window();
}

TEST(WindowStateCell, MovesFromNotInitializedToAliveToDestroyed) {
  WindowStateCell cell;
  // The first use brings a cell to life, even though it holds no state and the view is dropped at
  // once.
  EXPECT_EQ(cell.life(), SlotLife::not_initialized);
  (void)cell.try_shared();
  EXPECT_EQ(cell.life(), SlotLife::alive);
  cell.end_of_thread();
  EXPECT_EQ(cell.life(), SlotLife::destroyed);
}

TEST(WindowStateCell, TheEndOfItsThreadTearsAStateDownOnceAndASecondEndDoesNothing) {
  WindowStateCell cell;
  const FontHandle font = create_font("Segoe UI", 16, 400, false);
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  {
    StateBorrow borrow = cell.borrow("installer");
    // The cell starts empty, so its slot has to be filled before the arrow can reach a state.
    borrow.slot().emplace(empty_fonts());
    borrow->text_field_font = OwnedFont(font);
    borrow->edit_background_brush = OwnedBrush(create_solid_brush(0));
    borrow->press_and_hold.capture_cancel = cancel;
  }
  const GdiObjectCounts before = gdi_object_counts();
  cell.end_of_thread();
  EXPECT_EQ(counts_since(before), (GdiObjectCounts{0, 1, 0, 1, 0}));
  EXPECT_TRUE(cancel->load());
  EXPECT_EQ(cancel.use_count(), 1) << "the state is gone from the cell";
  EXPECT_FALSE(cell.present());
  // A second end must find nothing left to release, so the counts stay at one font and one brush
  // deleted.
  cell.end_of_thread();
  EXPECT_EQ(counts_since(before), (GdiObjectCounts{0, 1, 0, 1, 0}));
}

TEST(WindowStateCell, AThreadThatEndsWithAStateInItsCellReleasesIt) {
  const GdiObjectCounts before = gdi_object_counts();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // The lambda's copy of cancel and the state's copy both go with the thread, so the use count is
  // back to 1 after the join.
  std::thread window_thread([cancel] {
    SettingsWindowState state(empty_fonts());
    state.text_field_font = OwnedFont(create_font("Segoe UI", 16, 400, false));
    state.press_and_hold.capture_cancel = cancel;
    install_window_state(std::move(state));
  });
  window_thread.join();
  const GdiObjectCounts made = counts_since(before);
  // The snapshot was taken before the font existed, so creations are part of this difference; the
  // two numbers are compared with each other instead of with zero.
  EXPECT_EQ(made.fonts_deleted, made.fonts_created) << "the thread's end deleted the font";
  EXPECT_EQ(made.refused_deletes, 0U);
  EXPECT_TRUE(cancel->load());
  EXPECT_EQ(cancel.use_count(), 1);
}

TEST(WindowStateCellDeathTest, UseAfterTheThreadsEndStopsTheProgram) {
  // Runs each dying statement in a fresh start of the test program instead of a bare fork, which
  // is unreliable once a process has started threads, as tests above do.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        WindowStateCell cell;
        cell.end_of_thread();
        (void)cell.borrow("late handler");
      },
      "settings window state used by late handler after its thread ended");
  // The try forms answer nullopt when the cell is merely held by someone else. A cell whose thread
  // has ended is a fault for them too, so they must stop the program and not answer.
  EXPECT_DEATH(
      {
        WindowStateCell cell;
        cell.end_of_thread();
        (void)cell.try_borrow();
      },
      "after its thread ended");
  EXPECT_DEATH(
      {
        WindowStateCell cell;
        cell.end_of_thread();
        (void)cell.try_shared();
      },
      "after its thread ended");
}

}  // namespace
}  // namespace tavn::settings_window

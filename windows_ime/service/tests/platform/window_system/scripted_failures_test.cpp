// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <thread>

#include "platform/window_system/com_apartment.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "window_test_support.h"

namespace tavn {
namespace {

// A scripted failure stays armed until a matching call uses it up. Teardown clears whatever is
// left, so a test that stops early cannot make a call in the next test fail.
class ScriptedFailureTest : public ::testing::Test {
 protected:
  void TearDown() override { clear_scripted_failures(); }
};

TEST_F(ScriptedFailureTest, AScriptedCallFailsAsOftenAsToldWithItsCodeAsTheLastError) {
  testdata::RecordingClass popups("ScriptedFailurePopup");
  // The count of 2 covers the next two creations, so the third `make` succeeds and supplies the
  // window used further down. The later scripts give no count and fail one call each.
  script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory, 2);
  EXPECT_EQ(popups.make(0, 0, 10, 10), WindowHandle{});
  EXPECT_EQ(get_last_error(), kErrorNotEnoughMemory);
  EXPECT_EQ(popups.make(0, 0, 10, 10), WindowHandle{});
  const WindowHandle made = popups.make(0, 0, 10, 10, kWsPopup, kWsExLayered);
  EXPECT_NE(made, WindowHandle{});

  script_call_failure(FailingCall::MouseHook, kErrorHookNeedsHmod);
  const auto proc = [](int, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; };
  EXPECT_EQ(set_windows_hook(HookKind::MouseLowLevel, proc), HookHandle{});
  EXPECT_EQ(get_last_error(), kErrorHookNeedsHmod);
  const HookHandle keyboard = set_windows_hook(HookKind::KeyboardLowLevel, proc);  // another kind
  EXPECT_NE(keyboard, HookHandle{});
  EXPECT_TRUE(unhook_windows_hook(keyboard));

  const std::uint32_t words[] = {0xFF0000FFU};
  script_call_failure(FailingCall::UpdateLayeredWindow, kErrorNotEnoughMemory);
  EXPECT_FALSE(update_layered_window(made, WindowPoint{5, 5}, 1, 1, words, 255));
  // A failed update must leave no trace: the frame count is still zero, and the same call succeeds
  // once the script is spent.
  EXPECT_EQ(window_frame_count(made), 0u);
  EXPECT_TRUE(update_layered_window(made, WindowPoint{5, 5}, 1, 1, words, 255));
  // No script is armed any more, so this failure comes from the null handle itself and carries its
  // own error code.
  EXPECT_FALSE(update_layered_window(WindowHandle{}, WindowPoint{5, 5}, 1, 1, words, 255));
  EXPECT_EQ(get_last_error(), kErrorInvalidWindowHandle);
}

TEST_F(ScriptedFailureTest, TheLastErrorIsEachThreadsOwnAndWin32CodesBecomeHresults) {
  set_last_error(kErrorAccessDenied);
  // The new thread starts at 0 although this thread has just set an error.
  std::thread([] { EXPECT_EQ(get_last_error(), 0u); }).join();
  EXPECT_EQ(get_last_error(), kErrorAccessDenied);
  EXPECT_EQ(hresult_from_win32(0), kSOk);
  EXPECT_EQ(hresult_from_win32(kErrorAccessDenied), kEAccessDenied);
  EXPECT_EQ(hresult_from_win32(0x80004005U), kEFail);  // already an HRESULT
}

TEST_F(ScriptedFailureTest, TheApartmentCountsItsJoinsAndTheServiceNeedsOne) {
  // Joins are counted per thread, so a fresh thread starts at depth zero whatever the test's main
  // thread has done.
  std::thread([] {
    EXPECT_EQ(create_acc_prop_services().error(), static_cast<HResult>(0x800401F0U));
    EXPECT_EQ(co_initialize_apartment(), kSOk);
    // The repeated join answers kSFalse but still counts, which is why two `co_uninitialize` calls
    // are needed to get back to zero.
    EXPECT_EQ(co_initialize_apartment(), kSFalse);
    EXPECT_EQ(com_apartment_depth(), 2);
    EXPECT_TRUE(create_acc_prop_services());
    script_call_failure(FailingCall::AccPropServices, static_cast<std::uint32_t>(kClassENotRegistered));
    EXPECT_EQ(create_acc_prop_services().error(), kClassENotRegistered);
    co_uninitialize();
    co_uninitialize();
    EXPECT_EQ(com_apartment_depth(), 0);
    script_call_failure(FailingCall::CoInitialize, static_cast<std::uint32_t>(kRpcEChangedMode));
    EXPECT_EQ(co_initialize_apartment(), kRpcEChangedMode);
    // A refused join adds nothing to the depth, so it needs no matching `co_uninitialize`.
    EXPECT_EQ(com_apartment_depth(), 0);
  }).join();
}

}  // namespace
}  // namespace tavn

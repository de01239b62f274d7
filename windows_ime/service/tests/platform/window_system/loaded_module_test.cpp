// SPDX-License-Identifier: Apache-2.0
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "window_test_support.h"

namespace tavn {
namespace {

// Loads a module that registers a class and makes a window, then checks that the program lists
// that window and can exchange posts with it. This holds only if both sides use the same window
// tables and queues.
TEST(LoadedModule, AWindowMadeByADlopenedModuleIsFoundAndTakesPosts) {
  // RTLD_LOCAL keeps the module's symbols out of the global lookup, so its function is found
  // through this handle.
  void* module = dlopen(TAVN_LOADED_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using Make = std::uint64_t (*)();
  const auto make = reinterpret_cast<Make>(dlsym(module, "tavn_loaded_module_make_window"));
  ASSERT_NE(make, nullptr);
  const WindowHandle made{make()};
  ASSERT_NE(made.value, 0U);

  // The program's own table knows it.
  const auto windows = top_level_windows();
  EXPECT_NE(std::find(windows.begin(), windows.end(), made), windows.end());
  EXPECT_EQ(window_class_name(made), "TavnLoadedModuleWindow");

  std::uintptr_t answered = 0;
  const WindowHandle self = create_window([&](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
    if (message == kWmUser + 1) answered = wparam;
    return std::intptr_t{0};
  });
  // lparam carries this window's handle, to which the module posts 77 back.
  ASSERT_TRUE(post_message(made, kWmUser, 77, static_cast<std::intptr_t>(self.value)));
  (void)process_queued_messages();
  (void)process_queued_messages();
  EXPECT_EQ(answered, 77U);
  EXPECT_TRUE(destroy_window(made));
  EXPECT_TRUE(destroy_window(self));
}

}  // namespace
}  // namespace tavn

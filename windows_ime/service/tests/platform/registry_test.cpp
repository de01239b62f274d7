#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavn {
namespace {

// The theme is read on the candidate workers, detached threads that may still be reading while
// the process exits. A handler registered before the first read runs after the exit has destroyed
// the statics made by that read, so it reads just where such a worker would (a fault the address
// sanitizer names at once).
TEST(UserRegistry, AReadAfterTheExitHasDestroyedStaticsStillWorks) {
  EXPECT_EXIT(
      {
        std::atexit([] { (void)read_apps_use_light_theme(); });
        (void)read_apps_use_light_theme();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavn

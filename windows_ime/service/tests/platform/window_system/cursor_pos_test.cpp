// GetCursorPos as its callers check it: the position, or a scripted failure with its code.
#include <gtest/gtest.h>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_input.h"

namespace tavn {
namespace {

TEST(CursorPos, AScriptedFailureAnswersNoneOnceWithItsCodeThenThePosition) {
  set_cursor_position(WindowPoint{31, 47});
  script_call_failure(FailingCall::CursorPos, kErrorAccessDenied);
  set_last_error(0);
  EXPECT_EQ(get_cursor_pos(), std::nullopt);
  EXPECT_EQ(get_last_error(), kErrorAccessDenied);
  EXPECT_EQ(get_cursor_pos(), (WindowPoint{31, 47}));
  EXPECT_EQ(cursor_position(), (WindowPoint{31, 47}));  // the unchecked call never fails
  clear_scripted_failures();
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// GetCursorPos as its callers check it: the position, or a scripted failure with its code; and
// where the pointer starts.
#include <gtest/gtest.h>

#include <optional>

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

TEST(CursorPos, TheStartingPointerTakesAnXCommaYPairAndNothingElse) {
  const struct {
    const char* text;
    std::optional<WindowPoint> point;
  } cases[] = {
      {"1900,1000", WindowPoint{1900, 1000}},
      {"-20,5", WindowPoint{-20, 5}},
      {"1900", std::nullopt},
      {"1900,", std::nullopt},
      {",5", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1 ,2", std::nullopt},
      {"a,b", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_pointer_position(c.text), c.point) << c.text;
}

}  // namespace
}  // namespace tavn

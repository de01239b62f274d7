// SPDX-License-Identifier: Apache-2.0
// The objects windows hand out through WM_GETOBJECT besides their UI Automation root, as
// AccessibleObjectFromWindow asks for them.
#include "platform/window_system/accessible_objects.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// A window that answers WM_GETOBJECT for the native object model with a fresh object, counting
// the ones alive, and 0 for every other object id.
struct ModelWindow {
  explicit ModelWindow(std::shared_ptr<int> alive) : alive(std::move(alive)) {
    window = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t lparam) -> std::intptr_t {
      if (message != kWmGetObject || lparam != kObjidNativeOm) return 0;
      ++*this->alive;
      return lresult_from_object(window, HandedOutObject(new int(42), [counter = this->alive](void* held) {
                                   delete static_cast<int*>(held);
                                   --*counter;
                                 }));
    });
  }
  ~ModelWindow() { (void)destroy_window(window); }

  std::shared_ptr<int> alive;
  WindowHandle window;
};

TEST(AccessibleObjects, TheClientTakesTheObjectItsWindowAnsweredOnce) {
  auto alive = std::make_shared<int>(0);
  ModelWindow model(alive);
  {
    const HandedOutObject object = accessible_object_from_window(model.window, kObjidNativeOm);
    ASSERT_TRUE(object);
    EXPECT_EQ(*static_cast<int*>(object.get()), 42);
    EXPECT_EQ(*alive, 1);
  }
  EXPECT_EQ(*alive, 0);  // the client's holder was the last

  EXPECT_EQ(accessible_object_from_window(model.window, kObjidClient), nullptr);  // the window answers 0
  EXPECT_EQ(accessible_object_from_window(WindowHandle{}, kObjidNativeOm), nullptr);
  EXPECT_EQ(lresult_from_object(model.window, nullptr), 0);

  const std::intptr_t answer = send_message(model.window, kWmGetObject, 0, kObjidNativeOm);
  ASSERT_NE(answer, 0);
  const ModelWindow other(alive);
  EXPECT_EQ(object_from_lresult(other.window, answer), nullptr);
  EXPECT_NE(object_from_lresult(model.window, answer), nullptr);
  EXPECT_EQ(object_from_lresult(model.window, answer), nullptr);
  EXPECT_EQ(*alive, 0);
}

TEST(AccessibleObjects, AnAnswerNobodyTookGoesWithItsWindow) {
  auto alive = std::make_shared<int>(0);
  auto model = std::make_unique<ModelWindow>(alive);
  ASSERT_NE(send_message(model->window, kWmGetObject, 0, kObjidNativeOm), 0);
  model.reset();
  EXPECT_EQ(*alive, 1);
  const ModelWindow other(alive);
  const HandedOutObject taken = accessible_object_from_window(other.window, kObjidNativeOm);
  EXPECT_EQ(*alive, 1);  // the new answer alone
}

}  // namespace
}  // namespace tavn

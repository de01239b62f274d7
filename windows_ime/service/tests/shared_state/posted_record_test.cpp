// SPDX-License-Identifier: Apache-2.0
#include "shared_state/posted_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

constexpr std::uint32_t kMessage = kWmApp + 5;

// Who owns the record after a post: the window when it took the message, the sender otherwise.
TEST(PostedRecord, TheWindowOwnsWhatItWasPostedAndTheSenderKeepsWhatFailed) {
  const WindowHandle window = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
  auto record = std::make_unique<std::string>("posted");
  const std::string* sent = record.get();
  EXPECT_EQ(post_record(window, kMessage, std::move(record)), nullptr);
  WindowMessage message;
  ASSERT_TRUE(peek_message(message, true));
  EXPECT_EQ(message.message, kMessage);
  const std::unique_ptr<std::string> taken = adopt_record<std::string>(message.lparam);
  EXPECT_EQ(taken.get(), sent);
  EXPECT_EQ(*taken, "posted");

  ASSERT_TRUE(destroy_window(window));
  auto kept = post_record(window, kMessage, std::make_unique<std::string>("kept"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, "kept");
  EXPECT_FALSE(peek_message(message, true));
}

}  // namespace
}  // namespace tavn

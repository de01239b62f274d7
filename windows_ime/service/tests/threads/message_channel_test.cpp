// SPDX-License-Identifier: Apache-2.0
#include "threads/message_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace tavn {
namespace {

// Shows the life of a channel from both ends: messages queue in order, the queue ends when the
// last sender is gone, and sending fails once the receiver is gone. Senders can be copied and
// count together, while moving an end into an inner scope destroys it at the closing brace, which
// is how the tests drop one. Messages that own something show whether the queue frees them or
// hands them back.
TEST(MessageChannel, MessagesArriveInOrderAndTheLastSenderGoneEndsTheQueue) {
  auto channel = make_message_channel<std::string>();
  // An empty queue gives nothing at once; try_receive does not wait.
  EXPECT_FALSE(channel.receiver.try_receive());
  {
    // A copy is a second sender on the same queue. It goes at the end of the block, and its
    // message stays.
    const MessageSender<std::string> second = channel.sender;
    EXPECT_TRUE(second.send("a"));
    EXPECT_TRUE(channel.sender.send("b"));
  }
  EXPECT_FALSE(channel.receiver.disconnected()) << "one sender is still there";
  EXPECT_EQ(channel.receiver.receive(), "a");
  EXPECT_EQ(channel.receiver.try_receive(), "b");
  {
    const MessageSender<std::string> gone = std::move(channel.sender);
  }
  EXPECT_TRUE(channel.receiver.disconnected());
  // With no sender left, receive returns nullopt where it would otherwise wait for ever.
  EXPECT_EQ(channel.receiver.receive(), std::nullopt);
}

TEST(MessageChannel, AWaitingReceiverWakesWhenTheLastSenderGoes) {
  auto channel = make_message_channel<int>();
  std::future<std::optional<int>> waited =
      std::async(std::launch::async, [&receiver = channel.receiver] { return receiver.receive(); });
  // Still waiting after 50 ms, so the wake-up seen later comes from the sender going and not from
  // an empty queue.
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  // The sender moves into the thread's function and is destroyed with it, so the last one goes on
  // another thread. After join it is surely gone.
  std::thread([sender = std::move(channel.sender)] {}).join();
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(waited.get(), std::nullopt);
}

TEST(MessageChannel, WithoutTheReceiverMessagesAreDroppedAndThoseWaitingFreed) {
  auto waiting = std::make_shared<int>(1);
  auto late = std::make_shared<int>(2);
  auto channel = make_message_channel<std::shared_ptr<int>>();
  ASSERT_TRUE(channel.sender.send(waiting));
  {
    const MessageReceiver<std::shared_ptr<int>> gone = std::move(channel.receiver);
  }
  // A count of 1 leaves only the test's own pointer.
  EXPECT_EQ(waiting.use_count(), 1) << "the queued message went with the receiver";
  EXPECT_FALSE(channel.sender.send(late));
  EXPECT_EQ(late.use_count(), 1);
}

TEST(MessageChannel, AReceiverReplacedByANewChannelDropsTheOldOnesAnswers) {
  auto first = make_message_channel<int>();
  MessageReceiver<int> window = std::move(first.receiver);
  auto second = make_message_channel<int>();
  // Assigning over window gives up the first receiver, so its sender fails from here on and no
  // late answer can reach the new channel.
  window = std::move(second.receiver);
  EXPECT_FALSE(first.sender.send(1));
  EXPECT_TRUE(second.sender.send(2));
  EXPECT_EQ(window.try_receive(), 2);
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

TEST(MessageChannel, TrySendQueuesOrHandsTheMessageBackWhenTheReceiverIsGone) {
  auto channel = make_message_channel<std::unique_ptr<int>>();
  // Here nullopt means that the message was queued. A unique_ptr cannot be copied, so it has to be
  // moved all the way through.
  EXPECT_EQ(channel.sender.try_send(std::make_unique<int>(1)), std::nullopt);
  const std::optional<std::unique_ptr<int>> first = channel.receiver.try_receive();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, 1);
  {
    const MessageReceiver<std::unique_ptr<int>> gone = std::move(channel.receiver);
  }
  std::optional<std::unique_ptr<int>> back = channel.sender.try_send(std::make_unique<int>(2));
  ASSERT_TRUE(back && *back) << "the message comes back whole";
  // The failed send returns the same value, so the caller can still use or free what it owns.
  EXPECT_EQ(**back, 2);
}

}  // namespace
}  // namespace tavn

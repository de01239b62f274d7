// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace tavn {
namespace {

TEST(AsrChannelPoll, TellsAnEmptyChannelFromOneWhoseSendersAreGone) {
  AsrChannel channel = make_asr_channel();
  // The sender sits in an optional so the test can end its life with reset() while the receiver
  // stays in use.
  std::optional<AsrSender> sender(std::move(channel.sender));
  AsrPoll empty = channel.receiver.poll();
  EXPECT_FALSE(empty.input);
  EXPECT_FALSE(empty.senders_gone);

  // The finish is queued while a sender still exists, so the two polls below must report the input
  // first and the missing senders only on the next call.
  ASSERT_TRUE(sender->send(AsrFinish{}));
  sender.reset();
  // What was sent before the last sender went still comes first.
  AsrPoll last = channel.receiver.poll();
  EXPECT_EQ(last.input, (std::optional<AsrInput>(AsrFinish{})));
  EXPECT_FALSE(last.senders_gone);
  AsrPoll gone = channel.receiver.poll();
  EXPECT_FALSE(gone.input);
  EXPECT_TRUE(gone.senders_gone);
}

TEST(AsrChannelPoll, ArrivalHookRunsOncePerSendUntilCleared) {
  AsrChannel channel = make_asr_channel();
  std::atomic<int> woken{0};
  channel.receiver.on_arrival([&] { ++woken; });
  send_audio_chunk(channel.sender, std::vector<std::uint8_t>{1});
  ASSERT_TRUE(channel.sender.send(AsrFinish{}));
  EXPECT_EQ(woken.load(), 2);
  // Passing nullptr removes the hook; the cancel that follows is still accepted, but the count
  // stays at 2.
  channel.receiver.on_arrival(nullptr);
  ASSERT_TRUE(channel.sender.send(AsrCancel{}));
  EXPECT_EQ(woken.load(), 2);
  // Three inputs are waiting by now, and the oldest comes out first: counting arrivals took
  // nothing from the queue.
  EXPECT_EQ(channel.receiver.try_receive(), (std::optional<AsrInput>(AsrAudio{{1}})));
}

}  // namespace
}  // namespace tavn

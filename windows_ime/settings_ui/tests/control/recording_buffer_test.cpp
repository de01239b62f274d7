// SPDX-License-Identifier: Apache-2.0
// The recording buffer of the translation page: chunks appended up to 120 s and then dropped,
// nothing taken or given while its lock is broken, and a last chunk brought to 1280 bytes.
#include "control/recording_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tavn::settings_control {
namespace {

std::vector<std::uint8_t> filled(std::size_t size, std::uint8_t value) { return std::vector<std::uint8_t>(size, value); }

void break_lock(RecordingBuffer& buffer) {
  try {
    auto held = buffer.bytes.lock();
    throw std::runtime_error("holder panics");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(buffer.bytes.is_poisoned());
}

TEST(PadAudioChunk, ShortChunksAreFilledWithZerosAndLongOnesCut) {
  struct Case {
    std::size_t size;
    std::size_t kept;  // bytes of the chunk that stay, the rest zero
  };
  const Case cases[] = {{0, 0}, {1, 1}, {640, 640}, {1279, 1279}, {1280, 1280}, {1281, 1280}, {4000, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::vector<std::uint8_t> padded = pad_audio_chunk(filled(c.size, 7));
    ASSERT_EQ(padded.size(), kRecordingChunkBytes);
    std::vector<std::uint8_t> expected = filled(c.kept, 7);
    expected.resize(kRecordingChunkBytes, 0);
    EXPECT_EQ(padded, expected);
  }
}

TEST(AppendRecording, ChunksAreKeptInOrderAndCopiedAsTheyStand) {
  RecordingBuffer buffer;
  append_recording(buffer, filled(kRecordingChunkBytes, 1));
  const std::vector<std::uint8_t> first = copy_recording(buffer);
  append_recording(buffer, filled(kRecordingChunkBytes, 2));
  std::vector<std::uint8_t> both = filled(kRecordingChunkBytes, 1);
  const std::vector<std::uint8_t> second = filled(kRecordingChunkBytes, 2);
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(first, filled(kRecordingChunkBytes, 1)) << "a copy is not changed by later chunks";
  EXPECT_EQ(copy_recording(buffer), both);
  EXPECT_FALSE(buffer.full.load());
}

// 120 s are 3000 chunks; the next one is dropped and marks the buffer full, so the window stops.
TEST(AppendRecording, PastOneHundredTwentySecondsChunksAreDroppedAndTheBufferIsFull) {
  RecordingBuffer buffer;
  const std::vector<std::uint8_t> chunk = filled(kRecordingChunkBytes, 3);
  for (std::size_t i = 0; i < kRecordingLimitBytes / kRecordingChunkBytes; ++i) append_recording(buffer, chunk);
  EXPECT_EQ(copy_recording(buffer).size(), 3'840'000U);
  EXPECT_FALSE(buffer.full.load()) << "exactly at the limit nothing was refused yet";
  append_recording(buffer, chunk);
  EXPECT_EQ(copy_recording(buffer).size(), 3'840'000U);
  EXPECT_TRUE(buffer.full.load());
}

TEST(AppendRecording, ABrokenLockDropsChunksAndGivesAnEmptyCopy) {
  RecordingBuffer buffer;
  append_recording(buffer, filled(kRecordingChunkBytes, 1));
  break_lock(buffer);
  append_recording(buffer, filled(kRecordingChunkBytes, 2));
  EXPECT_TRUE(copy_recording(buffer).empty());
  buffer.bytes.clear_poison();
  EXPECT_EQ(copy_recording(buffer), filled(kRecordingChunkBytes, 1)) << "the chunk while broken was dropped";
}

}  // namespace
}  // namespace tavn::settings_control

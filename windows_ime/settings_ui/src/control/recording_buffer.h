// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation page's recording: 16 kHz mono 16-bit audio in 1280-byte chunks, collected by the
// capture thread into a buffer the window shares with it, at most 120 s of it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ime_core/base/poison_lock.h"

namespace tavn::settings_control {

inline constexpr std::size_t kRecordingChunkBytes = 1280;
// 120 s: a recording nobody stops must not grow without end.
inline constexpr std::size_t kRecordingLimitBytes = 3'840'000;

struct RecordingBuffer {
  PoisonMutex<std::vector<std::uint8_t>> bytes;
  // Set once a chunk was refused for the limit; the window's timer stops the recording then.
  std::atomic<bool> full{false};
};

using SharedRecording = std::shared_ptr<RecordingBuffer>;

// A recording under way as the window keeps it; the capture thread shares the flag and buffer.
struct RecordingState {
  std::string language;  // the code it is recognised in
  std::shared_ptr<std::atomic<bool>> stop;
  SharedRecording buffer;
};

// The chunk appended; dropped while the buffer's lock is broken or when it would pass the limit.
void append_recording(RecordingBuffer& buffer, std::span<const std::uint8_t> chunk);

// The chunk as exactly 1280 bytes: a short one filled with zeros, a long one cut.
std::vector<std::uint8_t> pad_audio_chunk(std::span<const std::uint8_t> chunk);

// What has been appended so far; empty while the buffer's lock is broken.
std::vector<std::uint8_t> copy_recording(RecordingBuffer& buffer);

}  // namespace tavn::settings_control

// SPDX-License-Identifier: Apache-2.0
#include "control/recording_buffer.h"

#include <algorithm>

namespace tavn::settings_control {

// Appends audio chunks to a locked byte vector and hands out copies of it. A chunk is refused
// whole rather than cut: 3,000 chunks of 1280 bytes fill the limit exactly, and the next one sets
// the full flag and leaves the bytes as they were.
void append_recording(RecordingBuffer& buffer, std::span<const std::uint8_t> chunk) {
  auto bytes = buffer.bytes.lock();
  if (!bytes) return;
  if ((*bytes)->size() + chunk.size() > kRecordingLimitBytes) {
    buffer.full.store(true);
    return;
  }
  (*bytes)->insert((*bytes)->end(), chunk.begin(), chunk.end());
}

std::vector<std::uint8_t> pad_audio_chunk(std::span<const std::uint8_t> chunk) {
  std::vector<std::uint8_t> padded(kRecordingChunkBytes, 0);
  std::copy_n(chunk.begin(), std::min(chunk.size(), kRecordingChunkBytes), padded.begin());
  return padded;
}

std::vector<std::uint8_t> copy_recording(RecordingBuffer& buffer) {
  auto bytes = buffer.bytes.lock();
  if (!bytes) return {};
  return **bytes;
}

}  // namespace tavn::settings_control

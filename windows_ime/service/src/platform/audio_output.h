// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the service plays short sounds from memory, without waiting (PlaySoundW with SND_MEMORY,
// SND_NODEFAULT and SND_ASYNC on Windows). Headless, the output keeps the last clip it was given.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tavn {

using SoundClip = std::shared_ptr<const std::vector<std::uint8_t>>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A whole WAV file in memory; played asynchronously, no default sound when it cannot be.
  virtual void play_async(SoundClip wav) = 0;
};

class HeadlessAudioOutput final : public AudioOutput {
 public:
  void play_async(SoundClip wav) override {
    std::lock_guard guard(mutex_);
    last_ = std::move(wav);
    ++played_;
  }
  SoundClip last_clip() {
    std::lock_guard guard(mutex_);
    return last_;
  }
  std::uint64_t played() {
    std::lock_guard guard(mutex_);
    return played_;
  }

 private:
  std::mutex mutex_;
  SoundClip last_;
  std::uint64_t played_ = 0;
};

// The process's output: headless on this platform.
HeadlessAudioOutput& process_audio_output();

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// AsrFile: the speech of an audio file recognised through the online speech service. The file is
// streamed to the recogniser in chunks at about the pace it was recorded, then the action waits for
// the recogniser's end.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ipc/messages.h"
#include "net/api_error.h"
#include "voice/asr_sink.h"
#include "voice/voice_thread.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kRecordingReadFailed = "读取录音失败：{}";
inline constexpr std::string_view kRecordingTooShort = "录音太短";
inline constexpr std::string_view kRecognitionTimedOut = "识别超时";

// 40 ms of 16 kHz 16-bit mono sound: the size of one audio message, and the shortest file taken.
inline constexpr std::size_t kAsrFileChunkBytes = 1280;
inline constexpr std::chrono::milliseconds kAsrFileChunkPause{20};
// How long the recogniser may take after the end of the file was sent.
inline constexpr std::chrono::seconds kAsrFileResultLimit{70};

// What the action runs on; tests replace each part.
struct AsrFileEnv {
  // spawn_voice_session_thread's start of a stream: api base, token, recogniser code, sink.
  std::function<Result<VoiceSessionThread>(std::string, std::optional<std::string>, std::string,
                                           std::shared_ptr<AsrSink>)>
      start_stream;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<std::chrono::steady_clock::time_point()> clock;
  // wait_on_address: sleeps while the word holds the value, at most the time given.
  std::function<void(const std::atomic<std::uint32_t>&, std::uint32_t, std::chrono::milliseconds)> wait;
  // Recordings read from this folder are deleted afterwards.
  std::filesystem::path tmp_dir;
};

// The real stream thread, sleep, steady clock and futex wait, and <data folder>/tmp.
AsrFileEnv system_asr_file_env();

// One recording streamed to the recogniser as a file is: its chunks at the pace it was recorded,
// the end, then the wait for the recogniser; the text as the stream assembled it, before the voice
// text rules, or the generic failure (InvalidResponse) carrying what went wrong.
std::expected<std::string, ApiError> stream_recording(std::string api_base, std::optional<std::string> token,
                                                      std::string asr_code, std::span<const std::uint8_t> audio,
                                                      const AsrFileEnv& env);

// The recognised text in the user's voice settings, or the generic failure (InvalidResponse)
// carrying what went wrong.
std::expected<std::string, ApiError> recognise_audio_file(SettingsStore& store, const std::filesystem::path& path,
                                                          std::string_view lang, const AsrFileEnv& env);

// A ControlResult with ok, message, the text and its source ("cloud").
response::ControlResult asr_file_action(SettingsStore& store, std::string_view path, std::string_view lang,
                                        const AsrFileEnv& env = system_asr_file_env());

}  // namespace tavn

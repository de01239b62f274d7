// SPDX-License-Identifier: Apache-2.0
#pragma once
// The microphone's capture threads "tavn-audio": the configured microphone (else the default one)
// opened, whatever it delivers converted to 16 kHz mono 16-bit PCM and cut into 1280-byte chunks
// (40 ms), each sent as audio on the recognition's channel. The translation window's thread sends
// every chunk; a voice session's thread feeds the HUD's level meter on the way and stops sending
// once the session stops recording. Both end by themselves.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "audio_pcm/capture_format.h"
#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "platform/audio_capture.h"
#include "shared_state/ui_handle.h"
#include "voice/asr_input.h"

namespace tavn {

inline constexpr std::size_t kAudioChunkBytes = 1280;
inline constexpr std::size_t kAudioBufferCapacity = 2560;
inline constexpr std::chrono::milliseconds kCapturePoll{50};

// What a capture thread runs on: the devices, its sleeps, its log and its fatal report (given the
// whole text, "语音采集失败：…"). Tests script all four.
struct CaptureDeps {
  std::function<Result<std::unique_ptr<AudioDevices>>()> devices;
  std::function<void(std::chrono::milliseconds)> sleep;
  LogSink* log = nullptr;
  std::function<void(std::string_view)> report_failure;
};

// The sound server's devices, real sleeps, the service log, report_capture_failure.
CaptureDeps system_capture_deps();

using SharedFlag = std::shared_ptr<std::atomic<bool>>;

// A voice session's capture, in the order its starter fills it.
struct SessionCapture {
  AsrSender sender;
  SharedFlag recording;  // true while the session records
  std::shared_ptr<UiHandle> ui;
  std::uint64_t session = 0;
  std::uint64_t capture = 0;
  std::string microphone;  // empty: the default one
  std::optional<std::string> fallback_notice;  // shown once when the microphone falls back
  SharedFlag stop;
};

// A stream open and started on a device.
struct OpenedCapture {
  std::unique_ptr<AudioClient> client;
  std::unique_ptr<AudioCaptureStream> stream;
  CaptureFormat format;
};

// Activates a client on the endpoint and initialises it, converting by the system where it agrees
// to, else in the device's own format; the error is the failing step's text.
struct OpenedClient {
  std::unique_ptr<AudioClient> client;
  CaptureFormat format;
  bool auto_converted = false;
};
Result<OpenedClient> open_capture_client(AudioEndpoint& endpoint);

void capture_thread_main(AsrSender sender, std::string microphone, SharedFlag stop,
                         const CaptureDeps& deps = system_capture_deps());
// Where a capture of the settings program hands its chunks; false ends the capture.
using CaptureChunkSink = std::function<bool(std::span<const std::uint8_t>)>;
// capture_thread_main handing each chunk to sink; a fallback to the default microphone is logged
// with the notice beside it.
void capture_thread_main(CaptureChunkSink sink, std::string microphone, std::string fallback_notice, SharedFlag stop,
                         const CaptureDeps& deps = system_capture_deps());
void session_capture_main(SessionCapture capture, const CaptureDeps& deps = system_capture_deps());

// False when the session no longer records (nothing measured or sent) or the channel is gone.
// Otherwise the chunk's level goes into the HUD's history of this capture while it records, and
// the chunk is sent.
bool level_meter_send(SessionCapture& capture, std::span<const std::uint8_t> chunk);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "control/recording_capture.h"

#include <utility>

#include "threads/named_thread.h"

namespace tavn::settings_control {
namespace {

// Starts a named thread that runs the capture routine and feeds its chunks into the shared
// recording. The thread starter and the devices are parameters of one overload; the other fills in
// the system's own and forwards to it.
constexpr std::string_view kCaptureThreadName = "tavn-audio";

}  // namespace

CaptureChunkSink recording_sink(SharedRecording buffer) {
  return [buffer = std::move(buffer)](std::span<const std::uint8_t> chunk) {
    if (chunk.size() == kRecordingChunkBytes) {
      append_recording(*buffer, chunk);
    } else {
      // Keeps what is appended at a whole number of 1280-byte chunks: a 1000-byte chunk gains 280
      // zero bytes.
      append_recording(*buffer, pad_audio_chunk(chunk));
    }
    // True even when the buffer refused the chunk, so reaching the limit does not end the capture
    // from here; the stop flag is handed to the capture routine separately.
    return true;
  };
}

Result<void> start_recording_capture(RecordingStart start, CaptureDeps deps, const CaptureThreadStart& start_thread) {
  // The body owns what it records with: the window may have dropped its copies before it runs.
  return start_thread(std::string(kCaptureThreadName), kWorkerStackBytes,
                      [sink = recording_sink(std::move(start.buffer)), microphone = std::move(start.microphone),
                       notice = std::move(start.fallback_notice), stop = std::move(start.stop),
                       deps = std::move(deps)] { capture_thread_main(sink, microphone, notice, stop, deps); });
}

Result<void> start_recording_capture(RecordingStart start) {
  return start_recording_capture(std::move(start), system_capture_deps(),
                                 [](std::string name, std::size_t stack, std::function<void()> body) {
                                   return start_named_thread_with_stack(std::move(name), stack, std::move(body));
                                 });
}

}  // namespace tavn::settings_control

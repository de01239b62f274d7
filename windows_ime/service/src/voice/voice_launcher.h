// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice launcher of the service: the recognizer's stream on its thread, fed by the microphone's
// capture thread "tavn-audio", its results going to the owning session through a voice sink.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ime_core/base/result.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "voice/audio_capture_thread.h"
#include "voice/voice_polish.h"
#include "voice/voice_session.h"
#include "voice/voice_thread.h"

namespace tavn {

using VoiceStreamStart = std::function<Result<VoiceSessionThread>(
    std::string api_base, std::optional<std::string> token, std::string asr_code, std::shared_ptr<AsrSink> sink)>;
// Starts the capture on a thread of its own; the error is the system's reason.
using VoiceCaptureStart = std::function<Result<void>(SessionCapture capture)>;

struct VoiceLaunchEnv {
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<EventHub> hub;
  VoicePolishEnv polish;
  VoiceStreamStart start_stream;
  VoiceCaptureStart start_capture;
};

// spawn_voice_session_thread with the service's stream environment.
VoiceStreamStart system_voice_stream_start();
// session_capture_main on a new thread "tavn-audio" with the system's devices.
VoiceCaptureStart system_voice_capture_start();
// capture_thread_main on a new thread "tavn-audio" with the system's devices, for the translation
// window: every chunk is sent until stop is set or the channel is gone. The error is the system's
// reason the thread was refused.
Result<void> start_translation_capture(AsrSender sender, std::string microphone, SharedFlag stop);

// How a capture thread is started: its name, stack and body; the error is the system's reason.
using CaptureThreadStart =
    std::function<Result<void>(std::string name, std::size_t stack_bytes, std::function<void()> body)>;
// start_translation_capture on these devices, sleeps and reports, its thread started by
// start_thread; tests script both.
Result<void> start_translation_capture(AsrSender sender, std::string microphone, SharedFlag stop, CaptureDeps deps,
                                       const CaptureThreadStart& start_thread);

// A launcher whose sessions share the given flags with their threads: the sink's done and
// recording are the flags' own, and the capture stops on the flags' stop.
std::shared_ptr<VoiceLauncher> session_voice_launcher(VoiceLaunchEnv env);

}  // namespace tavn

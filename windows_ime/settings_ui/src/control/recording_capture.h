// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation page's capture thread "tavn-audio": the service's capture routine records from
// the chosen microphone (else the default one, with a WARN and the fallback notice in the log)
// into the shared recording buffer until the stop flag is set.
#include <string>

#include "control/recording_buffer.h"
#include "ime_core/base/result.h"
#include "voice/audio_capture_thread.h"
#include "voice/voice_launcher.h"

namespace tavn::settings_control {

struct RecordingStart {
  std::string microphone;       // the voice_mic_id setting; empty: the default microphone
  std::string fallback_notice;  // logged when the chosen microphone cannot be opened
  SharedFlag stop;
  SharedRecording buffer;
};

// Each chunk of the capture into the buffer, a short last one padded; the capture goes on.
CaptureChunkSink recording_sink(SharedRecording buffer);

// Starts the thread on these devices and through this thread starter; the error is the system's
// reason the thread was refused.
Result<void> start_recording_capture(RecordingStart start, CaptureDeps deps, const CaptureThreadStart& start_thread);

// The sound server's devices, the program's log, and a named thread.
Result<void> start_recording_capture(RecordingStart start);

}  // namespace tavn::settings_control

// SPDX-License-Identifier: Apache-2.0
#pragma once
// Speech of the translation page recognised: the recording is asked of the service first (AsrFile
// on an exchange file); only when the service cannot be reached does the settings program stream
// it to the online recogniser itself, and the voice text rules shape what comes back.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/job_event.h"
#include "control/recognize_image.h"
#include "settings/settings.h"
#include "voice/asr_file.h"

namespace tavn::settings_control {

// 0.2 s: a recording of fewer bytes is refused before anything is asked.
inline constexpr std::size_t kShortestRecordingBytes = 6400;
inline constexpr std::string_view kCloudSpeechLabel = "cloud";

// The language the online recogniser listens for: voice_language when it is not blank, else from
// the recording's language (mvf, mn_cyrl, latin as en, anything else zh).
std::string online_recognition_language(std::string_view voice_language, std::string_view recording_language);

// The online path's stream, pauses, clock and wait; tmp_dir is not used.
using OnlineSpeechEnv = AsrFileEnv;
// The stream of the service's voice input, in this snapshot's offline switch and interface
// language; real pauses, the steady clock and a futex wait.
OnlineSpeechEnv system_online_speech_env(const Settings& settings);

// The recognised text and its source label, or the text to show. language: the recording's
// language code (the page's effective source at its start).
std::expected<Recognition, std::string> recognize_recording(const std::string& api_base,
                                                            std::span<const std::uint8_t> audio,
                                                            std::string_view language, const Settings& settings,
                                                            const OnlineSpeechEnv& env);

struct RecognitionJob {
  std::string api_base;
  std::vector<std::uint8_t> audio;
  std::string language;
  Settings settings;
  std::uint64_t generation = 0;
};

// RecognizedText under the job's generation, without a preview: the text and label, or the
// failure as the message.
JobEvent voice_recognition_job(const RecognitionJob& job, const OnlineSpeechEnv& env);
JobEvent voice_recognition_job(const RecognitionJob& job);

}  // namespace tavn::settings_control

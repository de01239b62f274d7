// SPDX-License-Identifier: Apache-2.0
#include "control/speech_jobs.h"

#include <utility>

#include "control/account_session.h"
#include "control/control_reply.h"
#include "control/control_route.h"
#include "control/exchange_file.h"
#include "unicode/char_props.h"
#include "link/connect_failure_text.h"
#include "net/api_agent.h"
#include "voice/voice_session.h"
#include "voice/voice_text.h"
#include "voice/voice_thread.h"

namespace tavn::settings_control {
namespace {

using Outcome = std::expected<Recognition, std::string>;

// The service's answer, or none when it could not be asked.
std::optional<Outcome> ask_service(std::span<const std::uint8_t> audio, std::string_view language) {
  // The recording reaches the service as a file whose path goes into the request. When that file
  // cannot be written the result is nullopt, which sends recognize_recording on to the online
  // path.
  Result<std::filesystem::path> file = write_exchange_file("asr", "pcm", audio);
  if (!file) return std::nullopt;
  std::expected<ControlReply, std::string> reply =
      control_request_job(job_route(), control_action::AsrFile{file->string(), std::string(language)});
  // Removed before the reply is looked at, so none of the three returns below has to do it.
  remove_exchange_file(*file);
  if (!reply) return std::nullopt;
  // A refusal by the service is still an answer. It fills the optional with an error, so
  // recognize_recording shows the message and does not stream the recording online.
  if (!reply->ok) return std::unexpected(std::move(reply->message));
  return Recognition{std::move(reply->text), std::move(reply->source)};
}

Outcome recognize_online(const std::string& api_base, std::span<const std::uint8_t> audio,
                         std::string_view recording_language, const Settings& settings, const OnlineSpeechEnv& env) {
  // The stream's language may differ from the recording's, because voice_language from the
  // settings comes first. That is why both are kept until the text rules run.
  const std::string language = online_recognition_language(settings.voice_language, recording_language);
  std::expected<std::string, ApiError> text = stream_recording(
      api_base, load_account_state(), asr_language_code(language, settings.tibetan_dialect), audio, env);
  if (!text) return std::unexpected(std::move(text.error().text));
  // The text follows the rules of the language it was recorded in, whatever the stream was told.
  return Recognition{apply_asr_text(*text, recording_language, MongolianEncodingMode::Unicode,
                                    static_cast<std::uint8_t>(settings.voice_punct_mode),
                                    settings.voice_strip_trailing_punct, settings.voice_digits_to_arabic),
                     std::string(kCloudSpeechLabel)};
}

}  // namespace

// A voice_language of " ru " gives "ru" whatever was recorded. A blank one with a recording in
// "latin" gives "en", and with "ru" it gives "zh", since only mvf, mn_cyrl and latin are told
// apart.
std::string online_recognition_language(std::string_view voice_language, std::string_view recording_language) {
  if (const std::string_view chosen = trim_white_space(voice_language); !chosen.empty()) return std::string(chosen);
  if (recording_language == "mvf" || recording_language == "mn_cyrl") return std::string(recording_language);
  if (recording_language == "latin") return "en";
  return "zh";
}

OnlineSpeechEnv system_online_speech_env(const Settings& settings) {
  OnlineSpeechEnv env = system_asr_file_env();
  AsrStreamEnv stream = system_asr_stream_env();
  // The switch and the language code are captured by value, so the callables hold no reference to
  // settings and keep the snapshot's values for as long as the stream runs.
  stream.offline_mode = [offline = settings.offline_mode] { return offline; };
  stream.ui_language = [code = ui_language_code(settings.ui_language)] { return code; };
  // stream is copied into the lambda because the returned environment outlives this function's
  // locals. It must be complete by now: a change to stream after this line would not reach the
  // copy.
  env.start_stream = [stream](std::string api_base, std::optional<std::string> token, std::string asr_code,
                              std::shared_ptr<AsrSink> sink) {
    return spawn_voice_session_thread(std::move(api_base), std::move(token), std::move(asr_code), std::move(sink),
                                      stream);
  };
  return env;
}

Outcome recognize_recording(const std::string& api_base, std::span<const std::uint8_t> audio,
                            std::string_view language, const Settings& settings, const OnlineSpeechEnv& env) {
  // 6399 bytes are refused and 6400 go on. The check stands before ask_service, so a recording
  // that is too short is not even written to an exchange file.
  if (audio.size() < kShortestRecordingBytes) return std::unexpected(settings_link::control_message("msg.tr.too_short"));
  // The optional says whether the service answered, the expected inside it whether recognition
  // worked. A filled optional is returned in both cases; only an empty one leads to the online
  // recogniser.
  if (std::optional<Outcome> answered = ask_service(audio, language)) return std::move(*answered);
  return recognize_online(api_base, audio, language, settings, env);
}

JobEvent voice_recognition_job(const RecognitionJob& job, const OnlineSpeechEnv& env) {
  Outcome recognized = recognize_recording(job.api_base, job.audio, job.language, job.settings, env);
  if (!recognized) {
    // A failure is posted as RecognizedText too, with empty text and label, so that the job's
    // generation still goes with it.
    return JobEvent{std::move(recognized.error()), job_event::RecognizedText{{}, {}, job.generation, nullptr}};
  }
  return JobEvent{{}, job_event::RecognizedText{std::move(recognized->text), std::move(recognized->label),
                                                job.generation, nullptr}};
}

// The environment and the text rules both read job.settings, so one snapshot governs the whole
// job.
JobEvent voice_recognition_job(const RecognitionJob& job) {
  return voice_recognition_job(job, system_online_speech_env(job.settings));
}

}  // namespace tavn::settings_control

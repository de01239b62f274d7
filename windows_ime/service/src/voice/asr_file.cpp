// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "dirs/client_temp_files.h"
#include "net/result_source.h"
#include "platform/address_wait.h"
#include "platform/whole_file.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "voice/asr_file_record.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Outcome = std::expected<std::string, ApiError>;

std::unexpected<ApiError> generic_failure(std::string text) {
  return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, std::move(text), 0});
}

// The session language whose defaults the request is built from; the voice language is the
// request's own afterwards.
Language request_language(std::string_view lang) {
  if (lang == "mvf") return Language::Mvf;
  if (lang == "latin") return Language::Latin;
  if (lang == "mn_cyrl") return Language::MnCyrl;
  return Language::Zh;
}

VoiceRequest file_request(SettingsStore& store, std::string_view lang) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  VoiceRequest request = build_voice_request(*settings, signed_in_account(store), request_language(lang));
  request.language = std::string(lang);
  request.asr_code = asr_language_code(lang, settings->tibetan_dialect);
  return request;
}

// Sends the file's chunks, pausing between them as the sound would have lasted, until the stream
// has finished of itself or its channel is closed.
Result<void> send_chunks(const AsrSender& sender, std::span<const std::uint8_t> audio, AsrFileRecord& record,
                         const AsrFileEnv& env) {
  for (std::size_t offset = 0; offset < audio.size(); offset += kAsrFileChunkBytes) {
    Result<bool> done = asr_file_done(record);
    if (!done) return fail(std::move(done.error()));
    if (*done) break;
    const std::size_t length = std::min(kAsrFileChunkBytes, audio.size() - offset);
    if (!send_audio_copy(sender, audio.subspan(offset, length))) break;
    if (offset + length < audio.size()) env.sleep(kAsrFileChunkPause);
  }
  return {};
}

// Waits until the stream has finished, at most kAsrFileResultLimit; false when the time ran out.
Result<bool> wait_for_end(AsrFileRecord& record, const AsrFileEnv& env) {
  const auto deadline = env.clock() + kAsrFileResultLimit;
  for (;;) {
    // Read before done, so that a wake between the two is not missed.
    const std::uint32_t seen = record.wake.load();
    Result<bool> done = asr_file_done(record);
    if (!done) return done;
    if (*done) return true;
    const auto now = env.clock();
    if (now >= deadline) return false;
    env.wait(record.wake, seen, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace

AsrFileEnv system_asr_file_env() {
  AsrFileEnv env;
  env.start_stream = [](std::string api_base, std::optional<std::string> token, std::string asr_code,
                        std::shared_ptr<AsrSink> sink) {
    return spawn_voice_session_thread(std::move(api_base), std::move(token), std::move(asr_code), std::move(sink));
  };
  env.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  env.clock = [] { return std::chrono::steady_clock::now(); };
  env.wait = [](const std::atomic<std::uint32_t>& word, std::uint32_t seen, std::chrono::milliseconds limit) {
    wait_on_address(word, seen, limit);
  };
  env.tmp_dir = client_temp_dir();
  return env;
}

Outcome recognise_audio_file(SettingsStore& store, const fs::path& path, std::string_view lang, const AsrFileEnv& env) {
  Result<std::vector<std::uint8_t>> audio = read_whole_file(path);
  if (!audio) return generic_failure(fmt::format(fmt::runtime(kRecordingReadFailed), audio.error()));
  delete_client_temp_file(path, env.tmp_dir);
  if (audio->size() < kAsrFileChunkBytes) return generic_failure(std::string(kRecordingTooShort));

  const VoiceRequest request = file_request(store, lang);
  Outcome text = stream_recording(request.api_base, request.token, request.asr_code, *audio, env);
  if (!text) return text;
  return apply_asr_text(*text, lang, MongolianEncodingMode::Unicode, request.punct_mode, request.strip_trailing,
                        request.digits_to_arabic);
}

Outcome stream_recording(std::string api_base, std::optional<std::string> token, std::string asr_code,
                         std::span<const std::uint8_t> audio, const AsrFileEnv& env) {
  auto record = std::make_shared<AsrFileRecord>(asr_code != "zh");
  Result<VoiceSessionThread> stream =
      env.start_stream(std::move(api_base), std::move(token), std::move(asr_code), std::make_shared<AsrFileSink>(record));
  if (!stream) return generic_failure(std::move(stream.error()));

  if (Result<void> sent = send_chunks(stream->sender, audio, *record, env); !sent) {
    return generic_failure(std::move(sent.error()));
  }
  stream->sender.send(AsrFinish{});
  Result<bool> ended = wait_for_end(*record, env);
  if (!ended) return generic_failure(std::move(ended.error()));
  if (!*ended) {
    // The stream thread is not joined: it ends by itself once it reads the cancel.
    stream->sender.send(AsrCancel{});
    return generic_failure(std::string(kRecognitionTimedOut));
  }
  stream->join();

  Result<std::optional<std::string>> error = asr_file_error(*record);
  if (!error) return generic_failure(std::move(error.error()));
  if (*error) return generic_failure(std::move(**error));
  return asr_file_text(*record);
}

response::ControlResult asr_file_action(SettingsStore& store, std::string_view path, std::string_view lang,
                                        const AsrFileEnv& env) {
  response::ControlResult result;
  Outcome text = recognise_audio_file(store, fs::path(path), lang, env);
  if (text) {
    result_source_label(result, SourcedText{std::move(*text), true});
  } else {
    result_source_label(result, std::unexpected(std::move(text.error())));
  }
  return result;
}

}  // namespace tavn

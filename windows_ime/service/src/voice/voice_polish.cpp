// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_polish.h"

#include <fmt/format.h>

#include <expected>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "net/ai_prompts.h"
#include "net/ai_selection_text.h"
#include "net/ai_writing.h"
#include "net/api_client.h"
#include "net/language_names.h"

namespace tavn {
namespace {

std::expected<std::string, ApiError> request_polish(std::string_view text, std::string_view voice_language,
                                                    std::string_view api_base,
                                                    const std::optional<std::string>& token,
                                                    const VoicePolishEnv& env) {
  const ApiClient client = api_client_new(api_base, token, env.agent);
  std::expected<std::string, ApiError> input = ai_selection_text(text);
  if (!input) return input;
  const JsonValue body = json_object({
      {"system", json_string(ai_expert_text(language_display_name(voice_language)))},
      {"text", json_string(std::string(kVoicePolishInstruction) + "\n" + *input)},
  });
  ApiResult answer = post_json(client, kAiWritingPath, body);
  if (!answer) return std::unexpected(std::move(answer.error()));
  return response_text_field(*answer);
}

}  // namespace

std::string polish_voice_text(std::string text, std::string_view voice_language, std::string_view api_base,
                              const std::optional<std::string>& token, const VoicePolishEnv& env) {
  std::expected<std::string, ApiError> polished = request_polish(text, voice_language, api_base, token, env);
  if (!polished) {
    if (env.log != nullptr) {
      env.log->write(LogLevel::Warn, fmt::format(fmt::runtime(kVoicePolishFailed), net_error_text(polished.error())));
    }
    return text;
  }
  // A blank answer would wipe the dictation: the recognised text is better than nothing.
  if (trim_unicode_white_space(*polished).empty()) return text;
  return std::move(*polished);
}

}  // namespace tavn

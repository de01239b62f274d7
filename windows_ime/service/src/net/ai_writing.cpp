// SPDX-License-Identifier: Apache-2.0
#include "net/ai_writing.h"

#include <expected>
#include <utility>

#include "ime_core/json/json_build.h"
#include "net/ai_selection_text.h"
#include "net/api_client.h"
#include "net/language_names.h"
#include "net/result_source.h"

namespace tavn {
namespace {

std::expected<std::string, ApiError> request_writing(const ApiClient& client, const AiWritingJob& job) {
  std::expected<std::string, ApiError> text = ai_selection_text(job.text);
  if (!text) return text;
  const std::string language_name = language_display_name(job.result_language);
  AiPrompt prompt = ai_writing_prompt(job.action, *text, language_name);
  const JsonValue body = json_object({
      {"system", json_string(std::move(prompt.system))},
      {"text", json_string(std::move(prompt.user))},
  });
  ApiResult answer = post_json(client, kAiWritingPath, body);
  if (!answer) return std::unexpected(std::move(answer.error()));
  return response_text_field(*answer);
}

}  // namespace

std::string ai_result_language(std::optional<Language> session_language, std::string_view settings_input_language) {
  if (session_language && *session_language != Language::Latin) return std::string(language_code(*session_language));
  return std::string(settings_input_language);
}

TranslationResultMsg ai_writing_outcome(const AiWritingJob& job) {
  const ApiClient client = api_client_new(job.api_base, job.account, job.agent);
  std::expected<std::string, ApiError> result = request_writing(client, job);
  TranslationResultMsg message;
  message.source_text = job.source_text;
  message.engine = std::string(kCloudSource);
  message.owner = job.owner;
  message.generation = job.generation;
  if (result) {
    message.outcome = std::move(*result);
  } else {
    message.outcome = std::string(translation_failure_key(result.error()));
    message.outcome_is_catalog_key = true;
  }
  return message;
}

void ai_writing_job(AiWritingJob job) {
  auto message = std::make_unique<TranslationResultMsg>(ai_writing_outcome(job));
  // Handed back only when the window is gone; dropping it here frees it.
  (void)post_translation_result(job.window, std::move(message));
}

}  // namespace tavn

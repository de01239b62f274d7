// SPDX-License-Identifier: Apache-2.0
#include "ocr/translation_request.h"

#include <utility>

#include "net/api_client.h"
#include "ocr/cloud_translate.h"
#include "threads/named_thread.h"

namespace tavn {

TranslationResultMsg translation_request_outcome(const TranslationRequestJob& job) {
  const ApiClient client = join_api_url(job.api_base, job.token, job.agent);
  std::expected<Translation, ApiError> result =
      cloud_translate(client, job.text, job.source_language, job.target_language);
  TranslationResultMsg message;
  message.source_text = job.source_text;
  message.owner = job.owner;
  message.generation = job.generation;
  if (result) {
    message.outcome = std::move(result->text);
    message.engine = std::move(result->source);
  } else {
    message.outcome = std::string(translation_failure_key(result.error()));
    message.outcome_is_catalog_key = true;
  }
  return message;
}

void run_translation_request(TranslationRequestJob job) {
  // Handed back only when the window is gone; dropping it here frees it.
  (void)post_translation_result(job.window, std::make_unique<TranslationResultMsg>(translation_request_outcome(job)));
}

bool start_translation_request(TranslationRequestJob job) {
  return start_named_thread(std::string(kTranslationPreviewThread),
                            [job = std::move(job)]() mutable { run_translation_request(std::move(job)); });
}

}  // namespace tavn

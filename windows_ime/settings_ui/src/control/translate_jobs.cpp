// SPDX-License-Identifier: Apache-2.0
#include "control/translate_jobs.h"

#include <optional>
#include <utility>

#include "control/account_session.h"
#include "control/control_reply.h"
#include "control/settings_api.h"
#include "control/translation_languages.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "ime_core/menksoft/menksoft.h"
#include "link/connect_failure_text.h"
#include "net/ai_selection_text.h"
#include "ocr/cloud_translate.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;

// The text as the cloud gets it: bounded, Menksoft codes turned into Unicode and nothing else
// rewritten (a U+180E the user typed stays), then the Mongolian runs cleaned.
std::expected<std::string, ApiError> direct_request_text(std::string_view text) {
  // The bound applies to the text as it was passed in, before the conversions below can change its
  // length.
  std::expected<std::string, ApiError> bounded = ai_selection_text(text);
  if (!bounded) return bounded;
  if (holds_menksoft_codes(*bounded)) *bounded = menksoft_to_unicode_text(*bounded);
  // Runs whether or not Menksoft codes were found, and after their conversion, so Mongolian text
  // that came out of it is cleaned as well.
  return clean_mongolian_runs(*bounded);
}

std::expected<TranslatedText, std::string> direct_translation(std::string_view api_base, std::string_view text,
                                                              std::string_view source_tag,
                                                              std::string_view target_tag) {
  std::expected<std::string, ApiError> prepared = direct_request_text(text);
  // Text that cannot be prepared ends here, before the account is read or a client is built.
  if (!prepared) return std::unexpected(api_error_text(std::move(prepared.error())));
  const JsonValue body = json_object({
      {"source", json_string(std::string(source_tag))},
      {"target", json_string(std::string(target_tag))},
      {"text", json_string(std::move(*prepared))},
  });
  // The stored token is loaded only on this path; a translation answered by the service never gets
  // here.
  const ApiClient client = settings_api_client(api_base, load_account_state());
  ApiResult answer = post_json(client, kTranslatePath, body);
  if (!answer) return std::unexpected(api_error_text(std::move(answer.error())));
  // A request that succeeded can still fail here, when no text can be taken from its answer. That
  // failure is turned into user text like the others.
  std::expected<std::string, ApiError> translated = response_text_field(*answer);
  if (!translated) return std::unexpected(api_error_text(std::move(translated.error())));
  return TranslatedText{std::move(*translated), std::string(kCloudSource)};
}

}  // namespace

std::expected<TranslatedText, std::string> translate_text(const ControlRoute& route, std::string_view api_base,
                                                          std::string_view text, std::string_view source,
                                                          std::string_view target) {
  // A view into text, not a copy, so text must stay alive through both attempts. The service and
  // the cloud are given the same trimmed text.
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (trimmed.empty()) return std::unexpected(settings_link::control_message("msg.ai_input_empty"));
  // The tags are worked out once for both routes. "mvf" is sent as "mw", and a source of "auto"
  // stays "auto".
  const std::string_view source_tag = translation_wire_tag(source);
  const std::string_view target_tag = translation_wire_tag(target);
  std::expected<ControlReply, std::string> asked = control_request_job(
      route, control_action::Translate{std::string(trimmed), std::string(source_tag), std::string(target_tag)});
  // Two kinds of failure part here. An answer with ok false is final and its message is returned.
  // When asked itself holds an error, there was no answer: that error's text is dropped and the
  // cloud is tried, so the user sees only the cloud's failure if it fails too.
  if (asked) {
    if (!asked->ok) return std::unexpected(std::move(asked->message));
    return TranslatedText{std::move(asked->text), std::move(asked->source)};
  }
  return direct_translation(api_base, trimmed, source_tag, target_tag);
}

JobEvent translate_job(const ControlRoute& route, const TranslateJob& job) {
  // The request is copied in before the outcome is known, so a failure names it as well. It holds
  // the job's own text and codes, not the trimmed text or the wire tags that were sent.
  ev::TranslationDone done{ev::TranslationOutcome{job.text, job.source, job.target, {}, {}}, job.generation};
  std::string message;
  if (auto translated = translate_text(route, job.api_base, job.text, job.source, job.target)) {
    done.result.text = std::move(translated->text);
    done.result.label = std::move(translated->label);
  } else {
    // The translation and its label stay empty on this branch, and the error becomes the event's
    // message.
    message = std::move(translated.error());
  }
  return JobEvent{std::move(message), std::move(done)};
}

}  // namespace tavn::settings_control

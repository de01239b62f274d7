#include "control/translate_jobs.h"

#include <optional>
#include <utility>

#include "control/account_session.h"
#include "control/control_reply.h"
#include "control/settings_api.h"
#include "control/translation_languages.h"
#include "ime_core/base/utf8.h"
#include "link/connect_failure_text.h"
#include "ocr/cloud_translate.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;

std::expected<TranslatedText, std::string> direct_translation(std::string_view api_base, std::string_view text,
                                                              std::string_view source_tag,
                                                              std::string_view target_tag) {
  const ApiClient client = settings_api_client(api_base, load_account_state());
  // cloud_translate bounds the text, turns Menksoft codes into Unicode and cleans the Mongolian
  // runs before it posts.
  std::expected<Translation, ApiError> done = cloud_translate(client, text, source_tag, target_tag);
  if (!done) return std::unexpected(api_error_text(std::move(done.error())));
  return TranslatedText{std::move(done->text), std::move(done->source)};
}

}  // namespace

std::expected<TranslatedText, std::string> translate_text(const ControlRoute& route, std::string_view api_base,
                                                          std::string_view text, std::string_view source,
                                                          std::string_view target) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (trimmed.empty()) return std::unexpected(settings_link::control_message("msg.ai_input_empty"));
  const std::string_view source_tag = translation_wire_tag(source);
  const std::string_view target_tag = translation_wire_tag(target);
  std::expected<ControlReply, std::string> asked = control_request_job(
      route, control_action::Translate{std::string(trimmed), std::string(source_tag), std::string(target_tag)});
  if (asked) {
    if (!asked->ok) return std::unexpected(std::move(asked->message));
    return TranslatedText{std::move(asked->text), std::move(asked->source)};
  }
  return direct_translation(api_base, trimmed, source_tag, target_tag);
}

JobEvent translate_job(const ControlRoute& route, const TranslateJob& job) {
  ev::TranslationDone done{ev::TranslationOutcome{job.text, job.source, job.target, {}, {}}, job.generation};
  std::string message;
  if (auto translated = translate_text(route, job.api_base, job.text, job.source, job.target)) {
    done.result.text = std::move(translated->text);
    done.result.label = std::move(translated->label);
  } else {
    message = std::move(translated.error());
  }
  return JobEvent{std::move(message), std::move(done)};
}

}  // namespace tavn::settings_control

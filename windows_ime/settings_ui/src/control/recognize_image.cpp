// SPDX-License-Identifier: Apache-2.0
#include "control/recognize_image.h"

#include "control/account_session.h"
#include "control/control_reply.h"
#include "control/exchange_file.h"
#include "control/settings_api.h"
#include "link/connect_failure_text.h"
#include "ocr/ocr_cloud.h"
#include "shell/translation_texts.h"

namespace tavn::settings_control {
namespace {

// Reads text from PNG bytes by two routes tried in order. The picture is first written to an
// exchange file whose path goes out in a control request, and a reply that arrives is final,
// whether it agrees or refuses. When the file cannot be written or the request brings no reply,
// the same bytes go to the cloud helper, which turns away language codes it does not serve before
// it loads the account state for its client.
constexpr std::string_view kCloudLabel = "cloud";

// The codes the translate page can read: its translation languages, with latin for English.
bool has_translation_row(std::string_view code) {
  return code == "latin" || settings_shell::translation_language_index(code).has_value();
}

std::expected<Recognition, std::string> recognize_in_cloud(const std::string& api_base,
                                                           std::span<const std::uint8_t> png,
                                                           std::string_view language_code) {
  if (!has_translation_row(language_code)) {
    return std::unexpected(settings_link::control_message("ocr.local.language_unavailable"));
  }
  // With "mvf" or "mn_cyrl" the picture is not uploaded: this point is reached only after the
  // service route gave nothing, so that is what the error reports.
  if (language_code == "mvf" || language_code == "mn_cyrl") {
    return std::unexpected(settings_link::control_message("offline.st.service_down"));
  }
  const ApiClient client = settings_api_client(api_base, load_account_state());
  ApiResult answer = post_ocr_image(client, png, language_code);
  if (!answer) return std::unexpected(api_error_text(std::move(answer.error())));
  std::expected<std::string, ApiError> text = response_text_field(*answer);
  if (!text) return std::unexpected(api_error_text(std::move(text.error())));
  return Recognition{std::move(*text), std::string(kCloudLabel)};
}

}  // namespace

std::expected<Recognition, std::string> recognize_png(const std::string& api_base, std::span<const std::uint8_t> png,
                                                      std::string_view language_code) {
  if (png.empty()) return std::unexpected(settings_link::control_message("msg.tr.no_image"));
  if (Result<std::filesystem::path> file = write_exchange_file("ocr", "png", png)) {
    std::expected<ControlReply, std::string> reply = control_request_job(
        job_route(), control_action::OcrFile{file->string(), std::string(language_code), std::nullopt});
    // Removed before the reply is looked at, so that success, refusal and the fall through to the
    // cloud all pass through the removal.
    remove_exchange_file(*file);
    if (reply) {
      if (!reply->ok) return std::unexpected(std::move(reply->message));
      return Recognition{std::move(reply->text), std::move(reply->source)};
    }
  }
  return recognize_in_cloud(api_base, png, language_code);
}

}  // namespace tavn::settings_control

// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_routing.h"

#include <memory>
#include <optional>
#include <utility>

#include "ocr/ocr_cloud.h"
#include "ocr/ocr_languages.h"
#include "ocr/ocr_source.h"
#include "offline/ocr_kit.h"
#include "offline/runtime.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;

// Routes one captured image to the local kit or the cloud and reports a capture no longer wanted
// as a cancellation. The entry checks that the capture is wanted and the language known, then
// picks the route by language alone; a failed route is not followed by the other. The wish is
// asked again around the kit call and after the cloud answer, and the source is recorded only once
// a text is ready to return. kit_recognition also serves the control actions, so its logging and
// generic error apply to both.
std::optional<ApiError> unless_wanted(const std::function<bool()>& still_wanted) {
  if (!still_wanted || still_wanted()) return std::nullopt;
  return ApiError{Kind::InvalidResponse, std::string(kRecognitionCancelled), 0};
}

ApiError catalog_error(std::string_view key) { return ApiError{Kind::CatalogText, std::string(key), 0}; }

std::expected<std::string, ApiError> recognize_in_cloud(OfflineRuntime* runtime, std::string_view language_code,
                                                        std::span<const std::uint8_t> png, const ApiClient& client,
                                                        const std::function<bool()>& still_wanted) {
  ApiResult answer = post_ocr_image(client, png, language_code);
  // A failed request is reported as such even when the capture was cancelled meanwhile; the wish
  // is asked only once there is an answer.
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (auto cancelled = unless_wanted(still_wanted)) return std::unexpected(std::move(*cancelled));
  std::expected<std::string, ApiError> text = response_text_field(*answer);
  // The parsing error goes back unchanged, unlike in the control actions' cloud route, which
  // replaces it.
  if (!text) return text;
  if (runtime != nullptr) ocr_source(*runtime, OcrSource::cloud);
  return text;
}

std::expected<std::string, ApiError> recognize_locally(OfflineRuntime* runtime, std::string_view language_code,
                                                       std::span<const std::uint8_t> png,
                                                       const std::function<bool()>& still_wanted) {
  // Tested before the language, so a missing runtime is reported as the service being down
  // whatever the code.
  if (runtime == nullptr) return std::unexpected(catalog_error(kServiceDownKey));
  const std::expected<std::string_view, ApiError> kit_tag = local_ocr_language(language_code);
  if (!kit_tag) return std::unexpected(kit_tag.error());
  if (auto cancelled = unless_wanted(still_wanted)) return std::unexpected(std::move(*cancelled));
  std::expected<std::string, ApiError> text = kit_recognition(*runtime, *kit_tag, png);
  // Asked before the result is looked at, so a cancellation hides a kit error from the caller;
  // kit_recognition has by then logged that error if it could.
  if (auto cancelled = unless_wanted(still_wanted)) return std::unexpected(std::move(*cancelled));
  if (!text) return text;
  // The runtime was tested above, so it can be used here without another check.
  ocr_source(*runtime, OcrSource::local);
  return text;
}

}  // namespace

std::expected<std::string, ApiError> kit_recognition(OfflineRuntime& runtime, std::string_view kit_tag,
                                                     std::span<const std::uint8_t> png) {
  std::expected<std::string, std::string> text = recognize_with_kit(runtime, kit_tag, png);
  if (text) return std::move(*text);
  // The log is reached through the runtime's settings; without them the user gets the same generic
  // error and the kit's reason is not logged.
  if (!runtime.settings) return std::unexpected(catalog_error(kOfflineErrorKey));
  return std::unexpected(local_ocr_failure(runtime.settings->log, text.error()));
}

// The kit's reason goes to the log alone; the returned error carries only the catalog key, so
// callers cannot tell one kit failure from another.
ApiError local_ocr_failure(LogSink& log, std::string_view error_text) {
  log.write(LogLevel::Warn, std::string(kLocalOcrFailedLine) + std::string(error_text));
  return catalog_error(kOfflineErrorKey);
}

std::expected<std::string, ApiError> recognize_capture_image(std::string_view language_code,
                                                             std::span<const std::uint8_t> png,
                                                             const ApiClient& client,
                                                             const std::function<bool()>& still_wanted) {
  // The shared pointer returned here lives until the call ends, which keeps the runtime alive
  // while the routes use it as a raw pointer.
  return route_capture_image(published_offline_runtime(), language_code, png, client, still_wanted);
}

std::expected<std::string, ApiError> route_capture_image(const std::shared_ptr<OfflineRuntime>& runtime,
                                                         std::string_view language_code,
                                                         std::span<const std::uint8_t> png, const ApiClient& client,
                                                         const std::function<bool()>& still_wanted) {
  if (auto cancelled = unless_wanted(still_wanted)) return std::unexpected(std::move(*cancelled));
  const std::optional<OcrLanguageDescriptor> language = ocr_language_descriptor(language_code);
  // Stops codes the cloud has a tag for but OCR does not offer, such as "kk", before any request
  // is made.
  if (!language) return std::unexpected(catalog_error(kLanguageUnavailableKey));
  if (language_code == "mn_cyrl" || language_code == "mvf") {
    return recognize_locally(runtime.get(), language_code, png, still_wanted);
  }
  // The code goes on as given: "latin" was matched through "en" above and gets the tag "en" when
  // the request is built.
  return recognize_in_cloud(runtime.get(), language_code, png, client, still_wanted);
}

}  // namespace tavn

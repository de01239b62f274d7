// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_image_request.h"

#include <utility>

#include "ocr/ocr_cloud.h"
#include "ocr/ocr_languages.h"
#include "ocr/ocr_routing.h"
#include "ocr/ocr_source.h"
#include "offline/runtime.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;

// Recognises an image for the control actions, choosing the local kit or the cloud once and never
// trying the other after a failure. The shared entry checks that the request is current and the
// language known, then hands over to one of two routes that check again around their slow step. A
// route records its source only after its last check, so a dropped or failed request leaves the
// offline status as it was. Dropped requests give the same generic failure as an unreadable cloud
// answer.
ApiError generic_failure() { return ApiError{Kind::InvalidResponse, std::string(kInvalidResponseText), 0}; }
ApiError catalog_error(std::string_view key) { return ApiError{Kind::CatalogText, std::string(key), 0}; }
// An empty callback means the request is never dropped, which is how the file action calls.
bool dropped(const StillCurrent& still_current) { return still_current && !still_current(); }

std::expected<SourcedText, ApiError> recognize_with_local_kit(OfflineRuntime* runtime, const ApiClient& client,
                                                              std::span<const std::uint8_t> image,
                                                              std::string_view language_code,
                                                              const StillCurrent& still_current) {
  // A document page can arrive here in a language the kit does not read: "zh" with a file key
  // passes the descriptor check and fails here as unavailable, without going to the cloud.
  const std::expected<std::string_view, ApiError> kit_tag = local_ocr_language(language_code);
  if (!kit_tag) return std::unexpected(kit_tag.error());
  if (runtime == nullptr) return std::unexpected(catalog_error(kServiceDownKey));
  if (dropped(still_current)) return std::unexpected(generic_failure());
  // The token is only a condition of use; the kit call below does not receive it.
  if (!client.token || client.token->empty()) return std::unexpected(ApiError{Kind::SignedOut, "", 0});
  if (dropped(still_current)) return std::unexpected(generic_failure());
  std::expected<std::string, ApiError> text = kit_recognition(*runtime, *kit_tag, image);
  // A kit error is returned before the next check, so it wins over a request dropped in the
  // meantime.
  if (!text) return std::unexpected(std::move(text.error()));
  if (dropped(still_current)) return std::unexpected(generic_failure());
  ocr_source(*runtime, OcrSource::local);
  return SourcedText{std::move(*text), false};
}

std::expected<SourcedText, ApiError> recognize_in_cloud(OfflineRuntime* runtime, const ApiClient& client,
                                                        std::span<const std::uint8_t> image,
                                                        std::string_view language_code,
                                                        const StillCurrent& still_current) {
  ApiResult answer = post_ocr_image(client, image, language_code);
  // Errors of the request itself keep their kind, such as OfflineMode, while an answer without a
  // usable text field becomes the generic failure below.
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (dropped(still_current)) return std::unexpected(generic_failure());
  std::expected<std::string, ApiError> text = response_text_field(*answer);
  if (!text) return std::unexpected(generic_failure());
  // The cloud route works without a runtime; then there is just no status to update.
  if (runtime != nullptr) ocr_source(*runtime, OcrSource::cloud);
  return SourcedText{std::move(*text), true};
}

}  // namespace

std::expected<SourcedText, ApiError> recognize_ocr_image(const std::shared_ptr<OfflineRuntime>& runtime,
                                                         const ApiClient& client, std::span<const std::uint8_t> image,
                                                         std::string_view language_code,
                                                         const std::optional<std::string>& file_key,
                                                         const StillCurrent& still_current) {
  if (dropped(still_current)) return std::unexpected(generic_failure());
  // This list is narrower than the tags the routes know: "mn" is refused although
  // local_ocr_language takes it, and "bo" although it has a wire tag. "latin" passes as "en".
  if (!ocr_language_descriptor(language_code)) return std::unexpected(catalog_error(kLanguageUnavailableKey));
  // A page of a decoded document is always recognised on this machine.
  if (file_key || language_code == "mn_cyrl" || language_code == "mvf") {
    // The presence of a file key decides, not its content: an empty key also selects the local
    // kit.
    return recognize_with_local_kit(runtime.get(), client, image, language_code, still_current);
  }
  return recognize_in_cloud(runtime.get(), client, image, language_code, still_current);
}

bool ocr_request_still_current(const SettingsStore& store, std::uint64_t remembered_revision,
                               std::string_view api_base) {
  // A base that differs only by a trailing slash counts as changed.
  return store.account.revision.load() == remembered_revision && current_settings(store)->api_base_url == api_base;
}

}  // namespace tavn

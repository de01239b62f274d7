// SPDX-License-Identifier: Apache-2.0
#include "net/translation_result.h"

#include <utility>

#include "shared_state/posted_record.h"

namespace tavn {

std::string_view translation_failure_key(const ApiError& error) {
  switch (error.kind) {
    case ApiError::Kind::OfflineMode:
      return "msg.offline_mode_on";
    case ApiError::Kind::SignedOut:
      return "msg.need_login";
    case ApiError::Kind::CatalogText:
      return error.text;
    // The text is the recognizer's own words, not the user's.
    case ApiError::Kind::Message:
      return "offline.st.error";
    default:
      return "msg.network";
  }
}

std::unique_ptr<TranslationResultMsg> post_translation_result(WindowHandle window,
                                                              std::unique_ptr<TranslationResultMsg> message) {
  return post_record(window, kTranslationResultMessage, std::move(message));
}

std::unique_ptr<TranslationResultMsg> adopt_translation_result(std::intptr_t lparam) {
  return adopt_record<TranslationResultMsg>(lparam);
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's request to translate its input text through the cloud, answered to
// the window by a posted WM_APP+41.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/api_agent.h"
#include "net/translation_result.h"

namespace tavn {

inline constexpr std::string_view kTranslationPreviewThread = "tavn-translation-preview";

// What the worker is handed; it owns it.
struct TranslationRequestJob {
  std::string api_base;
  std::optional<std::string> token;  // the signed-in account's bearer token
  std::string text;                  // to translate
  std::string source_text;           // returned with the answer
  std::string source_language;       // "auto" or a language code
  std::string target_language;       // the target's tag
  std::uint64_t owner = 0;
  std::uint64_t generation = 0;
  WindowHandle window;
  std::shared_ptr<ApiAgent> agent;   // the request is sent on it
};

// The request and its answer as the window receives it: the translation with the source that
// made it, or the catalog key of the failure without a source.
TranslationResultMsg translation_request_outcome(const TranslationRequestJob& job);

// The worker's body: translation_request_outcome posted to the job's window (freed when the post
// fails).
void run_translation_request(TranslationRequestJob job);

// run_translation_request on a new thread "tavn-translation-preview"; false when the thread was
// refused.
bool start_translation_request(TranslationRequestJob job);

}  // namespace tavn

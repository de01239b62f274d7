// SPDX-License-Identifier: Apache-2.0
#pragma once
// The answer of a translation or AI writing worker to the translation window: a heap record
// posted as WM_APP+41, owned by the window once the post succeeds and by the worker until then.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/api_error.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::uint32_t kTranslationResultMessage = kWmApp + 41;

struct TranslationResultMsg {
  std::string source_text;              // the input the request was made for
  std::string outcome;                  // the result text, or a catalog key
  bool outcome_is_catalog_key = false;
  std::string engine;                   // "cloud" or "local"; empty when the worker leaves it out
  std::uint64_t owner = 0;              // the window's request owner when the request began
  std::uint64_t generation = 0;         // the window's request generation then

  friend bool operator==(const TranslationResultMsg&, const TranslationResultMsg&) = default;
};

// The catalog key a failed request shows: offline mode "msg.offline_mode_on", a catalog text its
// own key, a text of its own "offline.st.error", signed out (401, 403) "msg.need_login", anything
// else "msg.network".
std::string_view translation_failure_key(const ApiError& error);

// Posts message to window with the record as lparam. The window then owns it; when the post
// fails the record is handed back, so that the caller's scope frees it.
std::unique_ptr<TranslationResultMsg> post_translation_result(WindowHandle window,
                                                              std::unique_ptr<TranslationResultMsg> message);

// The receiver's side: takes ownership of the record an lparam of WM_APP+41 carries.
std::unique_ptr<TranslationResultMsg> adopt_translation_result(std::intptr_t lparam);

}  // namespace tavn

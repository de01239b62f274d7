// SPDX-License-Identifier: Apache-2.0
#pragma once
// One AI writing action: the request to the writing endpoint, made on its own worker thread, and
// its answer posted to the translation window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "language/language.h"
#include "net/ai_prompts.h"
#include "net/api_agent.h"
#include "net/translation_result.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr std::string_view kAiWritingPath = "/api/v1/ai/writing";
inline constexpr std::string_view kAiWritingThread = "tavn-ai-preview";

// What the worker is handed; it owns it.
struct AiWritingJob {
  std::string api_base;                 // the settings' api_base_url
  std::string text;                     // as read from the input control
  std::string source_text;              // returned with the answer
  std::optional<std::string> account;   // the signed-in account's bearer token
  std::string result_language = "zh";  // a language code: "bo", "mvf", … "zh" or "latin"
  std::uint64_t owner = 0;
  std::uint64_t generation = 0;
  WindowHandle window;
  AiAction action = AiAction::Polish;
  std::shared_ptr<ApiAgent> agent;      // the agent the request is sent on
};

// The language the answer is to be in: the active session's when there is one and it is not
// latin, else the settings' input_language code.
std::string ai_result_language(std::optional<Language> session_language, std::string_view settings_input_language);

// The request and its answer as the window receives it: the result text, or the catalog key of
// the failure; engine "cloud", the job's owner and generation.
TranslationResultMsg ai_writing_outcome(const AiWritingJob& job);

// The worker's body: ai_writing_outcome posted to the job's window (freed when the post fails).
void ai_writing_job(AiWritingJob job);

}  // namespace tavn

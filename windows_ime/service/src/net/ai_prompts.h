// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts an AI writing request sends: the expert instructions in the result language, and the
// user's request for each writing action. The voice polish sends the same expert text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// The writing actions of the AI window, in the order its buttons show them.
enum class AiAction : std::uint8_t { Polish, Correct, Expand, Shorten, Continue, Rewrite, TranslateZh, Ask };

inline constexpr std::size_t kAiActionCount = 8;

// The translator's instructions of "translate to Chinese", whatever the result language.
inline constexpr std::string_view kAiTranslatorText =
    "你是专业翻译。把用户提供的文本翻译成中文，只输出译文本身，不要解释、不要加引号。";

struct AiPrompt {
  std::string system;
  std::string user;
  friend bool operator==(const AiPrompt&, const AiPrompt&) = default;
};

// The action of a kind number 0 to 7; none for any other number.
std::optional<AiAction> ai_action_from_kind(std::uint8_t kind);

// The catalog key of the action's button label.
std::string_view ai_action_label_key(AiAction action);

// Six lines that hold the model to answer only in the language named language_name (a display
// name such as "中文"), joined by line feeds without one at the end.
std::string ai_expert_text(std::string_view language_name);

// What action sends for text (already bounded by ai_selection_text) when the result is to be in
// the language named language_name.
AiPrompt ai_writing_prompt(AiAction action, std::string_view text, std::string_view language_name);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "net/ai_prompts.h"

namespace tavn {
namespace {

struct ActionTexts {
  std::string_view label_key;
  std::string_view request;  // put before a line feed and the text; empty for the translator
};

constexpr std::array<ActionTexts, kAiActionCount> kActions = {{
    {"ai.act.polish", "请润色以下文本，使其更通顺自然、用词得体，保持原意不变："},
    {"ai.act.correct", "请校对并改正以下文本中的拼写、语法与用词错误，保持原意不变："},
    {"item.ai.expand", "请围绕以下文本的核心意思自然扩写，使其内容更充实完整，保持风格与语境一致："},
    {"item.ai.shorten", "请精简压缩以下文本，提炼核心信息，使其简洁干练，保持原意不变："},
    {"ai.act.continue", "请承接以下文本自然续写一到两句话，保持风格与语境一致，只输出续写的内容（不重复原文）："},
    {"ai.act.rewrite", "请在保持原意的前提下，换一种表达方式改写以下文本："},
    {"ai.act.translate_zh", ""},
    {"ai.act.ask", ""},  // built around the language name
}};

const ActionTexts& texts_of(AiAction action) { return kActions[static_cast<std::size_t>(action)]; }

}  // namespace

std::optional<AiAction> ai_action_from_kind(std::uint8_t kind) {
  if (kind >= kAiActionCount) return std::nullopt;
  return static_cast<AiAction>(kind);
}

std::string_view ai_action_label_key(AiAction action) { return texts_of(action).label_key; }

std::string ai_expert_text(std::string_view language_name) {
  const std::string name(language_name);
  return "你是精通" + name + "的母语级语言专家。\n" +
         "【严格要求】\n" +
         "1. 必须且只能使用" + name + "的原生文字符号输出。\n" +
         "2. 严禁夹杂任何中文或英文。\n" +
         "3. 绝对不可使用拉丁字母拼写或音译。\n" +
         "4. 只输出最终结果本身，不要任何解释，不要加引号或多余标点。";
}

AiPrompt ai_writing_prompt(AiAction action, std::string_view text, std::string_view language_name) {
  if (action == AiAction::TranslateZh) return AiPrompt{std::string(kAiTranslatorText), std::string(text)};
  std::string request = action == AiAction::Ask ? "请用" + std::string(language_name) + "简洁回答以下问题："
                                                : std::string(texts_of(action).request);
  return AiPrompt{ai_expert_text(language_name), request + "\n" + std::string(text)};
}

}  // namespace tavn

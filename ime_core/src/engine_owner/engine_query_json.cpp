// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/engine_query_json.h"

#include <fmt/format.h>

#include "ime_core/engine/completion.h"
#include "ime_core/engine/prediction.h"
#include "ime_core/engine/word_suggestion.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/user_model/model_writer.h"

namespace tavn {

namespace {

constexpr std::string_view kContextSeparator = "\x1F";

}  // namespace

std::string_view typed_text_or_empty(const char* text) { return extern_text_argument(text).value_or(std::string_view{}); }

std::vector<std::string> split_context_words(const char* context) {
  std::vector<std::string> words;
  const std::string_view text = typed_text_or_empty(context);
  if (text.empty()) return words;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(kContextSeparator, start);
    words.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + kContextSeparator.size();
  }
  return words;
}

std::string scored_texts_json(std::span<const ScoredText> list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.append("{\"w\":");
    append_json_string_literal(out, list[i].text);
    fmt::format_to(std::back_inserter(out), ",\"s\":{:.12f}}}", list[i].score);
  }
  out.push_back(']');
  return out;
}

Result<std::string> completion_query_json(const EngineHandle& handle, const char* text, const char* context,
                                          std::uint32_t count) {
  const std::vector<std::string> words = split_context_words(context);
  auto completions = completion_root(handle, typed_text_or_empty(text), words, count);
  if (!completions) return std::unexpected(completions.error());
  return scored_texts_json(*completions);
}

Result<std::string> word_suggestion_query_json(const EngineHandle& handle, const char* text,
                                               const char* context, std::uint32_t limit) {
  const std::vector<std::string> words = split_context_words(context);
  auto suggestions = word_suggestion_root(handle, typed_text_or_empty(text), words, limit);
  if (!suggestions) return std::unexpected(suggestions.error());
  return scored_texts_json(*suggestions);
}

Result<std::string> prediction_query_json(const EngineHandle& handle, const char* context, std::uint32_t count) {
  if (auto checked = extern_text_argument(context); !checked) return std::unexpected(checked.error());
  const std::vector<std::string> words = split_context_words(context);
  auto predictions = prediction_root(handle, words, count);
  if (!predictions) return std::unexpected(predictions.error());
  if (handle.engine->lexicon.language != "zh") return scored_texts_json(*predictions);

  // A Chinese item also names its words, so the caller can learn them one by one.
  std::string out = "[";
  std::string tokens;
  for (std::size_t i = 0; i < predictions->size(); ++i) {
    const Prediction& item = (*predictions)[i];
    if (i > 0) out.push_back(',');
    out.append("{\"w\":");
    append_json_string_literal(out, item.text);
    fmt::format_to(std::back_inserter(out), ",\"s\":{:.12f},\"t\":", item.score);
    tokens.clear();
    for (std::string_view rest = item.text; !rest.empty();) {
      const std::size_t space = rest.find(' ');
      const std::string_view piece = rest.substr(0, space);
      if (!piece.empty()) {
        if (!tokens.empty()) tokens.append(kContextSeparator);
        tokens.append(piece);
      }
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
    append_json_string_literal(out, tokens);
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

}  // namespace tavn

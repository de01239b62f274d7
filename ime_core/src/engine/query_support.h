// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small steps that the query lookups share: character offsets of a typed text, vocabulary
// membership, and the damage text of a lexicon read as the query's error.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn::query_support {

inline std::unexpected<std::string> damaged(const LexiconDamage& damage) {
  return std::unexpected(describe_lexicon_damage(damage));
}

// Byte offsets of the character starts of text, with text.size() at the end.
inline std::vector<std::size_t> char_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  starts.reserve(text.size() + 1);
  for (std::size_t at = 0; at < text.size(); at += char_length_at(text.substr(at))) starts.push_back(at);
  starts.push_back(text.size());
  return starts;
}

// An exact match in the sorted vocabulary.
inline Result<bool> is_vocabulary_word(const Engine& engine, std::string_view text) {
  const auto found = find_word_id(engine.lexicon, text);
  if (!found) return damaged(found.error());
  return found->found;
}

}  // namespace tavn::query_support

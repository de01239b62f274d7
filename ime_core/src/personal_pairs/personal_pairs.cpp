// SPDX-License-Identifier: Apache-2.0
#include "ime_core/personal_pairs/personal_pairs.h"

#include "ime_core/base/utf8.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

namespace {

// True when the text is well-formed and every character of it is Chinese.
bool all_chinese(std::string_view text) {
  while (!text.empty()) {
    if (utf8_sequence_length(text) == 0) return false;
    if (!is_chinese_character(next_code_point(text))) return false;
  }
  return true;
}

}  // namespace

Result<NextWordMatch> build_personal_pairs(const UserModel* model, const UserLayer& layer, std::string_view tail,
                                           const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  const auto& successors = model != nullptr ? model->bigrams.successors : layer.volatile_pairs.successors;
  NextWordMatch result;
  // Suffixes from the whole tail down to its last character: the longest learned one wins.
  std::string_view suffix = tail;
  while (!suffix.empty()) {
    const auto it = successors.find(suffix);
    if (it != successors.end() && all_chinese(suffix)) {
      result.next_words.reserve(it->second.size());
      for (const auto& [word, weight] : it->second) {
        if (is_cancelled(cancel)) return fail(std::string(kCancelled));
        result.next_words.emplace(word, weight);
      }
      result.matched_word = std::string(suffix);
      return result;
    }
    const std::size_t first = utf8_sequence_length(suffix);
    suffix.remove_prefix(first == 0 ? 1 : first);
  }
  return result;
}

EndingMatch ends_with_at_char_boundary(std::string_view text, std::string_view ending, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return EndingMatch::Cancelled;
  if (ending.empty() || !text.ends_with(ending)) return EndingMatch::No;
  while (!ending.empty()) {
    const char32_t c = next_code_point(ending);  // kNoCodePoint for an ill-formed byte
    if (is_cancelled(cancel)) return EndingMatch::Cancelled;
    if (!is_chinese_character(c)) return EndingMatch::No;
  }
  return EndingMatch::Yes;
}

}  // namespace tavn

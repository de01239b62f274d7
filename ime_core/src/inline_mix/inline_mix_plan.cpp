// SPDX-License-Identifier: Apache-2.0
#include "ime_core/inline_mix/inline_mix_plan.h"

#include <algorithm>
#include <optional>

#include "ime_core/inline_mix/inline_mix.h"

namespace tavn {
namespace {

// Plans how an English word and a group of emoji join a candidate list, without changing the list
// itself. The word comes first, its place chosen by whether the keys spell pinyin; then the list,
// with the word in place, is walked for the first entry that has emoji. Removals index the list as
// given, while inserts are positions in the finished list in ascending order, so removals must be
// applied first.
constexpr std::size_t kPinyinPlace = 4;  // after four Chinese rows

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An override word goes to the top when the keys are merely a prefix of pinyin, but complete
// pinyin still holds it back to place 4.
std::size_t english_place(std::string_view keys, bool is_override) {
  switch (spelling_is_pinyin(keys, ChineseInputLayout::letters)) {
    case PinyinSpelling::complete:
      return kPinyinPlace;
    case PinyinSpelling::prefix:
      return is_override ? 0 : kPinyinPlace;
    case PinyinSpelling::not_pinyin:
      break;
  }
  return 0;
}

void append_emoji(InlineMixPlan& plan, EmojiSplit split, std::size_t first) {
  std::size_t position = first;
  while (const std::optional<std::string_view> piece = split.next()) {
    plan.inserts.push_back(InlineMixInsert{std::string(*piece), position++, true});
  }
}

}  // namespace

InlineMixPlan inline_mix(std::string_view keys, std::span<const std::string_view> candidates, bool english, bool emoji) {
  // The result is dropped; the call makes sure the shared tables are built, even with both options
  // off.
  inline_tables();
  InlineMixPlan plan;

  std::optional<std::string_view> word;
  std::size_t place = 0;  // P: where the word belongs
  std::optional<std::size_t> removed;
  if (english) {
    const std::string lower = ascii_lower(keys);
    if (const std::optional<InlineEnglishWord> entry = inline_english_word(lower, ChineseInputLayout::letters)) {
      place = english_place(lower, entry->is_override);
      const auto found = std::find(candidates.begin(), candidates.end(), entry->display);
      const std::size_t index = static_cast<std::size_t>(found - candidates.begin());
      // A word already at or above its place stays there. One found lower is moved: with place 4
      // and index 6, row 6 is removed and the word inserted at 4.
      if (found == candidates.end() || index > place) {
        word = entry->display;
        if (found != candidates.end()) removed = index;
      }
    }
  }
  if (removed) plan.removals.push_back(*removed);

  const std::size_t kept = candidates.size() - (removed ? 1 : 0);
  // A short list pulls the word up to its end: place 4 with two kept rows gives 2.
  const std::size_t word_at = std::min(place, kept);

  // The trigger is looked for in the order of the list with the word at its place; t counts in
  // that list, so the emoji's places are right after the trigger wherever the word stands.
  std::optional<EmojiSplit> trigger_emoji;
  std::size_t trigger = 0;
  bool word_triggers = false;
  if (emoji) {
    std::size_t walked = 0;
    const auto visit = [&](std::string_view text) {
      if (trigger_emoji) return;
      if (std::optional<EmojiSplit> split = inline_emoji_for_word(text)) {
        trigger_emoji = split;
        trigger = walked;
      }
      ++walked;
    };
    std::size_t kept_index = 0;
    for (std::size_t i = 0; i < candidates.size() && !trigger_emoji; ++i) {
      if (removed && i == *removed) continue;
      if (word && kept_index == word_at) {
        visit(*word);
        word_triggers = trigger_emoji.has_value();
      }
      visit(candidates[i]);
      ++kept_index;
    }
    // The loop visits the word just before a kept candidate, so a word standing after the last one
    // must be visited here.
    if (word && !trigger_emoji && word_at == kept) {
      visit(*word);
      word_triggers = trigger_emoji.has_value();
    }
  }

  if (!trigger_emoji) {
    if (word) plan.inserts.push_back(InlineMixInsert{std::string(*word), word_at, false});
    return plan;
  }
  if (word_triggers) {
    plan.inserts.push_back(InlineMixInsert{std::string(*word), word_at, false});
    append_emoji(plan, *trigger_emoji, word_at + 1);
    return plan;
  }
  append_emoji(plan, *trigger_emoji, trigger + 1);
  if (word) {
    const std::size_t count = plan.inserts.size();
    const std::size_t after_emoji = trigger + count + 1;
    std::size_t at = place;
    if (place == 0) {
      at = 0;
    } else if (kept < place) {
      at = kept + count;  // the end
    } else if (trigger < place) {
      // The emoji block must not be split from its trigger. With place 4, trigger 3 and two emoji,
      // these take 4 and 5 and the word goes to 6; with trigger 1 they take 2 and 3 and the word
      // keeps 4.
      at = std::max(place, after_emoji);
    }
    plan.inserts.push_back(InlineMixInsert{std::string(*word), at, false});
    // The word was appended after the emoji but may stand before them.
    std::stable_sort(plan.inserts.begin(), plan.inserts.end(),
                     [](const InlineMixInsert& a, const InlineMixInsert& b) { return a.position < b.position; });
  }
  return plan;
}

}  // namespace tavn

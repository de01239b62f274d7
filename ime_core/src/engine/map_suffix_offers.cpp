// SPDX-License-Identifier: Apache-2.0
// The Mongolian suffixes that the map-based prediction offers after a word or after a suffix.
#include <algorithm>
#include <cstddef>

#include "harmony_letters.h"
#include "ime_core/base/utf8.h"
#include "map_enrichment.h"

namespace tavn::map_enrichment {
namespace {

// A word rarely takes more suffixes than this, and the lists are long in their tails.
constexpr std::size_t kMaxStackedSuffixes = 3;
constexpr std::size_t kSuffixesOffered = 64;
// A suffix after a suffix is less likely than one after the word itself.
constexpr double kAfterWordWeight = 0.1;
constexpr double kAfterSuffixWeight = 0.05;

bool is_mongolian_letter(char32_t c) { return c >= 0x1820 && c <= 0x1842; }
bool is_mongolian_vowel(char32_t c) { return c >= 0x1820 && c <= 0x1827; }

// 'm' or 'f' by the last vowel of a harmony class (the neutral i, U+1822, is no such vowel),
// 'n' when there is none.
char harmony_letter(std::string_view text) {
  char letter = 'n';
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (harmony_letters::holds(harmony_letters::kMvfBack, c)) {
      letter = 'm';
    } else if (harmony_letters::holds(harmony_letters::kMvfFront, c)) {
      letter = 'f';
    }
  }
  return letter;
}

// 'v' when the last Mongolian letter is a vowel, 'c' for any other letter, 'a' without one.
char ending_letter(std::string_view text) {
  char letter = 'a';
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (is_mongolian_letter(c)) letter = is_mongolian_vowel(c) ? 'v' : 'c';
  }
  return letter;
}

bool holds_mongolian_letter(std::string_view text) {
  while (!text.empty()) {
    if (is_mongolian_letter(take_code_point(text))) return true;
  }
  return false;
}

void offer_list(const Engine& engine, char harmony, char ending, double weight, ScoreMap& scores) {
  const char key[] = {harmony, ending};
  const MvfSuffixLists& lists = engine.core.mvf_suffix.lists;
  const auto list = lists.find(std::string_view(key, 2));
  if (list == lists.end()) return;
  const std::size_t offered = std::min(list->second.size(), kSuffixesOffered);
  for (std::size_t i = 0; i < offered; ++i) {
    offer_score(scores, list->second[i].text, weight * list->second[i].probability);
  }
}

// The word that the trailing suffixes attach to: the nearest earlier segment that is no suffix and
// no sentence start.
const std::string* stem_before_suffixes(std::span<const std::string> segments) {
  for (std::size_t i = segments.size() - 1; i-- > 0;) {
    if (!is_suffix(segments[i]) && segments[i] != kSentenceStart) return &segments[i];
  }
  return nullptr;
}

}  // namespace

void offer_mongolian_suffixes(const Engine& engine, std::span<const std::string> segments, ScoreMap& scores) {
  if (engine.core.mvf_suffix.lists.empty() || segments.empty()) return;
  const std::string& last = segments.back();
  const bool after_suffix = is_suffix(last);
  if (!after_suffix && (last == kSentenceStart || !holds_mongolian_letter(last))) return;
  // A suffix already predicted by the maps says more than these lists.
  if (std::ranges::any_of(scores, [](const auto& entry) { return is_suffix(entry.first); })) return;

  if (!after_suffix) {
    offer_list(engine, harmony_letter(last), ending_letter(last), kAfterWordWeight, scores);
    return;
  }
  const auto trailing = std::find_if_not(segments.rbegin(), segments.rend(),
                                         [](const std::string& segment) { return is_suffix(segment); });
  if (static_cast<std::size_t>(trailing - segments.rbegin()) >= kMaxStackedSuffixes) return;
  const std::string* stem = stem_before_suffixes(segments);
  if (!stem) return;
  offer_list(engine, harmony_letter(*stem), ending_letter(last), kAfterSuffixWeight, scores);
}

}  // namespace tavn::map_enrichment

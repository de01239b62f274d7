// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/continuation_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/word_probability.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {
namespace {

// Longer trailing texts are rarely the start of one word, and each costs a prefix search.
constexpr std::size_t kMaxSuffixChars = 8;

// Counts characters, not bytes, because kMaxSuffixChars is a limit in characters.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += char_length_at(text.substr(at))) ++count;
  return count;
}

// The continuations of the vocabulary words that begin with `suffix`, into `out`.
LexiconRead<void> add_suffix_continuations(const Engine& engine, std::string_view suffix, std::string_view last,
                                           ScoreMap& out) {
  const LexiconFile& lexicon = engine.lexicon;
  const auto range = word_prefix_range(lexicon, suffix);
  if (!range) return std::unexpected(range.error());
  if (range->first >= range->end) return {};
  const auto itself = word_count(engine, suffix);
  if (!itself) return std::unexpected(itself.error());

  // Held back in a list because the total over all longer words must be known before the first
  // share can be computed.
  struct Longer {
    std::string_view text;
    std::uint32_t count;
  };
  std::vector<Longer> longer;
  double total = 0.0;
  for (std::uint64_t id = range->first; id < range->end; ++id) {
    const auto text = word_text(lexicon, static_cast<std::uint32_t>(id));
    if (!text) return std::unexpected(text.error());
    // Leaves out the suffix itself, which has no remaining text to suggest.
    if (text->size() <= suffix.size()) continue;
    const auto count = word_value_at(lexicon, static_cast<std::uint32_t>(id));
    if (!count) return std::unexpected(count.error());
    longer.push_back({*text, *count});
    total += *count;
  }
  const BlockTables& block = engine.assets.block;
  // The suffix's own count, at least 1, stands for the case that nothing follows. If it is 50 and
  // the longer words have 30 and 20, their shares are 0.3 and 0.2. Blocked words were already
  // added to the total, so blocking one doesn't raise the shares of the others.
  const double denominator = total + std::max<double>(*itself, 1.0);
  for (const Longer& word : longer) {
    const std::string_view rest = word.text.substr(suffix.size());
    // A word is dropped if it is blocked whole, if its remaining text is blocked, or if that text
    // is blocked after the last segment. The pair test uses `last` even when the suffix spans
    // several segments.
    if (block.blocked_associations.contains(word.text) || block.blocked_associations.contains(rest) ||
        is_blocked_pair(block, last, rest)) {
      continue;
    }
    const double p = word.count / denominator;
    // Different suffixes can leave the same remaining text; the highest share is kept, not the
    // sum.
    const auto [entry, inserted] = out.try_emplace(std::string(rest), p);
    if (!inserted && p > entry->second) entry->second = p;
  }
  return {};
}

}  // namespace

// Grows the suffix backwards by whole segments: "a", "b", "c" tries "c", then "bc", then "abc".
// With segments of 5, 4 and 3 characters it tries 3 and 7, then stops because 12 is over the
// limit. A last segment of more than 8 characters gives no continuations.
LexiconRead<ScoreMap> suffix_continuations(const Engine& engine, std::span<const std::string> segments) {
  ScoreMap out;
  if (segments.empty()) return out;
  const std::string& last = segments.back();
  std::string suffix;
  std::size_t chars = 0;
  for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
    if (segment->empty()) continue;
    chars += char_count(*segment);
    if (chars > kMaxSuffixChars) break;
    // Inserted in front, since the loop runs from the last segment to the first and the suffix
    // must keep reading order.
    suffix.insert(0, *segment);
    if (auto added = add_suffix_continuations(engine, suffix, last, out); !added) {
      return std::unexpected(added.error());
    }
  }
  return out;
}

// Picks the pairs whose key starts with prefix_key and takes the rest of the key as the next word.
// A pair can only support a word already in `candidates`; it can't bring in a new one. Masses are
// returned unscaled, in the order of the map.
std::vector<UserContinuation> user_continuations(const EngineHandle& view, const TextMap<double>& pair_masses,
                                                 std::string_view prefix_key, std::string_view previous_word,
                                                 const ScoreMap& candidates) {
  const BlockTables& block = view.engine->assets.block;
  const UserModel* model = view.user_model.get();
  std::string folded_previous;
  // Folded once before the loop for lookup_user_word. Without a model it stays empty and isn't
  // read.
  if (model) folded_previous = model->case_fold ? lowercase_text(previous_word) : std::string(previous_word);
  std::vector<UserContinuation> out;
  for (const auto& [key, mass] : pair_masses) {
    if (!key.starts_with(prefix_key)) continue;
    const std::string_view next = std::string_view(key).substr(prefix_key.size());
    if (block.blocked_associations.contains(next) || is_blocked_pair(block, previous_word, next)) {
      continue;
    }
    // Pairs that the user model blocks or already holds are skipped, leaving only those it has no
    // entry for.
    if (model && (model->blocked_associations.contains(next) || lookup_user_word(*model, folded_previous, next))) {
      continue;
    }
    // The negated comparison also rejects NaN; the second test rejects an infinite mass.
    if (!candidates.contains(next) || !(mass > 0.0) || !std::isfinite(mass)) continue;
    out.push_back({std::string(next), mass});
  }
  return out;
}

}  // namespace tavn

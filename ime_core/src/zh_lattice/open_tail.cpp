// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/open_tail.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/key_position.h"

namespace tavn {
namespace {

// First entry of [lo, hi) whose key is not less than text.
std::size_t first_key_not_less(const TranslitKeyList& keys, std::size_t lo, std::size_t hi, std::string_view text) {
  // Plain halving over a range that must be in ascending key order. When every key in it is less
  // than text, the result is hi, so callers must test against hi before reading a key.
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (keys.key_at(mid) < text) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

struct LexiconCompletion {
  std::uint32_t word;
  std::string_view spelling;
  double prior = 0.0;  // of (word, spelling)
  std::uint32_t entry = kNoKeyEntry;
  double score = 0.0;
};

// Step 3 and 4: one spelling per word, completing typed inside its last syllable.
Result<std::vector<LexiconCompletion>> lexicon_completions(const LatticeSources& sources, std::string_view typed,
                                                           std::size_t lo, std::size_t hi, double letter_penalty,
                                                           std::optional<std::size_t> limit, const CancelFlag* cancel) {
  const TranslitKeyList& keys = sources.engine.translit_keys;
  hi = std::min(hi, keys.size());
  std::vector<LexiconCompletion> kept;
  // Compares spellings of the same word only, so the word's count, equal for both, is left out
  // here and enters the score later.
  auto ranking = [&](std::string_view s, double prior) {
    return static_cast<double>(extra_letters(s.size(), typed.size())) * letter_penalty + prior;
  };
  std::size_t i = lo < hi ? first_key_not_less(keys, lo, hi, typed) : hi;
  while (i < hi) {
    if (is_cancelled(cancel)) return lattice_cancel();
    const std::string_view s = keys.key_at(i);
    // Keys are sorted, so those beginning with typed lie together and the first one that does not
    // ends the walk.
    if (!s.starts_with(typed)) break;
    // The search begins after the typed part, so apostrophes the user has already passed do not
    // count. With typed "ni'h", "ni'hao" is kept, while "ni'hao'ma" makes the walk jump to the
    // first key not less than "ni'hao(", past every "ni'hao'..." entry.
    const std::size_t apostrophe = s.find('\'', typed.size());
    if (apostrophe != std::string_view::npos) {
      // The entry has further syllables: so has every entry sharing its spelling up to that
      // apostrophe; skip the whole group ("'" + 1 is "(").
      std::string group_end(s.substr(0, apostrophe));
      group_end += '(';
      i = first_key_not_less(keys, i + 1, hi, group_end);
      continue;
    }
    kept.push_back({keys.word_id_at(i), s, sources.entry_prior(i), static_cast<std::uint32_t>(i)});
    ++i;
  }
  // One spelling per word: the first entry of the best ranking, entries in key order. Sorting
  // by word and entry groups a word's spellings in that order without a map.
  if (kept.size() >= 2) {
    std::sort(kept.begin(), kept.end(), [](const LexiconCompletion& a, const LexiconCompletion& b) {
      return a.word != b.word ? a.word < b.word : a.entry < b.entry;
    });
    // Compacts in place: out never passes k, so no unread element is overwritten. The strict
    // comparison below leaves the earlier entry in place on a tie.
    std::size_t out = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (out > 0 && kept[out - 1].word == kept[k].word) {
        LexiconCompletion& held = kept[out - 1];
        if (ranking(kept[k].spelling, kept[k].prior) > ranking(held.spelling, held.prior)) held = kept[k];
        continue;
      }
      kept[out++] = kept[k];
    }
    kept.resize(out);
  }
  for (LexiconCompletion& c : kept) {
    auto count = word_value_at(sources.engine.lexicon, c.word);
    if (!count) return fail(describe_lexicon_damage(count.error()));
    // A count of 0 is raised to 1, which makes the logarithm 0 instead of minus infinity.
    c.score = static_cast<double>(extra_letters(c.spelling.size(), typed.size())) * letter_penalty +
              (c.prior + std::log(static_cast<double>(std::max<std::uint32_t>(*count, 1))));
  }
  // Words are unique here, so the order is total: no stable sort, and under a limit only the
  // head that can be taken is put in order.
  const auto better = [](const LexiconCompletion& a, const LexiconCompletion& b) {
    // Unlike the plain operators, strong_order also orders NaN and signed zeros, so the sort
    // always gets a consistent comparison.
    const auto order = std::strong_order(a.score, b.score);
    if (order != 0) return order > 0;
    return a.word < b.word;
  };
  if (limit && *limit < kept.size()) {
    std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(*limit), kept.end(), better);
    kept.resize(*limit);
  } else {
    std::sort(kept.begin(), kept.end(), better);
  }
  return kept;
}

// Step 6: reading spellings that complete typed inside its last syllable, in list order.
std::vector<TailCompletion> reading_completions(const LatticeSources& sources, std::string_view typed) {
  const UserReadings& readings = sources.readings;
  std::vector<TailCompletion> found;
  const auto list = readings.spellings();
  // The same prefix walk as over the lexicon keys, but spellings with a further syllable are
  // passed one at a time, and a word may appear under several spellings.
  for (std::size_t i = readings.spelling_lower_bound(typed); i < list.size(); ++i) {
    const std::string_view s = list[i].first;
    if (!s.starts_with(typed)) break;
    if (has_apostrophe(s.substr(typed.size()))) continue;
    const std::uint32_t word = reading_word_id(list[i].second);
    found.push_back({word, s, sources.prior(word, s)});
  }
  return found;
}

}  // namespace

// User readings come first, then lexicon words from best to worst. The same limit is given to the
// lexicon search, which therefore returns enough to fill all places if there are no readings.
Result<std::vector<TailCompletion>> open_tail_completions(const LatticeSources& sources, std::string_view typed,
                                                          std::size_t lo, std::size_t hi, double letter_penalty,
                                                          std::optional<std::size_t> limit,
                                                          const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return lattice_cancel();
  auto lexicon = lexicon_completions(sources, typed, lo, hi, letter_penalty, limit, cancel);
  if (!lexicon) return std::unexpected(std::move(lexicon.error()));
  std::vector<TailCompletion> result = reading_completions(sources, typed);
  if (!lexicon->empty()) {
    if (limit) {
      // Readings give way only when the lexicon has something to offer. With a limit of 16, at
      // most 8 readings stay; 3 readings leave 13 places for lexicon words. A limit of 1 still
      // keeps one reading and then has no place for the lexicon.
      const std::size_t half = std::max<std::size_t>(1, *limit / 2);
      if (result.size() > half) {
        const UserReadings& readings = sources.readings;
        // Sorted only when some must go, otherwise list order stands. Stability keeps several
        // spellings of one word in list order, since they tie on both weight and word.
        std::stable_sort(result.begin(), result.end(), [&](const TailCompletion& a, const TailCompletion& b) {
          const auto order = std::strong_order(readings.word_weight(a.word & ~kReadingWordBit),
                                               readings.word_weight(b.word & ~kReadingWordBit));
          if (order != 0) return order > 0;
          return a.word < b.word;
        });
        result.resize(half);
      }
    }
    result.reserve(result.size() + lexicon->size());
    for (const LexiconCompletion& c : *lexicon) {
      if (limit && result.size() >= *limit) break;
      result.push_back({c.word, c.spelling, c.prior, c.entry});
    }
  }
  // Still needed when the lexicon gave nothing, because the readings were not cut to half then.
  if (limit && result.size() > *limit) result.resize(*limit);
  return result;
}

Result<void> emit_open_tail_arcs(const LatticeSources& sources, const OpenTailArcs& tail, RowArcMap& map,
                                 StableRuns<char>& texts, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return lattice_cancel();
  constexpr std::size_t kLimitAwayFromStart = 16;
  // A tail at the start of the input gets every completion; one further in gets at most 16.
  const std::optional<std::size_t> limit =
      tail.start != 0 ? std::optional<std::size_t>(kLimitAwayFromStart) : std::nullopt;
  auto completions =
      open_tail_completions(sources, tail.typed, tail.lo, tail.hi, tail.letter_penalty, limit, cancel);
  if (!completions) return std::unexpected(std::move(completions.error()));
  if (completions->empty()) return {};
  // Requested only after the empty check, so a tail without completions adds no span to the map.
  RowArcMap::Span& span = map.span(tail.start, tail.end);
  for (TailCompletion& c : *completions) {
    if (is_cancelled(cancel)) return lattice_cancel();
    // One letter_penalty is charged on top of those for the extra letters. The prior stays out,
    // because it is stored separately and added when the arc is finished.
    const double score =
        static_cast<double>(extra_letters(c.spelling.size(), tail.typed.size())) * tail.letter_penalty +
        (tail.letter_penalty + tail.base);
    ArcDraft& arc = RowArcMap::arc(span, c.word, tail.flags.cls);
    // A tie leaves the stored arc as it is; only a strictly better reading overwrites it.
    if (compare_arc_reading(arc, c.spelling, c.prior, score) != ArcMerge::replace) continue;
    arc.ends = {};
    // One slot is held back for the tail's own end. A path with kMaxPathSyllables or more ends
    // loses the surplus, but its last filled slot is still tail.end. Clearing ends first removes
    // positions left by a longer reading being replaced.
    const std::size_t used = std::min(tail.ends.size(), kMaxPathSyllables - 1);
    std::copy_n(tail.ends.begin(), used, arc.ends.begin());
    arc.ends[used] = tail.end;
    arc.segments = tail.segments;
    arc.text = place_text(texts, c.spelling);
    arc.prior = c.prior;
    arc.entry = c.entry;
    arc.score = score;
    arc.flags = tail.flags;
    arc.exact = 0;
  }
  return {};
}

}  // namespace tavn

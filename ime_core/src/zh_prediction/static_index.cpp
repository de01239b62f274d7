// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/static_index.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "ime_core/base/bytewise.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

namespace {

// Ids 0xFFFFFFFE and 0xFFFFFFFF name the unknown word and the sentence start in the n-gram tables.
constexpr std::uint64_t kMaxStaticWords = 0xFFFFFFFDull;

// Returned as std::unexpected, so functions with different PredictionResult types can all hand it
// straight back.
std::unexpected<PredictionStatus> damaged(const LexiconDamage& damage) {
  return prediction_fail(describe_lexicon_damage(damage));
}

// a + b, or nothing when the sum does not fit 64 bits.
bool add_checked(std::uint64_t& sum, std::uint64_t addend) { return !__builtin_add_overflow(sum, addend, &sum); }

// What one pass over the vocabulary yields before the support list is sorted out of it.
struct VocabularyTables {
  // One entry more than there are words, starting at 0: counts 5, 0, 2 give 0, 5, 5, 7, so the
  // count of id i is entry i + 1 minus entry i.
  std::vector<std::uint64_t> cumulative;
  std::vector<char32_t> first_characters;
  CharCounts first_masses;
  std::vector<std::uint32_t> run_starts;  // the first id of each entry of first_masses
};

// The word's first character, after the checks every stored word must pass.
PredictionResult<char32_t> first_character_of(std::string_view word) {
  if (word.empty()) return prediction_fail("empty word in source vocabulary");
  if (word.find('\x1F') != std::string_view::npos) return prediction_fail("invalid_static_word_target");
  // Has to come before the decoding below, which needs a whole code point at the front of the
  // word.
  if (!is_valid_utf8(word)) return prediction_fail("source vocabulary word is not valid UTF-8");
  return take_code_point(word);
}

// Walks the ids once in order and stops at the first bad word, count or overflow. The caller must
// have checked the word count first, since it is narrowed to 32 bits here.
PredictionResult<VocabularyTables> read_vocabulary(const LexiconFile& lexicon, const CancelFlag* cancel) {
  const auto words = static_cast<std::uint32_t>(lexicon.word_count);
  VocabularyTables tables;
  tables.cumulative.reserve(std::size_t{words} + 1);
  tables.first_characters.reserve(words);
  tables.cumulative.push_back(0);

  std::string_view previous;
  char32_t run_character = 0;
  std::uint64_t run_mass = 0;
  for (std::uint32_t id = 0; id < words; ++id) {
    const auto word = word_text(lexicon, id);
    if (!word) return damaged(word.error());
    const auto first = first_character_of(*word);
    if (!first) return std::unexpected(std::move(first.error()));
    tables.first_characters.push_back(*first);

    // Strict order also rules out duplicates, and the run building below rests on it: out of
    // order, one first character could open two runs.
    if (id > 0 && !bytewise_less(previous, *word)) {
      return prediction_fail("source words are not strictly lexicographically ordered");
    }
    previous = *word;

    const auto frequency = word_value_at(lexicon, id);
    if (!frequency) return damaged(frequency.error());
    // Summed in a local and pushed after the overflow check, so a wrapped total never enters the
    // table.
    std::uint64_t sum = tables.cumulative.back();
    if (!add_checked(sum, *frequency)) return prediction_fail("unigram sum overflow");
    tables.cumulative.push_back(sum);

    // Sorted words keep every first character in one run, and UTF-8 order is code point order.
    if (id == 0) tables.run_starts.push_back(0);
    // A run's start is recorded when it opens, its mass when the next one opens. Words A, A, B
    // with counts 3, 4, 5 give starts 0, 2; (A, 7) is closed at id 2 and the mass restarts at 5.
    if (id == 0 || *first == run_character) {
      if (!add_checked(run_mass, *frequency)) return prediction_fail("first-character mass overflow");
    } else {
      tables.run_starts.push_back(id);
      tables.first_masses.emplace_back(run_character, run_mass);
      run_mass = *frequency;
    }
    run_character = *first;

    if (is_cancelled(cancel)) return prediction_fail("cancelled");
  }
  // The last run has no successor to close it; without this the masses would be one entry shorter
  // than the starts.
  if (words > 0) tables.first_masses.emplace_back(run_character, run_mass);
  return tables;
}

PredictionResult<StaticIndexRef> assemble(VocabularyTables tables, std::uint32_t scale, std::uint64_t words) {
  auto index = std::make_shared<StaticIndex>();
  index->cumulative_counts = std::move(tables.cumulative);
  index->first_characters = std::move(tables.first_characters);
  index->first_character_runs = std::move(tables.run_starts);
  // The number of runs was not known beforehand, so this vector grew by doubling and may hold
  // spare room; the per-word tables were reserved to size.
  index->first_character_runs.shrink_to_fit();
  index->probability_scale = scale;
  index->word_count = words;

  CharCounts masses = std::move(tables.first_masses);
  masses.shrink_to_fit();
  std::uint64_t largest = 0;
  for (const auto& [ch, mass] : masses) largest = std::max(largest, mass);
  for (const auto& entry : masses) {
    // Characters whose words all have count 0 stay out of the support but remain in `masses`,
    // which keeps its entries in step with first_character_runs.
    if (entry.second != 0) index->support.push_back(entry);
  }
  // Heaviest first, ties by code point: (A, 7), (B, 9), (C, 7) becomes B, A, C. Characters are
  // distinct here, so the order is fully determined although the sort is not stable.
  std::ranges::sort(index->support, [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  for (const auto& [ch, mass] : index->support) {
    // Code points from 0x10000 up take two UTF-16 units, those below take one.
    ++(ch < 0x10000 ? index->support_one_unit : index->support_two_units);
  }
  // Comes last because it moves `masses` away, which both loops above still read. The group spans
  // ids 0 to `words`.
  index->root_group = std::make_shared<const PrefixGroup>(
      PrefixGroup{std::move(masses), largest, 0, static_cast<std::uint32_t>(words)});
  return StaticIndexRef(std::move(index));
}

}  // namespace

// The largest count let through, 0xFFFFFFFD, has 0xFFFFFFFC as its highest id, just short of the
// reserved ones. It also lets callers keep ids in 32 bits.
PredictionResult<void> check_static_word_count(std::uint64_t words) {
  if (words == 0 || words > kMaxStaticWords) return prediction_fail("invalid vocabulary size or reserved ID collision");
  return {};
}

PredictionResult<StaticIndexRef> build_static_index(const Engine& engine, const CancelFlag* cancel) {
  const LexiconFile& lexicon = engine.lexicon;
  if (!lexicon.probability_scale || *lexicon.probability_scale == 0) {
    return prediction_fail("stored source probability scale is missing");
  }
  if (auto size = check_static_word_count(lexicon.word_count); !size) return std::unexpected(std::move(size.error()));

  // A vocabulary too large for memory fails the request, not the process.
  try {
    auto tables = read_vocabulary(lexicon, cancel);
    if (!tables) return std::unexpected(std::move(tables.error()));
    // The running sum must equal the stored total, since that total is the denominator of the
    // unigram probabilities. A total of 0 is refused even when the counts agree with it.
    if (lexicon.total_count == 0 || tables->cumulative.back() != lexicon.total_count) {
      return prediction_fail("stored total unigram frequency does not match complete vocabulary");
    }
    return assemble(std::move(*tables), *lexicon.probability_scale, lexicon.word_count);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

// Builds on first use and shares the result through the engine. No lock is held, so several
// threads may build at once, but they all return the one index that was published.
PredictionResult<StaticIndexRef> static_index_for(const Engine& engine, const CancelFlag* cancel) {
  if (auto published = engine.static_index.load(std::memory_order_acquire)) return published;
  auto built = build_static_index(engine, cancel);
  if (!built) return std::unexpected(std::move(built.error()));
  // A request cancelled after its build finished publishes nothing.
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Builds that raced lose to the first publication; theirs is released here.
  StaticIndexRef expected;
  // Succeeds only while the slot is still null. The release half makes the finished index visible
  // to threads that load it with acquire.
  engine.static_index.compare_exchange_strong(expected, *built, std::memory_order_acq_rel, std::memory_order_acquire);
  auto published = engine.static_index.load(std::memory_order_acquire);
  if (!published) return prediction_fail("missing_static_index");
  return published;
}

}  // namespace tavn

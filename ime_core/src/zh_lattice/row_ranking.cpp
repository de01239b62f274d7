// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_ranking.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <unordered_set>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/flat_memo.h"
#include "ime_core/zh_lattice/lexicon_read_ahead.h"

namespace tavn {
namespace {

// Turns the draft arcs of one lattice row into finished arcs. Words that the plain map found in a
// span are first erased from the same span of the irregular map, then both maps are worked through
// span by span. Each draft becomes a candidate with a merit; the best kArcsKeptPerSpan go into the
// row outright, and the others stay, stay marked as overflow, or are dropped, depending on
// frequency, protection and character count. Segment lists and spellings pass through one
// SegmentLists, so that drafts sharing them share the stored copy too.
constexpr double kFrequentEnough = 1e-6;

// The total is at least 1, so an empty lexicon does not divide by zero. With a total of
// 50,000,000, a count of 60 gives 1.2e-6 and passes kFrequentEnough, while 40 gives 8e-7 and does
// not.
double relative_count(const Engine& engine, std::uint32_t count) {
  const double total = static_cast<double>(std::max<std::uint64_t>(engine.lexicon.total_count, 1));
  return static_cast<double>(count) / total;
}

// Arcs of the irregular map whose word a plain path found in the same span go.
void drop_irregular_duplicates(RowArcMap& plain, RowArcMap& irregular) {
  for (RowArcMap::Span& span : irregular.spans()) {
    const RowArcMap::Span* plain_span = plain.find_span(span.start, span.end);
    if (plain_span == nullptr) continue;
    std::unordered_set<std::uint32_t> plain_words;
    // Only the word part of the key is compared, so a word found plainly under one class removes
    // its irregular arcs under every class.
    for (const auto& [key, arc] : plain_span->arcs) plain_words.insert(RowArcMap::word_of(key));
    span.arcs.erase_keys_if([&](std::uint64_t key) { return plain_words.contains(RowArcMap::word_of(key)); });
  }
}

// A dropped arc is left out of the row but still reaches the initial list when that is collected;
// an overflow arc enters the row with its overflow flag set to 1.
enum class Survival : std::uint8_t { dropped, kept, overflow };

Result<Survival> survival_beyond_quota(const LatticeSources& sources, bool protects_any, const RowCandidate& c) {
  const bool reading_word = (c.word & kReadingWordBit) != 0;
  // User reading words carry no lexicon count, so they never pass as frequent.
  const bool frequent = !reading_word && relative_count(sources.engine, c.count) >= kFrequentEnough;
  // A frequent word stays as overflow whatever its length; only a protected one stays in full.
  if (frequent && !protects_any) return Survival::overflow;
  // Without protected words only the character count matters, which the memo may know.
  std::optional<CharacterCount> remembered;
  // The memo is asked by key entry, so a draft without an entry, or a user reading word, has to go
  // through its text below.
  if (!protects_any && !reading_word && c.arc->entry != kNoKeyEntry && sources.entry_memo) {
    remembered = sources.entry_memo->characters(sources.engine, c.arc->entry);
  }
  if (remembered) {
    if (frequent && *remembered == CharacterCount::one) return Survival::overflow;
    if (*remembered == CharacterCount::several) return Survival::overflow;
    return Survival::dropped;
  }
  std::string_view text;
  if (reading_word) {
    text = sources.readings.word_text(c.word & ~kReadingWordBit);
  } else {
    auto read = word_text(sources.engine.lexicon, c.word);
    if (!read) return fail(describe_lexicon_damage(read.error()));
    text = *read;
  }
  // Tested before the length and frequency rules, so that a protected word stays in full even if
  // it is frequent or a single character.
  if (sources.readings.is_protected(text)) return Survival::kept;
  const std::size_t characters = count_char_starts(text);
  if (frequent && characters == 1) return Survival::overflow;
  // Length alone saves a rare word: two characters make it overflow, whereas a rare single
  // character is dropped.
  if (characters >= 2) return Survival::overflow;
  return Survival::dropped;
}

LatticeArc make_arc(const RowCandidate& c, std::uint16_t start, std::uint16_t end, SegmentPieces segments,
                    std::string_view text, std::uint8_t overflow) {
  const ArcDraft& arc = *c.arc;
  LatticeArc out;
  out.ends = arc.ends;
  out.segments = segments;
  out.text = text;
  // The frequency part of the merit is not carried over. It serves the ranking within the span,
  // and the finished score is only the draft's score plus its prior.
  out.score = arc.score + c.prior;
  out.word = c.word;
  out.start = start;
  out.end = end;
  out.flags = arc.flags;
  out.overflow = overflow;
  out.exact = arc.exact;
  return out;
}

// Arcs of one path share its segment list and spelling, placed once in the row's storage.
class SegmentLists {
 public:
  explicit SegmentLists(RowStorage& storage) : storage_(storage) {}

  SegmentPieces of(SegmentChain chain) {
    if (const SegmentPieces* found = lists_.find(chain)) return *found;
    return lists_.add(chain, segment_list(chain, storage_));
  }

  // The kept copy of a draft's spelling; null stays null.
  std::string_view text_of(std::string_view draft) {
    // The test is for a null pointer, not for zero length, so a draft without a spelling stays
    // distinct from one with an empty spelling.
    if (draft.data() == nullptr) return draft;
    // An address stands for one spelling here, so the draft bytes must stay in place and unchanged
    // for as long as this object is in use.
    if (const std::string_view* found = texts_.find(draft.data())) return *found;
    return texts_.add(draft.data(), storage_.keep_text(draft));
  }

 private:
  RowStorage& storage_;
  FlatMemo<SegmentChain, SegmentPieces, AddressHash> lists_;
  // By the draft's own address: drafts of one path share the bytes of its spelling.
  FlatMemo<const char*, std::string_view, AddressHash> texts_;
};

bool ranks_before(const RowCandidate& a, const RowCandidate& b) {
  const auto order = std::strong_order(a.merit, b.merit);
  if (order != 0) return order > 0;
  if (a.word != b.word) return a.word < b.word;
  return a.arc->flags.cls < b.arc->flags.cls;  // one word under several classes: a fixed order
}

// Gathers all candidates of a span before ranking them. Segment lists and spellings are placed
// only for arcs that go into one of the two lists, so an arc dropped from both takes no row
// storage.
Result<void> finish_span(const LatticeSources& sources, const RowArcMap::Span& span, bool collect_initial,
                         SegmentLists& lists, std::vector<LatticeArc>& row, std::vector<LatticeArc>& initial,
                         const CancelFlag* cancel) {
  std::vector<RowCandidate> candidates;
  candidates.reserve(span.arcs.size());
  SpanCandidates walk(sources, span);
  while (true) {
    auto next = next_row_candidate(walk);
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) break;
    candidates.push_back(**next);
  }
  // Protection matters only past the quota, so a span that fits within it does not ask. Everything
  // that reads this flag below concerns places at or beyond the quota.
  const bool protects_any = candidates.size() > kArcsKeptPerSpan && sources.readings.protects_any();
  // Only the first 12 places depend on the order; what follows is judged arc by arc.
  const auto quota = candidates.begin() + static_cast<std::ptrdiff_t>(std::min(kArcsKeptPerSpan, candidates.size()));
  std::partial_sort(candidates.begin(), quota, candidates.end(), ranks_before);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (is_cancelled(cancel)) return lattice_cancel();
    if (const std::size_t ahead = k + kLexiconReadAhead; ahead >= kArcsKeptPerSpan && ahead < candidates.size()) {
      // Only a word past the quota that is not surely overflow has its text read.
      const RowCandidate& later = candidates[ahead];
      const bool remembered = !protects_any && sources.entry_memo && sources.entry_memo->knows_characters(later.arc->entry);
      if (!remembered && (protects_any || relative_count(sources.engine, later.count) < kFrequentEnough)) {
        read_word_text_ahead(sources.engine.lexicon, later.word);
      }
    }
    const RowCandidate& c = candidates[k];
    std::uint8_t overflow = 0;
    if (k >= kArcsKeptPerSpan) {
      auto survival = survival_beyond_quota(sources, protects_any, c);
      if (!survival) return std::unexpected(std::move(survival.error()));
      if (*survival == Survival::dropped) {
        // The initial list takes every candidate of the span, including those the row drops, and
        // always with overflow 0.
        if (collect_initial) {
          initial.push_back(
              make_arc(c, span.start, span.end, lists.of(c.arc->segments), lists.text_of(c.arc->text), 0));
        }
        continue;
      }
      overflow = *survival == Survival::overflow ? 1 : 0;
    }
    const SegmentPieces segments = lists.of(c.arc->segments);
    const std::string_view text = lists.text_of(c.arc->text);
    if (collect_initial) initial.push_back(make_arc(c, span.start, span.end, segments, text, 0));
    row.push_back(make_arc(c, span.start, span.end, segments, text, overflow));
  }
  return {};
}

}  // namespace

Result<std::optional<RowCandidate>> SpanCandidates::next() {
  if (next_ == end_) return std::optional<RowCandidate>();
  const KeyEntryMemo* memo = sources_.entry_memo.get();
  // The strict comparison keeps the element read ahead inside the range: it is the one
  // kLexiconReadAhead places after the current one.
  if (end_ - next_ > static_cast<std::ptrdiff_t>(kLexiconReadAhead)) {
    const auto& [key, arc] = next_[kLexiconReadAhead];
    if (memo == nullptr || !memo->knows_word_count(arc.entry)) {
      read_word_count_ahead(sources_.engine.lexicon, RowArcMap::word_of(key));
    }
  }
  const auto& [key, arc] = *next_++;
  RowCandidate c;
  c.arc = &arc;
  c.word = RowArcMap::word_of(key);
  // A prior belongs to a spelling, so a draft without one counts as 0.0.
  c.prior = arc.text.data() != nullptr ? arc.prior : 0.0;
  if ((c.word & kReadingWordBit) != 0) {
    c.freq = kFrequencyFloor;
  } else {
    std::optional<std::uint32_t> count;
    if (memo != nullptr && arc.entry != kNoKeyEntry) count = memo->word_count(sources_.engine, arc.entry);
    // Reached with no count when there is no memo, no key entry, or no answer from the memo; the
    // lexicon is then read directly, and damage there ends the walk with an error.
    if (!count) {
      auto read = word_value_at(sources_.engine.lexicon, c.word);
      if (!read) return fail(describe_lexicon_damage(read.error()));
      count = *read;
    }
    c.count = *count;
    // The floor keeps the logarithm finite: a count of 0 gives log(1e-12), about -27.6.
    c.freq = std::log(std::max(relative_count(sources_.engine, *count), 1e-12));
  }
  c.merit = (c.freq + c.prior) + arc.score;
  return c;
}

// The row and initial lists are appended to, not replaced, which is why their sizes are noted
// first and the counts are differences.
Result<PlainArcCounts> finish_lattice_row(const LatticeSources& sources, RowArcMap& plain, RowArcMap& irregular,
                                          std::uint16_t start, std::vector<LatticeArc>& row,
                                          std::vector<LatticeArc>& initial, RowStorage& storage,
                                          const CancelFlag* cancel) {
  // Must come before the ranking, or a duplicate from the irregular map would take up a quota
  // place and appear in the row a second time.
  drop_irregular_duplicates(plain, irregular);
  SegmentLists lists(storage);
  const std::size_t row_before = row.size();
  const std::size_t initial_before = initial.size();
  PlainArcCounts counts;
  for (RowArcMap* map : {&plain, &irregular}) {
    // Spans in position order, so that a row comes out the same however its map was filled.
    std::vector<const RowArcMap::Span*> spans;
    for (const RowArcMap::Span& span : map->spans()) {
      // Removing duplicates can leave an irregular span with no arcs; such spans are passed over.
      if (!span.arcs.empty()) spans.push_back(&span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const RowArcMap::Span* a, const RowArcMap::Span* b) {
                return std::pair(a->start, a->end) < std::pair(b->start, b->end);
              });
    for (const RowArcMap::Span* span : spans) {
      auto done = finish_span(sources, *span, start == 0, lists, row, initial, cancel);
      if (!done) return std::unexpected(std::move(done.error()));
    }
    // Counted after the first pass only. The plain arcs therefore form the front part of what was
    // appended, and the irregular ones follow them.
    if (map == &plain) {
      counts.arcs = static_cast<std::uint32_t>(row.size() - row_before);
      counts.initial = static_cast<std::uint32_t>(initial.size() - initial_before);
    }
  }
  // Reached only on success. After an error or a cancel, both maps keep their drafts and the lists
  // keep the arcs already appended.
  plain.clear();
  irregular.clear();
  return counts;
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "ime_core/base/f64_order.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/pinyin/key_position.h"
#include "ime_core/zh_lattice/lexicon_read_ahead.h"
#include "ime_core/zh_lattice/user_readings.h"
#include "ime_core/zh_realtime/composing_log_memo.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {

namespace {

std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// Byte start, byte end, kind, text, layout, then the cross pair (absent first).
std::strong_ordering piece_order(const SpellingPiece& a, const SpellingPiece& b) {
  if (auto c = a.start <=> b.start; c != 0) return c;
  if (auto c = a.end <=> b.end; c != 0) return c;
  if (auto c = a.kind <=> b.kind; c != 0) return c;
  if (auto c = a.text.compare(b.text); c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  if (auto c = a.layout <=> b.layout; c != 0) return c;
  if (auto c = a.cross.has_value() <=> b.cross.has_value(); c != 0 || !a.cross) return c;
  if (auto c = a.cross->pair <=> b.cross->pair; c != 0) return c;
  return a.cross->side <=> b.cross->side;
}

bool pieces_less(SpellingPieces a, SpellingPieces b) {
  return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(),
                                                [](const SpellingPiece* p, const SpellingPiece* q) {
                                                  return piece_order(*p, *q);
                                                }) < 0;
}

std::int32_t raw_offset(const KeyParse& parse, std::size_t position, std::string_view raw_keys) {
  if (is_separator_position(parse, position)) return -1;
  return static_cast<std::int32_t>(skip_apostrophes(parse, position, raw_keys));
}

// The raw offset of every position, found once: thousands of arcs share a few dozen positions.
class RawOffsets {
 public:
  RawOffsets(const KeyParse& parse, std::string_view raw_keys) : parse_(parse), raw_keys_(raw_keys) {
    offsets_.reserve(parse.position_count() + 1);
    for (std::size_t p = 0; p <= parse.position_count(); ++p) offsets_.push_back(raw_offset(parse, p, raw_keys));
  }
  std::int32_t operator()(std::size_t position) const {
    return position < offsets_.size() ? offsets_[position] : raw_offset(parse_, position, raw_keys_);
  }

 private:
  const KeyParse& parse_;
  std::string_view raw_keys_;
  std::vector<std::int32_t> offsets_;
};

Result<std::string_view> arc_text(const EngineHandle& engine, const UserReadings& user_words, WordRef word) {
  if ((word & kReadingWordBit) != 0) return user_words.word_text(word & ~kReadingWordBit);
  auto text = word_text(engine.engine->lexicon, word);
  if (!text) return fail(describe_lexicon_damage(text.error()));
  return *text;
}

// What makes a word personal: the user's own word tables, else a positive usage weight of a text
// that nothing excludes.
class PersonalWords {
 public:
  explicit PersonalWords(const EngineHandle& engine) : engine_(engine) {
    static const UserWordTable no_words;
    static const TextMap<double> no_usage;
    const UserModel* model = engine.user_model.get();
    const UserLayer* layer = engine.layer.get();
    words_ = model ? &model->user_words : layer ? &layer->user_words : &no_words;
    readings_ = model ? &model->registered_reading_table : layer ? &layer->reading_table : &no_words;
    usage_ = model ? &model->unigrams : layer ? &layer->volatile_words : &no_usage;
  }

  // Most engines have no personal words at all: then no text needs hashing.
  bool none() const { return words_->word_index.empty() && readings_->word_index.empty() && usage_->empty(); }

  bool contains(std::string_view text) const {
    if (words_->word_index.contains(text) || readings_->word_index.contains(text)) return true;
    if (usage_->empty()) return false;  // most queries: no text to fold and look up
    const UserModel* model = engine_.user_model.get();
    std::string folded;
    std::string_view key = text;
    if (model != nullptr && model->case_fold) key = folded = copy_text(model, text);
    // Most texts were never used: the block lists are asked only about those that were.
    const auto weight = usage_->find(key);
    if (weight == usage_->end() || !std::isfinite(weight->second) || weight->second <= 0.0) return false;
    if (engine_.engine->assets.block.blocked_words.contains(key)) return false;
    return model == nullptr || !model->blocked_words.contains(key);
  }

 private:
  const EngineHandle& engine_;
  const UserWordTable* words_;
  const UserWordTable* readings_;
  const TextMap<double>* usage_;
};

}  // namespace

Result<double> word_log_share(const LexiconFile& lexicon, WordRef word, ComposingLogMemo* logs) {
  double probability = 1e-12;
  if ((word & kReadingWordBit) == 0) {
    auto count = word_value_at(lexicon, word);
    if (!count) return fail(describe_lexicon_damage(count.error()));
    probability = static_cast<double>(*count) / static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
    probability = std::max(probability, 1e-12);
  }
  // The probability is finite and at least 1e-12, so the composing logarithm is ln itself.
  return logs != nullptr ? logs->log_probability(probability) : ln_positive(probability);
}

Result<double> arc_base_score(double log_share, const WordGraphArc& arc) {
  const double base = log_share + arc.bonus;
  if (!std::isfinite(base)) return fail(std::string(kNonfiniteText));
  return base;
}

Result<double> arc_base_score(const LexiconFile& lexicon, const WordGraphArc& arc, ComposingLogMemo* logs) {
  auto log = word_log_share(lexicon, arc.word, logs);
  if (!log) return log;
  return arc_base_score(*log, arc);
}

namespace {

// The row order begins with (start, end, word): rows go by that packed key first, which the span
// rows already follow, and by the whole order only within runs that share it.
void sort_in_row_order(std::vector<LatticeRow*>& rows) {
  const auto key = [](const LatticeRow* row) {
    return (std::uint64_t{row->start} << 48) | (std::uint64_t{row->end} << 32) | row->word;
  };
  const auto key_less = [&](const LatticeRow* a, const LatticeRow* b) { return key(a) < key(b); };
  if (!std::is_sorted(rows.begin(), rows.end(), key_less)) {
    // The first-word rows come in chunk order. Their keys sort beside them, so that comparing
    // two never reads the rows, which lie far apart.
    std::vector<std::pair<std::uint64_t, LatticeRow*>> keyed;
    keyed.reserve(rows.size());
    for (LatticeRow* row : rows) keyed.emplace_back(key(row), row);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].second;
  }
  for (auto first = rows.begin(); first != rows.end();) {
    auto last = std::next(first);
    while (last != rows.end() && key(*last) == key(*first)) ++last;
    if (last - first > 1) {
      std::sort(first, last, [](const LatticeRow* a, const LatticeRow* b) { return row_order(*a, *b) < 0; });
    }
    first = last;
  }
}

// What admission ranks an arc by within its group: its base score's total-order key, then its
// index; and the kind that, with the span, names the group.
struct AdmissionKey {
  std::int64_t score_key = 0;
  std::uint64_t arc = 0;
  std::uint8_t kind = 0;
};
constexpr std::size_t kAdmissionKinds = 6;

// Before in the group's rank: base score descending, then index.
bool ranks_before(const AdmissionKey& a, const AdmissionKey& b) {
  if (a.score_key != b.score_key) return a.score_key > b.score_key;
  return a.arc < b.arc;
}

AdmissionKey admission_key(const WordGraphArc& arc, double base, std::uint64_t index) {
  const std::uint8_t mode_kind = arc.mode == 1 ? 1 : arc.mode == 3 ? 2 : 0;
  return {f64_total_order_key(base), index, static_cast<std::uint8_t>(3 * (arc.flags & 1) + mode_kind)};
}

bool same_span(const WordGraphArc& a, const WordGraphArc& b) { return a.start == b.start && a.end == b.end; }

// Marks the admitted arcs: the best kAdmittedPerGroup of each group (span and kind), and its
// personal words. The arcs are in row order, which begins with the span, so admission goes span
// by span: a span with no more arcs than one group admits takes them all whatever their kinds,
// and a crowded one deals its arcs out by kind and ranks only the groups that overflow.
Result<void> admit_arcs(const std::vector<WordGraphArc>& arcs, const std::vector<double>& base,
                        const std::vector<std::uint8_t>& personal, std::vector<std::uint8_t>& admitted,
                        const CancelFlag* cancel) {
  std::array<std::vector<AdmissionKey>, kAdmissionKinds> groups;
  for (std::size_t run = 0; run < arcs.size();) {
    if (is_cancelled(cancel)) return cancelled();
    std::size_t run_end = run + 1;
    while (run_end < arcs.size() && same_span(arcs[run_end], arcs[run])) ++run_end;
    if (run_end - run <= kAdmittedPerGroup) {
      std::fill(admitted.begin() + static_cast<std::ptrdiff_t>(run),
                admitted.begin() + static_cast<std::ptrdiff_t>(run_end), std::uint8_t{1});
      run = run_end;
      continue;
    }
    for (auto& group : groups) group.clear();
    for (std::size_t i = run; i < run_end; ++i) {
      const AdmissionKey key = admission_key(arcs[i], base[i], i);
      groups[key.kind].push_back(key);
    }
    // Which arcs are a group's best needs no order among the rest.
    for (auto& group : groups) {
      const auto cut = group.begin() + static_cast<std::ptrdiff_t>(std::min(group.size(), kAdmittedPerGroup));
      if (cut != group.end()) std::nth_element(group.begin(), cut, group.end(), ranks_before);
      for (auto it = group.begin(); it != group.end(); ++it) {
        const std::uint64_t i = it->arc;
        admitted[i] = it < cut || personal[i] != 0;
      }
    }
    run = run_end;
  }
  return {};
}

// The remembered entry of each sorted row, or null: both go by key, so one pass pairs them.
std::vector<const RememberedWord*> remembered_entries(const std::vector<LatticeRow*>& sorted,
                                                      std::span<const RememberedWord> remembered) {
  std::vector<const RememberedWord*> known(sorted.size(), nullptr);
  std::size_t next = 0;
  for (std::size_t i = 0; i < sorted.size() && next < remembered.size(); ++i) {
    const std::uint64_t key = row_span_key(sorted[i]->start, sorted[i]->end, sorted[i]->word);
    while (next < remembered.size() && remembered[next].key < key) ++next;
    if (next < remembered.size() && remembered[next].key == key) known[i] = &remembered[next];
  }
  return known;
}

// The lexicon words of the arcs for the memo, one entry per key.
std::vector<RememberedWord> words_to_remember(const std::vector<WordGraphArc>& arcs, std::span<const double> log_shares,
                                              std::span<const std::uint8_t> personal = {}) {
  std::vector<RememberedWord> words;
  words.reserve(arcs.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const WordGraphArc& arc = arcs[i];
    if ((arc.word & kReadingWordBit) != 0) continue;  // the user's words change under the engine
    const std::uint64_t key = row_span_key(arc.start, arc.end, arc.word);
    if (!words.empty() && words.back().key == key) continue;
    RememberedWord& word = words.emplace_back();
    word.key = key;
    word.text = arc.text;
    if (!log_shares.empty()) word.log_share = log_shares[i];
    if (!personal.empty()) word.personal = personal[i] != 0;
  }
  return words;
}

}  // namespace

Result<WordGraphArcs> word_graph_arcs(const EngineHandle& engine, std::span<LatticeRow> rows,
                                      const KeyParse& parse, std::string_view raw_keys, const CancelFlag* cancel,
                                      std::span<const RememberedWord> remembered) {
  WordGraphArcs out;
  if (rows.empty()) return out;
  std::vector<LatticeRow*> sorted;
  sorted.reserve(rows.size());
  for (LatticeRow& row : rows) {
    if (is_cancelled(cancel)) return cancelled();
    if (!std::isfinite(row.score)) return fail(std::string(kNonfiniteText));
    sorted.push_back(&row);
  }
  sort_in_row_order(sorted);
  const std::vector<const RememberedWord*> known = remembered_entries(sorted, remembered);

  const UserReadings user_words(engine);
  const RawOffsets raw_offsets(parse, raw_keys);
  out.arcs.reserve(sorted.size());
  out.segments.reserve(sorted.size());
  out.log_shares.reserve(sorted.size());
  out.remembered.reserve(sorted.size());
  for (std::size_t first = 0; first < sorted.size();) {
    std::size_t last = first + 1;
    while (last < sorted.size() && row_order(*sorted[first], *sorted[last]) == 0) ++last;
    // Equal rows share the least of their pieces lists.
    SpellingPieces shared;
    if (last - first > 1) {
      shared = sorted[first]->segments;
      for (std::size_t i = first + 1; i < last; ++i) {
        if (pieces_less(sorted[i]->segments, shared)) shared = sorted[i]->segments;
      }
    }
    for (std::size_t i = first; i < last; ++i) {
      if (is_cancelled(cancel)) return cancelled();
      if (i + kLexiconReadAhead < sorted.size() && known[i + kLexiconReadAhead] == nullptr) {
        const std::uint32_t later = sorted[i + kLexiconReadAhead]->word;
        read_word_text_ahead(engine.engine->lexicon, later);
        read_word_count_ahead(engine.engine->lexicon, later);  // for the arc's base score
      }
      LatticeRow& row = *sorted[i];
      WordGraphArc& arc = out.arcs.emplace_back();
      out.remembered.push_back(known[i]);
      if (known[i] != nullptr) {
        arc.text = known[i]->text;
        out.log_shares.push_back(known[i]->log_share);
      } else {
        auto text = arc_text(engine, user_words, row.word);
        if (!text) return fail(std::move(text.error()));
        arc.text = *text;
        out.log_shares.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      arc.reading = row.text;
      arc.ordinal = out.arcs.size() - 1;
      arc.start = row.start;
      arc.end = row.end;
      arc.bonus = row.score;
      arc.syllable_ends = row.ends;
      arc.word = row.word;
      arc.raw_start = raw_offsets(row.start);
      arc.raw_end = raw_offsets(row.end);
      arc.exact = row.exact != 0;
      arc.narrow = row_narrow(row);
      arc.lexical = true;
      arc.flags = packed_row_flags(row);
      arc.unedited = (arc.flags & 0b1001) == 0;
      arc.start_pending = arc.raw_start < 0;
      arc.end_pending = arc.raw_end < 0;
      arc.mode = row_mode(row);
      out.segments.push_back(last - first > 1 ? shared : row.segments);
    }
    first = last;
  }
  return out;
}

Result<RealtimeState> forward_word_graph(const EngineHandle& engine, const WordGraphRequest& request,
                                         TransitionState transitions) {
  const KeyParse& parse = *request.parse;
  const CancelFlag* cancel = request.cancel;
  const std::size_t positions = parse.position_count();
  const WordGraphMemo* last = request.memo != nullptr && !request.explain ? request.memo : nullptr;
  auto span = word_graph_arcs(engine, request.span_rows, parse, request.raw_keys, cancel,
                              last ? last->span_words(*engine.engine) : std::span<const RememberedWord>());
  if (!span) return fail(std::move(span.error()));
  auto first_words = word_graph_arcs(engine, request.first_word_rows, parse, request.raw_keys, cancel,
                                     last ? last->first_words(*engine.engine) : std::span<const RememberedWord>());
  if (!first_words) return fail(std::move(first_words.error()));

  auto graph = std::make_shared<WordGraph>();
  graph->arcs = std::move(span->arcs);
  const std::vector<WordGraphArc>& arcs = graph->arcs;

  std::vector<double> base(arcs.size());
  std::vector<std::uint8_t> is_personal(arcs.size(), 0);
  const PersonalWords personal_words(engine);
  const bool no_personal = personal_words.none();
  // Within a composition the learned state seldom changes, so most arcs' marks are remembered.
  const bool marks_known = last != nullptr && last->knows_personal_words(engine);
  ComposingLogMemo logs;  // arcs of one word, and words of one count, share a logarithm
  std::vector<double>& log_shares = span->log_shares;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    if (is_cancelled(cancel)) return cancelled();
    if (std::isnan(log_shares[i])) {
      auto log = word_log_share(engine.engine->lexicon, arcs[i].word, &logs);
      if (!log) return fail(std::move(log.error()));
      log_shares[i] = *log;
    }
    auto score = arc_base_score(log_shares[i], arcs[i]);
    if (!score) return fail(std::move(score.error()));
    base[i] = *score;
    if (no_personal) continue;
    const RememberedWord* remembered = span->remembered[i];
    is_personal[i] = marks_known && remembered != nullptr ? remembered->personal : personal_words.contains(arcs[i].text);
  }

  graph->position_count = positions;
  graph->storage = request.storage;
  graph->end_offset = skip_apostrophes(parse, positions, request.raw_keys);
  if (is_cancelled(cancel)) return cancelled();

  graph->outgoing.resize(positions + 1);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    if (is_cancelled(cancel)) return cancelled();
    const WordGraphArc& arc = arcs[i];
    if (arc.ordinal != i || arc.start >= arc.end || arc.end > positions) return fail(std::string(kInvalidWordGraph));
    if (!std::isfinite(arc.bonus)) return fail(std::string(kNonfiniteText));
    graph->outgoing[arc.start].push_back(i);
  }

  graph->can_finish.assign(positions + 1, 0);
  graph->can_finish[positions] = 1;
  for (std::size_t p = positions; p-- > 0;) {
    if (is_cancelled(cancel)) return cancelled();
    const auto& leaving = graph->outgoing[p];
    graph->can_finish[p] = std::any_of(leaving.begin(), leaving.end(),
                                       [&](std::uint64_t i) { return graph->can_finish[arcs[i].end] != 0; });
  }

  graph->admitted.assign(arcs.size(), 0);
  if (auto admitted = admit_arcs(arcs, base, is_personal, graph->admitted, cancel); !admitted) {
    return fail(std::move(admitted.error()));
  }

  if (request.memo != nullptr) {
    request.memo->remember(engine, words_to_remember(arcs, log_shares, is_personal),
                           words_to_remember(first_words->arcs, {}));
  }

  RealtimeState state;
  state.first_non_exact = request.first_non_exact;
  state.transitions = std::move(transitions);
  state.parallel = request.layout == ChineseInputLayout::digits && request.raw_keys.size() >= 12;
  state.first_word_arcs = std::move(first_words->arcs);
  state.span_segments = std::move(span->segments);
  state.first_word_segments = std::move(first_words->segments);
  state.storage = request.storage;
  state.engine = engine;
  state.whole_texts = std::make_shared<const WholeTextSets>();
  if (request.traditional && engine.engine->chinese && engine.engine->chinese->s2t &&
      !engine.engine->chinese->s2t->s2t_map.empty()) {
    state.traditional = &*engine.engine->chinese->s2t;
  }
  state.layout = request.layout;
  state.explain = request.explain;
  state.graph = std::move(graph);
  return state;
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/path_terms.h"

#include <algorithm>
#include <cmath>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/aux_cache/aux_lookup.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/transition_rows.h"
#include "ime_core/zh_realtime/word_score.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {
namespace {

constexpr std::uint32_t kLetterLayout = 0;
constexpr std::uint32_t kDigitLayout = 1;
constexpr std::uint8_t kSingleMode = 1;
constexpr std::uint8_t kSingleFlags = 4;

bool all_single_characters(std::span<const std::string_view> texts) {
  return std::all_of(texts.begin(), texts.end(), [](std::string_view t) { return count_char_starts(t) == 1; });
}

std::string joined(std::span<const std::string_view> texts, std::string_view separator = {}) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

bool is_lexicon_word(const Engine& engine, std::string_view text) {
  const auto found = find_word_id(engine.lexicon, text);
  return found && found->found;
}

std::string_view first_character(std::string_view text) {
  std::size_t end = 1;
  while (end < text.size() && !is_char_boundary(text, end)) ++end;
  return text.substr(0, end);
}

struct PathBytes {
  std::vector<std::string_view> texts;
  std::vector<std::string_view> readings;
  std::vector<std::uint8_t> modes;
  std::vector<std::uint8_t> flags;
  std::uint8_t mode_or = 0;
  std::uint8_t flags_or = 0;
};

PathBytes path_bytes(const NativeChoice& choice) {
  PathBytes path;
  for (const SegmentText& segment : choice.segments) {
    path.texts.push_back(segment.text);
    path.readings.push_back(segment.reading);
    path.modes.push_back(segment.mode);
    path.flags.push_back(segment.flags);
    path.mode_or |= segment.mode;
    path.flags_or |= segment.flags;
  }
  return path;
}

TerminalTerms terms_of(std::initializer_list<TerminalTerm> slots) {
  TerminalTerms terms;
  for (const TerminalTerm& slot : slots) terms.slots[terms.count++] = slot;
  return terms;
}

}  // namespace

PathLanguageTerm path_language_term(const Engine& engine, std::span<const std::string_view> texts,
                                    const CancelFlag* cancel) {
  PathLanguageScratch scratch;
  return path_language_term(engine, texts, cancel, scratch);
}

PathLanguageTerm path_language_term(const Engine& engine, std::span<const std::string_view> texts,
                                    const CancelFlag* cancel, PathLanguageScratch& scratch) {
  if (is_cancelled(cancel)) return {true, 0.0};
  const SegmentationModel* model = engine.segmentation.get();
  if (model == nullptr) return {false, 0.0};
  scratch.joined.clear();
  for (const std::string_view text : texts) scratch.joined += text;
  const std::vector<std::uint32_t>& segments = scratch.counts;
  if (!segment_word_counts(*model, engine.lexicon, scratch.joined, cancel, scratch.segmentation, scratch.counts)) {
    return {true, 0.0};
  }
  const double normaliser = model->ln_total();
  double path = 0.0;
  for (const std::string_view text : texts) {
    if (is_cancelled(cancel)) return {true, path};
    const std::uint32_t count = scratch.segmentation.word_count(*model, engine.lexicon, text);
    path += std::log(static_cast<double>(std::max<std::uint32_t>(count, 1))) - normaliser;
  }
  double best = 0.0;
  for (const std::uint32_t count : segments) {
    if (is_cancelled(cancel)) return {true, path};
    best += std::log(static_cast<double>(std::max<std::uint32_t>(count, 1))) - normaliser;
  }
  if (segments.empty()) return {false, std::min(path, 0.0)};
  return {false, std::min(path - best, 0.0)};
}

double joined_word_bonus(const Engine& engine, std::uint32_t layout, std::uint8_t mode_or, std::uint8_t flags_or,
                         std::span<const std::string_view> texts) {
  if (flags_or != kSingleFlags || mode_or != kSingleMode || layout != kDigitLayout || texts.size() < 2) return 0.0;
  if (!all_single_characters(texts)) return 0.0;
  if (!is_lexicon_word(engine, joined(texts))) return 0.0;
  return kSingleCharacterBonusStep * static_cast<double>(texts.size()) + 1.0;
}

double spelled_word_bonus(const TransitionQueryContext& query, std::uint32_t layout, std::uint8_t mode_or,
                          std::uint8_t flags_or, std::span<const std::string_view> texts,
                          std::span<const std::string_view> readings, std::span<const std::uint8_t> modes,
                          std::span<const std::uint8_t> flags) {
  const std::size_t n = texts.size();
  if (layout != kLetterLayout || mode_or != kSingleMode || flags_or != kSingleFlags || n < 2 ||
      readings.size() != n || modes.size() != n || flags.size() != n) {
    return 0.0;
  }
  if (!std::all_of(modes.begin(), modes.end(), [](std::uint8_t m) { return m == kSingleMode; }) ||
      !std::all_of(flags.begin(), flags.end(), [](std::uint8_t f) { return f == kSingleFlags; })) {
    return 0.0;
  }
  if (!all_single_characters(texts)) return 0.0;
  std::string initials;
  for (const std::string_view reading : readings) {
    if (reading.empty() || reading.find('\'') != std::string_view::npos) return 0.0;
    initials += first_character(reading);
  }
  if (!reading_confirms_word(query, joined(texts), joined(readings, "'"), initials)) return 0.0;
  return kSingleCharacterBonusStep * static_cast<double>(n - 1);
}

double single_character_bonus_ceiling(std::uint32_t layout, std::size_t words) {
  if (layout == kDigitLayout) return kSingleCharacterBonusStep * static_cast<double>(words) + 1.0;
  if (layout == kLetterLayout && words >= 2) return kSingleCharacterBonusStep * static_cast<double>(words - 1);
  return 0.0;
}

Result<double> single_character_bonus(const TransitionQueryContext& query, std::uint32_t layout, std::uint8_t mode_or,
                                      std::uint8_t flags_or, std::span<const std::string_view> texts,
                                      std::span<const std::string_view> readings, std::span<const std::uint8_t> modes,
                                      std::span<const std::uint8_t> flags) {
  return finite_or_domain_error(joined_word_bonus(*query.engine, layout, mode_or, flags_or, texts) +
                                spelled_word_bonus(query, layout, mode_or, flags_or, texts, readings, modes, flags));
}

bool reading_confirms_word(const TransitionQueryContext& query, std::string_view word, std::string_view reading,
                           std::string_view initials) {
  const auto& registered = query.choice().registered_readings;
  if (const auto found = registered.find(word); found != registered.end() && found->second.contains(reading)) {
    return true;
  }
  const Engine& engine = *query.engine;
  const auto id = find_word_id(engine.lexicon, word);
  if (!id || !id->found) return false;
  const KeyList& table = engine.translit_keys.keys();
  const auto values = aux_lookup_all(table, std::string(";").append(initials), table.size(), nullptr);
  return values && std::find(values->begin(), values->end(), id->id) != values->end();
}

TerminalTerms whole_candidate_terms(const TransitionQueryContext& query, std::uint32_t layout, bool exact,
                                    std::uint8_t mode, std::uint8_t flags, std::string_view reading,
                                    std::string_view text, bool characters_only) {
  if (characters_only) return {};
  if (layout == kDigitLayout && exact && (flags & 0x0D) == 0) return terms_of({{false, 1.0}, {false, 0.0}});
  const std::size_t n = count_char_starts(text);
  double f = 0.0;
  double g = 0.0;
  if (layout == kDigitLayout && mode == kSingleMode && flags == kSingleFlags && n > 1 &&
      is_lexicon_word(*query.engine, text)) {
    f = kSingleCharacterBonusStep * static_cast<double>(n) + 1.0;
  }
  if (layout == kLetterLayout && mode == kSingleMode && flags == kSingleFlags && n > 1) {
    std::string initials;
    std::size_t pieces = 0;
    bool empty_piece = false;
    std::size_t from = 0;
    while (true) {
      const std::size_t at = reading.find('\'', from);
      const std::string_view piece = reading.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
      ++pieces;
      if (piece.empty()) {
        empty_piece = true;
      } else {
        initials += first_character(piece);
      }
      if (at == std::string_view::npos) break;
      from = at + 1;
    }
    if (pieces == n && !empty_piece && reading_confirms_word(query, text, reading, initials)) {
      g = kSingleCharacterBonusStep * static_cast<double>(n - 1);
    }
  }
  return terms_of({{false, f}, {false, g}});
}

Result<TerminalTerms> native_choice_terms(const TransitionState& state, const WholeWordSets& whole_words,
                                          std::uint32_t layout, const NativeChoice& choice,
                                          const CancelFlag* cancel) {
  const TransitionQueryContext& query = state.query;
  if (choice.origin == ChoiceOrigin::whole) {
    if (choice.segments.empty()) return fail("whole score requires one arc");
    const SegmentText& first = choice.segments.front();
    return whole_candidate_terms(query, layout, first.exact, first.mode, first.flags, first.reading,
                                 choice.display.text, choice.characters_only);
  }
  const PathBytes path = path_bytes(choice);
  const PathLanguageTerm lm = path_language_term(*query.engine, path.texts, cancel);
  if (lm.cancelled) return fail("cancelled");
  const WholeWordTexts* whole = whole_words.by_flag[path.flags_or & 1];
  const bool penalty = all_single_characters(path.texts) && whole != nullptr && !whole->empty() &&
                       !whole->contains(choice.display.text);
  const double bonus = spelled_word_bonus(query, layout, path.mode_or, path.flags_or, path.texts, path.readings,
                                          path.modes, path.flags) +
                       joined_word_bonus(*query.engine, layout, path.mode_or, path.flags_or, path.texts);
  if (penalty) return terms_of({{false, lm.value}, {true, kSingleCharacterPenalty}, {false, bonus}});
  return terms_of({{false, lm.value}, {false, bonus}});
}

PersonalEvidenceRef cached_context_evidence(const PersonalEvidenceStore& store, std::optional<std::uint32_t> last_word) {
  const auto found = store.context_cache.find(last_word);
  return found != store.context_cache.end() ? found->second : nullptr;
}

Result<RetainedScores> retained_transition_scores(const TransitionState& state, const WholeWordSets& whole_words,
                                                  std::uint32_t layout, const NativeChoice& choice,
                                                  const CancelFlag* cancel) {
  const TransitionQueryContext& query = state.query;
  const LexiconFile& lexicon = query.engine->lexicon;
  RetainedScores scores;
  scores.whole = choice.origin == ChoiceOrigin::whole;
  WordHistory history = state.left_context;
  std::optional<std::string> previous_text = choice.context_tail;
  for (std::size_t i = 0; i < choice.segments.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const SegmentText& segment = choice.segments[i];
    const std::uint32_t word = segment.word;
    const auto rows = state.row_cache.find(normalise_history(*query.engine, history));
    if (rows == state.row_cache.end()) return fail("retained transition has no cached model");
    double base = 0.0;
    if (!is_user_word(word)) {
      const auto count = word_value_at(lexicon, word);
      if (!count) return fail(describe_lexicon_damage(count.error()));
      base = static_cast<double>(*count) / static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
    }
    const RowProbability q0 = transition_probability(*rows->second, word, base, cancel);
    if (q0.cancelled) return fail("cancelled");
    double q = q0.probability;
    const PersonalEvidenceRef context =
        i == 0 ? state.evidence.sentence_start : cached_context_evidence(state.evidence, history.last);
    if (context == nullptr) return fail("retained transition has no personal row");
    const PersonalEvidence* query_evidence = state.evidence.query.get();
    const bool query_mass = query_evidence != nullptr && query_evidence->mass > 0.0;
    // As the decoder mixes it: the general evidence at a sentence start without a context word is
    // the query's own, never mixed a second time.
    const bool context_mass = context->applies_in_context();
    if (query_mass || context_mass) {
      auto text = transition_word_text(query, word);
      if (!text) return std::unexpected(std::move(text.error()));
      if (query_evidence != nullptr) {
        const double count = query_mass ? static_word_weight_lookup(query_evidence->table, *text) : 0.0;
        auto mixed = posterior_word_probability(query_evidence->row, q, count);
        if (!mixed) return std::unexpected(std::move(mixed.error()));
        q = *mixed;
      }
      if (context_mass) {
        auto mixed = posterior_word_probability(context->row, q, static_word_weight_lookup(context->table, *text));
        if (!mixed) return std::unexpected(std::move(mixed.error()));
        q = *mixed;
      }
    }
    auto score = composing_log_probability(q);
    if (!score) return std::unexpected(std::move(score.error()));
    scores.segments.push_back({segment.text, previous_text, *score, segment.bonus});
    previous_text = segment.text;
    history = {history.last, word};
  }
  auto terms = native_choice_terms(state, whole_words, layout, choice, cancel);
  if (!terms) return std::unexpected(std::move(terms.error()));
  scores.terms = *terms;
  return scores;
}

WholeWordSets whole_word_sets(const RealtimeState& state) {
  if (state.whole_texts == nullptr) return {};
  return {{&state.whole_texts->unflagged, &state.whole_texts->all}};
}

Result<TerminalTerms> native_choice_terms(const RealtimeState& state, std::uint32_t layout, const NativeChoice& choice,
                                          const CancelFlag* cancel) {
  return native_choice_terms(state.transitions, whole_word_sets(state), layout, choice, cancel);
}

Result<RetainedScores> retained_transition_scores(const RealtimeState& state, std::uint32_t layout,
                                                  const NativeChoice& choice, const CancelFlag* cancel) {
  return retained_transition_scores(state.transitions, whole_word_sets(state), layout, choice, cancel);
}

}  // namespace tavn

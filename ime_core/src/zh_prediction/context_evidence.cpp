// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/context_evidence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/f64_order.h"
#include "ime_core/engine/context_evidence.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/personal_pairs/personal_pairs.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/source_model.h"

namespace tavn {

namespace {

// Turns what the user's data and the lexicon say about the next word into exact integer weights
// for one context. intern_context_evidence is the way in: it looks the text up in a memo and, on a
// miss, has build_evidence fill a base side from learned pairs, quantifiers or the user's heaviest
// words. The recent cache may fill a second side, which mix_recent blends in by gamma. The outcome
// is a record of a total, an escape share and token masses, appended to a table in
// PredictionSource, and callers get its index. Errors and cancellation travel up as results, and a
// failed build leaves memo and table unchanged.
struct QuantifierWeight {
  std::string_view text;
  double weight;
};

// What usually follows a number, heaviest first.
constexpr std::array<QuantifierWeight, 18> QUANTIFIER_WEIGHTS = {{
    {"\xE4\xB8\xAA", 20.0},  // 个
    {"\xE5\xB9\xB4", 18.0},  // 年
    {"\xE6\x9C\x88", 16.0},  // 月
    {"\xE5\xA4\xA9", 15.0},  // 天
    {"\xE7\x82\xB9", 14.0},  // 点
    {"\xE5\x85\x83", 13.0},  // 元
    {"\xE6\xAC\xA1", 12.0},  // 次
    {"\xE5\x88\x86", 11.0},  // 分
    {"\xE4\xBA\xBA", 10.0},  // 人
    {"\xE5\xB2\x81", 9.0},   // 岁
    {"\xE5\x8F\xB7", 8.0},   // 号
    {"\xE4\xB8\x87", 7.0},   // 万
    {"\xE4\xBA\xBF", 6.0},   // 亿
    {"\xE7\xA7\x8D", 5.0},   // 种
    {"\xE6\x9D\xA1", 4.0},   // 条
    {"\xE4\xBB\xB6", 3.0},   // 件
    {"\xE5\x80\x8D", 2.0},   // 倍
    {"\xE6\x97\xA5", 1.5},   // 日
}};

// The mass the base side always leaves to the n-gram source, as a weight: the double nearest 7/3.
constexpr double kEscapeWeight = 2.3333333333333335;

// Only this many of the user's heaviest words speak for an empty context, each at a quarter.
constexpr std::size_t kEmptyContextWords = 64;
// A shift of 2 divides by four: a word of weight 8.0 counts as 2.0 against the unshifted escape
// weight.
constexpr std::uint32_t kEmptyContextShift = 2;

// Every finite double is a whole multiple of 2^-1074, so scaling by 2^1074 makes it an integer
// without rounding. In that scale 1.0 is 1 << 1074 and 0.5 is 1 << 1073.
constexpr std::uint32_t kExactOneShift = 1074;

// NaN and infinity fail the first test, zero and negative weights the second.
bool is_positive_weight(double w) { return std::isfinite(w) && w > 0.0; }
bool is_hanzi_word(std::string_view text) { return !text.empty() && !has_non_han_character(text); }

std::unexpected<PredictionStatus> cancelled() { return prediction_fail("cancelled"); }

// Undoes the flattening to a (kind, id) pair that add_weight and add_recent_words use for their
// keys; the two must stay in step.
HistoryToken token_of(const std::pair<std::uint32_t, std::uint32_t>& key) {
  return {static_cast<HistoryTokenKind>(key.first), key.second};
}

PredictionResult<void> add_weight(ExactBitBudget& budget, const CancelFlag* cancel, ExactEvidence& side,
                                  HistoryToken token, double w, std::uint32_t shift) {
  return add_exact_evidence(budget, cancel, side, static_cast<std::uint32_t>(token.kind), token.id, w, shift);
}

// The learned next words of the text's trailing Chinese word.
PredictionResult<void> add_pair_words(PredictionSource& source, std::string_view text, ExactEvidence& base,
                                      ExactBitBudget& budget, const CancelFlag* cancel) {
  const EngineView& view = source.view;
  // Without learned pairs no suffix of the text can match: the walk over its suffixes is skipped,
  // its cancel point kept.
  if (view_pairs(view).successors.empty()) {
    if (is_cancelled(cancel)) return cancelled();
    return {};
  }
  // An empty result here is reported as cancellation, not as a separate kind of error.
  auto pairs = build_personal_pairs(view.user_layer.get(), *view.personal_evidence, text, cancel);
  if (!pairs) return cancelled();
  for (const auto& [word, w] : pairs->next_words) {
    if (is_cancelled(cancel)) return cancelled();
    // This filter comes before the catalog lookup, so a word it drops cannot fail the whole build,
    // while a word that passes it and has no catalog entry does.
    if (!is_positive_weight(w) || !is_hanzi_word(word)) continue;
    const auto token = check_catalog_evidence(source, word);
    if (!token) return std::unexpected(token.error());
    if (auto added = add_weight(budget, cancel, base, *token, w, 0); !added) return added;
  }
  return {};
}

// The quantifiers of the lexicon, for the place right after a number.
PredictionResult<void> add_quantifiers(PredictionSource& source, ExactEvidence& base, ExactBitBudget& budget,
                                       const CancelFlag* cancel) {
  for (const QuantifierWeight& row : QUANTIFIER_WEIGHTS) {
    if (is_cancelled(cancel)) return cancelled();
    const auto found = find_word_id(source.engine->lexicon, row.text);
    // Two different misses: a lexicon that cannot be read ends the build with an error, while a
    // quantifier it merely does not contain is passed over on the next line.
    if (!found) return prediction_fail(describe_lexicon_damage(found.error()));
    if (!found->found) continue;
    const HistoryToken token{HistoryTokenKind::LexiconWord, found->id};
    if (auto added = add_weight(budget, cancel, base, token, row.weight, 0); !added) return added;
  }
  return {};
}

// A candidate for the empty context. The text is a view into the user's word weights, kept for
// breaking ties; the token is resolved before sorting so that the final loop needs no lookup.
struct WeightedWord {
  std::string_view text;
  double weight;
  HistoryToken token;
};

// The user's heaviest catalogued Chinese words, for a context with nothing in it. The user's own
// dictionary words stay out: they are offered elsewhere.
PredictionResult<void> add_heaviest_words(PredictionSource& source, ExactEvidence& base, ExactBitBudget& budget,
                                          const CancelFlag* cancel) {
  const EngineView& view = source.view;
  const UserWordTable& own_words = view_word_table(view);
  std::vector<WeightedWord> words;
  for (const auto& [text, w] : view_word_weights(view)) {
    if (!is_positive_weight(w) || !is_hanzi_word(text) || is_blocked_text(view, text) ||
        own_words.word_index.contains(text)) {
      continue;
    }
    const auto token = check_catalog_evidence(source, text);
    if (!token) {
      // A word the catalog lacks is skipped here, though add_pair_words fails on the same error.
      // The case is recognised by the error's exact text, so rewording that text elsewhere would
      // turn the skip into a failure.
      if (token.error().text == "evidence_target_missing_from_catalog") continue;
      return std::unexpected(token.error());
    }
    words.push_back({text, w, *token});
  }
  // Texts are distinct, so the order is complete and the first 64 do not depend on the sort.
  const auto heavier = [](const WeightedWord& a, const WeightedWord& b) {
    // Equal weights fall back to the byte order of the text: of two words at 5.0, the one with the
    // smaller bytes comes first.
    if (a.weight != b.weight) return f64_descending_before(a.weight, b.weight);
    return a.text < b.text;
  };
  // With 10 words all 10 are kept, with 100 just 64. Past that point partial_sort leaves the order
  // unspecified, so nothing may read beyond kept.
  const std::size_t kept = std::min(words.size(), kEmptyContextWords);
  std::partial_sort(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(kept), words.end(), heavier);
  for (std::size_t i = 0; i < kept; ++i) {
    if (is_cancelled(cancel)) return cancelled();
    const WeightedWord& word = words[i];
    if (auto added = add_weight(budget, cancel, base, word.token, word.weight, kEmptyContextShift); !added) {
      return added;
    }
  }
  return {};
}

// The recent cache: recently typed words, and twice the weight of the recent pairs that continue
// the text; a token named by both keeps the larger.
PredictionResult<void> add_recent_words(PredictionSource& source, std::string_view text, ExactEvidence& recent,
                                        ExactBitBudget& budget, const CancelFlag* cancel) {
  const UserLayer& layer = *source.view.personal_evidence;
  for (const auto& [word, w] : layer.cache_words) {
    if (is_cancelled(cancel)) return cancelled();
    if (!is_positive_weight(w) || !is_hanzi_word(word)) continue;
    const auto token = check_catalog_evidence(source, word);
    if (!token) return std::unexpected(token.error());
    auto value = check_negative_evidence(w, budget, cancel);
    if (!value) return std::unexpected(value.error());
    // Assigned, not added: the typed words go in before the pairs below, which then compare
    // against these values.
    recent[{static_cast<std::uint32_t>(token->kind), token->id}] = std::move(*value);
  }
  auto continuations = pair_continuations(text, layer.cache_pairs, cancel);
  if (!continuations) return cancelled();
  for (const auto& [word, w] : continuations->next_words) {
    if (!is_hanzi_word(word)) continue;
    auto single = check_negative_evidence(w, budget, cancel);
    if (!single) return std::unexpected(single.error());
    auto doubled = exact_shl(*single, 1, budget, cancel);
    if (!doubled) return std::unexpected(doubled.error());
    const auto token = check_catalog_evidence(source, word);
    if (!token) return std::unexpected(token.error());
    // A token not seen among the typed words gets a new entry of zero here, so a positive doubled
    // weight replaces it. A typed weight of 3 loses to a pair weight of 2, which doubles to 4, but
    // stands against a pair weight of 1.
    mpz_class& entry = recent[{static_cast<std::uint32_t>(token->kind), token->id}];
    if (*doubled > entry) entry = std::move(*doubled);
  }
  return {};
}

// An empty side sums to zero, which build_evidence reads as having no recent evidence.
PredictionResult<mpz_class> side_sum(const ExactEvidence& side, ExactBitBudget& budget, const CancelFlag* cancel) {
  mpz_class sum;
  for (const auto& [token, value] : side) {
    auto next = exact_add(sum, value, budget, cancel);
    if (!next) return next;
    sum = std::move(*next);
  }
  return sum;
}

// Both sides mixed: the base side keeps 1 - gamma of its share, the recent side gets gamma.
PredictionResult<EvidenceRecord> mix_recent(const ExactEvidence& base, const mpz_class& base_sum,
                                            const ExactEvidence& recent, const mpz_class& recent_sum, double gamma,
                                            ExactBitBudget& budget, const CancelFlag* cancel) {
  auto escape = check_negative_evidence(kEscapeWeight, budget, cancel);
  if (!escape) return std::unexpected(escape.error());
  auto base_total = exact_add(*escape, base_sum, budget, cancel);
  if (!base_total) return std::unexpected(base_total.error());
  auto one = exact_shl(mpz_class(1), kExactOneShift, budget, cancel);
  if (!one) return std::unexpected(one.error());
  auto g = check_negative_evidence(gamma, budget, cancel);
  if (!g) return std::unexpected(g.error());
  // The subtraction below uses the plain operator, so its cost is charged by hand, by the longer
  // operand; the other steps charge through their helpers.
  const std::uint64_t bits = std::max(exact_bit_length(*one), exact_bit_length(*g));
  if (auto charged = charge_exact_bit_count(bits, budget, cancel); !charged) return std::unexpected(charged.error());
  const mpz_class h = *one - *g;  // N(1 - gamma)
  if (is_cancelled(cancel)) return cancelled();

  // With E the escape, B and R the two sums and T = E + B, the total is one * T * R. The escape
  // gets h * R * E, a base value b gets h * R * b, a recent value r gets g * T * r. For one = 1, E
  // = 2, B = 3, R = 4 and gamma = 0.25, the total is 20, split into 6, 9 and 5. No division is
  // needed, but R must not be zero, or the total would be too.
  auto t1 = exact_mul(*base_total, recent_sum, budget, cancel);
  if (!t1) return std::unexpected(t1.error());
  auto total = exact_mul(*one, *t1, budget, cancel);
  if (!total) return std::unexpected(total.error());
  auto t3 = exact_mul(h, recent_sum, budget, cancel);
  if (!t3) return std::unexpected(t3.error());
  auto escaped = exact_mul(*t3, *escape, budget, cancel);
  if (!escaped) return std::unexpected(escaped.error());
  auto t5 = exact_mul(*g, *base_total, budget, cancel);
  if (!t5) return std::unexpected(t5.error());

  EvidenceRecord record{std::move(*total), std::move(*escaped), {}};
  auto b = base.begin();
  auto r = recent.begin();
  while (b != base.end() || r != recent.end()) {
    if (is_cancelled(cancel)) return cancelled();
    // A merge of two sides in key order. When both stand at the same key both flags are set, so
    // the two shares land in one entry; the key is copied before either iterator moves.
    const bool take_base = b != base.end() && (r == recent.end() || b->first <= r->first);
    const bool take_recent = r != recent.end() && (b == base.end() || r->first <= b->first);
    const auto key = take_base ? b->first : r->first;
    mpz_class a;
    if (take_base) {
      auto product = exact_mul(*t3, b->second, budget, cancel);
      if (!product) return std::unexpected(product.error());
      a = std::move(*product);
      ++b;
    }
    mpz_class c;
    if (take_recent) {
      auto product = exact_mul(*t5, r->second, budget, cancel);
      if (!product) return std::unexpected(product.error());
      c = std::move(*product);
      ++r;
    }
    auto mass = exact_add(a, c, budget, cancel);
    if (!mass) return std::unexpected(mass.error());
    // At gamma = 1 the base share h is zero, so tokens known to the base side alone come out with
    // no mass and are left out.
    if (sgn(*mass) != 0) record.tokens.emplace(token_of(key), std::move(*mass));
  }
  return record;
}

// The one record of every context without evidence, made once per request: such contexts are
// the common case, and their records differ only by id.
std::shared_ptr<const EvidenceRecord> trivial_evidence(PredictionSource& source) {
  if (!source.trivial_evidence) {
    // Total and escape are both 1, so the whole mass goes to the n-gram source, the same ratio as
    // an escape weight over itself but in tiny numbers.
    source.trivial_evidence = std::make_shared<const EvidenceRecord>(EvidenceRecord{mpz_class(1), mpz_class(1), {}});
  }
  return source.trivial_evidence;
}

std::shared_ptr<const EvidenceRecord> shared_record(EvidenceRecord&& record) {
  return std::make_shared<const EvidenceRecord>(std::move(record));
}

// The digit flag counts only for empty text, since non-empty text is tested first.
PredictionResult<std::shared_ptr<const EvidenceRecord>> build_evidence(PredictionSource& source, std::string_view text,
                                                                       bool digit, ExactBitBudget& budget,
                                                                       const CancelFlag* cancel) {
  ExactEvidence base;
  PredictionResult<void> built;
  if (!text.empty()) {
    built = add_pair_words(source, text, base, budget, cancel);
  } else if (digit) {
    built = add_quantifiers(source, base, budget, cancel);
  } else {
    built = add_heaviest_words(source, base, budget, cancel);
  }
  if (!built) return std::unexpected(built.error());
  auto base_sum = side_sum(base, budget, cancel);
  if (!base_sum) return std::unexpected(base_sum.error());

  // The recent cache is off unless both its weight and its mass are positive; only then does a
  // weight above one matter.
  ExactEvidence recent;
  const double gamma = source.view.recent_gamma;
  const double recent_total = source.view.personal_evidence->cache_total;
  // A NaN gamma fails this comparison and leaves the cache off, and a gamma of 2.0 passes without
  // error while the cache's total is zero.
  if (gamma > 0.0 && recent_total > 0.0) {
    if (gamma > 1.0) return prediction_fail("invalid_recent_gamma");  // +infinity included
    if (auto added = add_recent_words(source, text, recent, budget, cancel); !added) {
      return std::unexpected(added.error());
    }
  }
  auto recent_sum = side_sum(recent, budget, cancel);
  if (!recent_sum) return std::unexpected(recent_sum.error());

  // The sum can be zero even with the cache on, for instance when none of its words is Chinese.
  // mix_recent needs it non-zero, so such contexts take the base-only path.
  if (sgn(*recent_sum) != 0) {
    auto mixed = mix_recent(base, *base_sum, recent, *recent_sum, gamma, budget, cancel);
    if (!mixed) return std::unexpected(mixed.error());
    return shared_record(std::move(*mixed));
  }
  if (base.empty()) return trivial_evidence(source);
  auto escape = check_negative_evidence(kEscapeWeight, budget, cancel);
  if (!escape) return std::unexpected(escape.error());
  // Without a recent side the shares are plain: a single word of weight 7 beside the escape of 7/3
  // gets three quarters, the escape one quarter.
  auto total = exact_add(*escape, *base_sum, budget, cancel);
  if (!total) return std::unexpected(total.error());
  EvidenceRecord record{std::move(*total), std::move(*escape), {}};
  // The values are moved out, so base must not be read after this loop; its sum was taken earlier.
  // Keys come in order, hence the hint at the end.
  for (auto& [key, value] : base) record.tokens.emplace_hint(record.tokens.end(), token_of(key), std::move(value));
  return shared_record(std::move(record));
}

}  // namespace

PredictionResult<std::uint64_t> intern_context_evidence(PredictionSource& source, std::string_view text, bool digit,
                                                        ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  // A digit matters only when no text follows it. Both flag values for the same non-empty text
  // therefore share one memo and one id.
  const bool after_digit = digit && text.empty();
  EvidenceMemo& memo = source.evidence_memo[after_digit ? 1 : 0];
  if (const auto it = memo.find(text); it != memo.end()) return it->second;
  try {
    auto record = build_evidence(source, text, after_digit, budget, cancel);
    if (!record) return std::unexpected(record.error());
    if (is_cancelled(cancel)) return cancelled();
    // The id is the record's position in the table, so entries must never be reordered or removed
    // once handed out. Contexts without evidence get separate ids that point to one shared record.
    const std::uint64_t id = source.evidence_table.size();
    source.evidence_table.push_back(std::move(*record));
    try {
      memo.emplace(text, id);
    } catch (const std::bad_alloc&) {
      // Takes the record back when the memo cannot store its key, so that the table holds no entry
      // the memo does not know. The rethrow reaches the outer handler, which turns it into an
      // error result.
      source.evidence_table.pop_back();
      throw;
    }
    return id;
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lead_assembly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/realtime_product/lead_collector.h"
#include "ime_core/realtime_product/overlay_leads.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_query.h"

namespace tavn {

namespace {

// Anchors further below the first than this are kept only when their text is admitted.
constexpr double kAnchorSpan = 4.0;
constexpr std::size_t kKeptAnchors = 6;
constexpr std::size_t kAlternatePartials = 4;
constexpr std::size_t kFrontSinglePartials = 20;

bool is_plain(const std::array<bool, 4>& flag_bits) { return !flag_bits[0] && !flag_bits[3]; }

// Overlay words by where they are placed.
struct OverlaySplit {
  std::vector<LeadItem> front;
  std::vector<LeadItem> pending;
  std::vector<LeadItem> back;
};

// shown(text): whether the page already shows the text, so the overlay word is dropped.
template <class Shown>
Result<OverlaySplit> split_overlay_words(std::vector<OverlayLead> words, Shown shown, const CancelFlag* cancel) {
  OverlaySplit split;
  for (OverlayLead& word : words) {
    if (is_cancelled(cancel)) return fail("cancelled");
    Result<bool> drop = shown(word.candidate.text);
    if (!drop) return fail(std::move(drop.error()));
    if (*drop) continue;
    LeadItem item = plain_lead(std::move(word.candidate), kOverlayWordFlag);
    switch (word.tier) {
      case OverlayTier::before_native: split.front.push_back(std::move(item)); break;
      case OverlayTier::after_first_main: split.pending.push_back(std::move(item)); break;
      case OverlayTier::near_end: split.back.push_back(std::move(item)); break;
    }
  }
  return split;
}

// Feeds lists into a collector; each call answers whether more items are wanted.
class LeadFeed {
 public:
  LeadFeed(LeadCollector& collector, const CancelFlag* cancel) : collector_(collector), cancel_(cancel) {}

  Result<bool> leads(std::vector<LeadItem>& items) { return feed(items, false); }
  Result<bool> main_leads(std::vector<LeadItem>& items) { return feed(items, true); }
  // The partials at these indexes, each made a lead only when it is offered.
  Result<bool> partial_leads(std::vector<PartialCandidate>& partials, const std::vector<std::size_t>& indexes) {
    for (const std::size_t i : indexes) {
      if (is_cancelled(cancel_)) return fail("cancelled");
      if (!collector_.push_main_lead(take_partial_lead(std::move(partials[i])))) return false;
    }
    return true;
  }

 private:
  Result<bool> feed(std::vector<LeadItem>& items, bool main) {
    for (LeadItem& item : items) {
      if (is_cancelled(cancel_)) return fail("cancelled");
      const bool more = main ? collector_.push_main_lead(std::move(item)) : collector_.push_lead(std::move(item));
      if (!more) return false;
    }
    return true;
  }

  LeadCollector& collector_;
  const CancelFlag* cancel_;
};

// Whether a gated whole candidate shows its text: it passes the gate's flag test or is the
// gate's second.
bool gated_whole(const RealtimeCandidate& whole, const GateOutcome& gate) {
  return passes_gate_flag_test(whole, gate.required_flag_bit0, gate.exclude_flagged) ||
         (gate.second && same_origin(whole, *gate.second));
}

// The texts that a gated whole or sentence candidate shows: whether one shows the text, and
// whether one of them is plain. A text none of them shows is neither. The views point into the
// state's candidates and the gate's second, which stay in place while the leads are built; keying
// by these few texts spares a copy of every partial's text.
class ShownTexts {
 public:
  Membership of(std::string_view text) const {
    const auto found = texts_.find(text);
    return found == texts_.end() ? Membership() : found->second;
  }
  Membership& at(std::string_view text) { return texts_[text]; }
  void reserve(std::size_t count) { texts_.reserve(count); }

 private:
  std::unordered_map<std::string_view, Membership> texts_;
};

Result<ShownTexts> collect_shown_texts(const RealtimeState& state, const GateOutcome& gate, const CancelFlag* cancel) {
  ShownTexts shown;
  shown.reserve(state.whole_candidates.size() + state.sentence_candidates.size() + 1);
  for (const RealtimeCandidate& whole : state.whole_candidates) {
    if (is_cancelled(cancel)) return fail("cancelled");
    if (!gated_whole(whole, gate)) continue;
    Membership& m = shown.at(whole.display.text);
    m.member = true;
    m.plain = m.plain || is_plain(whole.flag_bits);
  }
  if (gate.second) shown.at(gate.second->display.text).member = true;
  for (const RealtimeCandidate& sentence : state.sentence_candidates) {
    if (is_cancelled(cancel)) return fail("cancelled");
    Membership& m = shown.at(sentence.display.text);
    m.member = m.member || gate.required_flag_bit0 != kFlagBit0Clear || !sentence.flag_bits[0];
    m.plain = m.plain || is_plain(sentence.flag_bits);
  }
  return shown;
}

// The membership of the code-table texts, which are looked up again after their candidates have
// moved.
Result<MembershipMap> collect_membership(const ShownTexts& shown, const std::vector<PublishedCandidate>& code,
                                         const CancelFlag* cancel) {
  MembershipMap map;
  map.reserve(code.size());
  for (const PublishedCandidate& c : code) {
    if (is_cancelled(cancel)) return fail("cancelled");
    map.try_emplace(c.text, shown.of(c.text));
  }
  return map;
}

// Drops the partials whose text a gated candidate shows, except the best eligible one of each
// such text; returns the texts that kept a best partial.
Result<OrderedTexts> select_partials(std::vector<PartialCandidate>& partials, const ShownTexts& shown_texts,
                                     const std::optional<RealtimeCandidate>& first, const CancelFlag* cancel) {
  std::unordered_map<std::string_view, std::size_t> best;  // text -> index of its best eligible partial
  std::vector<std::uint8_t> member(partials.size(), 0);
  for (std::size_t i = 0; i < partials.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const PartialCandidate& p = partials[i];
    const Membership shown = shown_texts.of(p.display.text);
    if (!shown.member) continue;
    member[i] = 1;
    const bool eligible = (!first || p.display.text != first->display.text) && !p.flag_bits[0] && !p.flag_bits[2] &&
                          !shown.plain;
    if (!eligible) continue;
    auto [at, inserted] = best.try_emplace(p.display.text, i);
    if (!inserted && p.display.ui_score > partials[at->second].display.ui_score) at->second = i;
  }
  std::vector<std::uint8_t> keep(partials.size(), 0);
  for (std::size_t i = 0; i < partials.size(); ++i) keep[i] = member[i] == 0;
  OrderedTexts best_texts;
  for (const auto& [text, index] : best) {
    keep[index] = 1;
    best_texts.emplace(text);
  }
  // Few partials are dropped: the kept ones close up in place, most of them not moving at all.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < partials.size(); ++i) {
    if (!keep[i]) continue;
    if (kept != i) partials[kept] = std::move(partials[i]);
    ++kept;
  }
  partials.resize(kept);
  return best_texts;
}

bool erase_text(std::vector<LeadItem>& items, std::string_view text) {
  return std::erase_if(items, [&](const LeadItem& item) { return item.display.text == text; }) > 0;
}

// The partial first words by where they go on the page. Those that lead the page are made leads;
// the many that only follow stay in the partials, named by index, until the page asks for them.
struct PartialSplit {
  std::vector<LeadItem> single;  // one character, the first ones
  std::vector<LeadItem> alternate;
  std::vector<std::size_t> single_tail;
  std::vector<std::size_t> other;
};

// taken: the index of a partial already made the first word's lead, which no list holds.
Result<PartialSplit> split_partials(std::vector<PartialCandidate>& partials, std::optional<std::size_t> taken,
                                    const CancelFlag* cancel) {
  PartialSplit split;
  split.other.reserve(partials.size());
  for (std::size_t i = 0; i < partials.size(); ++i) {
    if (i == taken) continue;
    if (is_cancelled(cancel)) return fail("cancelled");
    PartialCandidate& p = partials[i];
    if (count_char_starts(p.display.text) == 1) {
      if (split.single.size() < kFrontSinglePartials) {
        split.single.push_back(take_partial_lead(std::move(p)));
      } else {
        split.single_tail.push_back(i);
      }
    } else if (p.alternate && split.alternate.size() < kAlternatePartials) {
      split.alternate.push_back(take_partial_lead(std::move(p)));
    } else {
      split.other.push_back(i);
    }
  }
  return split;
}

// The anchors after the first: kept beside it, or published later.
struct AnchorSplit {
  std::vector<RealtimeCandidate> kept;
  std::vector<RealtimeCandidate> rest;
};

AnchorSplit split_anchors(std::vector<RealtimeCandidate>& anchors, const OrderedTexts& best_partial_texts,
                          const OrderedTexts& admitted, double threshold) {
  AnchorSplit split;
  for (std::size_t i = 1; i < anchors.size(); ++i) {
    RealtimeCandidate& anchor = anchors[i];
    if (best_partial_texts.contains(anchor.display.text)) continue;
    if (split.kept.size() < kKeptAnchors &&
        (admitted.contains(anchor.display.text) || anchor.rank_score >= threshold)) {
      split.kept.push_back(std::move(anchor));
    } else {
      split.rest.push_back(std::move(anchor));
    }
  }
  return split;
}

Result<void> fill_up_anchors(const RealtimeState& state, const GateOutcome& gate, const OrderedTexts& excluded,
                             double threshold, std::shared_ptr<const OrderedTexts> admitted,
                             std::vector<RealtimeCandidate>& kept, const CancelFlag* cancel) {
  if (!std::isfinite(threshold)) return fail("domain_error: nonfinite operation/certificate");
  CandidateFilter filter;
  filter.excluded_texts = excluded;
  filter.rank_floor = threshold;
  filter.admission_set = std::move(admitted);
  filter.exclude_flagged = gate.exclude_flagged;
  filter.required_flag_bit0 = gate.required_flag_bit0;
  auto selected = select_candidates(state, std::move(filter), cancel);
  if (!selected) return fail(std::move(selected.error()));
  for (CandidateRef ref : *selected) {
    if (kept.size() >= kKeptAnchors) break;
    auto candidate = next_selected_candidate(state, ref, cancel);
    if (!candidate) return fail(std::move(candidate.error()));
    kept.push_back(std::move(*candidate));
  }
  return {};
}

// The index of the partial that leads with the first word of the first anchor, else of the
// first kept anchor that has one.
Result<std::optional<std::size_t>> first_word_lead_index(const RealtimeState& state,
                                                         const std::vector<PartialCandidate>& partials,
                                                         const std::optional<RealtimeCandidate>& first,
                                                         const std::vector<RealtimeCandidate>& kept,
                                                         std::string_view raw_keys, const CancelFlag* cancel) {
  if (!first) return std::optional<std::size_t>();
  auto found = first_word_partial(state, partials, *first, raw_keys, cancel);
  for (std::size_t i = 0; found && !*found && i < kept.size(); ++i) {
    found = first_word_partial(state, partials, kept[i], raw_keys, cancel);
  }
  if (!found) return fail(std::move(found.error()));
  return *found;
}

Result<void> append_candidate_leads(const RealtimeState& state, const std::vector<RealtimeCandidate>& candidates,
                                    std::vector<LeadItem>& out) {
  for (const RealtimeCandidate& candidate : candidates) {
    auto lead = lead_from_candidate(state, candidate);
    if (!lead) return fail(std::move(lead.error()));
    out.push_back(std::move(*lead));
  }
  return {};
}

// Everything the lead builder has sorted, in the order it is offered to the collector.
struct BuiltLists {
  std::vector<LeadItem> whole;
  std::vector<RealtimeCandidate> rest;
  OrderedTexts excluded;
  std::vector<LeadItem> code;
  std::vector<PartialCandidate> partials;  // what the two index lists below name
  std::vector<std::size_t> other;
  std::vector<std::size_t> single_tail;
  OverlaySplit overlay;
};

Result<std::vector<LeadItem>> collect_built_leads(const RealtimeState& state, BuiltLists lists,
                                                  const KeyParse& primary, const RealtimeQuery& query,
                                                  const GateOutcome& gate, std::uint64_t limit,
                                                  const CancelFlag* cancel) {
  LeadCollector collector(limit, std::move(lists.overlay.pending), raw_key_candidate(primary.keys, query));
  LeadFeed feed(collector, cancel);
  // Each step answers whether more items are wanted; a full collector ends the list as it is.
  auto more = feed.leads(lists.overlay.front);
  if (more && *more) more = feed.main_leads(lists.whole);
  for (std::size_t i = 0; more && *more && i < lists.rest.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    auto lead = lead_from_candidate(state, lists.rest[i]);
    if (!lead) return fail(std::move(lead.error()));
    more = collector.push_main_lead(std::move(*lead));
  }
  if (more && *more) {
    CandidateFilter filter;
    filter.excluded_texts = std::move(lists.excluded);
    filter.exclude_flagged = gate.exclude_flagged;
    filter.required_flag_bit0 = gate.required_flag_bit0;
    auto selected = select_candidates(state, std::move(filter), cancel);
    if (!selected) return fail(std::move(selected.error()));
    // Native choices are built only while the collector still wants items.
    for (std::size_t i = 0; more && *more && i < selected->size(); ++i) {
      auto candidate = next_selected_candidate(state, (*selected)[i], cancel);
      if (!candidate) return fail(std::move(candidate.error()));
      auto lead = lead_from_candidate(state, *candidate);
      if (!lead) return fail(std::move(lead.error()));
      more = collector.push_main_lead(std::move(*lead));
    }
  }
  if (more && *more) more = feed.main_leads(lists.code);
  if (more && *more) more = feed.partial_leads(lists.partials, lists.other);
  if (more && *more) more = feed.partial_leads(lists.partials, lists.single_tail);
  if (more && *more) more = collector.flush_pending_leads();
  if (more && *more) more = feed.leads(lists.overlay.back);
  if (!more) return fail(std::move(more.error()));
  if (*more) collector.finish_leads();
  return collector.take_items();
}

}  // namespace

Result<std::vector<LeadItem>> build_leads(RealtimeState& state, const KeyParse& current, std::string_view raw_keys,
                                          const KeyParse& primary, const RealtimeQuery& query, GateOutcome gate,
                                          std::uint64_t limit, const CancelFlag* cancel) {
  std::optional<RealtimeCandidate> first;
  if (!gate.anchors.empty()) first = clone_realtime_candidate(gate.anchors.front());
  const double threshold = first ? first->rank_score - kAnchorSpan : -std::numeric_limits<double>::infinity();

  std::vector<PartialCandidate> partials = std::move(state.partial_candidates);
  state.partial_candidates.clear();
  if (gate.required_flag_bit0 == kFlagBit0Clear) {
    std::erase_if(partials, [](const PartialCandidate& p) { return p.flag_bits[0]; });
  }

  std::vector<PublishedCandidate> code;
  if (state.layout == ChineseInputLayout::letters && current.apostrophe_positions().empty() &&
      current.key_count() >= 2) {
    auto found = code_table_candidates(state.engine, current.keys, raw_keys.size(), state.traditional, cancel);
    if (!found) return fail(std::move(found.error()));
    code = std::move(*found);
  }
  auto words = overlay_leads(state.engine, primary, query, state.traditional, cancel);
  if (!words) return fail(std::move(words.error()));

  auto shown = collect_shown_texts(state, gate, cancel);
  if (!shown) return fail(std::move(shown.error()));
  auto membership = collect_membership(*shown, code, cancel);
  if (!membership) return fail(std::move(membership.error()));
  auto best_partial_texts = select_partials(partials, *shown, first, cancel);
  if (!best_partial_texts) return fail(std::move(best_partial_texts.error()));

  auto admitted = std::make_shared<OrderedTexts>();
  for (const RealtimeCandidate& whole : state.whole_candidates) {
    if (gated_whole(whole, gate)) admitted->insert(whole.display.text);
  }
  AnchorSplit anchors = split_anchors(gate.anchors, *best_partial_texts, *admitted, threshold);

  OrderedTexts excluded = *best_partial_texts;
  excluded.insert(gate.anchor_texts.begin(), gate.anchor_texts.end());
  if (first && anchors.kept.size() < kKeptAnchors) {
    auto filled = fill_up_anchors(state, gate, excluded, threshold, admitted, anchors.kept, cancel);
    if (!filled) return fail(std::move(filled.error()));
  }
  admitted.reset();
  for (const RealtimeCandidate& anchor : anchors.kept) excluded.insert(anchor.display.text);

  auto first_word_index = first_word_lead_index(state, partials, first, anchors.kept, raw_keys, cancel);
  if (!first_word_index) return fail(std::move(first_word_index.error()));
  std::optional<LeadItem> first_word;
  if (*first_word_index) first_word = take_partial_lead(std::move(partials[**first_word_index]));
  auto split = split_partials(partials, *first_word_index, cancel);
  if (!split) return fail(std::move(split.error()));

  BuiltLists lists;
  for (PublishedCandidate& candidate : code) {
    auto member = membership_flag(*membership, candidate.text, MembershipFlag::member, cancel);
    if (!member) return fail(std::move(member.error()));
    if (!*member) lists.code.push_back(plain_lead(std::move(candidate), 0));
  }
  if (first) {
    auto lead = lead_from_candidate(state, *first);
    if (!lead) return fail(std::move(lead.error()));
    lists.whole.push_back(std::move(*lead));
  }
  auto led = append_candidate_leads(state, anchors.kept, lists.whole);
  if (!led) return fail(std::move(led.error()));
  std::move(split->alternate.begin(), split->alternate.end(), std::back_inserter(lists.whole));
  std::move(split->single.begin(), split->single.end(), std::back_inserter(lists.whole));
  lists.rest = std::move(anchors.rest);
  lists.other = std::move(split->other);
  lists.single_tail = std::move(split->single_tail);
  lists.partials = std::move(partials);
  const auto partial_text = [&](std::size_t i) -> std::string_view { return lists.partials[i].display.text; };

  if (first_word) {
    LeadItem lead = std::move(*first_word);
    const std::string text = lead.display.text;
    erase_text(lists.whole, text);
    lists.whole.insert(lists.whole.begin() + (lists.whole.empty() ? 0 : 1), std::move(lead));
    excluded.insert(text);
    std::erase_if(lists.rest, [&](const RealtimeCandidate& c) { return c.display.text == text; });
    erase_text(lists.code, text);
    std::erase_if(lists.other, [&](std::size_t i) { return partial_text(i) == text; });
    std::erase_if(lists.single_tail, [&](std::size_t i) { return partial_text(i) == text; });
  }

  // Views into the lists, whose items stay in place from here on; only overlay words read them.
  std::unordered_set<std::string_view> present;
  if (!words->empty()) {
    present.reserve(lists.whole.size() + lists.other.size() + lists.single_tail.size() + lists.code.size());
    for (const auto* list : {&lists.whole, &lists.code}) {
      for (const LeadItem& item : *list) present.insert(item.display.text);
    }
    for (const auto* list : {&lists.other, &lists.single_tail}) {
      for (const std::size_t i : *list) present.insert(partial_text(i));
    }
  }
  // Only a text these lists hold drops an overlay word. A whole or sentence candidate of its text
  // may be offered far below the page's end, and the word would then be shown nowhere; of the two,
  // the collector keeps whichever comes first.
  auto overlay = split_overlay_words(
      std::move(*words), [&](const std::string& text) -> Result<bool> { return present.contains(text); }, cancel);
  if (!overlay) return fail(std::move(overlay.error()));
  lists.overlay = std::move(*overlay);
  lists.excluded = std::move(excluded);
  return collect_built_leads(state, std::move(lists), primary, query, gate, limit, cancel);
}

Result<std::vector<LeadItem>> assemble_leads(const EngineHandle& engine, const KeyParse& primary,
                                             const RealtimeQuery& query, std::vector<LeadItem> given,
                                             std::uint64_t limit, const DisplayConversionTable* table,
                                             const CancelFlag* cancel) {
  TextSet given_texts;
  for (const LeadItem& item : given) given_texts.insert(item.display.text);
  auto words = overlay_leads(engine, primary, query, table, cancel);
  if (!words) return fail(std::move(words.error()));
  auto split = split_overlay_words(
      std::move(*words), [&](const std::string& text) -> Result<bool> { return given_texts.contains(text); }, cancel);
  if (!split) return fail(std::move(split.error()));

  LeadCollector collector(limit, std::move(split->pending), raw_key_candidate(primary.keys, query));
  LeadFeed feed(collector, cancel);
  auto more = feed.leads(split->front);
  if (more && *more) more = feed.main_leads(given);
  if (more && *more) more = collector.flush_pending_leads();
  if (more && *more) more = feed.leads(split->back);
  if (!more) return fail(std::move(more.error()));
  if (*more) collector.finish_leads();
  return collector.take_items();
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/context_lattice.h"

#include <algorithm>
#include <new>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/next_char_step.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "ime_core/zh_prediction/word_probability.h"

namespace tavn {

namespace {

constexpr HistoryToken kSentenceStart{HistoryTokenKind::SentenceStart, 0};
constexpr HistoryToken kNoHistory{HistoryTokenKind::OtherToken, 0};

// The number of leading characters the run shares with the lattice's text. Both are runs of
// well-formed characters, and equal bytes from the start decode to equal characters: the shared
// characters are those that end within the shared bytes.
std::uint64_t common_characters(const ContextLattice& lattice, std::string_view run) {
  const std::string_view text = lattice.text;
  const auto same = static_cast<std::size_t>(std::ranges::mismatch(text, run).in1 - text.begin());
  const auto ending_within = std::ranges::upper_bound(lattice.boundaries, same) - lattice.boundaries.begin();
  return static_cast<std::uint64_t>(ending_within) - 1;
}

// The run's character boundaries, the first kept + 1 of which the lattice holds already: only the
// rest of the run is walked, in place.
void extend_boundaries(std::vector<std::size_t>& boundaries, std::uint64_t kept, std::string_view run) {
  boundaries.resize(kept + 1);
  std::string_view rest = run.substr(boundaries.back());
  while (!rest.empty()) {
    next_code_point(rest);
    boundaries.push_back(run.size() - rest.size());
  }
}

// The one state a pass starts or starts over with, in a map that is empty.
void start_map(StateMap& map, HistoryToken token) {
  map.insert_at(map.begin(), LatticeState{{}, token}, ScaledInterval::one());
}

ContextLattice fresh_lattice(bool sentence_start, bool after_digit) {
  ContextLattice lattice;
  lattice.boundaries = {0};
  start_map(lattice.maps.emplace_back(), sentence_start ? kSentenceStart : kNoHistory);
  lattice.earliest = {0};
  lattice.word_starts.resize(1);
  lattice.start_extensions.resize(1);
  lattice.sentence_start = sentence_start;
  lattice.after_digit = after_digit;
  return lattice;
}

std::string_view span(const ContextLattice& lattice, std::uint64_t from, std::uint64_t to) {
  const std::uint64_t begin = lattice.boundaries[from];
  return std::string_view(lattice.text).substr(begin, lattice.boundaries[to] - begin);
}

// Carries every state of map j across the word w spanning j .. t.
PredictionResult<void> carry_word(PredictionSource& source, ContextLattice& lattice, std::uint64_t j,
                                  HistoryToken word, StateMap& to, const CancelFlag* cancel) {
  // Every state's tokens are words carried in by an earlier probability, which checked them.
  WordAfterStates probability(lattice.handles[j], word);
  const StateMap& from = lattice.maps[j];
  std::vector<StateRows>& rows = lattice.state_rows[j];
  if (rows.size() != from.size()) rows.resize(from.size());
  for (const auto& entry : from) probability.prefetch(source, entry.first);
  StateRows* kept = rows.data();
  for (const auto& [state, mass] : from) {
    StateRows& state_rows = *kept++;
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto q = probability.after(source, state, state_rows, cancel);
    if (!q) return std::unexpected(q.error());
    if (q->lo.is_zero() && q->hi.is_zero()) continue;
    const auto carried = interval_mul_cancellable(mass, *q, cancel);
    if (!carried) return std::unexpected(carried.error());
    if (auto added = add_state_mass(to, LatticeState{state.last, word}, *carried, cancel); !added) return added;
  }
  return {};
}

// Whether a word that began at a live start can still run on past position t.
PredictionResult<bool> word_under_way(PredictionSource& source, const ContextLattice& lattice, std::uint64_t first,
                                      std::uint64_t t, const CancelFlag* cancel) {
  for (std::uint64_t j = first; j < t; ++j) {
    for (const auto& [state, mass] : lattice.maps[j]) {
      const auto next = project_prefix_characters(source, lattice.handles[j], state, span(lattice, j, t), cancel);
      if (!next) return std::unexpected(next.error());
      const bool any = std::ranges::any_of(*next, [](const auto& entry) { return !entry.second.is_zero(); });
      if (any) return true;
    }
  }
  return false;
}

// match_segment of one character, its vocabulary part kept for the request.
PredictionResult<SegmentMatch> character_match(PredictionSource& source, std::string_view character,
                                               const CancelFlag* cancel) {
  CharacterMatches& known = source.lattice_memo.characters;
  if (const CharacterMatches::Match* kept = known.find(character)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    source.stats.segment_lookups.add();
    source.stats.vocabulary_segment_lookups.add();
    return with_external_word(source, character, SegmentMatch{kept->token, kept->word_prefix});
  }
  auto match = match_vocabulary(source, character, cancel);
  if (!match) return match;
  known.keep(character, {match->token, match->word_prefix});
  return with_external_word(source, character, *match);
}

PredictionResult<void> forward_step(PredictionSource& source, ContextLattice& lattice, std::uint64_t t,
                                    std::uint64_t& first_live, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.lattice_positions.add();
  StateMap& reached = lattice.maps[t];
  // A span longer than one character can be a vocabulary word only if its start began one at t - 1.
  const std::vector<std::uint64_t>& began = lattice.word_starts[t - 1];
  std::vector<StartExtensions>& extensions = lattice.start_extensions[t - 1];
  if (extensions.size() != began.size()) extensions.assign(began.size(), StartExtensions{});
  auto next_began = began.begin();
  std::vector<std::uint64_t>& beginning = lattice.word_starts[t];
  for (std::uint64_t j = first_live; j < t; ++j) {
    if (lattice.maps[j].empty()) continue;
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    while (next_began != began.end() && *next_began < j) ++next_began;
    const bool extends = j + 1 < t && next_began != began.end() && *next_began == j;
    const bool possible = j + 1 == t || extends;
    // Without external words a span the vocabulary cannot hold matches nothing and begins nothing.
    if (!possible && source.external_word_index.empty()) continue;
    PredictionResult<SegmentMatch> match;
    if (extends) {
      const std::string_view shorter = span(lattice, j, t - 1);
      StartExtensions& kept = extensions[static_cast<std::size_t>(next_began - began.begin())];
      KnownExtensions known{kept.barren, kept.group != nullptr ? &kept.group : nullptr};
      if (!kept.known) {
        known = segment_extensions(source, shorter);
        if (known.barren || known.group != nullptr) {
          kept = StartExtensions{true, known.barren, known.group != nullptr ? *known.group : nullptr};
        }
      }
      match = match_extension(source, span(lattice, j, t), shorter.size(), known, cancel);
    } else if (j + 1 == t) {
      match = character_match(source, span(lattice, j, t), cancel);
    } else {
      match = match_segment(source, span(lattice, j, t), possible, cancel);
    }
    if (!match) return std::unexpected(match.error());
    if (match->word_prefix) beginning.push_back(j);
    if (!match->token) continue;
    if (auto carried = carry_word(source, lattice, j, *match->token, reached, cancel); !carried) return carried;
  }
  if (reached.empty()) {
    const auto live = word_under_way(source, lattice, first_live, t, cancel);
    if (!live) return std::unexpected(live.error());
    if (!*live) {
      // Nothing reaches or runs through t: the history is lost and the pass starts over there.
      start_map(reached, kNoHistory);
      first_live = t;
    }
  }
  lattice.earliest[t] = first_live;
  return {};
}

// Keeps the positions the cached lattice shares with the new run, or starts it afresh; how many
// characters it kept.
std::uint64_t reuse_prefix(std::optional<ContextLattice>& lattice, std::string_view run, bool sentence_start,
                           bool after_digit) {
  if (!lattice || lattice->sentence_start != sentence_start || lattice->after_digit != after_digit) {
    lattice = fresh_lattice(sentence_start, after_digit);
    return 0;
  }
  const std::uint64_t kept = common_characters(*lattice, run);
  // The maps and word starts after the kept positions are cleared, not dropped, when the new run
  // reaches them: their storage takes the new positions.
  lattice->earliest.resize(kept + 1);
  lattice->handles.resize(std::min<std::size_t>(lattice->handles.size(), kept + 1));
  return kept;
}

// The memo's key of the position after `character` below `parent`; none for a character of more
// than four bytes, which no well-formed run holds.
std::optional<std::uint64_t> child_key(std::uint32_t parent, std::string_view character) {
  if (character.empty() || character.size() > 4) return std::nullopt;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < character.size(); ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(character[i])} << (8 * i);
  }
  return (std::uint64_t{parent} << 35) | (std::uint64_t{character.size()} << 32) | bytes;
}

// Where the lattice's positions stand in the memo: the node of each position the memo holds,
// from position 0 on, stopping at the first it lacks.
class MemoPath {
 public:
  MemoPath(ContextLatticeMemo& memo, const ContextLattice& lattice)
      : memo_(memo), lattice_(lattice), slot_((lattice.sentence_start ? 2u : 0u) | (lattice.after_digit ? 1u : 0u)) {
    ContextLatticeMemo::Walk& last = memo.last;
    const std::string_view run = lattice.text;
    if (last.root == slot_ && !last.nodes.empty()) {
      // Equal bytes up to a boundary of the run are equal characters: both texts are Chinese runs.
      const std::size_t same = std::ranges::mismatch(run, std::string_view(last.text)).in1 - run.begin();
      const auto upto = std::ranges::upper_bound(lattice.boundaries, same) - lattice.boundaries.begin();
      nodes_ = std::move(last.nodes);
      nodes_.resize(std::min<std::size_t>(nodes_.size(), static_cast<std::size_t>(upto)));
    } else if (const auto& root = memo.roots[slot_]) {
      nodes_.push_back(*root);
    }
    nodes_.reserve(lattice.boundaries.size());  // so that recording never fails after the memo took a position
    // Cleared first: should the copy fail, the memo holds no walk that could belong to another text.
    last.nodes.clear();
    last.text.assign(run);
    last.root = slot_;
  }

  // Hands the walk, a path along the run's text, back to the memo for the next pass.
  ~MemoPath() { memo_.last.nodes = std::move(nodes_); }

  // Follows the memo along the lattice's text as far as it goes.
  void follow() {
    while (!nodes_.empty() && nodes_.size() < lattice_.boundaries.size()) {
      const auto key = child_key(nodes_.back(), span(lattice_, nodes_.size() - 1, nodes_.size()));
      if (!key) return;
      const std::uint32_t* found = memo_.children.find(*key);
      if (found == nullptr) return;
      nodes_.push_back(*found);
    }
  }

  // The memo's record of position t, when it has one.
  const ContextLatticeMemo::Position* at(std::uint64_t t) const {
    return t < nodes_.size() ? &memo_.positions[nodes_[t]] : nullptr;
  }

  // Records position t, just computed, when the memo holds the one before it and has room.
  void record(std::uint64_t t) {
    if (nodes_.size() != t || memo_.positions.size() >= memo_.max_positions) return;
    std::optional<std::uint64_t> key;
    if (t > 0) {
      key = child_key(nodes_.back(), span(lattice_, t - 1, t));
      if (!key) return;
    }
    const auto id = static_cast<std::uint32_t>(memo_.positions.size());
    const StateMap& map = lattice_.maps[t];
    const std::vector<std::uint64_t>& starts = lattice_.word_starts[t];
    const ContextLatticeMemo::Position position{memo_.states.size(), map.size(),         memo_.starts.size(),
                                                starts.size(),       lattice_.earliest[t], lattice_.handles[t]};
    try {
      memo_.states.insert(memo_.states.end(), map.begin(), map.end());
      memo_.starts.insert(memo_.starts.end(), starts.begin(), starts.end());
      memo_.positions.push_back(position);
      if (key) {
        memo_.children.insert(*key, id);
      } else {
        memo_.roots[slot_] = id;
      }
    } catch (...) {
      memo_.positions.resize(id);
      memo_.states.resize(position.states_begin);
      memo_.starts.resize(position.starts_begin);
      throw;
    }
    nodes_.push_back(id);
  }

 private:
  ContextLatticeMemo& memo_;
  const ContextLattice& lattice_;
  const std::size_t slot_;  // the root's, by the flags
  std::vector<std::uint32_t> nodes_;
};

// Brings the lattice, the cached one or none, up to date for the context, in place: a move touches
// every one of its vectors, and the kernels take a lattice on every call.
PredictionResult<void> update_lattice(PredictionSource& source, const PredictionContext& context,
                                      std::optional<ContextLattice>& held, const CancelFlag* cancel) {
  const ContextRun facts = context_run(context);
  const std::string_view run = facts.run.text;
  const bool sentence_start = facts.starts_sentence;
  const bool after_digit = facts.after_digit;
  const std::uint64_t kept = reuse_prefix(held, run, sentence_start, after_digit);
  ContextLattice& lattice = *held;

  extend_boundaries(lattice.boundaries, kept, run);
  lattice.text.assign(run);
  const std::uint64_t n = lattice.length();
  lattice.maps.resize(n + 1);
  lattice.earliest.resize(n + 1);
  lattice.word_starts.resize(n + 1);
  lattice.start_extensions.resize(n + 1);
  lattice.state_rows.resize(n + 1);
  for (std::uint64_t t = kept + 1; t <= n; ++t) {
    lattice.maps[t].clear();
    lattice.word_starts[t].clear();
    lattice.start_extensions[t].clear();
  }

  // Evidence is not charged to the request's exact budget: the kernels work in intervals.
  ExactBitBudget unlimited;
  const auto intern = [&](std::uint64_t j) -> PredictionResult<void> {
    const auto handle = intern_context_evidence(source, run.substr(0, lattice.boundaries[j]), j == 0 && after_digit,
                                                unlimited, cancel);
    if (!handle) return std::unexpected(handle.error());
    lattice.handles.push_back(*handle);
    return {};
  };
  for (std::uint64_t j = lattice.handles.size(); j <= kept; ++j) {
    if (auto interned = intern(j); !interned) return std::unexpected(interned.error());
  }

  MemoPath path(source.lattice_memo, lattice);
  if (path.at(0) == nullptr) path.record(0);
  path.follow();
  // A position the memo holds had its evidence interned when it was computed: interning its text
  // again would only find that handle.
  for (std::uint64_t j = lattice.handles.size(); j <= n; ++j) {
    if (const ContextLatticeMemo::Position* known = path.at(j)) {
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      lattice.handles.push_back(known->handle);
    } else if (auto interned = intern(j); !interned) {
      return std::unexpected(interned.error());
    }
  }

  std::uint64_t first_live = lattice.earliest[kept];
  for (std::uint64_t t = kept + 1; t <= n; ++t) {
    if (const ContextLatticeMemo::Position* known = path.at(t)) {
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      const ContextLatticeMemo& memo = source.lattice_memo;
      lattice.maps[t].assign_ordered(std::span(memo.states).subspan(known->states_begin, known->states_count));
      first_live = known->earliest;
      lattice.earliest[t] = first_live;
      lattice.word_starts[t].assign(memo.starts.begin() + known->starts_begin,
                                    memo.starts.begin() + known->starts_begin + known->starts_count);
      continue;
    }
    if (auto stepped = forward_step(source, lattice, t, first_live, cancel); !stepped) {
      return std::unexpected(stepped.error());
    }
    path.record(t);
  }
  return {};
}

PredictionResult<void> updated_or_failed(PredictionSource& source, const PredictionContext& context,
                                         std::optional<ContextLattice>& lattice, const CancelFlag* cancel) {
  try {
    return update_lattice(source, context, lattice, cancel);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

// splitmix64's finaliser: the keys' low bits are a character's bytes, which repeat under every parent.
std::size_t child_hash(std::uint64_t key) {
  key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
  key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
  return static_cast<std::size_t>(key ^ (key >> 31));
}

}  // namespace

namespace {

// Direct-mapped by the key's hash: a request's characters fit with few collisions, and a slot is 24 bytes.
constexpr std::size_t kCharacterSlots = 1024;

std::uint64_t character_key(std::string_view character) {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < character.size(); ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(character[i])} << (8 * i);
  }
  return (std::uint64_t{character.size()} << 32) | bytes;
}

}  // namespace

const CharacterMatches::Match* CharacterMatches::find(std::string_view character) const {
  if (slots_.empty() || character.empty() || character.size() > 4) return nullptr;
  const std::uint64_t key = character_key(character);
  const Slot& slot = slots_[child_hash(key) & (kCharacterSlots - 1)];
  return slot.key == key ? &slot.match : nullptr;
}

void CharacterMatches::keep(std::string_view character, const Match& match) {
  if (character.empty() || character.size() > 4) return;
  if (slots_.empty()) slots_.resize(kCharacterSlots);
  const std::uint64_t key = character_key(character);
  slots_[child_hash(key) & (kCharacterSlots - 1)] = Slot{key, match};
}

void LatticeChildren::reserve(std::size_t count) {
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

const std::uint32_t* LatticeChildren::find(std::uint64_t key) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = child_hash(key) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.key == key) return &slot.id;
    if (slot.key == 0) return nullptr;
  }
}

void LatticeChildren::insert(std::uint64_t key, std::uint32_t id) {
  if (2 * (size_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = child_hash(key) & mask;
  while (slots_[i].key != 0) i = (i + 1) & mask;
  slots_[i] = Slot{key, id};
  ++size_;
}

void LatticeChildren::rehash(std::size_t slot_count) {
  std::pmr::vector<Slot> larger(slot_count, slots_.get_allocator());
  const std::size_t mask = slot_count - 1;
  for (const Slot& slot : slots_) {
    if (slot.key == 0) continue;
    std::size_t i = child_hash(slot.key) & mask;
    while (larger[i].key != 0) i = (i + 1) & mask;
    larger[i] = slot;
  }
  slots_.swap(larger);
}

PredictionResult<void> add_state_mass(StateMap& map, const LatticeState& state, const ScaledInterval& mass,
                                      const CancelFlag* cancel) {
  if (mass.lo.is_zero() && mass.hi.is_zero()) return {};
  if (auto checked = check_scaled_interval(mass); !checked) return checked;
  const auto slot = map.lower_bound(state);
  if (slot == map.end() || slot->first != state) {
    try {
      map.insert_at(slot, state, mass);
    } catch (const std::bad_alloc&) {
      return std::unexpected(resource_allocation_failed());
    }
    return {};
  }
  auto sum = interval_add_cancellable(slot->second, mass, cancel);
  if (!sum) return std::unexpected(sum.error());
  slot->second = *sum;
  return {};
}

PredictionResult<ContextLattice> take_context_lattice(PredictionSource& source, const PredictionContext& context,
                                                      const CancelFlag* cancel) {
  std::optional<ContextLattice> lattice = std::exchange(source.lattice, std::nullopt);
  if (auto updated = updated_or_failed(source, context, lattice, cancel); !updated) {
    source.lattice_memo = ContextLatticeMemo{};
    return std::unexpected(updated.error());
  }
  return std::move(*lattice);
}

void store_context_lattice(PredictionSource& source, ContextLattice&& lattice) { source.lattice = std::move(lattice); }

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/syllable_prior.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ime_core/engine/reading_index.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {
namespace {

// Derives a log prior for each syllable from the lexicon, by splitting each word's count among its
// reading paths in proportion to their weights. walk_word_readings descends the prefix index
// through expand_prefix_positions and collect_position_words and hands each word and path to a
// callback. derive_syllable_prior records those visits and divides afterwards, because a word's
// total weight is known only once the walk has ended. The floor keeps the logarithm finite: a
// syllable without mass gets about -27.6.
constexpr double kMassFloor = 1e-12;

// A pending step of the walk: a syllable path and the index positions it leads to, which can be
// several because different codes may share a syllable.
struct WalkEntry {
  std::vector<std::uint32_t> positions;
  std::vector<SyllableId> path;
};

// Joins the syllables with apostrophes, so ni and hao give ni'hao. The caller's buffer is cleared
// first and can be reused from one path to the next.
void append_reading_text(const SyllableInventory& inventory, std::span<const SyllableId> path, std::string& text) {
  text.clear();
  for (SyllableId id : path) {
    if (!text.empty()) text += '\'';
    text += inventory.syllables.at(id);
  }
}

std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// A word met under a path, with the exponential of that reading's weight.
struct Visit {
  std::uint32_t word = 0;
  double weight = 0.0;
};

// Consecutive visits under one path, the path kept in a shared buffer.
struct VisitGroup {
  std::uint32_t path_start = 0;
  std::uint32_t path_length = 0;
  std::size_t first = 0;
  std::size_t end = 0;
};

// The length is compared first, so std::equal reads just the group's own part of the shared
// buffer.
bool same_path(const VisitGroup& group, const std::vector<SyllableId>& paths, std::span<const SyllableId> path) {
  return group.path_length == path.size() &&
         std::equal(path.begin(), path.end(), paths.begin() + group.path_start);
}

// Visits every (word, reading path) the prefix index holds, in the fixed walk order (last pushed
// positions first, syllables ascending, words ascending), with the exponential of the reading's
// weight. The order fixes the order of the sums, so a derivation gives the same bits every time.
template <class OnVisit>
Result<void> walk_word_readings(const Engine& engine, const CancelFlag* cancel, OnVisit&& visit) {
  const SyllableInventory& inventory = *engine.chinese->inventory;
  const ReadingIndex& readings = engine.chinese->readings;
  std::vector<WalkEntry> stack;
  // The walk starts at position 0 with an empty path. No word is visited for the empty path
  // itself, since words are collected for the children of an entry.
  stack.push_back({{0}, {}});
  std::string text;
  while (!stack.empty()) {
    WalkEntry entry = std::move(stack.back());
    stack.pop_back();
    if (is_cancelled(cancel)) return cancelled();
    // An empty optional from either helper means cancellation and nothing else, so it can be
    // reported as such.
    auto groups = expand_prefix_positions(engine, entry.positions, cancel);
    if (!groups) return cancelled();
    for (PositionChildGroup& group : *groups) {
      std::vector<SyllableId> path;
      path.reserve(entry.path.size() + 1);
      path.assign(entry.path.begin(), entry.path.end());
      path.push_back(group.syllable);
      auto words = collect_position_words(engine, group.word_ranges, cancel);
      if (!words) return cancelled();
      // The path is the same for the whole group of words, so its text is built at most once, and
      // only if one of them has reading records.
      bool text_ready = false;
      for (std::uint32_t word : *words) {
        if (is_cancelled(cancel)) return cancelled();
        // A word without records keeps weight 0, which the exponential turns into 1: its paths all
        // count alike.
        double weight = 0.0;
        if (const auto [first, end] = readings.records_of(word); first < end) {
          if (!text_ready) {
            append_reading_text(inventory, path, text);
            text_ready = true;
          }
          weight = readings.log_probability(word, text);
        }
        // The span points into the local path, which is moved away below, so a visitor that needs
        // the path later must copy it.
        if (auto done = visit(word, std::exp(weight), std::span<const SyllableId>(path)); !done) return done;
      }
      stack.push_back({std::move(group.positions), std::move(path)});
    }
  }
  return {};
}

}  // namespace

// Finds the syllables that can follow a set of index positions. The children of a position are the
// slots from its first_child up to that of the next position, and a slot leads to position slot +
// 1. With first_child 7 at position 3 and 9 at position 4, the children of 3 are slots 7 and 8,
// reaching positions 8 and 9. A slot's code may stand for several syllables, and each gets an
// entry.
std::optional<std::vector<PositionChildGroup>> expand_prefix_positions(const Engine& engine,
                                                                       std::span<const std::uint32_t> positions,
                                                                       const CancelFlag* cancel) {
  const LexicalPrefixIndex& index = engine.translit_keys.prefix_index();
  const std::size_t node_count = index.node_count();
  const std::size_t code_count = index.code_count();
  const std::size_t syllable_count = engine.chinese->inventory->syllables.size();
  // (syllable, position reached): sorted and made distinct, this is the ordered map of ordered
  // sets, and a position given twice adds nothing the second time.
  std::vector<std::pair<SyllableId, std::uint32_t>> reached;
  std::size_t slots = 0;
  for (std::uint32_t position : positions) {
    // The end of a child range is read from the next node, so the last node has no range of its
    // own and is skipped here and below.
    if (std::size_t{position} + 1 < node_count) slots += index.node_at(position + 1).first_child - index.node_at(position).first_child;
  }
  reached.reserve(slots);
  for (std::uint32_t position : positions) {
    if (is_cancelled(cancel)) return std::nullopt;
    if (std::size_t{position} + 1 >= node_count) continue;
    const std::size_t first = index.node_at(position).first_child;
    const std::size_t last = index.node_at(position + 1).first_child;
    for (std::size_t slot = first; slot < last; ++slot) {
      const std::uint32_t code = index.child_label_at(slot);
      // Codes and syllable ids beyond their tables are dropped, so they cannot be used as indexes
      // later.
      if (code >= code_count) continue;
      for (std::size_t i = index.code_row_start(code); i < index.code_row_start(code + 1); ++i) {
        const SyllableId syllable = index.syllable_id_at(i);
        if (syllable < syllable_count) reached.emplace_back(syllable, static_cast<std::uint32_t>(slot + 1));
      }
    }
  }
  // Sorting by syllable and then position puts equal syllables side by side, which the test
  // against the last group below depends on. It also leaves each group's positions ascending.
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());

  std::vector<PositionChildGroup> groups;
  groups.reserve(reached.size());
  for (const auto& [syllable, position] : reached) {
    if (groups.empty() || groups.back().syllable != syllable) groups.push_back({{}, {}, syllable});
    PositionChildGroup& group = groups.back();
    group.positions.push_back(position);
    const PrefixNode node = index.node_at(position);
    // A position at which no key ends has an empty range; it remains in positions, so the walk can
    // still pass through it.
    if (node.exact_start < node.exact_end) group.word_ranges.push_back({node.exact_start, node.exact_end});
  }
  return groups;
}

// Merges the ranges into one ascending list of distinct words. Ids at or above the lexicon's word
// count are left out, which lets derive_syllable_prior index word_norm by word. An empty optional
// means cancelled.
std::optional<std::vector<std::uint32_t>> collect_position_words(const Engine& engine,
                                                                 std::span<const PositionWordRange> ranges,
                                                                 const CancelFlag* cancel) {
  const TranslitKeyList& keys = engine.translit_keys;
  const std::uint64_t word_count = engine.lexicon.word_count;
  std::vector<std::uint32_t> words;
  std::size_t entries = 0;
  // Taking the minimum makes a reversed range count as 0; a plain unsigned subtraction would wrap
  // to a huge reserve.
  for (const PositionWordRange& range : ranges) entries += range.end - std::min(range.first, range.end);
  words.reserve(entries);
  for (const PositionWordRange& range : ranges) {
    if (is_cancelled(cancel)) return std::nullopt;
    const std::size_t end = std::min<std::size_t>(range.end, keys.size());
    for (std::size_t i = range.first; i < end; ++i) {
      const std::uint32_t word = keys.word_id_at(i);
      if (word < word_count) words.push_back(word);
    }
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// The first member of the result is true when the call was cancelled. A word without records gets
// 0.0, the logarithm of 1, the same rule as in walk_word_readings, but here the logarithm itself
// is returned.
ReadingWeight reading_weight(const Engine& engine, std::uint32_t word, std::span<const SyllableId> path,
                             const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return {true, 0.0};
  const ReadingIndex& readings = engine.chinese->readings;
  if (const auto [first, end] = readings.records_of(word); first == end) return {false, 0.0};
  std::string text;
  append_reading_text(*engine.chinese->inventory, path, text);
  return {false, readings.log_probability(word, text)};
}

Result<std::vector<double>> derive_syllable_prior(const Engine& engine, const CancelFlag* cancel) {
  if (!engine.chinese || !engine.chinese->inventory) return fail(std::string(kChineseEngineRequired));
  // The walk reads the prefix index from position 0 on, so its presence is settled before anything
  // starts.
  if (!engine.translit_keys.prefix_index().present()) return fail(std::string(kMissingTranslitIndex));
  const std::size_t syllable_count = engine.chinese->inventory->syllables.size();

  // The first pass walks the index and records its visits; the second replays them in the same
  // order, which is what a second identical walk would visit, without walking again.
  std::vector<double> word_norm(engine.lexicon.word_count, 0.0);
  std::vector<Visit> visits;
  std::vector<VisitGroup> groups;
  // The paths of all groups lie end to end here. Groups refer to them by offset, because growing
  // the vector may move its storage.
  std::vector<SyllableId> paths;
  auto walked = walk_word_readings(engine, cancel, [&](std::uint32_t word, double weight, std::span<const SyllableId> path) {
    word_norm[word] += weight;
    // Visits under one path arrive together, so comparing with the last group is enough to store
    // each run's path once.
    if (groups.empty() || groups.back().end != visits.size() || !same_path(groups.back(), paths, path)) {
      groups.push_back({static_cast<std::uint32_t>(paths.size()), static_cast<std::uint32_t>(path.size()), visits.size(),
                        visits.size()});
      paths.insert(paths.end(), path.begin(), path.end());
    }
    visits.push_back({word, weight});
    ++groups.back().end;
    return Result<void>{};
  });
  if (!walked) return std::unexpected(std::move(walked.error()));

  std::vector<double> mass(syllable_count, 0.0);
  for (const VisitGroup& group : groups) {
    const std::span<const SyllableId> path(paths.data() + group.path_start, group.path_length);
    for (std::size_t v = group.first; v < group.end; ++v) {
      if (is_cancelled(cancel)) return cancelled();
      const Visit visit = visits[v];
      auto count = word_value_at(engine.lexicon, visit.word);
      if (!count) return fail(describe_lexicon_damage(count.error()));
      // With count 10 and reading weights 0.75 and 0.25, the norm is 1 and the shares are 7.5 and
      // 2.5. A word without records on two paths has weights 1 and 1, norm 2, and gives each path
      // half its count.
      const double share = visit.weight * static_cast<double>(*count) / word_norm[visit.word];
      // Each syllable on the path receives the whole share, and one that occurs twice receives it
      // twice.
      for (SyllableId s : path) mass[s] += share;
    }
  }

  double total = 0.0;
  for (double m : mass) total += m;
  // Totals of 1 or less are not scaled up, and an empty lexicon does not divide by zero: its
  // shares are all 0 and take the floor.
  const double denominator = total > 1.0 ? total : 1.0;
  for (double& m : mass) {
    const double share = m / denominator;
    m = std::log(share >= kMassFloor ? share : kMassFloor);  // a NaN share takes the floor too
  }
  return mass;
}

}  // namespace tavn

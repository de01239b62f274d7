#include "ime_core/zh_input_preview/syllable_prior.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {
namespace {

constexpr double kMassFloor = 1e-12;

struct WalkEntry {
  std::vector<std::uint32_t> positions;
  std::vector<SyllableId> path;
};

void append_reading_text(const SyllableInventory& inventory, std::span<const SyllableId> path, std::string& text) {
  text.clear();
  for (SyllableId id : path) {
    if (!text.empty()) text += '\'';
    text += inventory.syllables.at(id);
  }
}

std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// Visits every (word, reading path) the prefix index holds, in the fixed walk order, with the
// exponential of the reading's weight. Both passes of the derivation walk identically, so the
// sums they make are added in the same order on every run.
template <class Visit>
Result<void> walk_word_readings(const Engine& engine, const CancelFlag* cancel, Visit&& visit) {
  const SyllableInventory& inventory = *engine.chinese->inventory;
  const auto& readings = engine.chinese->readings.by_word;
  std::vector<WalkEntry> stack;
  stack.push_back({{0}, {}});
  std::string text;
  while (!stack.empty()) {
    WalkEntry entry = std::move(stack.back());
    stack.pop_back();
    if (is_cancelled(cancel)) return cancelled();
    auto groups = expand_prefix_positions(engine, entry.positions, cancel);
    if (!groups) return cancelled();
    for (PositionChildGroup& group : *groups) {
      std::vector<SyllableId> path;
      path.reserve(entry.path.size() + 1);
      path.assign(entry.path.begin(), entry.path.end());
      path.push_back(group.syllable);
      auto words = collect_position_words(engine, group.word_ranges, cancel);
      if (!words) return cancelled();
      bool text_ready = false;
      for (std::uint32_t word : *words) {
        if (is_cancelled(cancel)) return cancelled();
        double weight = 0.0;
        if (auto row = readings.find(word); row != readings.end()) {
          if (!text_ready) {
            append_reading_text(inventory, path, text);
            text_ready = true;
          }
          if (auto value = row->second.find(text); value != row->second.end()) weight = value->second;
        }
        if (auto done = visit(word, std::exp(weight), std::span<const SyllableId>(path)); !done) return done;
      }
      stack.push_back({std::move(group.positions), std::move(path)});
    }
  }
  return {};
}

}  // namespace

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
  for (std::uint32_t position : positions) {
    if (is_cancelled(cancel)) return std::nullopt;
    if (std::size_t{position} + 1 >= node_count) continue;
    const std::size_t first = index.node_at(position).first_child;
    const std::size_t last = index.node_at(position + 1).first_child;
    for (std::size_t slot = first; slot < last; ++slot) {
      const std::uint32_t code = index.child_label_at(slot);
      if (code >= code_count) continue;
      for (std::size_t i = index.code_row_start(code); i < index.code_row_start(code + 1); ++i) {
        const SyllableId syllable = index.syllable_id_at(i);
        if (syllable < syllable_count) reached.emplace_back(syllable, static_cast<std::uint32_t>(slot + 1));
      }
    }
  }
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());

  std::vector<PositionChildGroup> groups;
  for (const auto& [syllable, position] : reached) {
    if (groups.empty() || groups.back().syllable != syllable) groups.push_back({{}, {}, syllable});
    PositionChildGroup& group = groups.back();
    group.positions.push_back(position);
    const PrefixNode node = index.node_at(position);
    if (node.exact_start < node.exact_end) group.word_ranges.push_back({node.exact_start, node.exact_end});
  }
  return groups;
}

std::optional<std::vector<std::uint32_t>> collect_position_words(const Engine& engine,
                                                                 std::span<const PositionWordRange> ranges,
                                                                 const CancelFlag* cancel) {
  const TranslitKeyList& keys = engine.translit_keys;
  const std::uint64_t word_count = engine.lexicon.word_count;
  std::vector<std::uint32_t> words;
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

ReadingWeight reading_weight(const Engine& engine, std::uint32_t word, std::span<const SyllableId> path,
                             const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return {true, 0.0};
  const auto& readings = engine.chinese->readings.by_word;
  auto row = readings.find(word);
  if (row == readings.end()) return {false, 0.0};
  std::string text;
  append_reading_text(*engine.chinese->inventory, path, text);
  auto value = row->second.find(text);
  return {false, value == row->second.end() ? 0.0 : value->second};
}

Result<std::vector<double>> derive_syllable_prior(const Engine& engine, const CancelFlag* cancel) {
  if (!engine.chinese || !engine.chinese->inventory) return fail(std::string(kChineseEngineRequired));
  if (!engine.translit_keys.prefix_index().present()) return fail(std::string(kMissingTranslitIndex));
  const std::size_t syllable_count = engine.chinese->inventory->syllables.size();

  std::vector<double> word_norm(engine.lexicon.word_count, 0.0);
  auto normed = walk_word_readings(engine, cancel, [&](std::uint32_t word, double weight, std::span<const SyllableId>) {
    word_norm[word] += weight;
    return Result<void>{};
  });
  if (!normed) return std::unexpected(std::move(normed.error()));

  std::vector<double> mass(syllable_count, 0.0);
  auto massed = walk_word_readings(engine, cancel,
                                   [&](std::uint32_t word, double weight, std::span<const SyllableId> path) -> Result<void> {
                                     auto count = word_value_at(engine.lexicon, word);
                                     if (!count) return fail(describe_lexicon_damage(count.error()));
                                     const double share = weight * static_cast<double>(*count) / word_norm[word];
                                     for (SyllableId s : path) mass[s] += share;
                                     return {};
                                   });
  if (!massed) return std::unexpected(std::move(massed.error()));

  double total = 0.0;
  for (double m : mass) total += m;
  const double denominator = total > 1.0 ? total : 1.0;
  for (double& m : mass) {
    const double share = m / denominator;
    m = std::log(share >= kMassFloor ? share : kMassFloor);  // a NaN share takes the floor too
  }
  return mass;
}

}  // namespace tavn

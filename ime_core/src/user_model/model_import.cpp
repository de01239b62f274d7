// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ime_core/user_model/learning.h"
#include "ime_core/user_model/model_reader.h"

namespace tavn {
namespace {

constexpr double kImportCountCap = 1000.0;
constexpr double kImportThreshold = 0.05;

// Capped imported count, or nullopt when it is too small to take.
std::optional<double> imported_count(double count) {
  // An imported count of 1500 is taken as 1000, and one of 0.04 is skipped.
  double v = std::min(count, kImportCountCap);
  if (v < kImportThreshold) return std::nullopt;
  return v;
}

// Merges into a copy and assigns it at the end, so a failed combination leaves live as it was.
// Model revision and last commit stay those of live; finish_import sets the final ones.
ModelResult<void> merge_choice(ChoiceModel& live, const ChoiceModel& imported) {
  ChoiceModel merged = live;
  bool actors_changed = false;
  for (const auto& [owner, actor] : imported.actors) {
    auto found = merged.actors.find(owner);
    if (found == merged.actors.end()) {
      merged.actors.emplace(owner, actor);
      actors_changed = true;
    } else if (found->second.revision < actor.revision) {
      found->second = actor;
      actors_changed = true;
    }
  }
  // Only the actors feed the combined weights, so readings and rejected candidates alone need no
  // recombination.
  if (actors_changed) {
    if (auto ok = combine_choice_weights(merged); !ok) return ok;
  }
  for (const auto& [word, readings] : imported.registered_readings) {
    merged.registered_readings[word].insert(readings.begin(), readings.end());
  }
  merged.rejected_candidates.insert(imported.rejected_candidates.begin(), imported.rejected_candidates.end());
  if (!(merged == live)) live = std::move(merged);
  return {};
}

// Adds unknown words and takes the larger timestamp and count for known ones. Because these are
// maxima and not sums, importing the same table again changes nothing.
void merge_user_words(UserWordTable& live, const UserWordTable& imported) {
  for (const UserWordRow& row : imported.rows) {
    auto found = live.word_index.find(row.word);
    if (found == live.word_index.end()) {
      // The index entry uses the row count before push_back, which is the position the new row is
      // about to get. It also lets a later row with the same word find this one.
      live.word_index.emplace(row.word, live.rows.size());
      live.rows.push_back(row);
      continue;
    }
    UserWordRow& target = live.rows[found->second];
    target.timestamp = std::fmax(target.timestamp, row.timestamp);
    for (const auto& [reading, count] : row.codes) {
      auto code = std::find_if(target.codes.begin(), target.codes.end(),
                               [&](const auto& existing) { return existing.first == reading; });
      if (code == target.codes.end()) {
        target.codes.emplace_back(reading, count);
      } else {
        code->second = std::fmax(code->second, count);
      }
    }
  }
  reindex_user_words(live);
}

// Counts are merged by maximum: live 3 and imported 5 give 5, not 8. unigram_total, the successor
// table and the reading table are left for finish_import to bring up to date.
ModelResult<void> merge_into(UserModel& live, const UserModel& imported) {
  if (auto ok = merge_choice(live.choice, imported.choice); !ok) return ok;
  for (const auto& [word, count] : imported.unigrams) {
    std::optional<double> v = imported_count(count);
    if (!v) continue;
    auto [it, inserted] = live.unigrams.try_emplace(word, *v);
    if (!inserted) it->second = std::fmax(it->second, *v);
  }
  for (const auto& [key, count] : imported.bigrams.counts) {
    std::optional<double> v = imported_count(count);
    if (!v) continue;
    auto found = live.bigrams.counts.find(key);
    // The count goes in through set_bigram_count and not by a plain map write, as in
    // take_back_pair.
    set_bigram_count(live.bigrams, key, found == live.bigrams.counts.end() ? *v : std::fmax(found->second, *v));
  }
  // try_emplace keeps a display form that live already has; the imported one only fills gaps.
  for (const auto& [word, shown] : imported.display) live.display.try_emplace(word, shown);
  merge_user_words(live.user_words, imported.user_words);
  live.total = std::fmax(live.total, imported.total);
  return {};
}

// Only pairs of two non-empty words without a further separator, neither word excluded.
void rebuild_bigrams(UserModel& model) {
  PairTable rebuilt;
  rebuilt.counts.reserve(model.bigrams.counts.size());
  for (auto& [key, count] : model.bigrams.counts) {
    auto halves = split_pair_key(key);
    if (!halves || halves->second.find(kPairSeparator) != std::string_view::npos) continue;
    if (model.blocked_words.contains(halves->first) || model.blocked_words.contains(halves->second)) continue;
    if (is_excluded_pair(model, halves->first, halves->second)) continue;
    rebuilt.counts.emplace(key, count);
  }
  // Successors are derived from the filtered counts alone, so no dropped pair can linger there.
  // Both tables then replace the old ones together.
  rebuild_successors(rebuilt);
  model.bigrams = std::move(rebuilt);
}

void remove_excluded_words(UserModel& model) {
  if (model.blocked_words.empty()) return;
  std::erase_if(model.unigrams, [&](const auto& entry) { return model.blocked_words.contains(entry.first); });
  std::erase_if(model.display, [&](const auto& entry) { return model.blocked_words.contains(entry.first); });
  std::size_t before = model.user_words.rows.size();
  std::erase_if(model.user_words.rows, [&](const UserWordRow& row) { return model.blocked_words.contains(row.word); });
  // Erasing rows shifts the positions of the later ones, which the word index stores, so it is
  // rebuilt whenever a row was removed.
  if (model.user_words.rows.size() != before) reindex_user_words(model.user_words);
}

// Restores what both import modes need: revision, exclusions and derived tables. The order
// matters, because the total must count only the words left after the exclusions.
ModelResult<void> finish_import(UserModel& result, const UserModel& live) {
  // Counts on from live, not from the imported file, so a replacing import also moves the revision
  // forward. The addition cannot wrap because import_user_model_json has called
  // next_model_revision first.
  result.choice.model_revision = live.choice.model_revision + 1;
  result.choice.last_commit = live.choice.last_commit;
  remove_excluded_words(result);
  rebuild_bigrams(result);
  // Negative zero is the neutral start for a binary64 sum: adding x to it gives x, even for x =
  // -0.0. With no words left the total stays -0.0.
  double total = -0.0;
  for (const auto& entry : result.unigrams) total += entry.second;
  // Finite counts can still sum to infinity, so the total is tested before it is stored.
  if (!std::isfinite(total)) return invalid_data("model count total is not finite");
  result.unigram_total = total;
  result.registered_reading_table = registered_reading_table(result.choice);
  return {};
}

}  // namespace

// One writer at one revision must have one content. If both sides hold the same owner and revision
// but differ, neither can be called newer, so the import stops. Differing revisions are left to
// merge_choice.
ModelResult<void> check_choice_forks(const UserModel& live, const UserModel& imported) {
  for (const auto& [owner, actor] : imported.choice.actors) {
    auto found = live.choice.actors.find(owner);
    if (found == live.choice.actors.end() || found->second.revision != actor.revision) continue;
    if (!(found->second == actor)) {
      return invalid_data(fmt::format("signed writer fork at {} revision {}", owner, actor.revision));
    }
  }
  return {};
}

// Builds a new model and leaves live untouched, so holders of the old pointer keep a consistent
// view. All refusals that need no copy, namely parsing, forks and revision limit, come before the
// model is duplicated. With merge off the result starts from the imported model, and live supplies
// only the revision and last commit.
ModelResult<std::shared_ptr<const UserModel>> import_user_model_json(const std::shared_ptr<const UserModel>& live,
                                                                     std::string_view text, bool merge) {
  auto imported = parse_user_model(*live, text);
  if (!imported) return std::unexpected(imported.error());
  if (auto ok = check_choice_forks(*live, **imported); !ok) return std::unexpected(ok.error());
  if (auto next = next_model_revision(*live); !next) return std::unexpected(next.error());

  std::shared_ptr<UserModel> result;
  if (merge) {
    result = std::make_shared<UserModel>(*live);
    if (auto ok = merge_into(*result, **imported); !ok) return std::unexpected(ok.error());
  } else {
    result = std::make_shared<UserModel>(**imported);
  }
  if (auto ok = finish_import(*result, *live); !ok) return std::unexpected(ok.error());
  return std::shared_ptr<const UserModel>(std::move(result));
}

}  // namespace tavn

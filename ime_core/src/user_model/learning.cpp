// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/learning.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

namespace tavn {
namespace {

// The code with the largest count in the total order of binary64; the last of equal ones.
std::size_t largest_code(const UserWordRow& row) {
  // Expects at least one code; take_back_user_word handles the empty row before calling.
  std::size_t best = 0;
  for (std::size_t i = 1; i < row.codes.size(); ++i) {
    // strong_order gives the total order, so a NaN never hides a larger count.
    if (std::strong_order(row.codes[i].second, row.codes[best].second) >= 0) best = i;
  }
  return best;
}

// Takes one use from the word's strongest code only. With counts 1 and 0.5 the first falls to 0
// and is erased, and the row stays with 0.5.
void take_back_user_word(UserModel& model, const std::string& key) {
  auto found = model.user_words.word_index.find(key);
  if (found == model.user_words.word_index.end()) return;
  UserWordRow& row = model.user_words.rows[found->second];
  if (row.codes.empty()) {
    remove_user_word_row(model.user_words, key);
    return;
  }
  row.codes[largest_code(row)].second -= 1;
  std::erase_if(row.codes, [](const auto& code) { return !(code.second > 0); });
  // A row without codes is removed as a whole; otherwise the table is reindexed, since the row's
  // codes have changed.
  if (row.codes.empty()) {
    remove_user_word_row(model.user_words, key);
  } else {
    reindex_user_words(model.user_words);
  }
}

// Undoes one use of a word. An unknown word returns before any total is touched, so the totals
// fall only for words the model holds.
void take_back_word(UserModel& model, const std::string& key) {
  auto found = model.unigrams.find(key);
  if (found == model.unigrams.end()) return;
  double count = found->second;
  // Subtracts no more than the word contributed: a count of 0.4 lowers the sum by 0.4, not by 1.
  // The clamp keeps rounding from pushing the total below zero.
  model.unigram_total = std::max(0.0, model.unigram_total - std::min(count, 1.0));
  count -= 1;
  found->second = count;
  if (!(count > 0)) {
    model.unigrams.erase(found);
    if (auto shown = model.display.find(key); shown != model.display.end()) model.display.erase(shown);
    // Once the unigram is gone, the display form and the whole user word row go with it, whatever
    // counts the row still has.
    remove_user_word_row(model.user_words, key);
  } else {
    take_back_user_word(model, key);
  }
  model.total = std::max(0.0, model.total - 1);
}

// Pair counts live under one joined key, previous, separator, key, and must be built exactly like
// that to be found.
void take_back_pair(UserModel& model, const std::string& previous, const std::string& key) {
  std::string pair_key = previous;
  pair_key.push_back(kPairSeparator);
  pair_key.append(key);
  auto found = model.bigrams.counts.find(pair_key);
  if (found == model.bigrams.counts.end()) return;
  double count = found->second - 1;
  if (count > 0) {
    set_bigram_count(model.bigrams, pair_key, count);
    return;
  }
  model.bigrams.counts.erase(found);
  // The successor table mirrors the counts, so the erased pair must leave it too, and a row left
  // empty is dropped.
  auto row = model.bigrams.successors.find(previous);
  if (row == model.bigrams.successors.end()) return;
  if (auto next = row->second.find(key); next != row->second.end()) row->second.erase(next);
  if (row->second.empty()) model.bigrams.successors.erase(row);
}

}  // namespace

// Takes back each word and each adjacent pair in sequence order. Keys are folded the same way for
// words and pairs when case_fold is set.
void unlearn_word_sequence(UserModel& model, const std::vector<std::string>& words) {
  std::string previous;
  bool has_previous = false;
  for (const std::string& word : words) {
    std::string key = model.case_fold ? lowercase_text(word) : word;
    take_back_word(model, key);
    if (has_previous) take_back_pair(model, previous, key);
    // The key is moved only after both calls have used it. It becomes the previous word even if
    // the model did not know it.
    previous = std::move(key);
    has_previous = true;
  }
}

// Refuses at the maximum, where adding one would wrap to 0.
ModelResult<std::uint64_t> next_model_revision(const UserModel& model) {
  if (model.choice.model_revision == std::numeric_limits<std::uint64_t>::max()) return model_revision_exhausted();
  return model.choice.model_revision + 1;
}

}  // namespace tavn

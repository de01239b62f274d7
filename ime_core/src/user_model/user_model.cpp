// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/user_model.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavn {

const UserWordRow* UserWordTable::find(std::string_view word) const {
  auto found = word_index.find(word);
  return found == word_index.end() ? nullptr : &rows[found->second];
}

UserModel empty_model_like(const UserModel& model) {
  UserModel empty;
  empty.language = model.language;
  empty.attachment = model.attachment;
  empty.incognito = model.incognito;
  empty.case_fold = model.case_fold;
  empty.read_only = model.read_only;
  empty.blocked_words = model.blocked_words;
  empty.blocked_associations = model.blocked_associations;
  empty.blocked_association_pairs = model.blocked_association_pairs;
  return empty;
}

std::string join_pair_key(std::string_view previous, std::string_view word) {
  std::string key;
  key.reserve(previous.size() + 1 + word.size());
  key.append(previous).push_back(kPairSeparator);
  key.append(word);
  return key;
}

std::optional<std::pair<std::string_view, std::string_view>> split_pair_key(std::string_view key) {
  std::size_t at = key.find(kPairSeparator);
  if (at == std::string_view::npos || at == 0 || at + 1 == key.size()) return std::nullopt;
  return std::pair{key.substr(0, at), key.substr(at + 1)};
}

namespace {

bool counts_as_successor(double weight) { return std::isfinite(weight) && weight > 0; }

void put_count(TextMap<double>& counts, std::string_view key, double weight) {
  auto found = counts.find(key);
  if (found != counts.end()) {
    found->second = weight;
  } else {
    counts.emplace(std::string(key), weight);
  }
}

void put_successor(PairTable& pairs, std::string_view word, std::string_view next_word, double weight) {
  auto row = pairs.successors.find(word);
  if (row == pairs.successors.end()) row = pairs.successors.emplace(std::string(word), std::map<std::string, double, std::less<>>{}).first;
  auto found = row->second.find(next_word);
  if (found != row->second.end()) {
    found->second = weight;
  } else {
    row->second.emplace(std::string(next_word), weight);
  }
}

}  // namespace

void add_word_count(PairTable& pairs, std::string_view key, double weight) {
  put_count(pairs.counts, key, weight);
  auto halves = split_pair_key(key);
  if (halves && counts_as_successor(weight)) put_successor(pairs, halves->first, halves->second, weight);
}

void set_bigram_count(PairTable& pairs, std::string_view key, double weight) {
  put_count(pairs.counts, key, weight);
  auto halves = split_pair_key(key);
  if (!halves) return;
  if (counts_as_successor(weight)) {
    put_successor(pairs, halves->first, halves->second, weight);
    return;
  }
  auto row = pairs.successors.find(halves->first);
  if (row == pairs.successors.end()) return;
  if (auto found = row->second.find(halves->second); found != row->second.end()) row->second.erase(found);
  if (row->second.empty()) pairs.successors.erase(row);
}

void rebuild_successors(PairTable& pairs) {
  pairs.successors.clear();
  for (const auto& [key, weight] : pairs.counts) {
    auto halves = split_pair_key(key);
    if (halves && counts_as_successor(weight)) put_successor(pairs, halves->first, halves->second, weight);
  }
}

void reindex_user_words(UserWordTable& table) {
  table.word_index.clear();
  table.reading_index.clear();
  table.word_index.reserve(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const UserWordRow& row = table.rows[i];
    table.word_index.insert_or_assign(row.word, i);
    for (const auto& code : row.codes) table.reading_index.emplace_back(code.first, i);
  }
  std::sort(table.reading_index.begin(), table.reading_index.end());
}

void remove_user_word_row(UserWordTable& table, std::string_view word) {
  auto found = table.word_index.find(word);
  if (found == table.word_index.end()) return;
  table.rows.erase(table.rows.begin() + static_cast<std::ptrdiff_t>(found->second));
  reindex_user_words(table);
}

UserWordTable registered_reading_table(const ChoiceModel& choice) {
  UserWordTable table;
  table.rows.reserve(choice.registered_readings.size());
  for (const auto& [word, readings] : choice.registered_readings) {
    UserWordRow row{word, {}, 0.0};
    for (const std::string& reading : readings) row.codes.emplace_back(reading, 0.0);
    table.rows.push_back(std::move(row));
  }
  reindex_user_words(table);
  return table;
}

bool lookup_user_word(const UserModel& model, std::string_view previous, std::string_view word) {
  auto found = model.blocked_association_pairs.find(previous);
  return found != model.blocked_association_pairs.end() && found->second.contains(word);
}

bool is_excluded_pair(const UserModel& model, std::string_view word, std::string_view next_word) {
  return lookup_user_word(model, word, next_word);
}

std::string lowercase_text(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(text.size() + 8, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    int32_t length = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::string(text);
}

}  // namespace tavn

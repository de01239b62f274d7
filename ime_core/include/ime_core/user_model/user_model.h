// SPDX-License-Identifier: Apache-2.0
#pragma once
// A language's learned model as read from its file: word and pair counts, display texts, user
// words, the choice section, and the open-time tables that the file does not carry. Shared
// read-only through std::shared_ptr<const UserModel>; a change works on a private copy.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/derived_slot.h"

namespace tavn {

struct PersonalEvidence;

// Word-pair keys join the previous word and the word with this separator.
inline constexpr char kPairSeparator = '\x1f';

// Rows of (word, codes) with a word index and a reading index that are rebuilt, never edited.
struct UserWordRow {
  std::string word;
  std::vector<std::pair<std::string, double>> codes;  // (reading, count), in row order
  double timestamp = 0.0;
  friend bool operator==(const UserWordRow&, const UserWordRow&) = default;
};

struct UserWordTable {
  std::vector<UserWordRow> rows;
  TextMap<std::size_t> word_index;
  // (reading, row position) for every code of every row, by reading then position.
  std::vector<std::pair<std::string, std::size_t>> reading_index;
  friend bool operator==(const UserWordTable&, const UserWordTable&) = default;

  const UserWordRow* find(std::string_view word) const;
};

// Pair counts keyed by "previous\x1Fword", with the successor index of the positive ones.
struct PairTable {
  TextMap<double> counts;
  TextMap<std::map<std::string, double, std::less<>>> successors;
  friend bool operator==(const PairTable&, const PairTable&) = default;
};

// Where a model is stored (its store path); a model without one lives in memory only.
struct ModelAttachment {
  std::filesystem::path destination;
  std::uint8_t flag = 0;
  friend bool operator==(const ModelAttachment&, const ModelAttachment&) = default;
};

struct UserModel {
  std::string language;
  std::optional<ModelAttachment> attachment;
  bool incognito = false;
  bool case_fold = false;
  bool read_only = false;

  // Open-time tables, filled when the model is created and copied, never written to the file.
  TextSet blocked_words;                       // the excluded-word set of import
  TextSet blocked_associations;
  TextMap<TextSet> blocked_association_pairs;  // the excluded-pair table

  double total = 0.0;          // "n"
  TextMap<double> unigrams;    // "uni"
  double unigram_total = 0.0;  // the sum of the unigram counts (learning calls it the decayed total)
  PairTable bigrams;           // "bi"
  TextMap<std::string> display;
  UserWordTable user_words;    // "zw"
  ChoiceModel choice;
  UserWordTable registered_reading_table;  // the reading rows, derived from choice.registered_readings

  // Personal evidence of the usage counts and of the personal dictionary, made by the first query.
  DerivedSlot<PersonalEvidence> usage_evidence;
  DerivedSlot<PersonalEvidence> dictionary_evidence;

  friend bool operator==(const UserModel&, const UserModel&) = default;
};

// An empty model of a language that keeps the template's language, attachment, flags and
// open-time tables.
UserModel empty_model_like(const UserModel& model);

// pairs[key] = weight; a key of two non-empty halves with a finite positive weight also enters
// the successor index.
void add_word_count(PairTable& pairs, std::string_view key, double weight);

// pairs[key] = weight, with the successor index kept in step: a weight that is not finite and
// positive takes the pair out of it.
void set_bigram_count(PairTable& pairs, std::string_view key, double weight);

// Empties the successor index and fills it from every positive, finite, well-split key.
void rebuild_successors(PairTable& pairs);

// Rebuilds the word index and the sorted reading index from the rows.
void reindex_user_words(UserWordTable& table);
inline void rebuild_word_rows_indexes(UserWordTable& table) { reindex_user_words(table); }

// Removes the word's row, if any, and rebuilds the indexes.
void remove_user_word_row(UserWordTable& table, std::string_view word);

// The table of one row per registered word, its readings with count 0.
UserWordTable registered_reading_table(const ChoiceModel& choice);

// True when the blocked pairs hold word among the words that follow previous.
bool lookup_user_word(const UserModel& model, std::string_view previous, std::string_view word);
bool is_excluded_pair(const UserModel& model, std::string_view word, std::string_view next_word);

// Splits a pair key at its first separator; nullopt unless both halves are non-empty.
std::optional<std::pair<std::string_view, std::string_view>> split_pair_key(std::string_view key);
// The pair key of `word` after `previous`.
std::string join_pair_key(std::string_view previous, std::string_view word);

// Full Unicode lower-casing (a final capital sigma becomes the final form).
std::string lowercase_text(std::string_view text);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// What tavn-zh-eval measures with: the clauses of a text with their full pinyin, and how often the
// Chinese engine turns that pinyin into the clause itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine.h"
#include "ime_core/engine/engine_handle.h"

namespace tavn::zheval {

inline constexpr std::size_t kMinClauseChars = 2;
inline constexpr std::size_t kMaxClauseChars = 16;
inline constexpr std::size_t kCandidatesScored = 5;

// One line of a set: the keys typed and the clause expected.
struct SetClause {
  std::string keys;
  std::string text;
  friend bool operator==(const SetClause&, const SetClause&) = default;
};

// The best reading of each word the engine's segmentation cuts the clause into, joined without
// apostrophes; empty when a word has no reading.
std::string clause_keys(const Engine& engine, std::string_view clause);

// Every distinct run of 2 to 16 Chinese characters of the text whose words all have a reading,
// with its keys, in the order the text has them.
std::vector<SetClause> text_clauses(const Engine& engine, std::istream& text);

// make-set's choice: `max` clauses spread evenly over the text, so that no one document fills the set.
std::vector<SetClause> spread_clauses(const std::vector<SetClause>& clauses, std::size_t max);

// "keys<TAB>clause" lines. write_set returns false when the file cannot be written.
bool write_set(const std::vector<SetClause>& set, const std::filesystem::path& path);
std::vector<SetClause> read_set(std::istream& in);

struct Tally {
  std::size_t clauses = 0, first = 0, top5 = 0;
  void add(std::size_t rank);
  double first_percent() const;
  double top5_percent() const;
  // "<name> <clauses> clauses  top-1 X%  top-5 Y%", the row every table prints.
  std::string line(std::string_view name) const;
};

// Clause lengths the score is broken down by: 2-4, 5-8, 9-12 and 13-16 characters.
inline constexpr std::array<std::size_t, 4> kBandEnds = {4, 8, 12, kMaxClauseChars};

struct SetScore {
  Tally all;
  std::array<Tally, kBandEnds.size()> bands;
};

// Types each clause's keys and ranks the clause among the first five candidates. Each miss (not
// first) goes to `misses` when given: "keys<TAB>clause<TAB>first candidate<TAB>rank" (6 = absent).
SetScore score_set(const EngineHandle& handle, const std::vector<SetClause>& set, std::ostream* misses);

// The everyday sentences on the engine: a line per miss, then the summary line.
std::vector<std::string> everyday_lines(const EngineHandle& handle);

}  // namespace tavn::zheval

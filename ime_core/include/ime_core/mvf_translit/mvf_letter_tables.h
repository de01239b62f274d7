// SPDX-License-Identifier: Apache-2.0
#pragma once
// Latin key strings of the traditional-script Mongolian letters U+1820..U+1842: three single-letter
// romanisation schemes (tables 0 to 2) and three tables of two-letter romanisations (3 to 5) that
// are tried before the single letters. Built once, on first use, and never changed.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavn {

struct MvfLetterPair {
  char32_t letter;
  std::string_view latin;
};

using MvfLetterTable = std::unordered_map<char32_t, std::string>;

struct MvfLetterTables {
  std::array<MvfLetterTable, 6> tables;
};

// A new map holding the pairs, inserted in order.
MvfLetterTable letter_table_from_pairs(std::span<const MvfLetterPair> pairs);

MvfLetterTables build_mvf_letter_tables();

// The process's tables, built by the first caller while any others wait.
const MvfLetterTables& mvf_letter_tables();

}  // namespace tavn

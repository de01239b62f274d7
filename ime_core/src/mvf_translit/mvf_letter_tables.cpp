// SPDX-License-Identifier: Apache-2.0
#include "ime_core/mvf_translit/mvf_letter_tables.h"

#include "mvf_letter_pairs.h"

namespace tavn {

// Builds the six letter-to-Latin tables from constant pair lists and shares them through one
// static object, made on the first call and read-only afterwards. When a letter is repeated,
// emplace keeps the first string.
MvfLetterTable letter_table_from_pairs(std::span<const MvfLetterPair> pairs) {
  MvfLetterTable table;
  for (const MvfLetterPair& pair : pairs) table.emplace(pair.letter, std::string(pair.latin));
  return table;
}

MvfLetterTables build_mvf_letter_tables() {
  using namespace mvf_letter_pairs;
  MvfLetterTables built;
  built.tables[5] = letter_table_from_pairs(kDouble3);
  // Adds only letters that kDouble3 lacks; an entry already present keeps its string.
  for (const MvfLetterPair& pair : kDouble5Extra) built.tables[5].emplace(pair.letter, std::string(pair.latin));
  built.tables[0] = letter_table_from_pairs(kSingle0);
  built.tables[1] = letter_table_from_pairs(kSingle1);
  built.tables[2] = letter_table_from_pairs(kSingle2);
  built.tables[3] = letter_table_from_pairs(kDouble3);
  built.tables[4] = letter_table_from_pairs(kDouble4);
  return built;
}

const MvfLetterTables& mvf_letter_tables() {
  static const MvfLetterTables tables = build_mvf_letter_tables();
  return tables;
}

}  // namespace tavn

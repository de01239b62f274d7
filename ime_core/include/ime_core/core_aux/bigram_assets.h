// SPDX-License-Identifier: Apache-2.0
#pragma once
// Weighted word associations read from two asset files: the stem bigram table (texts with
// weights grouped under a key) and the number bigram list consulted after a number.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/bytes.h"
#include "ime_core/format/imlx.h"

namespace tavn {

struct StemBigramRecord {
  std::string_view text;
  std::uint64_t value = 0;
};

// A flat table in the layout of the core cache's sections: key bytes, (u32 key start, u32 first
// record) entries, record text bytes and 16-byte records (u32 text start, u32 text length, u64
// value). It owns its arrays or views them in a mapping that `owner` keeps alive; the readers
// below serve both. A view must have passed the cache's checks: starts within bounds and never
// decreasing, record texts inside the text bytes.
class StemBigramTable {
 public:
  struct Sections {
    ByteSpan key_bytes;
    ByteSpan entries;
    ByteSpan record_text;
    ByteSpan records;
  };

  StemBigramTable() = default;
  StemBigramTable(std::shared_ptr<const void> owner, Sections sections);

  std::size_t key_count() const { return sections_.entries.size() / 8; }
  std::size_t record_count() const { return sections_.records.size() / 16; }
  std::string_view key_at(std::size_t i) const;
  // Records [first, end) of key i.
  std::pair<std::size_t, std::size_t> record_range(std::size_t i) const;
  StemBigramRecord record_at(std::size_t j) const;
  // The key's index, or nothing.
  std::optional<std::size_t> find_key(std::string_view key) const;

  const Sections& sections() const { return sections_; }
  bool is_owned() const { return owned_; }

 private:
  std::shared_ptr<const void> owner_;
  Sections sections_;
  bool owned_ = true;  // an empty table is owned; only a view into a mapping is not
  friend StemBigramTable build_stem_bigram_table(std::string_view text);
};

struct NumberBigrams {
  std::vector<std::pair<std::string, std::uint64_t>> list;  // vocabulary words in file order
  std::uint64_t total = 1;  // sum of the values (saturating), 1 when that is 0
};

// "_stem_bigram.tsv": lines of exactly key, text and a u64 value; others are skipped.
StemBigramTable build_stem_bigram_table(std::string_view text);

// "_num_bigram.tsv": lines of exactly a vocabulary word and a u64 value; others are skipped.
NumberBigrams read_number_bigrams(const LexiconFile& lexicon, std::string_view text);

}  // namespace tavn

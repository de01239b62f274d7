// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes IMLX lexicons of versions 1 to 5 from tables, for tests and benchmarks. The image keeps
// its section offsets so that a test can damage any field on purpose and, if it wants the damage
// to get past the checksum, seal the image again.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/format/imlx.h"

namespace tavn::testdata {

struct ImlxBigramRow {
  std::uint32_t context;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // (word id, value)
};

struct ImlxTrigramRow {
  std::uint32_t first;
  std::uint32_t second;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
};

struct ImlxEvidence {
  double context;   // undiscounted context evidence
  double observed;  // observed evidence
};

struct ImlxExtraString {
  std::string text;
  std::uint32_t value;
};

// Tables are written as given, in the given order: sorting is the caller's (see sorted_words),
// so that unordered files can be made too.
struct ImlxTables {
  std::uint32_t version = 3;
  std::vector<std::string> words;
  std::vector<std::uint32_t> counts;  // empty: every word counts 1
  std::vector<ImlxBigramRow> bigrams;
  std::vector<ImlxTrigramRow> trigrams;

  // Kneser-Ney tables (versions 2-4): written, and flags bit 0 set, when kneser_ney is on.
  bool kneser_ney = false;
  std::vector<std::uint32_t> continuation_counts;                     // empty: zeros
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bigram_stats;   // per bigram row; empty: zeros
  std::vector<std::pair<std::uint32_t, std::uint32_t>> trigram_stats;  // per trigram row; empty: zeros
  double bigram_discount = 0.0;
  double trigram_discount = 0.0;
  std::uint64_t bigram_type_total = 0;

  std::string language = "zh";                 // versions 2-5; up to 8 bytes
  std::optional<std::uint64_t> total_count;    // default: the sum of the counts
  std::optional<std::uint32_t> flags;          // default: bit 0 from kneser_ney

  // Version 5.
  std::vector<ImlxEvidence> evidence;  // per bigram row; empty: (1.0, 1.0)
  std::uint32_t model_kind = 1;
  std::uint32_t probability_scale = 1000000000;
  std::array<std::uint8_t, 32> source_identity = {0x5a, 0x11, 0x2b};

  std::vector<ImlxExtraString> extras;  // versions 3-5
  std::vector<std::uint8_t> trailing;   // bytes after the last section
};

struct ImlxImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t version = 0;
  std::uint64_t header_size = 0;
  SectionStarts section_start{};  // as the reader must find them; 0 when absent

  std::uint64_t section(ImlxSection s) const { return section_start[static_cast<std::size_t>(s)]; }

  // File offset of entry `index` of a section, by the section's entry width (1 for the blobs,
  // 4 for u32 tables, 8 for pair tables, 16 for the evidence rows). Throws for an absent section,
  // so a test cannot poke a section the file does not have.
  std::uint64_t at(ImlxSection s, std::uint64_t index = 0) const;

  // Pokes for damaging a field; they grow nothing and throw std::out_of_range unless the field
  // lies inside the image.
  void put_u8(std::uint64_t offset, std::uint8_t value);
  void put_u32(std::uint64_t offset, std::uint32_t value);
  void put_u64(std::uint64_t offset, std::uint64_t value);
  void put_f64(std::uint64_t offset, double value);
  void put_bytes(std::uint64_t offset, std::string_view bytes);
  std::uint32_t get_u32(std::uint64_t offset) const;
  void truncate(std::uint64_t length);

  // Writes the checksum that the version defines (nothing for version 1, nor when the image is
  // too short to hold the field).
  void seal();
  // Throws std::runtime_error when the file cannot be written.
  void write_to(const std::filesystem::path& path) const;
};

// Builds a sealed image from the tables. Throws std::invalid_argument when the tables cannot be
// written at all (per-word or per-row tables of the wrong length, extra strings below version 3,
// a language longer than 8 bytes); anything the format can hold but a reader refuses is written.
ImlxImage build_imlx(const ImlxTables& tables);

// build_imlx, then write_to; answers the image so the test can refer to its offsets.
ImlxImage write_imlx(const ImlxTables& tables, const std::filesystem::path& path);

// Words sorted bytewise with their counts aligned; handy for the tables of valid files.
void sort_words(ImlxTables& tables);

// A valid version 5 tables over the given sorted words: one bigram row from the sentence start
// marker to the first word, evidence (1.0, 1.0), counts 1. Tests change what they need.
ImlxTables minimal_v5_tables(std::vector<std::string> sorted_words);

}  // namespace tavn::testdata

// SPDX-License-Identifier: Apache-2.0
#pragma once
// One segment of an input query as a single line of canonical JSON. The text is hashed into the
// query's identity and written into the realtime records, so its bytes never vary: fixed key
// order, no whitespace but the space after each comma of "syllable_ends", the bonus as its bits.
#include <cstdint>
#include <string>
#include <vector>

namespace tavn {

struct SegmentRecord {
  std::uint64_t ordinal = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t word = 0;
  std::string text;
  std::string reading;
  double bonus = 0.0;  // written as "bonus_bits"
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
  bool exact = false;
  bool narrow = false;
  bool lexical = false;
  bool unedited = false;
  std::uint32_t raw_start = 0;
  std::uint32_t raw_end = 0;
  bool start_pending = false;
  bool end_pending = false;
  std::vector<std::uint16_t> syllable_ends;
};

std::string segment_record_json(const SegmentRecord& record);

}  // namespace tavn

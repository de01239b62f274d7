// SPDX-License-Identifier: Apache-2.0
#pragma once
// Realtime candidates made by hand for the tests of the gate, lead assembly and explanations:
// ui score 1, key count 4, raw score half a point under the rank score.
#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn::testdata {

inline RealtimeCandidate sentence_candidate(std::string text, double rank, std::vector<std::uint64_t> path,
                                            std::uint8_t flag_bits = 0, std::uint8_t mode = 0) {
  RealtimeCandidate c;
  c.display.text = std::move(text);
  c.display.ui_score = 1.0;
  c.display.key_count = 4;
  c.origin = SentenceOrigin{std::move(path), sentence_class_of_mode(mode)};
  c.rank_score = rank;
  c.raw_score = rank - 0.5;
  for (std::size_t i = 0; i < c.flag_bits.size(); ++i) c.flag_bits[i] = (flag_bits >> i & 1u) != 0;
  c.mode = mode;
  return c;
}

inline RealtimeCandidate whole_candidate(std::string text, double rank, std::uint64_t first_index,
                                         std::uint8_t flag_bits = 0) {
  RealtimeCandidate c = sentence_candidate(std::move(text), rank, {}, flag_bits);
  c.origin = WholeOrigin{first_index};
  return c;
}

inline RealtimeCandidate with_readings(RealtimeCandidate c, std::string readings) {
  c.display.readings = std::move(readings);
  return c;
}

}  // namespace tavn::testdata

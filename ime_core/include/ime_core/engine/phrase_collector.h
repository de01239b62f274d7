// SPDX-License-Identifier: Apache-2.0
#pragma once
// Collects phrase records per key while a phrase table is built, then keeps the best of each key:
// value descending, ties by text, each text once per key, at most a fixed number. Equal texts
// share one text object across the finished groups.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/engine/phrase_table.h"

namespace tavn {

class PhraseCollector {
 public:
  // Remembers a candidate text; records refer to it by the index returned.
  std::uint32_t add_text(std::string text);
  void add_record(std::string_view key, std::uint32_t text_index, std::uint32_t value);
  bool empty() const { return records_by_key_.empty(); }

  // The groups sorted by key in bytewise order.
  std::vector<PhraseGroup> finish(std::size_t max_per_key) const;

 private:
  struct Record {
    std::uint32_t text_index;
    std::uint32_t value;
  };
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::vector<Record>> records_by_key_;
};

}  // namespace tavn

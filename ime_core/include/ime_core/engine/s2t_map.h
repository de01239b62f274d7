// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simplified -> traditional rows of "_s2t.tsv": one text per simplified key. Held in memory
// while rows are added (by the reader, or row by row), or viewed in place in the s2t cache, where
// the keys lie in bytewise order with their texts beside them.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/aux_cache/key_tables.h"

namespace tavn {

class S2tMap {
 public:
  S2tMap() = default;
  // Views: keys distinct and ascending, texts[i] the text of keys[i].
  S2tMap(KeyList keys, KeyList texts) : keys_(std::move(keys)), texts_(std::move(texts)) {}

  bool empty() const { return keys_.empty() && rows_.empty(); }
  std::size_t size() const { return keys_.empty() ? rows_.size() : keys_.size(); }
  bool is_mapped() const { return keys_.is_mapped(); }

  // The traditional text of a simplified key.
  std::optional<std::string_view> find(std::string_view simplified) const;
  // Adds the row; a key already present takes the new text (the reader's rule: the last row wins).
  void insert_or_assign(std::string_view simplified, std::string_view traditional);
  // Adds the row unless the key is present.
  void emplace(std::string_view simplified, std::string_view traditional);

  // Every row, in key order.
  std::vector<std::pair<std::string_view, std::string_view>> rows() const;

 private:
  // Rows added to a view are added to an in-memory copy of it.
  void hold_in_memory();

  std::map<std::string, std::string, std::less<>> rows_;
  KeyList keys_;
  KeyList texts_;
};

}  // namespace tavn

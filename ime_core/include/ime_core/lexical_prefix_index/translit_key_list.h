// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translit key list: stored spellings (keys) with word ids, sorted by key bytewise and then by
// word id; equal keys are not merged. A Chinese engine keeps the lexical prefix index of its keys
// beside them.
#include <cstdint>
#include <string_view>

#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"

namespace tavn {

// One parsed translit row; key is a slice of the source text and valid while that text is held.
struct TranslitItem {
  std::string_view key;
  std::uint32_t word_id = 0;
  friend bool operator==(const TranslitItem&, const TranslitItem&) = default;
};

class TranslitKeyList {
 public:
  TranslitKeyList() = default;
  explicit TranslitKeyList(KeyList keys) : keys_(std::move(keys)) {}
  TranslitKeyList(KeyList keys, LexicalPrefixIndex index) : keys_(std::move(keys)), index_(std::move(index)) {}

  const KeyList& keys() const { return keys_; }
  std::size_t size() const { return keys_.size(); }
  std::string_view key_at(std::size_t i) const { return keys_.key_at(i); }
  std::uint32_t word_id_at(std::size_t i) const { return keys_.value_at(i); }
  // Entries of an exact key; their word ids ascend.
  IndexRange find(std::string_view key) const { return keys_.equal_range(key); }

  const LexicalPrefixIndex& prefix_index() const { return index_; }

 private:
  friend void build_lexical_prefix_index(TranslitKeyList& table, const SyllableInventory* inventory);

  KeyList keys_;
  LexicalPrefixIndex index_;
};

// Key i of a key list, under the name the cache readers use.
inline std::string_view aux_string_at(const TranslitKeyList& list, std::size_t i) { return list.key_at(i); }

}  // namespace tavn

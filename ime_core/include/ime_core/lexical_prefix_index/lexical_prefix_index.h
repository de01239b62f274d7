// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lexical prefix index of a Chinese engine's translit key list: a trie over the
// apostrophe-separated pieces of the stored spellings. Each node is a spelling prefix ending at a
// piece boundary with two ranges of the sorted key list (keys equal to it, keys continuing it
// with another piece); each distinct piece has a code (its rank among all pieces); each code
// lists the syllables that spell it; each syllable knows the code range of its own spelling.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/packed_array.h"
#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

struct SyllableInventory;
class TranslitKeyList;

struct PrefixNode {
  std::uint32_t exact_start = 0;   // keys equal to the prefix: [exact_start, exact_end)
  std::uint32_t exact_end = 0;
  std::uint32_t prefix_start = 0;  // keys continuing with an apostrophe and a piece:
  std::uint32_t prefix_end = 0;    //   [prefix_start, prefix_end)
  std::uint32_t first_child = 0;   // children are child-list positions first_child(n)..first_child(n+1)
  friend bool operator==(const PrefixNode&, const PrefixNode&) = default;
};
static_assert(sizeof(PrefixNode) == 20);

struct SyllableCodeRange {
  std::uint32_t lo = 0;     // first code whose piece is not less than the spelling
  std::uint32_t hi = 0;     // first code whose piece is not less than the spelling and "'"
  std::uint32_t exact = 0;  // 1 when the piece of code lo is the spelling
  friend bool operator==(const SyllableCodeRange&, const SyllableCodeRange&) = default;
};
static_assert(sizeof(SyllableCodeRange) == 12);

using SyllableMappingDigest = std::array<std::uint8_t, 32>;

// Absent (no syllable inventory), built (owned arrays) or mapped (views into a translit cache).
class LexicalPrefixIndex {
 public:
  LexicalPrefixIndex() = default;  // absent

  bool present() const { return present_; }
  bool is_mapped() const { return nodes_.is_mapped(); }

  // Node 0 is the root; nodes 1.. follow breadth-first, node j + 1 being the child at child-list
  // position j; the last node is a sentinel whose first_child is the child-list length.
  std::size_t node_count() const { return nodes_.size(); }
  std::size_t child_count() const { return children_.size(); }
  std::size_t code_count() const { return code_rows_.empty() ? 0 : code_rows_.size() - 1; }
  std::size_t syllable_count() const { return syllable_ranges_.size(); }
  std::size_t syllable_id_count() const { return syllable_ids_.size(); }

  PrefixNode node_at(std::size_t n) const { return nodes_[n]; }
  std::uint32_t child_label_at(std::size_t j) const { return children_[j]; }
  SyllableCodeRange syllable_range(SyllableId id) const { return syllable_ranges_[id]; }
  // The syllable ids spelled by code r are syllable_id_at(code_row_start(r)..code_row_start(r+1)).
  std::uint32_t code_row_start(std::size_t r) const { return code_rows_[r]; }
  SyllableId syllable_id_at(std::size_t i) const { return syllable_ids_[i]; }
  const SyllableMappingDigest& mapping_fingerprint() const { return fingerprint_; }

  const PackedArray<PrefixNode>& nodes() const { return nodes_; }
  const PackedArray<std::uint32_t>& children() const { return children_; }
  const PackedArray<SyllableCodeRange>& syllable_ranges() const { return syllable_ranges_; }
  const PackedArray<std::uint32_t>& code_rows() const { return code_rows_; }
  const PackedArray<SyllableId>& syllable_ids() const { return syllable_ids_; }

 private:
  friend void build_lexical_prefix_index(TranslitKeyList& table, const SyllableInventory* inventory);
  friend std::optional<LexicalPrefixIndex> map_lexical_prefix_index(const SharedAuxCache& cache,
                                                                    std::size_t key_count,
                                                                    const SyllableInventory* inventory);

  bool present_ = false;
  PackedArray<PrefixNode> nodes_;
  PackedArray<std::uint32_t> children_;
  PackedArray<SyllableCodeRange> syllable_ranges_;
  PackedArray<std::uint32_t> code_rows_;
  PackedArray<SyllableId> syllable_ids_;
  SyllableMappingDigest fingerprint_{};
};

inline constexpr std::size_t kPrefixIndexFirstSection = 9;
inline constexpr std::size_t kPrefixIndexSectionCount = 6;

// Replaces the table's index: absent without an inventory, otherwise built over the table's keys.
// The table must be owned; a mapped index is only ever loaded.
void build_lexical_prefix_index(TranslitKeyList& table, const SyllableInventory* inventory);

// The index stored in translit cache sections 9-14 over a key list of key_count entries, after
// its load checks against the engine's inventory (none for an engine without one); nothing when
// a check fails.
std::optional<LexicalPrefixIndex> map_lexical_prefix_index(const SharedAuxCache& cache, std::size_t key_count,
                                                           const SyllableInventory* inventory);

// The six section byte strings of an index over key_count keys (an absent index: the header and
// five empty sections).
std::vector<std::string> prefix_index_sections(const LexicalPrefixIndex& index, std::size_t key_count);
std::vector<std::string> prefix_index_initial_record(std::size_t key_count);

// Accessors under the names the lattice uses.
inline PrefixNode aux_record_at(const LexicalPrefixIndex& index, std::size_t n) { return index.node_at(n); }
inline std::uint32_t prefix_child_label_at(const LexicalPrefixIndex& index, std::size_t j) {
  return index.child_label_at(j);
}
inline SyllableId prefix_syllable_id_at(const LexicalPrefixIndex& index, std::size_t i) {
  return index.syllable_id_at(i);
}

}  // namespace tavn

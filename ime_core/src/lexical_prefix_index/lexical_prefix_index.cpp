// SPDX-License-Identifier: Apache-2.0
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "ime_core/lexical_prefix_index/translit_key_list.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/pinyin/syllable_fingerprints.h"

namespace tavn {
namespace {

// Builds, stores and reloads a tree over the apostrophe-separated pieces of a sorted key list, so
// that the opening pieces of a key lead to the range of keys that share them. The builder numbers
// the distinct pieces in byte order, links those numbers to syllable ids, and lays the nodes out
// breadth first in flat arrays. The arrays are written as byte sections, and the mapping function
// lays an index over the same sections in a shared cache once they pass its checks. Keys must be
// in byte order, because node ranges are found by binary search.
constexpr char kSeparator = '\'';
constexpr std::size_t kMaxSyllables = 512;
constexpr std::size_t kHeaderSize = 48;

// The piece of key that starts at depth and runs to the next apostrophe or the end.
std::string_view piece_at(std::string_view key, std::size_t depth) {
  // substr throws when its start is past the end, so depth is clamped; a key no longer than depth
  // gives an empty piece.
  std::string_view rest = key.substr(std::min(depth, key.size()));
  return rest.substr(0, rest.find(kSeparator));
}

// Distinct pieces are few (about the syllables and abbreviations) while keys hold millions, so
// they are gathered in a hash set and only the distinct ones sorted.
std::vector<std::string_view> sorted_pieces(const KeyList& keys) {
  std::unordered_set<std::string_view> distinct;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string_view key = keys.key_at(i);
    std::size_t pos = 0;
    while (true) {
      std::size_t cut = key.find(kSeparator, pos);
      distinct.insert(key.substr(pos, cut == std::string_view::npos ? std::string_view::npos : cut - pos));
      if (cut == std::string_view::npos) break;
      pos = cut + 1;
    }
  }
  std::vector<std::string_view> pieces(distinct.begin(), distinct.end());
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// The code of a piece is its rank in the sorted list. For text that is not a piece, this is the
// number of pieces below it, which may equal pieces.size().
std::uint32_t lower_code(const std::vector<std::string_view>& pieces, std::string_view text) {
  return static_cast<std::uint32_t>(std::lower_bound(pieces.begin(), pieces.end(), text) - pieces.begin());
}

// First position in [from, end) whose key fails keep; keep must hold for a prefix of the range.
template <class Keep>
std::size_t first_failing(const KeyList& keys, std::size_t from, std::size_t end, const Keep& keep) {
  // Keys before from have passed and keys at or after end have failed, so the two meet at the
  // boundary. If every key passes, the original end is returned.
  while (from < end) {
    std::size_t mid = from + (end - from) / 2;
    if (keep(keys.key_at(mid))) {
      from = mid + 1;
    } else {
      end = mid;
    }
  }
  return from;
}

// Whether key begins with p and continues with a byte below (strictly: at or below) the apostrophe.
bool continues_below(std::string_view key, std::string_view p, bool include_separator) {
  if (key.size() <= p.size() || key.substr(0, p.size()) != p) return false;
  // Compared as unsigned, because a plain char may be signed and a byte from 0x80 up would then
  // count as below the apostrophe, against the order string_view sorts by.
  unsigned char next = static_cast<unsigned char>(key[p.size()]);
  return include_separator ? next <= static_cast<unsigned char>(kSeparator)
                           : next < static_cast<unsigned char>(kSeparator);
}


template <class T>
std::string bytes_of(const PackedArray<T>& array) {
  return std::string(reinterpret_cast<const char*>(array.bytes().data()), array.bytes().size());
}

// Four little-endian words at offsets 0, 4, 8 and 12, then the digest from 16. The total must
// equal kHeaderSize, and the loader refuses a first word other than 1.
std::string header(bool present, std::size_t key_count, std::size_t syllables, const SyllableMappingDigest& digest) {
  std::string out;
  append_u32_le(out, 1);
  append_u32_le(out, present ? 1 : 0);
  append_u32_le(out, static_cast<std::uint32_t>(key_count));
  append_u32_le(out, static_cast<std::uint32_t>(syllables));
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return out;
}

}  // namespace

void build_lexical_prefix_index(TranslitKeyList& table, const SyllableInventory* inventory) {
  if (inventory == nullptr) {
    // Without an inventory the table gets a default index. This comes before the mapped check, so
    // a mapped list does not throw here.
    table.index_ = LexicalPrefixIndex();
    return;
  }
  const KeyList& keys = table.keys_;
  if (keys.is_mapped()) throw std::logic_error("a mapped key list is loaded with its index, never rebuilt");
  const std::size_t key_count = keys.size();
  const std::size_t syllable_count = inventory->syllables.size();

  const std::vector<std::string_view> pieces = sorted_pieces(keys);

  std::vector<SyllableCodeRange> ranges;
  ranges.reserve(syllable_count);
  std::string spelling;
  for (const std::string& s : inventory->syllables) {
    // With pieces a, ab, b, the syllable a gets lo 0, hi 1 and exact 1. A syllable c that is no
    // piece gets lo 3, hi 3 and exact 0, and the size test keeps pieces[lo] from being read past
    // the end.
    std::uint32_t lo = lower_code(pieces, s);
    spelling.assign(s).push_back(kSeparator);
    std::uint32_t hi = lower_code(pieces, spelling);
    ranges.push_back({lo, hi, lo < pieces.size() && pieces[lo] == s ? 1u : 0u});
  }

  // Row offsets into ids: piece code c owns ids[code_rows[c]] up to ids[code_rows[c + 1]]. Pieces
  // with 2, 0 and 1 ids give 0, 2, 2, 3.
  std::vector<std::uint32_t> code_rows{0};
  std::vector<SyllableId> ids;
  code_rows.reserve(pieces.size() + 1);
  for (std::string_view piece : pieces) {
    for (SyllableId id : inventory->syllables_for_key(ChineseInputLayout::letters, piece)) {
      if (id >= kMaxSyllables || id >= syllable_count) throw std::logic_error("syllable id beyond the inventory");
      ids.push_back(id);
    }
    code_rows.push_back(static_cast<std::uint32_t>(ids.size()));
  }

  // The root covers every key. For keys a, a'b, ab it gets children a {0,1,1,2} and ab {2,3,3,3},
  // and node a then gets child b {1,2,2,2}.
  std::vector<PrefixNode> nodes{{0, 0, 0, static_cast<std::uint32_t>(key_count), 0}};
  // Runs parallel to nodes: the byte offset at which the pieces of a node's children start.
  std::vector<std::size_t> depths{0};
  std::vector<std::uint32_t> children;
  std::vector<std::pair<std::string_view, std::size_t>> seen;  // (piece, a key holding it)
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    nodes[n].first_child = static_cast<std::uint32_t>(children.size());
    // A copy, since push_back below may reallocate nodes and leave a reference dangling.
    const PrefixNode parent = nodes[n];
    const std::size_t depth = depths[n];
    seen.clear();
    for (std::size_t k = parent.prefix_start; k < parent.prefix_end; ++k) {
      std::string_view piece = piece_at(keys.key_at(k), depth);
      if (seen.empty() || seen.back().first != piece) seen.emplace_back(piece, k);
    }
    // Children must have strictly rising codes, which the loader checks, so the pieces are sorted
    // and repeats dropped.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    seen.erase(std::unique(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               seen.end());
    std::size_t from = parent.prefix_start;
    for (const auto& [piece, k] : seen) {
      // Any key holding the piece supplies the full path to it, since all keys in the parent's
      // prefix range share the bytes before depth.
      const std::string_view p = keys.key_at(k).substr(0, depth + piece.size());
      const std::size_t end = parent.prefix_end;
      // Four searches, each starting where the last stopped, cut the range into keys below p, keys
      // equal to p, keys that extend p with a byte below the apostrophe, and keys that go on with
      // an apostrophe. Only the last group can hold children.
      std::size_t s0 = first_failing(keys, from, end, [&](std::string_view key) { return key < p; });
      std::size_t s1 = first_failing(keys, s0, end, [&](std::string_view key) { return key == p; });
      std::size_t s2 = first_failing(keys, s1, end, [&](std::string_view key) { return continues_below(key, p, false); });
      std::size_t s3 = first_failing(keys, s2, end, [&](std::string_view key) { return continues_below(key, p, true); });
      from = s3;
      nodes.push_back({static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1), static_cast<std::uint32_t>(s2),
                       static_cast<std::uint32_t>(s3), 0});
      depths.push_back(p.size() + 1);
      // Pushed in step with the node, so children[j] is the code of nodes[j + 1]; the root has no
      // entry.
      children.push_back(lower_code(pieces, piece));
    }
  }
  // The closing node ends the last real node's child list, as node i owns children from its own
  // first_child up to that of node i + 1.
  nodes.push_back({0, 0, 0, 0, static_cast<std::uint32_t>(children.size())});

  LexicalPrefixIndex index;
  index.present_ = true;
  index.nodes_ = PackedArray<PrefixNode>(std::move(nodes));
  index.children_ = PackedArray<std::uint32_t>(std::move(children));
  index.syllable_ranges_ = PackedArray<SyllableCodeRange>(std::move(ranges));
  index.code_rows_ = PackedArray<std::uint32_t>(std::move(code_rows));
  index.syllable_ids_ = PackedArray<SyllableId>(std::move(ids));
  index.fingerprint_ = syllable_mapping_fingerprint(*inventory);
  // The table changes only here, so an exception thrown earlier leaves its previous index in
  // place.
  table.index_ = std::move(index);
}

std::vector<std::string> prefix_index_initial_record(std::size_t key_count) {
  return {header(false, key_count, 0, SyllableMappingDigest{}), "", "", "", "", ""};
}

// The order of the sections is the order in which map_lexical_prefix_index reads them, so both
// must change together.
std::vector<std::string> prefix_index_sections(const LexicalPrefixIndex& index, std::size_t key_count) {
  if (!index.present()) return prefix_index_initial_record(key_count);
  return {header(true, key_count, index.syllable_count(), index.mapping_fingerprint()),
          bytes_of(index.nodes()),
          bytes_of(index.children()),
          bytes_of(index.syllable_ranges()),
          bytes_of(index.code_rows()),
          bytes_of(index.syllable_ids())};
}

// Gives nullopt when the sections do not fit the keys or the inventory, which differs from the
// default index returned when no inventory is passed and the record says none is present.
std::optional<LexicalPrefixIndex> map_lexical_prefix_index(const SharedAuxCache& cache, std::size_t key_count,
                                                           const SyllableInventory* inventory) {
  constexpr std::size_t s = kPrefixIndexFirstSection;
  if (!cache || cache->section_count() < s + kPrefixIndexSectionCount) return std::nullopt;
  ByteSpan head = cache->section(s);
  // The size is tested first, so the fixed offsets are read only from a header of full length.
  if (head.size() != kHeaderSize || load_u32_le(head.data()) != 1 || load_u32_le(head.data() + 8) != key_count) {
    return std::nullopt;
  }
  const std::uint32_t present = load_u32_le(head.data() + 4);
  const std::uint32_t syllables = load_u32_le(head.data() + 12);
  SyllableMappingDigest digest;
  std::copy(head.begin() + 16, head.end(), digest.begin());
  if (inventory == nullptr) {
    if (present != 0 || syllables != 0 || digest != SyllableMappingDigest{} ||
        aux_any_section_nonempty(*cache, s + 1, s + 5)) {
      return std::nullopt;
    }
    return LexicalPrefixIndex();
  }
  if (present != 1 || syllables > kMaxSyllables || syllables != inventory->syllables.size() ||
      digest != syllable_mapping_fingerprint(*inventory)) {
    return std::nullopt;
  }
  const std::uint64_t node_bytes = cache->section_length(s + 1);
  const std::uint64_t child_bytes = cache->section_length(s + 2);
  const std::uint64_t range_bytes = cache->section_length(s + 3);
  const std::uint64_t row_bytes = cache->section_length(s + 4);
  const std::uint64_t id_bytes = cache->section_length(s + 5);
  if (node_bytes % 20 != 0 || child_bytes % 4 != 0 || range_bytes != 12 * std::uint64_t{syllables} ||
      row_bytes % 4 != 0 || row_bytes < 4 || id_bytes % 2 != 0) {
    return std::nullopt;
  }
  const std::uint64_t n = node_bytes / 20;
  const std::uint64_t m = child_bytes / 4;
  const std::uint64_t rows = row_bytes / 4;  // R + 1
  const std::uint64_t u = id_bytes / 2;
  constexpr std::uint64_t kU32Max = 0xFFFFFFFFull;
  // The root and the closing node have no child code, hence m + 2. This also ensures at least two
  // nodes before the first and last are read below.
  if (n != m + 2 || n > kU32Max || rows > kU32Max + 1 || u > kU32Max) return std::nullopt;

  LexicalPrefixIndex index;
  index.present_ = true;
  index.nodes_ = PackedArray<PrefixNode>(cache, cache->section(s + 1));
  index.children_ = PackedArray<std::uint32_t>(cache, cache->section(s + 2));
  index.syllable_ranges_ = PackedArray<SyllableCodeRange>(cache, cache->section(s + 3));
  index.code_rows_ = PackedArray<std::uint32_t>(cache, cache->section(s + 4));
  index.syllable_ids_ = PackedArray<SyllableId>(cache, cache->section(s + 5));
  index.fingerprint_ = digest;

  const std::uint64_t codes = rows - 1;
  // Starting at 0, never falling and ending at u, the rows assign each id to exactly one piece
  // code.
  if (index.code_rows_[0] != 0 || index.code_rows_[rows - 1] != u) return std::nullopt;
  for (std::uint64_t r = 1; r < rows; ++r) {
    if (index.code_rows_[r] < index.code_rows_[r - 1] || index.code_rows_[r] > u) return std::nullopt;
  }
  for (SyllableCodeRange range : index.syllable_ranges_) {
    if (range.lo > range.hi || range.hi > codes || range.exact > 1 || (range.exact == 1 && range.lo >= codes)) {
      return std::nullopt;
    }
  }
  for (SyllableId id : index.syllable_ids_) {
    if (id >= syllables) return std::nullopt;
  }
  const PrefixNode root{0, 0, 0, static_cast<std::uint32_t>(key_count), 0};
  const PrefixNode sentinel{0, 0, 0, 0, static_cast<std::uint32_t>(m)};
  if (index.nodes_[0] != root || index.nodes_[n - 1] != sentinel) return std::nullopt;
  for (std::uint64_t i = 0; i + 1 < n; ++i) {
    const PrefixNode node = index.nodes_[i];
    const PrefixNode next = index.nodes_[i + 1];
    if (node.exact_start > node.exact_end || node.exact_end > node.prefix_start ||
        node.prefix_start > node.prefix_end || node.prefix_end > key_count) {
      return std::nullopt;
    }
    if (node.first_child > next.first_child || next.first_child > m) return std::nullopt;
    if (node.first_child == next.first_child) continue;
    // A child listed at j is node j + 1, so this keeps every child after its parent and rules out
    // cycles.
    if (node.first_child < i) return std::nullopt;
    std::uint32_t previous_start = 0;
    for (std::uint64_t j = node.first_child; j < next.first_child; ++j) {
      const std::uint32_t code = index.children_[j];
      if (code >= codes || (j > node.first_child && code <= index.children_[j - 1])) return std::nullopt;
      const PrefixNode child = index.nodes_[j + 1];
      // A child's keys must lie inside its parent's prefix range, and siblings must start in key
      // order.
      if (child.exact_start < node.prefix_start || child.prefix_end > node.prefix_end) return std::nullopt;
      if (j > node.first_child && child.exact_start < previous_start) return std::nullopt;
      previous_start = child.exact_start;
    }
  }
  return index;
}

}  // namespace tavn

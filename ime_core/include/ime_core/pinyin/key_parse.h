// SPDX-License-Identifier: Apache-2.0
#pragma once
// The graph of syllable edges over a raw Chinese key string: which runs of keys can stand for
// which syllables, with fuzzy pairs, abbreviations and typo corrections, plus the unfinished last
// syllable. Realtime decoding, choice learning and the input preview walk this graph.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {

enum class SegmentKind : std::uint8_t { syllable = 0, open = 1, abbreviated = 2, corrected = 3, raw = 4, separator = 5 };

// "syllable", "open", "abbreviated", "corrected", "raw" or "separator".
std::string_view segment_kind_name(SegmentKind kind);

enum class CrossSide : std::uint8_t { head = 0, tail = 1 };

// One half of two keys typed in the wrong order across a syllable boundary.
struct CrossPiece {
  std::uint64_t pair = 0;  // key index of the first of the two swapped keys
  CrossSide side = CrossSide::head;
  friend bool operator==(const CrossPiece&, const CrossPiece&) = default;
};

// The source of an edge as the user sees it.
struct InputSegment {
  std::optional<CrossPiece> cross;
  std::string text;         // the letters the keys stand for
  std::uint64_t start = 0;  // byte offsets into the raw input
  std::uint64_t end = 0;
  ChineseInputLayout layout = ChineseInputLayout::letters;  // under which text maps to the keys
  SegmentKind kind = SegmentKind::syllable;
  friend bool operator==(const InputSegment&, const InputSegment&) = default;
};

// Realtime decoding's name for a segment.
using SpellingPiece = InputSegment;
using SharedSegment = std::shared_ptr<const InputSegment>;

// The segments of one parse, shared by reference count: a segment handed out keeps the whole
// list alive, so a parse allocates its segments once.
class SegmentList {
 public:
  SegmentList() = default;
  explicit SegmentList(std::vector<InputSegment> items)
      : items_(std::make_shared<const std::vector<InputSegment>>(std::move(items))) {}

  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  const InputSegment& operator[](std::size_t i) const { return (*items_)[i]; }
  SharedSegment share(std::size_t i) const { return SharedSegment(items_, &(*items_)[i]); }
  std::span<const InputSegment> all() const {
    return items_ ? std::span<const InputSegment>(*items_) : std::span<const InputSegment>();
  }

 private:
  std::shared_ptr<const std::vector<InputSegment>> items_;
};

enum class EdgeCorrection : std::uint8_t { none = 0, transposition = 1, cross_head = 2, cross_tail = 3 };

struct SyllableEdge {
  std::uint32_t segment = 0;  // index into the parse's segments
  std::uint16_t start = 0;    // nodes
  std::uint16_t end = 0;
  SyllableId syllable = 0;
  EdgeCorrection correction = EdgeCorrection::none;
  std::uint8_t fuzzy = 0;        // a fuzzy alternative of the typed syllable
  std::uint8_t abbreviated = 0;  // the keys abbreviate the syllable
  std::uint8_t typo = 0;         // the keys are a typo of the syllable

  // The names realtime decoding reads the marks by.
  std::uint8_t kind() const { return static_cast<std::uint8_t>(correction); }
  std::uint8_t partial() const { return abbreviated; }
  std::uint8_t corrected() const { return typo; }
  bool plain() const { return correction == EdgeCorrection::none && !fuzzy && !abbreviated && !typo; }
  friend bool operator==(const SyllableEdge&, const SyllableEdge&) = default;
};

struct EdgeRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  friend bool operator==(const EdgeRange&, const EdgeRange&) = default;
};

// The unfinished last syllable.
struct OpenTail {
  std::uint64_t start = 0;  // key index
  std::vector<std::string> prefixes;
};

struct KeyParse {
  std::string keys;                        // apostrophes removed, letters in lower case
  std::vector<std::uint64_t> key_offsets;  // byte offset of each key in the raw input
  std::vector<std::uint8_t> exact;         // 1 where a key stands for itself as a letter
  std::vector<SyllableEdge> edges;         // by (start, end, syllable), ties in creation order
  SegmentList segments;                    // one per edge, in creation order
  std::vector<EdgeRange> node_edges;       // per node 0 ... node count
  std::vector<std::uint16_t> virtual_nodes;  // cross midpoints, ascending
  std::optional<OpenTail> open_tail;
  std::set<std::uint64_t> boundaries;  // key counts at which an apostrophe separates keys
  std::uint64_t input_len = 0;
  ChineseInputLayout layout = ChineseInputLayout::letters;

  std::size_t key_count() const { return keys.size(); }
  // Nodes run from 0 to this number: the keys plus one node per cross.
  std::size_t node_count() const { return keys.size() + virtual_nodes.size(); }
  std::span<const SyllableEdge> edges_from(std::size_t node) const {
    const EdgeRange r = node_edges[node];
    return std::span(edges).subspan(r.first, r.end - r.first);
  }

  // The names realtime decoding reads these fields by: the cross midpoints are the positions
  // that stand for no key, the apostrophe key counts the positions where a syllable must end.
  std::span<const std::uint16_t> separator_positions() const { return virtual_nodes; }
  const std::set<std::uint64_t>& apostrophe_positions() const { return boundaries; }
  std::size_t position_count() const { return node_count(); }
};

// 2 no typo correction, 1 every correction, 0 keystroke typos only without transpositions.
enum class CorrectionLevel : std::uint8_t { keystroke_only = 0, all = 1, off = 2 };
// Realtime decoding's name for the level.
using ParseMode = CorrectionLevel;

enum class KeyParseFailure : std::uint8_t {
  not_keys,   // the raw text is no key string of the layout; callers show it raw
  cancelled,  // "cancelled"
  too_long,   // node numbers would not fit in 16 bits
};

// The error text of a failure; empty for not_keys, which carries no message.
std::string_view key_parse_failure_text(KeyParseFailure failure);

struct KeyParseRequest {
  ChineseInputLayout layout = ChineseInputLayout::letters;
  FuzzyMask fuzzy_mask = 0;
  bool several_keys = false;  // the raw text holds more than one byte other than an apostrophe
  CorrectionLevel correction = CorrectionLevel::off;
  const CancelFlag* cancel = nullptr;
};

// True when raw holds more than one byte other than an apostrophe.
bool has_several_keys(std::string_view raw);

std::expected<KeyParse, KeyParseFailure> parse_chinese_keys(const SyllableInventory& inventory, std::string_view raw,
                                                            const KeyParseRequest& request);

// The canonical prefixes that the keys from node to the end can still grow into; empty when the
// parse has no open tail, the node is a cross midpoint, or no prefix fits.
std::span<const std::string> syllable_at_key_position(const SyllableInventory& inventory, const KeyParse& parse,
                                                      std::size_t node);

// The "open" segment of the unfinished tail from node, read as prefix (one that
// syllable_at_key_position gave for that node).
SharedSegment admit_open_layout_spans(const KeyParse& parse, const SyllableInventory& inventory, std::size_t node,
                                      std::string_view prefix);

}  // namespace tavn

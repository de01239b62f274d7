// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidate overlays: small named word lists laid over an engine's own lexicon (hot words, cloud
// lexicon words). An overlay is immutable once built and shared by reference; the engine's list of
// overlays changes copy on write on the model-writer thread.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/text_map.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

// 1 to 16 distinct, non-empty alternative spellings; equal segments of one overlay are one object.
using OverlaySegment = std::shared_ptr<const std::vector<std::string>>;

struct OverlayPath {
  std::vector<OverlaySegment> segments;
};

struct OverlayEntry {
  std::string text;
  std::vector<OverlayPath> paths;  // at most 4
  std::uint32_t score = 0;         // 1 to 100000000
};

struct OverlayTextRow {
  std::string key;  // the entry text normalised under the overlay's language
  std::uint32_t entry = 0;
};

struct OverlaySegmentRow {
  std::string alternative;  // one alternative of a path's first segment
  std::uint32_t entry = 0;
  std::uint16_t path = 0;
};

struct OverlayPathRef {
  std::uint32_t entry = 0;
  std::uint16_t path = 0;
  friend bool operator==(const OverlayPathRef&, const OverlayPathRef&) = default;
};

// Key of the segment initials: the segment count of a path and a first character of its first segment.
struct SegmentInitialsKey {
  std::uint64_t segment_count = 0;
  char32_t character = 0;
  friend bool operator==(const SegmentInitialsKey&, const SegmentInitialsKey&) = default;
};

struct SegmentInitialsHash {
  std::size_t operator()(const SegmentInitialsKey& key) const {
    return std::hash<std::uint64_t>{}((key.segment_count << 21) ^ key.character);
  }
};

struct Overlay {
  std::string id;
  std::string lang;
  std::string name;
  std::vector<OverlayEntry> entries;  // the position of an entry is its entry id
  std::vector<OverlayTextRow> text_index;        // by key bytes, then entry id
  std::vector<OverlaySegmentRow> segment_index;  // by alternative bytes, then entry id, then path
  TextMap<std::vector<std::uint32_t>> word_initials;  // entries without a path, by their word initials
  std::unordered_map<SegmentInitialsKey, std::vector<OverlayPathRef>, SegmentInitialsHash> segment_initials;
  Sha256Digest digest{};
  std::uint32_t version = 0;
};

// One element of the engine's overlay list. The overlay is shared, so cloning the list for a change
// copies no entries.
struct OverlayRecord {
  std::shared_ptr<const Overlay> overlay;
};

using OverlayList = std::vector<OverlayRecord>;

// Numbered as the candidate sources of the prediction output: native 0, raw 1, overlay 2.
enum class OverlayMatch : std::uint8_t { Exact = 0, Prefix = 1, Initials = 2 };

struct OverlayHit {
  std::string text;
  std::uint32_t score = 0;
  OverlayMatch match = OverlayMatch::Exact;
  friend bool operator==(const OverlayHit&, const OverlayHit&) = default;
};

enum class PathMatch : std::uint8_t { Exact, Prefix, None, Cancelled };

struct OverlayCancelled {};

template <class T>
using Cancellable = std::expected<T, OverlayCancelled>;

struct OverlayEntryMatch {
  const OverlayEntry* entry = nullptr;
  bool exact = false;
};

// Full Unicode lower case under "latin" and "mn_cyrl"; any other language keeps the text.
std::string normalize_overlay_text(std::string_view lang, std::string_view text);

// The entries one of whose paths the input spells (white space and apostrophes ignored, ASCII letters
// lower-cased); exact hits first, then by entry text.
Cancellable<std::vector<OverlayEntryMatch>> match_overlay_paths(const Overlay& overlay, std::string_view input,
                                                                const CancelFlag* cancel);

PathMatch match_overlay_path_rest(const OverlayPath& path, std::size_t first_segment, std::string_view rest,
                                  const CancelFlag* cancel);

// The entries whose word initials or path-segment initials the input is, in entry order.
Cancellable<std::vector<const OverlayEntry*>> collect_overlay_entries(const Overlay& overlay, std::string_view input,
                                                                      const CancelFlag* cancel);

// Merges one entry into a hit list: the greater score wins; equal scores go to Exact, then
// Initials, then Prefix. Returns false when cancelled.
bool overlay_keep_better(std::vector<OverlayHit>& hits, const OverlayEntry& entry, OverlayMatch match,
                         const CancelFlag* cancel);

// The completion query's hits over every overlay of the list: text prefixes and initials.
std::vector<OverlayHit> overlay_query(const OverlayList& list, std::string_view input);

enum class LayoutMatch : std::uint8_t { Match, NoMatch, Cancelled };

// Path matching of typed keys through a keyboard layout's key mapping.
LayoutMatch match_overlay_path_exact(const OverlayPath& path, std::size_t first_segment, std::string_view keys,
                                     ChineseInputLayout layout, const CancelFlag* cancel);
LayoutMatch match_overlay_path_prefix(const OverlayPath& path, std::size_t first_segment, std::string_view keys,
                                      ChineseInputLayout layout, const CancelFlag* cancel);

// A "v" after j, q, x or y (of the input) becomes "u".
std::string fold_pinyin_v(std::string_view text);

// Drops every overlay of the list with the new overlay's id, then appends the new one.
void replace_overlay(OverlayList& list, std::shared_ptr<const Overlay> overlay);

}  // namespace tavn

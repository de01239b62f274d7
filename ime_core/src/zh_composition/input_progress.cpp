// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_composition/input_progress.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// One stretch of input a segment, or a cross pair of them, stands for.
struct Piece {
  // The letters as spelled in the segment, before the layout turns them into keys.
  std::string text;
  // Start and end are byte offsets into the raw input, with end one past the last byte.
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  ChineseInputLayout layout = ChineseInputLayout::letters;
  SegmentKind kind = SegmentKind::syllable;
};

bool is_ascii(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
  // the test.
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char fold_ascii_upper(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Each source letter must stand for exactly one key. Keys are folded to lower case before the
// comparison, so typing with capitals still matches. The range must already be checked, because
// substr throws when its start lies past the end.
bool encodes_to_keys(const Piece& piece, std::string_view raw) {
  const std::string_view keys = raw.substr(piece.start, piece.end - piece.start);
  if (piece.text.size() != keys.size()) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (map_layout_letter(piece.text[i], piece.layout) != fold_ascii_upper(keys[i])) return false;
  }
  return true;
}

// The head's letters, then the tail's: the two swapped letters go back into the order they were typed.
Result<Piece> join_cross(const InputSegment& head, const InputSegment& tail) {
  // The caller has already established that the head has a cross mark. The two halves must carry
  // the same pair and layout and touch without a gap, so that one range and one layout can
  // describe both.
  if (!tail.cross || tail.cross->side != CrossSide::tail || tail.cross->pair != head.cross->pair ||
      tail.start != head.end || tail.layout != head.layout || !(head.start < head.end && head.end < tail.end)) {
    return fail("input progress has mismatched cross pieces");
  }
  // Two letters on each side leave at least one that is not swapped. ASCII makes every letter one
  // byte, so cutting off the last or first byte cannot split a character.
  if (head.text.size() < 2 || tail.text.size() < 2 || !is_ascii(head.text) || !is_ascii(tail.text)) {
    return fail("input progress has invalid cross source spelling");
  }
  Piece piece;
  piece.start = head.start;
  piece.end = tail.end;
  piece.layout = head.layout;
  piece.kind = SegmentKind::corrected;
  piece.text.reserve(head.text.size() + tail.text.size());
  // Head `ni` and tail `hao` give `n`, `h`, `i`, `ao`, which is `nhiao`, the order of the keys.
  piece.text.append(head.text, 0, head.text.size() - 1);
  piece.text.push_back(tail.text.front());
  piece.text.push_back(head.text.back());
  piece.text.append(tail.text, 1);
  return piece;
}

}  // namespace

// The end must not exceed the raw input's size, and equal bounds add nothing. For `ab''c` the
// spans are raw 0 to 2, separator 2 to 4 and raw 4 to 5.
Result<void> fill_input_gap(std::string_view raw, std::vector<PreviewSpan>& spans, std::uint64_t from,
                            std::uint64_t to, const CancelFlag* cancel) {
  // An apostrophe is one byte that never occurs inside a longer UTF-8 sequence, so runs split at
  // apostrophes byte by byte stay on character boundaries.
  while (from < to) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const bool apostrophes = raw[from] == '\'';
    // Starting one past the current byte means each pass takes at least one byte, so the loop
    // always ends.
    std::uint64_t run_end = from + 1;
    while (run_end < to && (raw[run_end] == '\'') == apostrophes) ++run_end;
    spans.push_back({.text = std::string(raw.substr(from, run_end - from)),
                     .start = from,
                     .end = run_end,
                     .kind = apostrophes ? SegmentKind::separator : SegmentKind::raw});
    from = run_end;
  }
  return {};
}

// On success the spans cover the raw input from first byte to last, in order and without overlap.
// The first segment that does not fit fails the whole check, and no partial preview is returned.
Result<InputPreview> check_input_progress(std::string_view raw, std::span<const InputSegment* const> segments,
                                          const CancelFlag* cancel) {
  std::vector<PreviewSpan> spans;
  // Room for a gap before each segment and one at the end. A gap with apostrophes can yield
  // several spans, so this is not a limit.
  spans.reserve(segments.size() * 2 + 1);
  std::uint64_t cursor = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const InputSegment& segment = *segments[i];
    Piece piece;
    if (!segment.cross) {
      piece = {segment.text, segment.start, segment.end, segment.layout, segment.kind};
    } else if (segment.cross->side == CrossSide::tail) {
      return fail("input progress has an unpaired cross tail");
    } else {
      if (i + 1 == segments.size()) return fail("input progress has an unpaired cross head");
      // The increment consumes the tail together with its head. A tail that the loop itself
      // reaches therefore has no head directly before it and is refused above.
      auto joined = join_cross(segment, *segments[++i]);
      if (!joined) return std::unexpected(std::move(joined.error()));
      piece = std::move(*joined);
    }
    // Segments must come in input order: a start equal to the cursor is fine, one before it
    // overlaps the previous piece. The bounds are tested first, so the boundary tests and the key
    // comparison work on offsets inside the input.
    if (!(cursor <= piece.start && piece.start < piece.end && piece.end <= raw.size()) ||
        !is_char_boundary(raw, piece.start) || !is_char_boundary(raw, piece.end) || piece.text.empty()) {
      return fail("input progress source range is invalid");
    }
    if (!encodes_to_keys(piece, raw)) return fail("input progress source spelling does not encode to its keys");
    // The keys skipped since the last piece go in before this one, which keeps the spans in input
    // order.
    if (auto gap = fill_input_gap(raw, spans, cursor, piece.start, cancel); !gap) {
      return std::unexpected(std::move(gap.error()));
    }
    spans.push_back({.text = std::move(piece.text), .start = piece.start, .end = piece.end, .kind = piece.kind});
    cursor = piece.end;
  }
  // Covers the keys after the last piece. Without segments the whole input is split here, and an
  // empty input gives no spans.
  if (auto gap = fill_input_gap(raw, spans, cursor, raw.size(), cancel); !gap) {
    return std::unexpected(std::move(gap.error()));
  }
  return InputPreview{.keys = std::string(raw), .spans = std::move(spans)};
}

Result<InputPreview> check_input_progress(std::string_view raw, std::span<const InputSegment> segments,
                                          const CancelFlag* cancel) {
  // The pointers borrow the caller's segments for this call only; the preview holds its own copies
  // of the text.
  std::vector<const InputSegment*> pointers;
  pointers.reserve(segments.size());
  for (const InputSegment& segment : segments) pointers.push_back(&segment);
  return check_input_progress(raw, pointers, cancel);
}

Result<InputPreview> check_input_progress(std::string_view raw, std::span<const SharedSegment> segments,
                                          const CancelFlag* cancel) {
  std::vector<const InputSegment*> pointers;
  pointers.reserve(segments.size());
  // Each entry must hold a segment, because the check dereferences the pointers without testing
  // them.
  for (const SharedSegment& segment : segments) pointers.push_back(segment.get());
  return check_input_progress(raw, pointers, cancel);
}

}  // namespace tavn

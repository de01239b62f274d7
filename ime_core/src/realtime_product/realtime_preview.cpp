// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/realtime_preview.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/zh_input_assets/input_assets_preview.h"

namespace tavn {
namespace {

void append_pieces(std::vector<const SpellingPiece*>& out, SpellingPieces pieces) {
  out.insert(out.end(), pieces.begin(), pieces.end());
}

// An empty text passes, as all_of holds for an empty range.
bool only_layout_keys(std::string_view text, ChineseInputLayout layout) {
  return std::all_of(text.begin(), text.end(), [layout](char c) { return is_layout_key(c, layout); });
}

}  // namespace

// Only the first anchor is previewed; with no anchor the keys are checked against an empty piece
// list. A whole anchor gives the pieces of one first-word arc, and a sentence anchor those of its
// arcs in path order.
Result<InputPreview> gate_preview(const RealtimeState& state, std::string_view keys, const GateOutcome& gate,
                                  const CancelFlag* cancel) {
  std::vector<const SpellingPiece*> pieces;
  if (!gate.anchors.empty()) {
    const RealtimeCandidate& first = gate.anchors.front();
    if (const auto* whole = std::get_if<WholeOrigin>(&first.origin)) {
      // Both steps are checked: the score index first, then the arc which that score names.
      if (whole->first_index >= state.first_word_scores.size()) return fail(std::string(kInvalidWordGraph));
      const std::uint64_t arc = state.first_word_scores[whole->first_index].arc;
      if (arc >= state.first_word_segments.size()) return fail(std::string(kInvalidWordGraph));
      append_pieces(pieces, state.first_word_segments[arc]);
    } else {
      for (const std::uint64_t arc : std::get<SentenceOrigin>(first.origin).arc_path) {
        if (auto status = cancelled_status(cancel); !status) return fail(status.error());
        if (arc >= state.span_segments.size()) return fail(std::string(kInvalidWordGraph));
        append_pieces(pieces, state.span_segments[arc]);
      }
    }
  }
  return check_input_progress(keys, std::span<const SpellingPiece* const>(pieces), cancel);
}

// Replaces each raw span made only of layout keys with the finer spans found by reading its text
// alone. Other spans, and all spans when there is no engine, pass through in their old order.
Result<InputPreview> refine_preview_raw_spans(const EngineHandle& view, InputPreview preview,
                                              ChineseInputLayout layout, std::uint32_t fuzzy_mask,
                                              const CancelFlag* cancel) {
  std::vector<PreviewSpan> spans;
  spans.reserve(preview.spans.size());
  for (PreviewSpan& span : preview.spans) {
    if (auto status = cancelled_status(cancel); !status) return fail(status.error());
    if (span.kind != SegmentKind::raw || !view.engine || !only_layout_keys(span.text, layout)) {
      spans.push_back(std::move(span));
      continue;
    }
    // The same correction switches as the key parse of the query.
    const InputAssetsContext context{*view.engine, realtime_parse_mode(view) == ParseMode::all};
    auto refined =
        preview_with_input_assets(context, span.text, static_cast<std::uint32_t>(layout), fuzzy_mask, cancel);
    if (!refined) return fail(std::move(refined.error()));
    for (PreviewSpan& inner : refined->spans) {
      // Inner positions count from the start of the raw span, so they are shifted back into the
      // whole keys: a span starting at 4 with an inner part 0 to 2 gives 4 to 6.
      inner.start += span.start;
      inner.end += span.start;
      spans.push_back(std::move(inner));
    }
  }
  // One span may become several, so the new list is built apart and swapped in only after the
  // loop.
  preview.spans = std::move(spans);
  return preview;
}

}  // namespace tavn

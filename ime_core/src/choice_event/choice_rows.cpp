// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_event/choice_rows.h"

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Reads, checks and compares the rows that a shown page offers, whatever source they come from.
// The row accessors turn the different source types into display text, covered key count and
// context words, which the trace code uses to follow a selection. validate_published_rows tests a
// whole batch against its page and stops at the first bad row. candidate_row_view and
// row_views_equal work on the page's own candidates, where equality depends on the page request as
// well as the row.
std::unexpected<OwnerError> event_fails(ChoiceEventError error) { return std::unexpected(OwnerError::event(error)); }

// An embedded NUL would cut the text short wherever it is handled as a C string.
bool is_shown_text(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

void append_trimmed(std::vector<std::string>& out, std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (!trimmed.empty()) out.emplace_back(trimmed);
}

// Does no bounds check: the source must already hold a row index within its page.
const CandidateRow& native_row(const NativeRowSource& source) { return source.page->rows[source.row]; }

// m above 0, at most the page's keys and ending on one of their characters.
bool covers_page_keys(std::uint64_t covered, std::string_view keys) {
  // Counts are in bytes, so with a two-byte character first, a count of 1 is refused and 2 is
  // accepted.
  return covered > 0 && covered <= keys.size() && is_char_boundary(keys, covered);
}

}  // namespace

// Empty pieces are kept: "a", two separators and "b" give three pieces with an empty one in the
// middle, and an empty text gives one empty piece. Callers that want no pieces for an empty text
// must test for it first.
std::vector<std::string> split_unit_separated(std::string_view text) {
  std::vector<std::string> pieces;
  while (true) {
    const std::size_t cut = text.find('\x1F');
    pieces.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

// The returned view borrows from the row or from the page behind it, so it must not outlive them.
std::string_view row_display_text(const ChoiceRowSource& row) {
  switch (row_kind(row)) {
    case RowKind::native: return native_row(std::get<NativeRowSource>(row)).arc.text;
    case RowKind::keyed: return std::get<KeyedRowSource>(row).label;
    case RowKind::raw: return std::get<RawRowSource>(row).text;
    case RowKind::overlay: return std::get<OverlayRowSource>(row).text;
    case RowKind::label: return std::get<LabelRowSource>(row).label;
    case RowKind::labelled: return std::get<LabelledRowSource>(row).label;
  }
  return {};
}

// Keyed rows return no count here although they have a covered field, so check_row_consumes
// refuses them. validate_published_rows reads that field directly.
std::optional<std::uint64_t> row_covered(const ChoiceRowSource& row) {
  if (const auto* native = std::get_if<NativeRowSource>(&row)) return native_row(*native).arc.key_count;
  if (const auto* raw = std::get_if<RawRowSource>(&row)) return raw->covered;
  if (const auto* overlay = std::get_if<OverlayRowSource>(&row)) return overlay->covered;
  return std::nullopt;
}

// Keyed, label and labelled rows add no words. Native tokens are added as they are, including
// empty pieces, while an overlay's empty words are dropped. Without a word list, the trimmed text
// becomes one word.
void append_row_words(std::vector<std::string>& out, const ChoiceRowSource& row) {
  if (const auto* native = std::get_if<NativeRowSource>(&row)) {
    const PublishedCandidate& arc = native_row(*native).arc;
    if (arc.tokens) {
      for (std::string& piece : split_unit_separated(*arc.tokens)) out.push_back(std::move(piece));
    } else {
      append_trimmed(out, arc.text);
    }
  } else if (const auto* raw = std::get_if<RawRowSource>(&row)) {
    append_trimmed(out, raw->text);
  } else if (const auto* overlay = std::get_if<OverlayRowSource>(&row)) {
    if (overlay->words) {
      for (const std::string& word : *overlay->words) {
        if (!word.empty()) out.push_back(word);
      }
    } else {
      append_trimmed(out, overlay->text);
    }
  }
}

// The rows themselves are not compared: two pages are the same request when the character mode,
// stamp and query agree.
bool same_page_request(const ShownPage& a, const ShownPage& b) {
  return a.characters_only == b.characters_only && a.stamp == b.stamp && a.query == b.query;
}

std::expected<void, OwnerError> validate_published_rows(const PublishedRows& published) {
  const ShownPage& page = *published.page;
  const std::string_view keys = page.query.keys;
  for (const ChoiceRowSource& row : published.rows) {
    if (!is_shown_text(row_display_text(row))) return event_fails(ChoiceEventError::InvalidRow);
    const RowKind kind = row_kind(row);
    // Label rows consume no keys, so they skip the coverage checks below.
    if (kind == RowKind::label) continue;
    if (kind == RowKind::labelled) {
      if (!is_shown_text(std::get<LabelledRowSource>(row).text)) return event_fails(ChoiceEventError::InvalidRow);
      continue;
    }
    // A missing count becomes 0, which covers_page_keys refuses.
    const std::uint64_t covered =
        kind == RowKind::keyed ? std::get<KeyedRowSource>(row).covered : row_covered(row).value_or(0);
    if (!covers_page_keys(covered, keys)) return event_fails(ChoiceEventError::InvalidRow);
    if (const auto* native = std::get_if<NativeRowSource>(&row)) {
      // The row may point to a different page object, provided both pages answer the same request.
      if (!same_page_request(*native->page, page)) return event_fails(ChoiceEventError::WrongQuery);
    } else if (const auto* keyed = std::get_if<KeyedRowSource>(&row)) {
      // A keyed row must cover the whole key string, unlike native, raw and overlay rows, which
      // may cover a prefix.
      if (!is_shown_text(keyed->text) || covered != keys.size()) return event_fails(ChoiceEventError::InvalidRow);
    } else if (const auto* overlay = std::get_if<OverlayRowSource>(&row); overlay && overlay->words) {
      for (const std::string& word : *overlay->words) {
        if (!is_shown_text(word)) return event_fails(ChoiceEventError::InvalidRow);
      }
    }
  }
  return {};
}

std::expected<CandidateRowView, OwnerError> candidate_row_view(const std::shared_ptr<const ShownPage>& page,
                                                               std::uint64_t row) {
  if (row >= page->rows.size()) return event_fails(ChoiceEventError::InvalidRow);
  const CandidateRow& candidate = page->rows[row];
  switch (candidate.source) {
    // The native view shares ownership of the page and stores an index; the raw and overlay views
    // are built from the candidate's own text and count.
    case CandidateSource::native: return NativeRowView{page, row};
    case CandidateSource::raw: return RawRowView{candidate.arc.text, candidate.arc.key_count};
    case CandidateSource::overlay: {
      OverlayRowView view{candidate.arc.text, candidate.arc.key_count, std::nullopt};
      if (candidate.arc.tokens) view.pieces = split_unit_separated(*candidate.arc.tokens);
      return view;
    }
  }
  return event_fails(ChoiceEventError::InvalidRow);
}

bool same_row_arc(const PublishedCandidate& a, const PublishedCandidate& b) {
  return a.text == b.text && a.key_count == b.key_count && a.readings == b.readings && a.tokens == b.tokens;
}

bool row_views_equal(const CandidateRowView& a, const CandidateRowView& b) {
  // Equal indexes mean both views hold the same alternative, which the std::get calls below rely
  // on.
  if (a.index() != b.index()) return false;
  if (const auto* native_a = std::get_if<NativeRowView>(&a)) {
    const auto& native_b = std::get<NativeRowView>(b);
    if (!same_page_request(*native_a->page, *native_b.page)) return false;
    const CandidateRow& row_a = native_a->page->rows[native_a->row];
    const CandidateRow& row_b = native_b.page->rows[native_b.row];
    // A sealed choice is compared by its score-free identity; a row without one by its arc.
    if (row_a.identity || row_b.identity) return row_a.identity == row_b.identity;
    return same_row_arc(row_a.arc, row_b.arc);
  }
  if (const auto* raw_a = std::get_if<RawRowView>(&a)) {
    const auto& raw_b = std::get<RawRowView>(b);
    return raw_a->text == raw_b.text && raw_a->covered == raw_b.covered;
  }
  const auto& overlay_a = std::get<OverlayRowView>(a);
  const auto& overlay_b = std::get<OverlayRowView>(b);
  return overlay_a.text == overlay_b.text && overlay_a.covered == overlay_b.covered &&
         overlay_a.pieces == overlay_b.pieces;
}

}  // namespace tavn

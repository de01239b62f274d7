// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a session's shown page was made of: each shown row tied to the engine's page row it came
// from, or kept as the session's own text, and the comparable view of a page row.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner/owner_error.h"

namespace tavn {

// A row of the engine's page: the page's candidate row of that index.
struct NativeRowSource {
  std::shared_ptr<const ShownPage> page;
  std::uint64_t row = 0;
};
// A session text that stands for the whole key string.
struct KeyedRowSource {
  std::uint64_t covered = 0;
  std::string text;
  std::string label;
};
// A raw page row: the keys as typed.
struct RawRowSource {
  std::uint64_t covered = 0;
  std::string text;
};
// An overlay page row; words are its "t" pieces when it has one.
struct OverlayRowSource {
  std::uint64_t covered = 0;
  std::optional<std::vector<std::string>> words;
  std::string text;
};
struct LabelRowSource {
  std::string label;
};
struct LabelledRowSource {
  std::string text;
  std::string label;
};

// The variant index is the row kind: 0 native, 1 keyed, 2 raw, 3 overlay, 4 label, 5 labelled.
using ChoiceRowSource = std::variant<NativeRowSource, KeyedRowSource, RawRowSource, OverlayRowSource, LabelRowSource,
                                     LabelledRowSource>;

enum class RowKind : std::uint8_t { native = 0, keyed = 1, raw = 2, overlay = 3, label = 4, labelled = 5 };

inline RowKind row_kind(const ChoiceRowSource& row) { return static_cast<RowKind>(row.index()); }

// The rows of one shown page in display order; read-only once made.
struct PublishedRows {
  std::vector<ChoiceRowSource> rows;
  std::shared_ptr<const ShownPage> page;
};
using PublishedRowsRef = std::shared_ptr<const PublishedRows>;

// The caller's handle of one publication: a copy of each shown row's page arc (none for rows the
// page did not give), and the shared rows.
struct ChoicePublication {
  std::vector<std::optional<PublishedCandidate>> row_copies;
  PublishedRowsRef rows;
};

// The handle a session hands back when the user picks one shown row.
struct RowAction {
  std::optional<PublishedCandidate> row_copy;
  PublishedRowsRef rows;
  std::uint64_t row = 0;  // index of the shown row
};

// What the user saw of a row: the arc text of a native row, the text of a raw or overlay row,
// the label of the others.
std::string_view row_display_text(const ChoiceRowSource& row);

// The key bytes a native, raw or overlay row covers; nothing for the other kinds.
std::optional<std::uint64_t> row_covered(const ChoiceRowSource& row);

// The words a selected row adds to the context: a native row's "t" pieces (empty ones kept) or
// its trimmed text, a raw row's trimmed text, an overlay row's non-empty words or its trimmed
// text; none for the other kinds and for a text that trims to nothing.
void append_row_words(std::vector<std::string>& out, const ChoiceRowSource& row);

// Splits at every U+001F, keeping empty pieces.
std::vector<std::string> split_unit_separated(std::string_view text);

// Row validation of a publication, in display order: Event(InvalidRow) or Event(WrongQuery).
std::expected<void, OwnerError> validate_published_rows(const PublishedRows& published);

// The comparable form of one page row.
struct NativeRowView {
  std::shared_ptr<const ShownPage> page;
  std::uint64_t row = 0;
};
struct RawRowView {
  std::string text;
  std::uint64_t covered = 0;
};
struct OverlayRowView {
  std::string text;
  std::uint64_t covered = 0;
  std::optional<std::vector<std::string>> pieces;
};
using CandidateRowView = std::variant<NativeRowView, RawRowView, OverlayRowView>;

// Event(InvalidRow) when the index is not below the page's row count.
std::expected<CandidateRowView, OwnerError> candidate_row_view(const std::shared_ptr<const ShownPage>& page,
                                                               std::uint64_t row);

// Whether two shown pages answer the same request under the same authority: flag bit 1, the
// whole stamp, keys, layout, fuzzy mask, flags and context texts.
bool same_page_request(const ShownPage& a, const ShownPage& b);

// Arc equality that leaves the score out: "w", "n", "p" and "t".
bool same_row_arc(const PublishedCandidate& a, const PublishedCandidate& b);

bool row_views_equal(const CandidateRowView& a, const CandidateRowView& b);

}  // namespace tavn

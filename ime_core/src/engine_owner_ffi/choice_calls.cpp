// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/choice_calls.h"

#include <memory>
#include <utility>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"

namespace tavn {
namespace {

// Rows beyond this count cannot be held in the caller's array.
constexpr std::uint64_t kRowCountLimit = std::uint64_t{1} << 58;

std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

std::int32_t event_status(ChoiceEventError error) { return report_owner_error(OwnerError::event(error)); }

// One shown row as a row source and its copy of the page arc; a status when it cannot be read.
std::int32_t read_ui_row(const UiChoiceRow& row, const std::shared_ptr<const ShownPage>& page,
                         ChoiceRowSource& source, std::optional<PublishedCandidate>& copy) {
  // The source number decides which fields of the row are read: 0 uses page_row, 1 uses covered,
  // text and label, 2 only the label, 3 text and label. Only source 0 fills copy; the others leave
  // it empty.
  switch (row.source) {
    case 0: {
      // page_row counts rows of the shown page, not rows of the caller's array. With five rows on
      // the page, 4 is the last valid value and 5 gives InvalidRow.
      if (row.page_row >= page->rows.size()) return event_status(ChoiceEventError::InvalidRow);
      const CandidateRow& candidate = page->rows[row.page_row];
      switch (candidate.source) {
        // A native row is recorded as the page and an index into it, while raw and overlay rows
        // are given the key count and text of the arc directly.
        case CandidateSource::native: source = NativeRowSource{page, row.page_row}; break;
        case CandidateSource::raw: source = RawRowSource{candidate.arc.key_count, candidate.arc.text}; break;
        case CandidateSource::overlay: {
          OverlayRowSource overlay{candidate.arc.key_count, std::nullopt, candidate.arc.text};
          // The words stay nullopt when the arc has no tokens, which keeps that case apart from a
          // list that is present but empty.
          if (candidate.arc.tokens) overlay.words = split_unit_separated(*candidate.arc.tokens);
          source = std::move(overlay);
          break;
        }
      }
      copy = candidate.arc;
      return kCallOk;
    }
    case 1: {
      std::optional<std::string> text = read_c_string_arg(row.text);
      if (!text) return kCallInvalidArgument;
      std::optional<std::string> label = read_c_string_arg(row.label);
      if (!label) return kCallInvalidArgument;
      source = KeyedRowSource{row.covered, std::move(*text), std::move(*label)};
      return kCallOk;
    }
    case 2: {
      std::optional<std::string> label = read_c_string_arg(row.label);
      if (!label) return kCallInvalidArgument;
      source = LabelRowSource{std::move(*label)};
      return kCallOk;
    }
    case 3: {
      std::optional<std::string> text = read_c_string_arg(row.text);
      if (!text) return kCallInvalidArgument;
      std::optional<std::string> label = read_c_string_arg(row.label);
      if (!label) return kCallInvalidArgument;
      source = LabelledRowSource{std::move(*text), std::move(*label)};
      return kCallOk;
    }
    default: return invalid("unknown UI row source");
  }
}

}  // namespace

// The caller's rows are read first; then the owner must be open, share its identity with page and
// trace, and match the trace's authority and revision. The first failing check decides the status.
// The slot is written only at the end, so a failure leaves it empty.
std::int32_t publish_choice_rows(const EngineOwner* owner, ChoiceTrace* trace, const CandidatePage* page,
                                 const UiChoiceRow* rows, std::uint64_t row_count, ChoicePublication** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr || trace == nullptr || page == nullptr || (row_count != 0 && rows == nullptr) ||
      row_count >= kRowCountLimit) {
    return invalid("invalid publication arguments");
  }
  auto published = std::make_shared<PublishedRows>();
  // The publication shares the shown page by reference count, so the page's rows stay alive after
  // the caller frees the CandidatePage.
  published->page = page->shown;
  published->rows.reserve(row_count);
  auto publication = std::make_unique<ChoicePublication>();
  publication->row_copies.reserve(row_count);
  for (std::uint64_t i = 0; i < row_count; ++i) {
    ChoiceRowSource source;
    // Starts empty for each row and is pushed even when still empty. That keeps row_copies as long
    // as rows, so index i means the same row in both.
    std::optional<PublishedCandidate> copy;
    // A bad row ends the call before the trace has been touched, and the half-built publication
    // goes with its unique_ptr.
    if (const std::int32_t status = read_ui_row(rows[i], page->shown, source, copy); status != kCallOk) return status;
    published->rows.push_back(std::move(source));
    publication->row_copies.push_back(std::move(copy));
  }
  if (owner->closing != 0 || owner->retired()) return report_owner_error(OwnerError::plain(OwnerErrorKind::Closed));
  if (owner->identity != page->identity || owner->identity != trace->owner_identity) {
    return report_owner_error(OwnerError::plain(OwnerErrorKind::WrongOwner));
  }
  // The trace must carry the owner's present values: one made at revision 4 is stale once
  // job_revision is 5.
  if (trace->authority_text != owner->authority || trace->owner_revision != owner->job_revision) {
    return report_owner_error(OwnerError::plain(OwnerErrorKind::StaleAuthority));
  }
  if (auto valid = validate_published_rows(*published); !valid) return report_owner_error(valid.error());
  PublishedRowsRef shared = std::move(published);
  // Comes after validation and before the handle is given out, so a set of rows that is invalid or
  // refused by the trace never reaches the caller.
  if (auto registered = register_published_rows(*trace, shared); !registered) {
    return report_owner_error(registered.error());
  }
  publication->rows = std::move(shared);
  *out_slot = publication.release();
  return kCallOk;
}

std::int32_t take_row_action(const ChoicePublication* publication, std::uint64_t row, RowAction** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (publication == nullptr) return invalid("null publication");
  if (row >= publication->rows->rows.size()) return event_status(ChoiceEventError::InvalidRow);
  std::optional<PublishedCandidate> copy;
  // Only a row that came from the shown page has a copy here. For a text or label row it stays
  // empty, and the action has just the published rows and the index to go by.
  if (row < publication->row_copies.size()) copy = publication->row_copies[row];
  *out_slot = new RowAction{std::move(copy), publication->rows, row};
  return kCallOk;
}

// Takes the address of the handle so that it can clear it: a second call with the same slot finds
// null and does nothing.
void free_choice_publication(ChoicePublication** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

void free_row_action(RowAction** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

std::int32_t candidate_rows_equal(const ChoicePublication* a, std::uint64_t row_a, const ChoicePublication* b,
                                  std::uint64_t row_b, std::uint8_t* out_equal) noexcept {
  // The output is written only on success, so after an error status its old value remains and must
  // not be read as an answer.
  if (a == nullptr || b == nullptr || out_equal == nullptr) return invalid("null page or equality output");
  auto view_a = candidate_row_view(a->rows->page, row_a);
  if (!view_a) return report_owner_error(view_a.error());
  auto view_b = candidate_row_view(b->rows->page, row_b);
  if (!view_b) return report_owner_error(view_b.error());

  // Both tests must hold: rows with the same content count as different when their pages answer
  // different requests.
  bool equal = same_page_request(*a->rows->page, *b->rows->page) && row_views_equal(*view_a, *view_b);
  if (equal) {
    // The rows each publication copied when it was made: an absent row equals only an absent one.
    const PublishedCandidate* copy_a =
        row_a < a->row_copies.size() && a->row_copies[row_a] ? &*a->row_copies[row_a] : nullptr;
    const PublishedCandidate* copy_b =
        row_b < b->row_copies.size() && b->row_copies[row_b] ? &*b->row_copies[row_b] : nullptr;
    // The first comparison guards the last one: once both copies are known to be present or absent
    // together, testing copy_a alone is enough before copy_b is dereferenced. Two absent copies
    // are equal without calling same_row_arc.
    equal = (copy_a == nullptr) == (copy_b == nullptr) && (copy_a == nullptr || same_row_arc(*copy_a, *copy_b));
  }
  *out_equal = equal ? 1 : 0;
  return kCallOk;
}

}  // namespace tavn

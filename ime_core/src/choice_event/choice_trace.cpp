// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_event/choice_trace.h"

#include <algorithm>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"

namespace tavn {
namespace {

// Follows how a string of typed keys is turned into text step by step. begin_choice_trace sets the
// starting query, edits replace current_keys, a selection cuts its consumed prefix off, and undo
// puts that prefix back. Rows must be registered before one of them can be selected, and their
// page must agree with the trace's stamp, mode and rebuilt context. The log records edits,
// selections and undos, while selections holds just those still in force. Once accepted is
// nonzero, further changes are refused, and the checks come before the first change to the trace.
std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

std::int32_t event_status(ChoiceEventError error) { return report_owner_error(OwnerError::event(error)); }

std::unexpected<OwnerError> event_fails(ChoiceEventError error) { return std::unexpected(OwnerError::event(error)); }

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// Every cut of the key string falls between characters.
bool cut_on_boundary(std::string_view text, std::uint64_t n) { return is_char_boundary(text, n); }

}  // namespace

// Returns null for an index past the end, and callers differ in what they make of it:
// trace_context skips the selection, while select_in_choice_trace refuses the call. The pointer
// refers into the published rows.
const ChoiceRowSource* published_row(const PublishedRows& rows, std::uint64_t row) {
  return row < rows.rows.size() ? &rows.rows[row] : nullptr;
}

// The context is worked out afresh from the starting words and the selections in force, so an undo
// needs no separate repair. With a limit of 3, starting words a, b and a selection that adds c, d
// give b, c, d.
std::vector<std::string> trace_context(const ChoiceTrace& trace) {
  std::vector<std::string> words = trace.query.context;
  for (const TraceSelection& selection : trace.selections) {
    if (const ChoiceRowSource* row = published_row(*selection.publication, selection.row)) {
      append_row_words(words, *row);
    }
  }
  // The size test also keeps the iterator arithmetic inside the vector when there are fewer words
  // than the limit.
  if (words.size() > trace.context_limit) {
    words.erase(words.begin(), words.end() - static_cast<std::ptrdiff_t>(trace.context_limit));
  }
  return words;
}

// Returns the first mismatch in the order authority, mode, context. Keys are not compared here,
// because registering and selecting apply different rules to them.
std::optional<ChoiceEventError> trace_page_check(const ChoiceTrace& trace, const ShownPage& page) {
  const AuthorityStamp& a = trace.stamp;
  const AuthorityStamp& b = page.stamp;
  // The choice revision moves with learning the trace's own commits; it is not the trace's concern.
  if (a.text != b.text || a.constant != b.constant || a.revision != b.revision || a.option_bits != b.option_bits) {
    return ChoiceEventError::WrongAuthority;
  }
  if (trace.query.layout != page.query.layout || trace.query.fuzzy_mask != page.query.fuzzy_mask ||
      trace.query.traditional != page.query.traditional) {
    return ChoiceEventError::WrongQuery;
  }
  // A selection that adds words changes the expected context, so pages made before it normally
  // stop matching.
  if (page.query.context != trace_context(trace)) return ChoiceEventError::WrongContext;
  return std::nullopt;
}

// Checks that the caller, the row and the page agree on the prefix to be consumed. With current
// keys "nihao" and a row covering 2, keys must be "nihao" and consumed "ni", and the page's keys
// must begin with "ni". The count is in bytes and must end between characters in both strings.
std::optional<ChoiceEventError> check_row_consumes(const ChoiceTrace& trace, const ShownPage& page,
                                                   const ChoiceRowSource& row, std::string_view keys,
                                                   std::string_view consumed) {
  const std::optional<std::uint64_t> covered = row_covered(row);
  if (!covered) return ChoiceEventError::InvalidSelection;
  const std::uint64_t n = *covered;
  const std::string_view current = trace.current_keys;
  const std::string_view page_keys = page.query.keys;
  const bool consumes = keys == current && n <= keys.size() && consumed.size() == n &&
                        (n == 0 || n >= keys.size() || cut_on_boundary(keys, n)) &&
                        consumed == current.substr(0, n) && n <= page_keys.size() &&
                        (n == page_keys.size() || cut_on_boundary(page_keys, n)) && starts_with(page_keys, consumed);
  if (!consumes) return ChoiceEventError::InvalidSelection;
  return std::nullopt;
}

// Admits rows for the current keys, or for an earlier key text that the user has since only
// extended. The reference is kept in the trace, which is where later selections and terminals look
// it up.
std::expected<void, OwnerError> register_published_rows(ChoiceTrace& trace, PublishedRowsRef published) {
  if (trace.accepted != 0) return event_fails(ChoiceEventError::AlreadyAccepted);
  const ShownPage& page = *published->page;
  if (auto error = trace_page_check(trace, page)) return event_fails(*error);
  const std::string_view keys = page.query.keys;
  bool admitted = keys == trace.current_keys;
  if (!admitted && !keys.empty() && keys.size() <= trace.current_keys.size() && starts_with(trace.current_keys, keys)) {
    // A page that arrives late for an earlier key text, when the user has only typed on since.
    for (auto entry = trace.log.rbegin(); entry != trace.log.rend(); ++entry) {
      // Walks back from the newest entry and stops at a shrink, another kind of edit, a selection
      // or an undo. After "ni" became "nih" and then "niha", a page for "ni" is found at the
      // second step.
      const auto* edit = std::get_if<TraceEdit>(&*entry);
      if (edit == nullptr || edit->kind != KeyEditKind::extend) break;
      if (edit->before == keys) {
        admitted = true;
        break;
      }
    }
  }
  if (!admitted) return event_fails(ChoiceEventError::WrongQuery);
  trace.publications.push_back(std::move(published));
  return {};
}

std::int32_t begin_choice_trace(const EngineOwner* owner, std::uint64_t caller_key, std::uint64_t caller_serial,
                                const char* keys, std::uint32_t layout, std::uint32_t fuzzy_mask,
                                std::uint32_t traditional, const char* context, std::uint32_t context_limit,
                                const char* const* recent_texts, std::uint64_t recent_text_count,
                                ChoiceTrace** out_slot) {
  // The output slot is checked before anything else, and it is filled only at the end, so a failed
  // call hands out no trace.
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr || layout > 2 || traditional > 1) return invalid("invalid owner or trace mode");
  std::optional<std::string> key_text = read_c_string_arg(keys);
  if (!key_text) return kCallInvalidArgument;
  std::optional<std::string> context_text = read_c_string_arg(context);
  if (!context_text) return kCallInvalidArgument;
  std::vector<std::string> words;
  // An empty context means no words. Splitting it would give one empty word, which the check below
  // refuses.
  if (!context_text->empty()) words = split_unit_separated(*context_text);
  std::optional<std::vector<std::string>> recent = read_text_arg(recent_texts, recent_text_count);
  if (!recent) return kCallInvalidArgument;
  if (context_limit == 0) return invalid("context limit must be positive");
  if (owner->closing != 0) return report_owner_error(OwnerError::plain(OwnerErrorKind::Closed));
  // The stamp is taken at the owner's published revision, and every later page is compared with
  // it.
  auto stamp = owner_flags_record(*owner, owner->published_revision);
  if (!stamp) return report_owner_error(stamp.error());
  // A context above the limit is refused here, not trimmed, so a new trace's context equals the
  // words it was given.
  if (words.size() > context_limit ||
      std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); })) {
    return event_status(ChoiceEventError::WrongContext);
  }

  auto trace = std::make_unique<ChoiceTrace>();
  trace->authority_text = owner->authority;
  trace->stamp = std::move(*stamp);
  // Copied, because key_text is moved into current_keys below. query.keys keeps the starting text
  // while current_keys follows the edits and selections.
  trace->query.keys = *key_text;
  trace->query.context = std::move(words);
  trace->query.layout = layout;
  trace->query.fuzzy_mask = fuzzy_mask;
  trace->query.traditional = traditional != 0;
  trace->recent_texts = std::move(*recent);
  trace->context_limit = context_limit;
  trace->caller_key = caller_key;
  trace->caller_serial = caller_serial;
  trace->current_keys = std::move(*key_text);
  trace->token = std::make_shared<const TraceToken>();
  trace->owner_identity = owner->identity;
  trace->owner_revision = owner->published_revision;
  // Each trace gets its own identity object. Selection handles carry it, and undo uses it to
  // recognise a handle from another trace.
  trace->identity = std::make_shared<const TraceIdentity>();
  *out_slot = trace.release();
  return kCallOk;
}

std::int32_t record_key_edit(ChoiceTrace* trace, std::uint32_t kind, const char* before, const char* after) {
  if (trace == nullptr) return invalid("null trace");
  if (kind > 2) return invalid("invalid edit kind");
  std::optional<std::string> old_keys = read_c_string_arg(before);
  if (!old_keys) return kCallInvalidArgument;
  std::optional<std::string> new_keys = read_c_string_arg(after);
  if (!new_keys) return kCallInvalidArgument;
  if (trace->accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);
  // The caller must state the keys as the trace has them now, which catches an edit that was
  // missed or sent twice. An edit that changes nothing is refused too.
  if (*old_keys != trace->current_keys || *new_keys == *old_keys) return event_status(ChoiceEventError::InvalidEdit);
  const auto edit_kind = static_cast<KeyEditKind>(kind);
  // Extending "ni" to "nih" and shrinking it back both pass because one text is a prefix of the
  // other. The remaining kind accepts any change.
  if ((edit_kind == KeyEditKind::extend && !starts_with(*new_keys, *old_keys)) ||
      (edit_kind == KeyEditKind::shrink && !starts_with(*old_keys, *new_keys))) {
    return event_status(ChoiceEventError::InvalidEdit);
  }
  if (trace->revision == kCounterLimit) return event_status(ChoiceEventError::Overflow);

  // Copied before the next line moves new_keys into the log.
  trace->current_keys = *new_keys;
  trace->log.emplace_back(TraceEdit{std::move(*old_keys), std::move(*new_keys), edit_kind});
  ++trace->revision;
  return kCallOk;
}

std::int32_t select_in_choice_trace(ChoiceTrace* trace, const RowAction* action, const char* keys,
                                    const char* consumed, SelectionHandle** out_slot) {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (trace == nullptr || action == nullptr) return invalid("null trace or action");
  std::optional<std::string> key_text = read_c_string_arg(keys);
  if (!key_text) return kCallInvalidArgument;
  std::optional<std::string> consumed_text = read_c_string_arg(consumed);
  if (!consumed_text) return kCallInvalidArgument;
  if (trace->accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);
  // The action must refer to rows that were registered with this trace; equal keys alone are not
  // enough.
  if (std::find(trace->publications.begin(), trace->publications.end(), action->rows) == trace->publications.end()) {
    return event_status(ChoiceEventError::Unpublished);
  }
  const ShownPage& page = *action->rows->page;
  if (auto error = trace_page_check(*trace, page)) return event_status(*error);
  // The page may be for a shorter key text, since the user may have typed on after it was shown.
  if (!starts_with(trace->current_keys, page.query.keys)) return event_status(ChoiceEventError::WrongQuery);
  const ChoiceRowSource* row = published_row(*action->rows, action->row);
  if (row == nullptr) return event_status(ChoiceEventError::InvalidSelection);
  const RowKind kind = row_kind(*row);
  if (kind != RowKind::native && kind != RowKind::raw && kind != RowKind::overlay) {
    return event_status(ChoiceEventError::InvalidSelection);
  }
  if (auto error = check_row_consumes(*trace, page, *row, *key_text, *consumed_text)) return event_status(*error);
  // A row that covers all the remaining keys is the commit's terminal choice, not a selection.
  if (consumed_text->size() >= trace->current_keys.size()) return event_status(ChoiceEventError::InvalidSelection);
  // Both counters are tested before the first change, so an overflow cannot leave a selection half
  // applied.
  if (trace->next_sequence == kCounterLimit || trace->revision == kCounterLimit) {
    return event_status(ChoiceEventError::Overflow);
  }

  const std::uint64_t sequence = trace->next_sequence;
  TraceSelection selection{std::move(*key_text), std::move(*consumed_text), action->rows, action->row, sequence};
  // Allocated before the trace is touched, so if the allocation throws, the trace is unchanged.
  auto handle = std::make_unique<SelectionHandle>(SelectionHandle{trace->identity, sequence});
  // With "nihao" and consumed "ni", "hao" remains to be converted.
  trace->current_keys.erase(0, selection.consumed.size());
  // The log gets a copy, and the next line moves the original into the selections in force.
  trace->log.emplace_back(selection);
  trace->selections.push_back(std::move(selection));
  ++trace->next_sequence;
  ++trace->revision;
  *out_slot = handle.release();
  return kCallOk;
}

// Undoes only the newest selection in force, so several must be undone in reverse order. On
// success the handle is freed and the caller's slot cleared; on failure the handle stays with the
// caller.
std::int32_t undo_choice_selection(ChoiceTrace* trace, SelectionHandle** selection_slot) {
  if (trace == nullptr || selection_slot == nullptr || *selection_slot == nullptr) {
    return invalid("null trace or selection");
  }
  const SelectionHandle& handle = **selection_slot;
  if (handle.identity != trace->identity) {
    set_engine_last_error("selection belongs to another trace");
    return kCallWrongOwner;
  }
  if (trace->accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);
  if (trace->selections.empty() || trace->selections.back().sequence != handle.sequence) {
    return event_status(ChoiceEventError::InvalidUndo);
  }
  if (trace->revision == kCounterLimit) return event_status(ChoiceEventError::Overflow);

  // The prefix goes back in front of whatever the rest has become: if "hao" was edited to "haoma"
  // after "ni" was selected, the keys become "nihaoma".
  trace->current_keys.insert(0, trace->selections.back().consumed);
  trace->selections.pop_back();
  // next_sequence is not turned back, so a later selection cannot be mistaken for the undone one.
  // The handle is read here, before it is freed below.
  trace->log.emplace_back(TraceUndo{handle.sequence});
  ++trace->revision;
  free_selection_handle(selection_slot);
  return kCallOk;
}

// Clears the caller's slot after deleting, so a second call through the same slot does nothing.
void release_choice_trace(ChoiceTrace** slot) {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

// Frees the handle alone; the selection it names stays in the trace.
void free_selection_handle(SelectionHandle** slot) {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// One Chinese composition of one session, from its first candidate query to its commit: how the
// keys changed, which pages were shown, which rows consumed a prefix of the keys and which of
// those were taken back. A trace has no lock: the session's holder serialises every call on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ime_core/choice_event/choice_rows.h"
#include "ime_core/engine_owner/engine_owner.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

enum class KeyEditKind : std::uint32_t { extend = 0, shrink = 1, replace = 2 };

struct TraceEdit {
  std::string before;
  std::string after;
  KeyEditKind kind = KeyEditKind::extend;
};

// A selection, as logged and as kept on the stack of selections.
struct TraceSelection {
  std::string keys;      // the current keys just before the selection
  std::string consumed;  // the prefix the row consumed
  PublishedRowsRef publication;
  std::uint64_t row = 0;  // shown row index in the publication
  std::uint64_t sequence = 0;
};

struct TraceUndo {
  std::uint64_t sequence = 0;
};

using TraceLogEntry = std::variant<TraceEdit, TraceSelection, TraceUndo>;

// Empty records compared by address: the token ties prospective choices to their trace, the
// identity ties selection handles to theirs.
struct TraceToken {};
struct TraceIdentity {};

struct ChoiceTrace {
  std::string authority_text;
  AuthorityStamp stamp;  // made at begin for the published revision
  CanonicalQuery query;
  std::vector<std::string> recent_texts;  // oldest first
  std::uint64_t context_limit = 1;
  std::uint64_t caller_key = 0;
  std::uint64_t caller_serial = 0;
  std::string current_keys;  // what no selection has consumed
  std::vector<TraceLogEntry> log;
  std::vector<PublishedRowsRef> publications;
  std::vector<TraceSelection> selections;  // a stack: only the newest can be undone
  std::shared_ptr<const TraceToken> token;
  std::uint64_t revision = 0;
  std::uint64_t next_sequence = 1;
  std::uint8_t accepted = 0;
  OwnerIdentityRef owner_identity;
  std::uint64_t owner_revision = 0;  // the owner's published revision at begin
  std::shared_ptr<const TraceIdentity> identity;
};

struct SelectionHandle {
  std::shared_ptr<const TraceIdentity> identity;
  std::uint64_t sequence = 0;
};

// The row a selection or a row action names; nothing when the index is out of its rows.
const ChoiceRowSource* published_row(const PublishedRows& rows, std::uint64_t row);

// The query's context words, then the words of each selected row, of which the last
// context_limit remain.
std::vector<std::string> trace_context(const ChoiceTrace& trace);

// Whether a page belongs to the trace's composition: WrongAuthority, WrongQuery or WrongContext.
std::optional<ChoiceEventError> trace_page_check(const ChoiceTrace& trace, const ShownPage& page);

// The checks a native, raw or overlay row must pass to consume `consumed` of `keys`: Event
// errors, nothing on success.
std::optional<ChoiceEventError> check_row_consumes(const ChoiceTrace& trace, const ShownPage& page,
                                                   const ChoiceRowSource& row, std::string_view keys,
                                                   std::string_view consumed);

// Registers a validated publication with the trace: AlreadyAccepted, the page-check errors, or
// WrongQuery for a page of other keys than the current ones (a page of an earlier key text is
// admitted while only extend edits followed it).
std::expected<void, OwnerError> register_published_rows(ChoiceTrace& trace, PublishedRowsRef published);

// The calls of a trace. Each answers a status code and leaves a failure's text in the calling
// thread's last error; a failed call changes nothing.
std::int32_t begin_choice_trace(const EngineOwner* owner, std::uint64_t caller_key, std::uint64_t caller_serial,
                                const char* keys, std::uint32_t layout, std::uint32_t fuzzy_mask,
                                std::uint32_t traditional, const char* context, std::uint32_t context_limit,
                                const char* const* recent_texts, std::uint64_t recent_text_count,
                                ChoiceTrace** out_slot);
std::int32_t record_key_edit(ChoiceTrace* trace, std::uint32_t kind, const char* before, const char* after);
std::int32_t select_in_choice_trace(ChoiceTrace* trace, const RowAction* action, const char* keys,
                                    const char* consumed, SelectionHandle** out_slot);
std::int32_t undo_choice_selection(ChoiceTrace* trace, SelectionHandle** selection_slot);
// A null slot or an empty one is ignored.
void release_choice_trace(ChoiceTrace** slot);
// A selection handle that was not undone goes with the segment that kept it.
void free_selection_handle(SelectionHandle** slot);

}  // namespace tavn

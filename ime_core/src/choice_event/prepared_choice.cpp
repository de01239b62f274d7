// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_event/prepared_choice.h"

#include <algorithm>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"

namespace tavn {
namespace {

// Builds the record of a commit that is about to be accepted, without changing the trace.
// resolve_terminal works out what the last step chose, and the text of all steps is then compared
// with the committed text and with the host's text at the given range. Only when both agree is a
// record assembled from copies of the trace's state, with words and native evidence to learn from
// where the terminal allows it. The result also carries the trace's token and its revision at that
// moment.
std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

std::int32_t event_status(ChoiceEventError error) { return report_owner_error(OwnerError::event(error)); }

// UTF-16 units of one code point; a byte that begins no well-formed sequence counts as one.
std::uint64_t utf16_units(char32_t c) { return c > 0xFFFF && c != kNoCodePoint ? 2 : 1; }

// What the terminal target resolves to, before the record is assembled.
struct ResolvedTerminal {
  TerminalTarget target;
  RowKind kind = RowKind::native;
  // Borrowed from the published row or from the caller's text string, which must both live until
  // the composed text has been checked.
  std::string_view text;
  const ChoiceRowSource* row = nullptr;  // a terminal row
  // Set only for a native terminal row, which is recorded as if it were one more selection.
  std::optional<TraceSelection> native_selection;
  bool learnable = false;
  bool exact_first_row = false;
};

// Applies the same publication, page and key prefix checks as a selection, but the row must finish
// the commit. Native, raw and overlay rows therefore have to cover all the remaining keys.
std::expected<ResolvedTerminal, ChoiceEventError> resolve_row_target(const ChoiceTrace& trace,
                                                                     const RowAction& action,
                                                                     std::uint32_t gesture) {
  if (std::find(trace.publications.begin(), trace.publications.end(), action.rows) == trace.publications.end()) {
    return std::unexpected(ChoiceEventError::Unpublished);
  }
  const ShownPage& page = *action.rows->page;
  if (auto error = trace_page_check(trace, page)) return std::unexpected(*error);
  if (!trace.current_keys.starts_with(page.query.keys)) return std::unexpected(ChoiceEventError::WrongQuery);
  const ChoiceRowSource* row = published_row(*action.rows, action.row);
  if (row == nullptr) return std::unexpected(ChoiceEventError::InvalidTerminal);

  ResolvedTerminal resolved;
  resolved.target = RowTerminal{action.rows, action.row};
  resolved.kind = row_kind(*row);
  resolved.row = row;
  resolved.text = row_display_text(*row);
  switch (resolved.kind) {
    case RowKind::native: {
      const auto& native = std::get<NativeRowSource>(*row);
      if (native.page->rows[native.row].arc.key_count != trace.current_keys.size()) {
        return std::unexpected(ChoiceEventError::InvalidTerminal);
      }
      if (auto error = check_row_consumes(trace, page, *row, trace.current_keys, trace.current_keys)) {
        return std::unexpected(*error);
      }
      // Uses the next sequence number without advancing it, because the trace is const here and
      // the step goes only into the record.
      resolved.native_selection =
          TraceSelection{trace.current_keys, trace.current_keys, action.rows, action.row, trace.next_sequence};
      resolved.learnable = true;
      // The engine's own first answer for exactly these keys, taken without any selection.
      resolved.exact_first_row = trace.selections.empty() && native.row == 0 && page.query.keys == trace.current_keys;
      break;
    }
    case RowKind::raw:
    case RowKind::overlay:
      // A row without a count compares unequal to any size, so it is refused too.
      if (row_covered(*row) != trace.current_keys.size()) return std::unexpected(ChoiceEventError::InvalidTerminal);
      // A raw row on its own teaches nothing, but after earlier selections the commit as a whole
      // is learnable. An overlay row is learnable either way.
      resolved.learnable = resolved.kind == RowKind::overlay || !trace.selections.empty();
      break;
    case RowKind::keyed:
    case RowKind::label:
    case RowKind::labelled: break;
  }
  if (gesture == kGestureText && resolved.kind != RowKind::raw) return std::unexpected(ChoiceEventError::InvalidTerminal);
  return resolved;
}

std::expected<ResolvedTerminal, ChoiceEventError> resolve_terminal(const ChoiceTrace& trace,
                                                                   const TerminalChoice& terminal,
                                                                   const std::string& text) {
  ResolvedTerminal resolved;
  switch (terminal.target_kind) {
    // The row action is dereferenced without a test here; prepare_prospective_choice has already
    // refused a null one.
    case 0: return resolve_row_target(trace, *terminal.row_action, terminal.gesture);
    case 1: {
      // A commit without a terminal is valid only when the selections have used up all the keys.
      // The kind is then taken from the last selected row, and the text stays empty because the
      // selections already supply it.
      if (!trace.current_keys.empty() || trace.selections.empty()) {
        return std::unexpected(ChoiceEventError::InvalidTerminal);
      }
      const TraceSelection& last = trace.selections.back();
      const ChoiceRowSource* row = published_row(*last.publication, last.row);
      if (row == nullptr) return std::unexpected(ChoiceEventError::InvalidTerminal);
      resolved.target = NoTerminal{};
      resolved.kind = row_kind(*row);
      resolved.learnable = true;
      if (terminal.gesture == kGestureText && resolved.kind != RowKind::raw) {
        return std::unexpected(ChoiceEventError::InvalidTerminal);
      }
      return resolved;
    }
    case 2:
      // This text stands for the remaining keys, so there must be some left. It counts as raw and
      // is not marked learnable.
      if (text.empty() || trace.current_keys.empty()) return std::unexpected(ChoiceEventError::InvalidTerminal);
      resolved.target = RemainingKeysText{text};
      resolved.kind = RowKind::raw;
      resolved.text = text;
      return resolved;
    default:
      // Only kind 3 arrives here, since the caller refuses higher values. Free text does not
      // depend on the remaining keys.
      if (text.empty() || terminal.gesture == kGestureText) return std::unexpected(ChoiceEventError::InvalidTerminal);
      resolved.target = FreeText{text};
      resolved.kind = RowKind::label;
      resolved.text = text;
      return resolved;
  }
}

}  // namespace

// Offsets count UTF-16 units while both texts are UTF-8, so units are added up character by
// character. For a host text of "a", a character above U+FFFF and "b", that middle character is
// the range 1 to 3.
bool host_text_holds(std::string_view host_text, std::string_view committed_text, std::uint64_t start,
                     std::uint64_t end) {
  if (start > end) return false;
  std::uint64_t unit = 0;
  // Up to start: the range must begin between characters.
  while (unit < start) {
    if (host_text.empty()) return false;
    unit += utf16_units(take_code_point(host_text));
  }
  // A start inside a surrogate pair is overshot: in that example a start of 2 goes from unit 1 to
  // 3 and fails.
  if (unit != start) return false;
  // From start: the host's characters are the committed text's, ending exactly at end.
  while (!committed_text.empty()) {
    if (host_text.empty()) return false;
    std::string_view host_bytes;
    std::string_view committed_bytes;
    const char32_t host_char = take_code_point(host_text, host_bytes);
    take_code_point(committed_text, committed_bytes);
    // Compares the bytes and not the decoded values, so two different malformed bytes do not count
    // as equal.
    if (host_bytes != committed_bytes) return false;
    unit += utf16_units(host_char);
    if (unit > end) return false;
  }
  // An empty committed text therefore holds only for an empty range.
  return unit == end;
}

std::int32_t prepare_prospective_choice(const ChoiceTrace* trace, const TerminalChoice* terminal,
                                        const CommitEvidence* evidence, ProspectiveChoice** out_slot) {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (trace == nullptr || terminal == nullptr || evidence == nullptr) return invalid("null prospective arguments");
  if (terminal->gesture > kGestureLast) return invalid("unknown terminal gesture");
  std::string text;
  // Only kinds 2 and 3 carry text, so the terminal's text pointer is not read for the others.
  if (terminal->target_kind == 2 || terminal->target_kind == 3) {
    std::optional<std::string> read = read_c_string_arg(terminal->text);
    if (!read) return kCallInvalidArgument;
    text = std::move(*read);
  } else if (terminal->target_kind > 1 || (terminal->target_kind == 0 && terminal->row_action == nullptr)) {
    return invalid("invalid terminal target");
  }
  std::optional<std::string> committed = read_c_string_arg(evidence->committed_text);
  if (!committed) return kCallInvalidArgument;
  std::optional<std::string> host = read_c_string_arg(evidence->host_text);
  if (!host) return kCallInvalidArgument;
  if (trace->accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);

  auto resolved = resolve_terminal(*trace, *terminal, text);
  if (!resolved) return event_status(resolved.error());
  // The keyed gesture is valid only on a keyed row. The reverse is not required.
  if (terminal->gesture == kGestureKeyed && resolved->kind != RowKind::keyed) {
    return event_status(ChoiceEventError::InvalidTerminal);
  }
  std::string composed;
  for (const TraceSelection& selection : trace->selections) {
    if (const ChoiceRowSource* row = published_row(*selection.publication, selection.row)) {
      composed += row_display_text(*row);
    }
  }
  // A native terminal adds its text here once, because its extra selection is not part of
  // trace->selections.
  composed += resolved->text;
  if (composed != *committed || !host_text_holds(*host, *committed, evidence->start, evidence->end)) {
    return event_status(ChoiceEventError::HostTextMismatch);
  }

  auto record = std::make_shared<ProspectiveRecord>();
  record->selections = trace->selections;
  record->log = trace->log;
  if (resolved->native_selection) {
    // The extra step goes into the record's copies of the log and selections, so preparing the
    // same commit again starts from the same trace.
    record->log.emplace_back(*resolved->native_selection);
    record->selections.push_back(std::move(*resolved->native_selection));
  }

  if (resolved->learnable) {
    for (const TraceSelection& selection : record->selections) {
      if (const ChoiceRowSource* row = published_row(*selection.publication, selection.row)) {
        append_row_words(record->chosen_words, *row);
      }
    }
    // A native terminal's words were already added by the loop, through the record's selections.
    // Raw and overlay terminals are not in that list and are added here.
    if (resolved->row != nullptr && (resolved->kind == RowKind::raw || resolved->kind == RowKind::overlay)) {
      append_row_words(record->chosen_words, *resolved->row);
    }
    // Only a commit made of native rows alone can be replayed on the engine's paths; with no
    // selection at all there is nothing to replay.
    std::vector<const NativeChoice*> choices;
    for (const TraceSelection& selection : record->selections) {
      const ChoiceRowSource* row = published_row(*selection.publication, selection.row);
      const auto* native = row == nullptr ? nullptr : std::get_if<NativeRowSource>(row);
      // One selected row that is not native, or has no stored choice, empties the whole list, so
      // no partial native evidence is recorded.
      if (native == nullptr || !native->page->rows[native->row].choice) {
        choices.clear();
        break;
      }
      choices.push_back(&*native->page->rows[native->row].choice);
    }
    if (!choices.empty()) {
      NativeCommit native{*committed, {}, {}};
      bool first = true;
      for (const NativeChoice* choice : choices) {
        // Segments from all choices run together: readings "ni" and "hao" give "ni'hao". The first
        // flag spans the choices, so the apostrophe also separates one choice from the next and
        // none comes at the start.
        for (const SegmentText& arc : choice->segments) {
          native.native_text += arc.text;
          if (!first) native.reading += '\'';
          native.reading += arc.reading;
          first = false;
        }
      }
      // Native evidence needs a text and a reading that are not empty and hold no NUL; otherwise
      // the whole call fails.
      const auto usable = [](const std::string& t) { return !t.empty() && t.find('\0') == std::string::npos; };
      if (!usable(native.native_text) || !usable(native.reading)) {
        return event_status(ChoiceEventError::InvalidTerminal);
      }
      record->native_commit = std::move(native);
    }
  }

  record->terminal = std::move(resolved->target);
  record->stamp = trace->stamp;
  record->query = trace->query;
  record->recent_texts = trace->recent_texts;
  record->context_limit = trace->context_limit;
  record->caller_key = trace->caller_key;
  record->caller_serial = trace->caller_serial;
  record->publications = trace->publications;
  // The trace keeps no replaced key ranges, so the committed keys are the joined keys.
  std::string joined;
  // Uses the trace's selections, not the record's. The native terminal's consumed keys equal
  // current_keys, so the record's list would add them twice. Consumed "ni" and remaining "hao"
  // give "nihao".
  for (const TraceSelection& selection : trace->selections) joined += selection.consumed;
  joined += trace->current_keys;
  // Context, layout and the other modes come from the starting query, and only the keys are
  // replaced.
  record->joined_query = trace->query;
  record->joined_query.keys = joined;
  record->committed_query = record->joined_query;
  record->key_map = JoinedKeyMap{joined, joined, {}};
  // The committed and host texts are moved away here, so this must stay after the checks and the
  // native commit that read them.
  record->evidence = CommittedEvidence{std::move(*committed), std::move(*host), evidence->start, evidence->end};
  record->exact_first_row = resolved->exact_first_row ? 1 : 0;
  record->terminal_kind = static_cast<std::uint8_t>(resolved->kind);
  record->gesture = static_cast<std::uint8_t>(terminal->gesture);

  *out_slot = new ProspectiveChoice{trace->token, std::move(record), trace->revision};
  return kCallOk;
}

// The trace is not touched, so a prepared choice can be dropped without undoing anything.
void free_prospective_choice(ProspectiveChoice** slot) {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

}  // namespace tavn

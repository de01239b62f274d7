// SPDX-License-Identifier: Apache-2.0
#include "session_choice/composition_key.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine_mgr/composition_trace.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/utf8.h"
#include "keymap/key_codes.h"
#include "keymap/layout_rules.h"
#include "session/candidate_layout.h"
#include "session/candidate_queries.h"
#include "session/candidate_rows.h"
#include "session/commit_records.h"
#include "session/outcome_builder.h"
#include "session/recent_text.h"
#include "session/session_engine.h"
#include "session/session_steps.h"
#include "session_choice/mongolian_context.h"
#include "session_choice/punctuation.h"
#include "session_choice/segment_commit.h"
#include "session_choice/segment_event.h"
#include "session_choice/typing_aids.h"
#include "session_choice/typing_mirror.h"

namespace tavn {
namespace {

// Turns one key press into changes to the typed keys, the chosen segments and the candidate list,
// and into an answer that eats the key or lets it through. handle_composition_key deals with
// modifiers, the undoable insertion and command keys, then asks composition_key, which hands the
// key to one handler. An empty optional means that no handler took the key: the composition is
// then committed as it stands and the key goes on to the application. A default KeyOutcome also
// lets the key through, but without that commit. Handlers change the session first and query
// candidates afterwards, so that the rows follow the new state.
constexpr std::uint32_t kVkLetterA = 0x41;
constexpr std::uint32_t kVkLetterZ = 0x5A;

// The four Windows arrow codes are contiguous: left 0x25, up, right, down 0x28.
bool is_arrow(std::uint32_t vk) { return vk >= kVkLeft && vk <= kVkDown; }

// Shift, Ctrl, Alt, Pause, Caps Lock, the Win keys, Num Lock and the left and right modifiers.
bool is_pass_through_key(std::uint32_t vk) {
  return (vk >= 0x10 && vk <= 0x14) || vk == 0x5B || vk == 0x5C || vk == 0x90 || (vk >= 0xA0 && vk <= 0xA5);
}

// The key is eaten even when the engine call fails or yields nothing; the outcome then just
// carries no composing text from it.
KeyOutcome eaten_with_composing(InputSession& session) {
  KeyOutcome outcome = eaten_outcome();
  if (auto shown = engine_input_call(session); shown && *shown) outcome.composing = std::move(**shown);
  return outcome;
}

KeyOutcome eaten_commit(std::string text) {
  KeyOutcome outcome = eaten_outcome();
  outcome.commit_text = std::move(text);
  return outcome;
}

// The index is used unchecked, so it has to lie inside the list.
KeyOutcome commit_row(InputSession& session, std::uint64_t index) {
  return commit_candidate(session, copy_candidate(session.candidates[index]), true, index);
}

// Needs at least one row, because size() - 1 wraps on an empty list. A selection past the end
// falls back to the last row.
KeyOutcome commit_selected_row(InputSession& session) {
  return commit_row(session, std::min<std::uint64_t>(session.selected_index, session.candidates.size() - 1));
}

bool space_select_setting(const InputSession& session) {
  switch (session.settings->space_select_mode) {
    case SpaceSelectMode::On: return true;
    case SpaceSelectMode::Off: return false;
    case SpaceSelectMode::Auto: return session.language_rules->space_commits_by_default();
  }
  return false;
}

// The chosen Chinese segments committed with nothing composed after them.
KeyOutcome commit_segments(InputSession& session) {
  KeyOutcome outcome = eaten_commit(commit_composition(session));
  query_candidates(session, false);
  return outcome;
}

// Keys while the list starts with a case suffix row. The digit is read from that first row, so the
// list must not be empty. An empty result hands the key back to the general switch in
// composition_key.
std::optional<KeyOutcome> case_suffix_picker_key(InputSession& session, std::uint32_t vk) {
  const std::uint32_t digit = session.candidates.front().picker_digit;
  const auto close = [&] {
    session.candidate_focus = false;
    query_candidates(session, false);
  };
  if (vk == kVkBack || vk == kVkEscape) {
    close();
    return eaten_outcome();
  }
  if (vk == kVkReturn) {
    // Read before close() changes the session. For digit 5 the commit is " 5" after a Mongolian
    // letter and "5" otherwise.
    const bool spaced = mongolian_context_ends_in_letter(session);
    close();
    return eaten_commit((spaced ? " " : "") + std::to_string(digit));
  }
  // Tab and the numpad digits go to the application, and the picker stays as it is.
  if (vk == kVkTab || is_numpad_digit_vk(vk)) return KeyOutcome{};
  if (vk == kVkEnd || vk == kVkHome || vk == kVkUp || vk == kVkDown || (vk >= kVkLetterA && vk <= kVkLetterZ)) {
    return eaten_outcome();
  }
  if (vk == kVkLeft) {
    if (session.selected_index > 0) --session.selected_index;
    return eaten_outcome();
  }
  if (vk == kVkRight) {
    if (session.selected_index + 1 < session.candidates.size()) ++session.selected_index;
    return eaten_outcome();
  }
  if (is_main_digit_vk(vk)) {
    const std::uint32_t n = vk - kVkDigit0;
    // Key 2 commits row index 1. Key 0, or a number beyond the rows, is eaten without effect, so
    // no second digit gets typed.
    if (n >= 1 && n <= session.candidates.size()) return commit_row(session, n - 1);
    return eaten_outcome();
  }
  return std::nullopt;
}

// Takes back one thing per press: the last segment, else the last typed character, else nothing,
// in which case the application gets the key and does the deleting.
std::optional<KeyOutcome> backspace_key(InputSession& session) {
  session.fvs_pending = false;
  // A segment that is not closed is undone at once, even with keys typed after it; a closed one
  // has to wait until those keys are erased.
  if (session.language == Language::Zh && !session.segments.empty() &&
      (!session.segments.back().closed || session.composing.empty())) {
    return undo_last_segment(session);
  }
  if (!session.composing.empty()) {
    if (!session.segments.empty()) session.segments.back().closed = true;
    // Steps back over UTF-8 continuation bytes so that a whole character goes. In five bytes that
    // end in a three-byte character, start moves from 4 to 2.
    std::size_t start = session.composing.size() - 1;
    while (start > 0 && !is_char_boundary(session.composing, start)) --start;
    session.composing.erase(start);
    session.candidate_focus = false;
    if (session.composing.empty()) {
      session.space_pending = false;
      session.fvs_pending = false;
      if (session.segments.empty()) clear_segments(session);
    }
    query_candidates(session, false);
    return eaten_with_composing(session);
  }
  session.space_pending = false;
  session.fvs_pending = false;
  session.candidate_focus = false;
  end_sentence_context(session);
  query_candidates(session, false);
  return KeyOutcome{};
}

// The order of the checks decides what is committed: segments with nothing typed after them, then
// a focused row, then an English word at the top of a Chinese list, and last the composition
// itself. With nothing composed the result is empty and Enter goes on to the application.
std::optional<KeyOutcome> enter_key(InputSession& session) {
  const bool rows = !session.candidates.empty();
  const bool zh = session.language == Language::Zh;
  if (zh && session.composing.empty() && !session.segments.empty()) return commit_segments(session);
  if (session.candidate_focus && rows) return commit_selected_row(session);
  if (zh && rows && !session.composing.empty() && session.candidates.front().kind == SessionRowKind::EnglishWord) {
    return commit_row(session, 0);
  }
  if (session.composing.empty()) {
    end_sentence_context(session);
    query_candidates(session, false);
    return std::nullopt;
  }
  KeyOutcome outcome = eaten_commit(commit_composition(session));
  session.committed_words.clear();
  if (session.language != Language::Mvf && !zh) end_sentence_context(session);
  query_candidates(session, session.language == Language::Mvf);
  return outcome;
}

// Each press undoes one layer, outermost first: the expanded list, the composition with its
// segments, the association rows, then the focus. With none of these left, Escape is not taken.
std::optional<KeyOutcome> escape_key(InputSession& session) {
  session.fvs_pending = false;
  if (session.expanded) {
    session.expanded = false;
    return eaten_outcome();
  }
  if (!session.composing.empty() || !session.segments.empty()) {
    drop_composition(session);
    return eaten_outcome();
  }
  if (session.association) {
    // Noted before the query replaces the rows: the key is eaten only if there was something on
    // show to dismiss.
    const bool had_rows = !session.candidates.empty();
    session.candidate_focus = false;
    query_candidates(session, false);
    if (!had_rows) return std::nullopt;
    return eaten_outcome();
  }
  if (!session.candidate_focus) return std::nullopt;
  session.candidate_focus = false;
  session.selected_index = 0;
  return eaten_outcome();
}

// Every path gives an answer, so a space does not fall through to the commit that follows an
// untaken key.
std::optional<KeyOutcome> space_key(InputSession& session, std::uint32_t mods) {
  const bool rows = !session.candidates.empty();
  const bool zh = session.language == Language::Zh;
  const bool composed = !session.composing.empty();
  // After a failed query there is no row to select. Without this check the space would commit the
  // typed keys; eating it leaves the composition in place.
  if (zh && composed && session.candidate_error && !rows &&
      (space_selects_candidate(session) || session.candidate_focus)) {
    return eaten_outcome();
  }
  if (zh && !composed && !session.segments.empty()) return commit_segments(session);
  if (!composed) {
    // With nothing composed, an unfocused list is selected from more cautiously: association rows
    // need the focus, and Chinese needs the setting at On, since Auto is not enough. Other
    // languages under Auto follow their language rules.
    const bool selects =
        session.candidate_focus ||
        (!session.association && (zh ? session.settings->space_select_mode == SpaceSelectMode::On
                                     : space_select_setting(session)));
    if (selects && rows) return commit_selected_row(session);
    if (zh && session.settings->zh_fullwidth_ascii) {
      KeyOutcome outcome = eaten_commit("\u3000");
      query_candidates(session, false);
      return outcome;
    }
    if (auto period = double_space_period(session, mods)) return period;
    query_candidates(session, false);
    return KeyOutcome{};
  }
  if ((space_select_setting(session) || session.candidate_focus) && rows) return commit_selected_row(session);
  KeyOutcome outcome = eaten_commit(commit_composition(session) + " ");
  query_candidates(session, false);
  return outcome;
}

// Expects at least one row and no modifiers, which composition_key checks.
std::optional<KeyOutcome> arrow_key(InputSession& session, std::uint32_t vk) {
  // With nothing composed and no focus the arrows belong to the application's caret. Only Down
  // enters the list, and only for association rows or when some row carries a calculator
  // expression.
  if (!session.candidate_focus && session.composing.empty()) {
    if (vk != kVkDown) return std::nullopt;
    const bool calc_row = std::any_of(session.candidates.begin(), session.candidates.end(),
                                      [](const SessionRow& row) { return row.expression.has_value(); });
    if (!session.association && !calc_row) return std::nullopt;
    session.candidate_focus = true;
    session.selected_index = 0;
    return eaten_outcome();
  }
  // The first Down opens the grid and leaves the selection alone; the next one moves within it.
  if (vk == kVkDown && !session.expanded &&
      (session.language == Language::Mvf || session.settings->candidate_layout == CandidateOrientation::Horizontal)) {
    session.expanded = true;
    load_more_candidates(session);
    return eaten_outcome();
  }
  // The numbers have to match the order of CellDirection's values: left, right, up, down.
  const auto direction = static_cast<CellDirection>(vk == kVkLeft ? 0 : vk == kVkRight ? 1 : vk == kVkUp ? 2 : 3);
  std::uint64_t first = 0;
  const std::vector<CellRect> cells = page_cells(session, first);
  // Cells count from the first shown row. With first 10 and selection 12, at is 2, and a move to
  // cell 3 selects row 13. A selection before the page starts from cell 0 instead of wrapping
  // below zero.
  const std::uint64_t at = session.selected_index >= first ? session.selected_index - first : 0;
  const std::uint64_t moved = nearest_cell(cells, at, direction);
  // No cell lies that way, so more rows are loaded for a later press.
  if (moved == at && (direction == CellDirection::Right || direction == CellDirection::Down)) {
    load_more_candidates(session);
  }
  session.selected_index = first + moved;
  session.candidate_focus = true;
  return eaten_outcome();
}

// Minus and equals turn pages only while rows are shown and something is composed or focused;
// comma and period also need their setting and a composition. Otherwise the result is empty and
// they can still be typed as punctuation.
std::optional<KeyOutcome> page_key(InputSession& session, std::uint32_t vk, std::uint32_t mods) {
  const bool rows = !session.candidates.empty();
  const bool composed = !session.composing.empty();
  const bool plain = has_no_modifiers(mods);
  std::int64_t delta = 0;
  if (vk == kVkPageUp) delta = -1;
  if (vk == kVkPageDown) delta = 1;
  if ((vk == kVkMinus || vk == kVkEquals) && plain && rows && (composed || session.candidate_focus)) {
    delta = vk == kVkMinus ? -1 : 1;
  }
  if ((vk == kVkComma || vk == kVkPeriod) && session.settings->win_page_punct && plain && composed && rows) {
    delta = vk == kVkComma ? -1 : 1;
  }
  if (delta == 0) return std::nullopt;
  return page_candidates(session, delta);
}

}  // namespace

std::vector<CellRect> page_cells(InputSession& session, std::uint64_t& first) {
  const CandidateTextLayout layout = layout_candidate_page(session);
  // first is an output: cell i of the result stands for row first + i of the whole list.
  first = shown_range(layout).first;
  std::vector<CellRect> cells;
  cells.reserve(layout.cells.size());
  for (const LayoutRect& cell : layout.cells) cells.push_back({cell.x, cell.y, cell.width, cell.height});
  return cells;
}

KeyOutcome handle_composition_key(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  // This return comes before any state changes, so pressing Shift alone does not use up the undo
  // mark.
  if (session.password_copy || session.language == Language::Latin || is_pass_through_key(vk)) return KeyOutcome{};
  session.last_commit_key = vk == kVkSpace ? 1 : vk == kVkReturn ? 2 : 0;
  ++session.keystroke_counter;
  // The mark lasts for a single key. Reading it also clears it, so only a Backspace directly after
  // the insertion can take the insertion back.
  const bool undoable = std::exchange(session.undo_mark, false);
  const std::uint64_t undoable_length = std::exchange(session.undo_mark_length, 0);
  if (vk == kVkBack && has_no_modifiers(mods) && undoable) {
    KeyOutcome outcome = eaten_outcome();
    // For a length of 3 the host is told to delete 3 before the caret, and the recent text forgets
    // the same amount here because the normal steps after a key are skipped.
    outcome.delete_before = static_cast<std::uint32_t>(undoable_length);
    forget_host_deleted(session, undoable_length);
    return outcome;
  }
  session.enter_text.reset();
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool alt = (mods & kModAlt) != 0;
  const bool win = (mods & kModWin) != 0;
  // Ctrl without Alt is a command, and so is Win with anything. Alt, with or without Ctrl, is one
  // unless the layout has a rule for the key, so that Ctrl+Alt combinations that type a character
  // still reach the composition.
  const bool command = (ctrl && !alt) || win ||
                       (alt && (!session.rule_tables || !layout_rule(*session.rule_tables, vk, scan, mods)));
  KeyOutcome outcome;
  if (command) {
    outcome = commit_composition_as_is(session, true);
  } else if (auto handled = composition_key(session, vk, scan, mods)) {
    outcome = std::move(*handled);
  } else {
    // These keys can move the caret or change the text around it, so the sentence context ends
    // with them.
    const bool clears = vk == kVkPageUp || vk == kVkPageDown || vk == kVkEnd || vk == kVkHome || is_arrow(vk) ||
                        vk == kVkInsert || vk == kVkDelete;
    outcome = commit_composition_as_is(session, clears);
    // This digit reaches the application by itself and not as committed text, so it is recorded
    // here.
    if (is_digit_key(vk, mods)) {
      const std::uint32_t digit = is_main_digit_vk(vk) ? vk - kVkDigit0 : vk - kVkNumpad0;
      record_digits(session, std::to_string(digit));
    }
  }
  // A command types nothing, so the typing aids and the mirror do not see it.
  if (command) return outcome;
  after_key_aids(session, outcome, vk, mods);
  update_typing_mirror(session, outcome, vk, scan, mods);
  refresh_calc_row(session);
  final_commit_check(session, outcome);
  return outcome;
}

std::optional<KeyOutcome> composition_key(InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                          std::uint32_t mods) {
  const bool rows = !session.candidates.empty();
  const bool composed = !session.composing.empty();
  const bool zh = session.language == Language::Zh;
  // The picker comes before the general switch because it gives Enter, Escape, Backspace and the
  // digits another meaning. With a modifier held it is passed over.
  if (rows && session.candidates.front().kind == SessionRowKind::CaseSuffix && has_no_modifiers(mods)) {
    if (auto picked = case_suffix_picker_key(session, vk)) return picked;
  }
  switch (vk) {
    case kVkBack: return backspace_key(session);
    case kVkTab: return cycle_candidate_focus(session);
    case kVkReturn: return enter_key(session);
    case kVkEscape: return escape_key(session);
    case kVkSpace: return space_key(session, mods);
    case kVkEnd:
    case kVkHome:
    case kVkDelete: return std::nullopt;
    default: break;
  }
  if (is_arrow(vk)) {
    if (!has_no_modifiers(mods) || !rows) return std::nullopt;
    return arrow_key(session, vk);
  }
  if (is_main_digit_vk(vk) || is_numpad_digit_vk(vk)) {
    const std::uint32_t digit = is_main_digit_vk(vk) ? vk - kVkDigit0 : vk - kVkNumpad0;
    // Zero has no row and goes straight to digit_key. Other digits get there only when
    // digit_selection does not claim them.
    if (digit >= 1) {
      const DigitSelection selection = digit_selection(session, digit, mods);
      if (const auto* select = std::get_if<DigitSelect>(&selection)) return commit_row(session, select->index);
      if (std::holds_alternative<DigitHandled>(selection)) return eaten_outcome();
    }
    return digit_key(session, digit, vk, scan, mods);
  }
  // Paging is tried before punctuation, since minus, equals, comma and period can mean either.
  if (auto paged = page_key(session, vk, mods)) return paged;
  if (vk == kVkSlash && zh && session.settings->zh_slash_comma && (mods & kModShift) == 0 &&
      session.settings->zh_punct_chinese) {
    return insert_text(session, "、");
  }
  if ((vk == kVkBracketLeft || vk == kVkBracketRight) && zh && composed && rows && has_no_modifiers(mods)) {
    return pick_row_character(session, vk == kVkBracketLeft);
  }
  return punctuation_key(session, vk, scan, mods);
}

void drop_composition(InputSession& session) {
  session.composing.clear();
  clear_segments(session);
  session.space_pending = false;
  session.fvs_pending = false;
  session.candidate_focus = false;
  query_candidates(session, false);
}

KeyOutcome commit_composition_as_is(InputSession& session, bool clear_candidates) {
  KeyOutcome outcome;
  // With nothing composed, commit_text stays unset, so the host is not asked to insert an empty
  // text.
  if (!session.composing.empty() || !session.segments.empty()) outcome.commit_text = commit_composition(session);
  if (clear_candidates) end_sentence_context(session);
  session.candidate_focus = false;
  query_candidates(session, false);
  return outcome;
}

// Association rows without the focus leave Tab to the application. While something is composed,
// the first Tab expands the list and focuses it; later ones step through the rows.
std::optional<KeyOutcome> cycle_candidate_focus(InputSession& session) {
  if (session.candidates.empty() || (session.association && !session.candidate_focus)) return std::nullopt;
  if (session.expanded || session.composing.empty()) {
    const bool last = session.selected_index + 1 >= session.candidates.size();
    // At the last row, more rows are loaded if the Chinese page has them, and this press does not
    // advance the selection. Otherwise it wraps: with five rows, 3 goes to 4 and 4 goes to 0.
    if (last && session.chinese_page && session.chinese_page->has_more()) {
      load_more_candidates(session);
    } else {
      session.selected_index = last ? 0 : session.selected_index + 1;
    }
  } else {
    session.expanded = true;
    load_more_candidates(session);
  }
  session.candidate_focus = true;
  return eaten_outcome();
}

DigitSelection digit_selection(InputSession& session, std::uint32_t digit, std::uint32_t mods) {
  if ((mods & (kModShift | kModCtrl | kModAlt)) != 0 || session.candidates.empty() || digit < 1 || digit > 9) {
    return DigitNotHandled{};
  }
  if (!session.composing.empty() || session.candidate_focus) {
    std::uint64_t first = 0;
    const std::vector<CellRect> cells = page_cells(session, first);
    const std::uint64_t end = first + cells.size();
    // In the expanded grid a digit counts along the line of the selected cell, not from the start
    // of the page. With first 10 and a line of cells 5, 6, 7, digit 2 selects row 16. A digit
    // beyond the line is eaten, not typed.
    if (session.expanded && session.language != Language::Mvf) {
      const std::uint64_t at = session.selected_index >= first ? session.selected_index - first : 0;
      const std::vector<std::uint64_t> line = same_row_cells(cells, at);
      if (digit <= line.size()) return DigitSelect{first + line[digit - 1]};
      return DigitHandled{};
    }
    // With first 10, digit 3 selects row 12 if the page reaches that far. Past its end the digit
    // is left for digit_key unless the list is expanded.
    if (first + digit - 1 < end) return DigitSelect{first + digit - 1};
    if (session.expanded) return DigitHandled{};
    return DigitNotHandled{};
  }
  // With nothing composed and no focus, digits are normally text. The exception is 1 on a
  // calculator row whose expression ends in an equals sign: after "1+2=" it selects the result,
  // after "1+2" it is typed.
  const SessionRow& row = session.candidates.front();
  if (digit == 1 && row.expression && (row.expression->ends_with("=") || row.expression->ends_with("＝"))) {
    return DigitSelect{0};
  }
  return DigitNotHandled{};
}

// For Chinese, Auto means no here, whatever the language rules say; On and Off count as set.
bool space_selects_candidate(const InputSession& session) {
  if (session.settings->space_select_mode == SpaceSelectMode::Auto && session.language == Language::Zh) return false;
  return space_select_setting(session);
}

// Needs at least one segment. The engine's record is undone first, so that a failure there leaves
// the segment and the typed keys as they were and only sets candidate_error.
KeyOutcome undo_last_segment(InputSession& session) {
  SessionSegment& last = session.segments.back();
  if (session.native_mode && session.composition_trace && last.choice_event) {
    std::optional<std::string> error;
    // The event, the trace and the undo are tried in turn, and the first to fail supplies the
    // error.
    auto event = last.choice_event->lock();
    if (!event) {
      error = std::move(event.error());
    } else if (auto trace = session.composition_trace->lock(); !trace) {
      error = std::move(trace.error());
    } else if (undo_choice_selection(**trace, &**event) != 0) {
      error = take_engine_last_error();
    }
    if (error) {
      session.candidate_error = std::move(error);
      return eaten_with_composing(session);
    }
  }
  // last refers to the element that is moved out and removed here, so it must not be used from
  // this point on.
  SessionSegment segment = std::move(session.segments.back());
  session.segments.pop_back();
  // The segment's keys go back in front of what was typed after it: consumed "ni" and composing
  // "hao" give "nihao".
  session.composing = segment.consumed + session.composing;
  session.last_traced_text = session.composing;
  session.candidate_focus = false;
  query_candidates(session, false);
  return eaten_with_composing(session);
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// Beginning a trace, its key edits, selections and undo: each check in its place of the order,
// and a failed call that leaves the trace as it was.
#include "ime_core/choice_event/choice_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace_fixture.h"

namespace tavn {
namespace {

using testdata::ActionSlot;
using testdata::last_error_text;
using testdata::make_page;
using testdata::PageRowPlan;
using testdata::SelectionSlot;
using testdata::TraceSlot;

// Adds no state to the shared fixture: beginning a trace is itself under test here, so each test
// begins its own with the arguments it needs.
class ChoiceTraceTest : public testdata::TraceFixture {};

// What a failed call must leave alone.
struct TraceState {
  std::string current_keys;
  std::uint64_t revision;
  std::uint64_t next_sequence;
  // Sizes are enough for the three lists, since a recorded edit, selection or undo adds a log
  // entry and a publication adds to its own list.
  std::size_t log;
  std::size_t selections;
  std::size_t publications;
  friend bool operator==(const TraceState&, const TraceState&) = default;
};
TraceState state_of(const ChoiceTrace& t) {
  return {t.current_keys, t.revision, t.next_sequence, t.log.size(), t.selections.size(), t.publications.size()};
}

TEST_F(ChoiceTraceTest, BeginChecksInOrder) {
  // The literals are split because a hex escape takes in every hex digit that follows: "\x1Fb"
  // would be read as one escape, \x1FB. Nine words exceed the limit of 8 and eight just fit.
  const std::string nine = "a\x1F" "b\x1F" "c\x1F" "d\x1F" "e\x1F" "f\x1F" "g\x1F" "h\x1F" "i";
  const std::string eight = "a\x1F" "b\x1F" "c\x1F" "d\x1F" "e\x1F" "f\x1F" "g\x1F" "h";
  const char* empty_token[] = {""};
  const char* good_token[] = {"好"};
  struct Case {
    const char* name;
    const char* keys;
    std::uint32_t layout;
    std::uint32_t traditional;
    std::string context;
    std::uint32_t limit;
    const char* const* recent;
    std::uint64_t recent_count;
    std::int32_t status;
    std::string error;  // empty on success
  };
  // Where a case has two faults, the expected error tells which check runs first: traditional 2
  // with null keys reports the mode, so the mode is checked before the texts. An empty context
  // means no words and passes even with a limit of 1, whereas "a\x1F\x1Fb" holds an empty word
  // between two others and is refused.
  const Case cases[] = {
      {"layout 3", "ni", 3, 0, "", 8, nullptr, 0, -1, "invalid owner or trace mode"},
      {"traditional 2 before the texts", nullptr, 0, 2, "", 8, nullptr, 0, -1, "invalid owner or trace mode"},
      {"null keys", nullptr, 0, 0, "", 8, nullptr, 0, -1, "null UTF-8 string"},
      {"context not UTF-8", "ni", 0, 0, "\xFF", 8, nullptr, 0, -1, "invalid UTF-8 string"},
      {"empty recent text", "ni", 0, 0, "", 8, empty_token, 1, -1, "invalid token"},
      {"recent array null with a count", "ni", 0, 0, "", 8, nullptr, 1, -1, "invalid token array"},
      {"limit 0", "ni", 0, 0, "", 0, nullptr, 0, -1, "context limit must be positive"},
      {"an empty context word", "ni", 0, 0, "a\x1F\x1F" "b", 8, nullptr, 0, -4, "engine owner: Event(WrongContext)"},
      {"nine words over a limit of 8", "ni", 0, 0, nine, 8, nullptr, 0, -4, "engine owner: Event(WrongContext)"},
      {"eight words with a limit of 8", "ni", 0, 0, eight, 8, good_token, 1, 0, ""},
      {"an empty context with limit 1", "ni", 2, 1, "", 1, nullptr, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Plants a known text, so a message left over from the previous case can't pass for this
    // one's.
    set_engine_last_error("before");
    TraceSlot slot;
    EXPECT_EQ(begin_choice_trace(&owner(), 1, 2, c.keys, c.layout, 5, c.traditional, c.context.c_str(), c.limit,
                                 c.recent, c.recent_count, &slot.trace),
              c.status)
        << c.name;
    if (c.status != 0) {
      EXPECT_EQ(last_error_text(), c.error) << c.name;
      EXPECT_EQ(slot.trace, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(slot.trace, nullptr) << c.name;
    EXPECT_EQ(slot.trace->query.layout, c.layout);
    // The mode arrives as a number and is stored as a bool; 0 and 1 are accepted and 2 is refused
    // above.
    EXPECT_EQ(slot.trace->query.traditional, c.traditional == 1);
    EXPECT_EQ(slot.trace->query.fuzzy_mask, 5u);
    EXPECT_EQ(slot.trace->current_keys, "ni");
    EXPECT_EQ(slot.trace->context_limit, c.limit);
    EXPECT_EQ(slot.trace->caller_key, 1u);
    EXPECT_EQ(slot.trace->caller_serial, 2u);
    // A new trace has revision 0 while its next sequence is 1, so the first selection gets
    // sequence 1.
    EXPECT_EQ(slot.trace->revision, 0u);
    EXPECT_EQ(slot.trace->next_sequence, 1u);
    EXPECT_EQ(slot.trace->owner_identity, owner().identity);
    // The stamp is the owner's record at its published revision, which is what later publications
    // are checked against.
    EXPECT_EQ(slot.trace->stamp, owner_flags_record(owner(), owner().published_revision).value());
    EXPECT_EQ(slot.trace->recent_texts.size(), c.recent_count);
  }

  TraceSlot filled;
  ASSERT_EQ(begin(filled, "ni"), 0);
  // Keeps the first trace's address, to show that the refused second begin neither replaced nor
  // released the handle in the slot.
  ChoiceTrace* held = filled.trace;
  EXPECT_EQ(begin(filled, "ni"), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  EXPECT_EQ(filled.trace, held);
  EXPECT_EQ(begin_choice_trace(nullptr, 0, 0, "ni", 0, 0, 0, "", 8, nullptr, 0, &held), -1);
  EXPECT_EQ(begin_choice_trace(&owner(), 0, 0, "ni", 0, 0, 0, "", 8, nullptr, 0, nullptr), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
}

TEST_F(ChoiceTraceTest, BeginOnAClosingOrRetiredOwnerIsClosed) {
  std::uint64_t sequence = 0;
  ASSERT_EQ(close_owner_call(&owner(), &sequence), 0);
  TraceSlot slot;
  EXPECT_EQ(begin(slot, "ni"), -2);
  EXPECT_EQ(last_error_text(), "engine owner: Closed");
  // Clearing the closing flag leaves retirement as the sole reason for the second refusal; without
  // this the first condition would still answer.
  owner().closing = 0;
  testdata::retire_owner(owner());
  EXPECT_EQ(begin(slot, "ni"), -2);
  EXPECT_EQ(slot.trace, nullptr);
}

TEST_F(ChoiceTraceTest, KeyEditsByKind) {
  struct Case {
    std::uint32_t kind;
    const char* before;
    const char* after;
    std::int32_t status;
    std::string error;
  };
  // Kind 0 extends, 1 shrinks, 2 replaces. An extend must keep the before text as a proper prefix
  // ("ni" to "nih"), a shrink must leave a proper prefix of it ("ni" to "n", or to nothing), and a
  // replace may go anywhere except to the same text. Whatever the kind, the before text has to
  // equal the trace's current keys, so "nx" to "nxh" fails on a trace at "ni" although it is a
  // well-formed extend.
  const Case cases[] = {
      {3, "ni", "nih", -1, "invalid edit kind"},
      {0, nullptr, "nih", -1, "null UTF-8 string"},
      {0, "ni", "\xC3", -1, "invalid UTF-8 string"},
      {0, "nx", "nxh", -4, "engine owner: Event(InvalidEdit)"},  // before is not the current keys
      {2, "ni", "ni", -4, "engine owner: Event(InvalidEdit)"},
      {0, "ni", "n", -4, "engine owner: Event(InvalidEdit)"},
      {1, "ni", "nih", -4, "engine owner: Event(InvalidEdit)"},
      {1, "ni", "ix", -4, "engine owner: Event(InvalidEdit)"},
      {0, "ni", "nih", 0, ""},
      {1, "ni", "n", 0, ""},
      {1, "ni", "", 0, ""},
      {2, "ni", "nh", 0, ""},
      {2, "ni", "nih", 0, ""},  // replace needs nothing of the texts
  };
  for (const Case& c : cases) {
    TraceSlot slot;
    ASSERT_EQ(begin(slot, "ni"), 0);
    // Taken before the call, so a refusal can be shown to have changed neither the keys nor the
    // counters nor the lists.
    const TraceState before = state_of(*slot.trace);
    EXPECT_EQ(record_key_edit(slot.trace, c.kind, c.before, c.after), c.status) << c.kind << " " << c.after;
    if (c.status != 0) {
      EXPECT_EQ(last_error_text(), c.error) << c.kind << " " << c.after;
      EXPECT_EQ(state_of(*slot.trace), before) << c.kind << " " << c.after;
      continue;
    }
    EXPECT_EQ(slot.trace->current_keys, c.after);
    // One accepted edit moves the revision by exactly one and adds exactly one log entry, which
    // keeps both texts and the kind.
    EXPECT_EQ(slot.trace->revision, 1u);
    ASSERT_EQ(slot.trace->log.size(), 1u);
    const auto& edit = std::get<TraceEdit>(slot.trace->log[0]);
    EXPECT_EQ(edit.before, "ni");
    EXPECT_EQ(edit.after, c.after);
    EXPECT_EQ(static_cast<std::uint32_t>(edit.kind), c.kind);
  }
  EXPECT_EQ(record_key_edit(nullptr, 0, "a", "ab"), -1);
  EXPECT_EQ(last_error_text(), "null trace");

  // Extend, then a replace that drops a letter in the middle.
  TraceSlot slot;
  ASSERT_EQ(begin(slot, "ni"), 0);
  ASSERT_EQ(record_key_edit(slot.trace, 0, "ni", "nih"), 0);
  ASSERT_EQ(record_key_edit(slot.trace, 2, "nih", "nh"), 0);
  EXPECT_EQ(std::get<TraceEdit>(slot.trace->log.back()).kind, KeyEditKind::replace);
  EXPECT_EQ(slot.trace->revision, 2u);

  // The edit below is a valid extend of "nh", so the full counter is the one reason to refuse it.
  // The keys must stay as they were, which means the counter is checked before anything is
  // changed.
  slot.trace->revision = kCounterLimit;
  EXPECT_EQ(record_key_edit(slot.trace, 0, "nh", "nha"), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(Overflow)");
  EXPECT_EQ(slot.trace->current_keys, "nh");
}

// Starts each test with a trace on "nihao" and seven published rows whose actions are ready to
// select. Actions 0 to 4 match the page rows, 5 is a label row and 6 a keyed row. The page mixes
// rows that cover part of the keys (0, 3 and 4) with rows that cover all five (1 and 2), because
// selection treats the two differently.
class SelectionTest : public testdata::TraceFixture {
 protected:
  void SetUp() override {
    TraceFixture::SetUp();
    ASSERT_EQ(begin(trace_, "nihao"), 0);
    page_ = make_page(owner(), "nihao", {},
                      {{"你", 2, CandidateSource::native, std::nullopt, "ni"},
                       {"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"},
                       {"nihao", 5, CandidateSource::raw},
                       {"泥", 2, CandidateSource::overlay, "泥"},
                       {"尼哈", 4, CandidateSource::native}});
    // Gives one shown row per page row, five in all; the two session rows are added after them so
    // the page indexes stay the same.
    std::vector<UiChoiceRow> rows = testdata::page_rows_shown(*page_);
    rows.push_back(UiChoiceRow{2, 0, nullptr, "calculation", 0});
    rows.push_back(UiChoiceRow{1, 0, "x", "english", 5});
    actions_ = publish(trace_.trace, *page_, rows);
    // action() indexes the vector without a check, so a short list must stop the test here.
    ASSERT_EQ(actions_.size(), 7u);
  }
  // The returned pointer is borrowed: the slot in actions_ goes on owning the action.
  const RowAction* action(std::size_t row) { return actions_[row]->action; }

  TraceSlot trace_;
  std::unique_ptr<CandidatePage> page_;
  std::vector<std::unique_ptr<ActionSlot>> actions_;
};

TEST_F(SelectionTest, SelectionChecksInOrder) {
  // A publication of another trace over the same page.
  TraceSlot other;
  // This trace publishes the very same page, so its actions differ from the fixture's in nothing
  // but the trace they were published on. Selecting with one of them must fail as Unpublished.
  ASSERT_EQ(begin(other, "nihao"), 0);
  auto other_actions = publish(other.trace, *page_);
  ASSERT_FALSE(other_actions.empty());

  struct Case {
    const char* name;
    const RowAction* action;
    const char* keys;
    const char* consumed;
    std::int32_t status;
    std::string error;
  };
  const std::string invalid = "engine owner: Event(InvalidSelection)";
  // Row 0 covers two bytes, "ni", so "n" is too short, and "nx" has the right length but isn't how
  // the keys start. Label and keyed rows can't be selected whatever is consumed. Rows 1 and 2
  // cover all of "nihao" and are refused even with matching texts, as a selection must leave some
  // keys over.
  const Case cases[] = {
      {"null action", nullptr, "nihao", "ni", -1, "null trace or action"},
      {"null keys", action(0), nullptr, "ni", -1, "null UTF-8 string"},
      {"null consumed", action(0), "nihao", nullptr, -1, "null UTF-8 string"},
      {"another trace's publication", other_actions[0]->action, "nihao", "ni", -4, "engine owner: Event(Unpublished)"},
      {"a label row", action(5), "nihao", "", -4, invalid},
      {"a keyed row", action(6), "nihao", "nihao", -4, invalid},
      {"keys that are not the current keys", action(0), "nihaoo", "ni", -4, invalid},
      {"consumed shorter than the row", action(0), "nihao", "n", -4, invalid},
      {"consumed other than the keys", action(0), "nihao", "nx", -4, invalid},
      {"a row covering all remaining keys", action(1), "nihao", "nihao", -4, invalid},
      {"a raw row covering all remaining keys", action(2), "nihao", "nihao", -4, invalid},
  };
  for (const Case& c : cases) {
    const TraceState before = state_of(*trace_.trace);
    SelectionSlot selection;
    EXPECT_EQ(select_in_choice_trace(trace_.trace, c.action, c.keys, c.consumed, &selection.selection), c.status)
        << c.name;
    EXPECT_EQ(last_error_text(), c.error) << c.name;
    EXPECT_EQ(selection.selection, nullptr) << c.name;
    EXPECT_EQ(state_of(*trace_.trace), before) << c.name;
  }

  struct Good {
    std::size_t row;
    const char* consumed;
    const char* left;
  };
  // The consumed text is cut from the front: "nihao" less "ni" leaves "hao", and less "niha"
  // leaves "o". A successful selection changes the keys, so each round needs a trace of its own.
  for (const Good& g : {Good{0, "ni", "hao"}, Good{3, "ni", "hao"}, Good{4, "niha", "o"}}) {
    TraceSlot trace;
    ASSERT_EQ(begin(trace, "nihao"), 0);
    auto actions = publish(trace.trace, *page_);
    SelectionSlot selection;
    ASSERT_EQ(select_in_choice_trace(trace.trace, actions[g.row]->action, "nihao", g.consumed, &selection.selection),
              0)
        << last_error_text();
    EXPECT_EQ(trace.trace->current_keys, g.left);
    EXPECT_EQ(selection.selection->sequence, 1u);
    EXPECT_EQ(selection.selection->identity, trace.trace->identity);
    ASSERT_EQ(trace.trace->selections.size(), 1u);
    const TraceSelection& made = trace.trace->selections[0];
    // The selection keeps the full keys from before the cut as well as the consumed part. The
    // publication is compared by pointer, so it is the same rows object the action came from.
    EXPECT_EQ(made.keys, "nihao");
    EXPECT_EQ(made.consumed, g.consumed);
    EXPECT_EQ(made.row, g.row);
    EXPECT_EQ(made.publication, actions[g.row]->action->rows);
    EXPECT_EQ(std::get<TraceSelection>(trace.trace->log.back()).sequence, 1u);
    // A selection moves both counters: the revision goes from 0 to 1 and the next sequence from 1
    // to 2.
    EXPECT_EQ(trace.trace->revision, 1u);
    EXPECT_EQ(trace.trace->next_sequence, 2u);
  }

  SelectionSlot selection;
  // With the sequence counter at its limit, a selection that is otherwise valid is refused, and
  // the keys remain whole.
  trace_.trace->next_sequence = kCounterLimit;
  EXPECT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &selection.selection), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(Overflow)");
  EXPECT_EQ(trace_.trace->current_keys, "nihao");
}

TEST_F(SelectionTest, AConsumedPrefixMustEndBetweenCharacters) {
  // A page row that ends inside a character never passes publication; the selection's own check
  // still refuses it.
  auto shown = make_page(owner(), "a\xE4\xB8\xAD" "b", {}, {{"x", 2}});
  // Sets the keys directly to match the hand-made page, so the end of the consumed text is what
  // decides. The keys are five bytes: "a", a three-byte character and "b". The literal is split
  // before "b" because "b" is a hex digit and would join the escape.
  trace_.trace->current_keys = "a\xE4\xB8\xAD" "b";
  const ChoiceRowSource row = NativeRowSource{shown->shown, 0};
  // Covering 2 bytes ends after the first byte of the three-byte character. Covering 4, below,
  // ends right before "b", so it is accepted and still leaves a key over.
  EXPECT_EQ(check_row_consumes(*trace_.trace, *shown->shown, row, "a\xE4\xB8\xAD" "b", "a\xE4"),
            ChoiceEventError::InvalidSelection);
  auto whole = make_page(owner(), "a\xE4\xB8\xAD" "b", {}, {{"x", 4}});
  const ChoiceRowSource fits = NativeRowSource{whole->shown, 0};
  EXPECT_EQ(check_row_consumes(*trace_.trace, *whole->shown, fits, "a\xE4\xB8\xAD" "b", "a\xE4\xB8\xAD"),
            std::nullopt);
}

TEST_F(SelectionTest, SelectUndoSelectAgainNeverReusesASequence) {
  SelectionSlot first;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &first.selection), 0);
  EXPECT_EQ(first.selection->sequence, 1u);
  // Undo takes the handle's slot and clears it. It puts the consumed keys back and drops the
  // selection from the list, but the log grows: it gains an undo entry with the sequence it took
  // back.
  ASSERT_EQ(undo_choice_selection(trace_.trace, &first.selection), 0) << last_error_text();
  EXPECT_EQ(first.selection, nullptr);
  EXPECT_EQ(trace_.trace->current_keys, "nihao");
  EXPECT_TRUE(trace_.trace->selections.empty());
  EXPECT_EQ(std::get<TraceUndo>(trace_.trace->log.back()).sequence, 1u);

  SelectionSlot second;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &second.selection), 0);
  // Undo doesn't wind the sequence counter back, so selecting the same action again gives 2 and
  // sequence 1 stays with the undone selection. The revision counts all three steps: select, undo,
  // select.
  EXPECT_EQ(second.selection->sequence, 2u);
  EXPECT_EQ(trace_.trace->revision, 3u);
}

TEST_F(SelectionTest, UndoChecksInOrder) {
  SelectionSlot older;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &older.selection), 0);
  // After "ni" is selected, the remaining keys are "hao" and the chosen "你" has become context.
  // The new page must carry both, or publishing it on this trace would be refused.
  auto page = make_page(owner(), "hao", {"你"}, {{"好", 3}, {"号", 2}});
  auto actions = publish(trace_.trace, *page);
  ASSERT_EQ(actions.size(), 2u);
  SelectionSlot newer;
  // "号" covers two of the three remaining keys; the row for "好" covers all three and couldn't be
  // selected.
  ASSERT_EQ(select_in_choice_trace(trace_.trace, actions[1]->action, "hao", "ha", &newer.selection), 0)
      << last_error_text();
  EXPECT_EQ(trace_.trace->current_keys, "o");

  TraceSlot other;
  ASSERT_EQ(begin(other, "nihao"), 0);
  const TraceState before = state_of(*trace_.trace);
  SelectionSlot none;
  EXPECT_EQ(undo_choice_selection(trace_.trace, &none.selection), -1);
  EXPECT_EQ(last_error_text(), "null trace or selection");
  EXPECT_EQ(undo_choice_selection(nullptr, &newer.selection), -1);
  // A trace that didn't make the selection must refuse it without clearing the slot, or the caller
  // would lose the handle needed for the proper undo below.
  EXPECT_EQ(undo_choice_selection(other.trace, &newer.selection), -3);
  EXPECT_EQ(last_error_text(), "selection belongs to another trace");
  EXPECT_NE(newer.selection, nullptr) << "the handle stays in its slot";
  // Selections come off newest first. While the newer one stands, undoing the older one is refused
  // and its handle is kept.
  EXPECT_EQ(undo_choice_selection(trace_.trace, &older.selection), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidUndo)");
  EXPECT_NE(older.selection, nullptr);
  EXPECT_EQ(state_of(*trace_.trace), before);

  // An undo raises the revision as well, so at the limit even an undo is refused. The saved value
  // is put back so that the real undos below can go through.
  trace_.trace->revision = kCounterLimit;
  EXPECT_EQ(undo_choice_selection(trace_.trace, &newer.selection), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(Overflow)");
  trace_.trace->revision = before.revision;

  // In the right order the keys grow back step by step: "o", then "hao", then "nihao".
  ASSERT_EQ(undo_choice_selection(trace_.trace, &newer.selection), 0);
  EXPECT_EQ(trace_.trace->current_keys, "hao");
  ASSERT_EQ(undo_choice_selection(trace_.trace, &older.selection), 0);
  EXPECT_EQ(trace_.trace->current_keys, "nihao");
  EXPECT_EQ(undo_choice_selection(trace_.trace, &older.selection), -1) << "an emptied slot";
}

TEST_F(SelectionTest, TheContextOfSelectedRowsWithinItsLimit) {
  struct Case {
    std::vector<PageRowPlan> rows;
    std::vector<std::string> words;
  };
  // Where a row has "t" text, its \x1F pieces become the words as they are, empty ones included;
  // otherwise the row's text is trimmed into one word. Trimming covers the full-width space
  // U+3000, the three bytes of the third case, and a text that trims to nothing adds no word.
  const Case cases[] = {
      {{{" 你 ", 2}}, {"你"}},                                           // a native text trimmed
      {{{"你\x1F\x1F好", 2, CandidateSource::native, "你\x1F\x1F好"}}, {"你", "", "好"}},  // "t" pieces, empty kept
      {{{"\xE3\x80\x80", 2}}, {}},                                      // trims to nothing
      {{{" ni ", 2, CandidateSource::raw}}, {"ni"}},
      {{{"泥巴", 2, CandidateSource::overlay, "泥\x1F巴"}}, {"泥", "巴"}},
      {{{" 泥 ", 2, CandidateSource::overlay}}, {"泥"}},
  };
  for (const Case& c : cases) {
    TraceSlot trace;
    ASSERT_EQ(begin(trace, "nihao", "前\x1F后", 2), 0);
    // The page's context must equal the one the trace was begun with, or the publication would
    // fail before any selection is made.
    auto page = make_page(owner(), "nihao", {"前", "后"}, c.rows);
    auto actions = publish(trace.trace, *page);
    ASSERT_EQ(actions.size(), 1u);
    SelectionSlot selection;
    ASSERT_EQ(select_in_choice_trace(trace.trace, actions[0]->action, "nihao", "ni", &selection.selection), 0)
        << last_error_text();
    std::vector<std::string> expected = {"前", "后"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    // The limit is 2, so the last two words remain. Adding "你" to "前", "后" leaves "后", "你"; a
    // two-word row pushes both starting words out; a row that adds nothing leaves them as they
    // were. The two starting words guarantee that end() - 2 is within the vector.
    expected.erase(expected.begin(), expected.end() - 2);
    EXPECT_EQ(trace_context(*trace.trace), expected) << c.rows[0].text;
  }
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// Preparing the prospective choice of a commit: the argument checks, every terminal target with
// its gesture rules, the composed text and the host check in UTF-16 units, and what the record
// freezes.
#include "ime_core/choice_event/prepared_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "trace_fixture.h"

namespace tavn {
namespace {

using testdata::ActionSlot;
using testdata::ChoiceSlot;
using testdata::last_error_text;
using testdata::make_page;
using testdata::PageRowPlan;
using testdata::SelectionSlot;
using testdata::TraceSlot;

// Exercises host_text_holds on its own, then prepare_prospective_choice against hand-made pages.
// The ProspectiveTest fixture opens a trace on "nihao", publishes a page of five rows plus three
// more, and keeps one action per row for use as a terminal target. Its prepare helper builds the
// host text and unit range, so a test states just the terminal and the committed text. The trace
// must have published a row, under its current context, before that row's action can end it.
// Malformed arguments give -1 and refusals by the trace's rules give -4.
TEST(HostText, CountsUtf16UnitsInPlace) {
  const std::string wide = "\xF0\xA0\x80\x80";  // U+20000: two UTF-16 units
  // Six bytes but four units: a at 0, the wide character over 1 and 2, b at 3. Counting bytes or
  // code points would place b elsewhere.
  const std::string host = "a" + wide + "b";
  struct Case {
    std::string committed;
    std::uint64_t start;
    std::uint64_t end;
    bool holds;
  };
  // Ranges are half-open. The empty text holds at 4, the host's end, and fails at 5, so the bound
  // counts even with nothing to compare.
  const Case cases[] = {
      {wide, 1, 3, true},
      {wide, 1, 2, false},  // ends between the two units
      {wide, 2, 4, false},  // shifted by one unit
      {wide, 0, 2, false},
      {wide + "b", 1, 4, true},
      {"b", 3, 4, true},
      {"b", 2, 3, false},  // starts between the two units
      {"a", 0, 1, true},
      {"b", 3, 5, false},  // past the host's end
      {"b", 4, 3, false},  // start after end
      {"", 4, 4, true},
      {"", 5, 5, false},
      {host, 0, 4, true},
      {"c", 3, 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_text_holds(host, c.committed, c.start, c.end), c.holds)
        << c.committed << " [" << c.start << ", " << c.end << ")";
  }
  // The largest offsets must be refused without wrapping. In the next call start equals end, so
  // their order is fine and the refusal has to come from elsewhere.
  EXPECT_FALSE(host_text_holds("ab", "b", 1, UINT64_MAX));
  EXPECT_FALSE(host_text_holds("ab", "b", UINT64_MAX, UINT64_MAX));
}

class ProspectiveTest : public testdata::TraceFixture {
 protected:
  void SetUp() override {
    TraceFixture::SetUp();
    ASSERT_EQ(begin(trace_, "nihao"), 0);
    // Row 1 takes all five keys, row 4 takes four and row 0 takes two. make_page gives a choice
    // record to the native rows with a reading: 0, 1 and 4. The overlay row lists its two words in
    // tokens, separated by \x1F.
    page_ = make_page(owner(), "nihao", {},
                      {{"你", 2, CandidateSource::native, std::nullopt, "ni"},
                       {"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"},
                       {"nihao", 5, CandidateSource::raw},
                       {"你号", 5, CandidateSource::overlay, "你\x1F号"},
                       {"你毫", 4, CandidateSource::native, std::nullopt, "ni'hao"}});
    // Page rows take action indexes 0 to 4 and the rows pushed below take 5 to 7; the case tables
    // refer to them by these numbers.
    std::vector<UiChoiceRow> rows = testdata::page_rows_shown(*page_);
    rows.push_back(UiChoiceRow{1, 0, "nihao!", "english", 5});
    rows.push_back(UiChoiceRow{2, 0, nullptr, "calculation"});
    rows.push_back(UiChoiceRow{3, 0, "3", "quick-datetime"});
    actions_ = publish(trace_.trace, *page_, rows);
    ASSERT_EQ(actions_.size(), 8u);
  }
  const RowAction* action(std::size_t row) { return actions_[row]->action; }

  // The evidence fits the given text, so a refusal comes from the terminal or the composed text. A
  // null trace means trace_.
  std::int32_t prepare(ChoiceSlot& out, TerminalChoice terminal, const std::string& committed,
                       const ChoiceTrace* trace = nullptr) {
    // The committed text inside a host text that has a wide character before it.
    host_ = "\xF0\xA0\x80\x80" "=" + committed;
    // The wide character is two units and the equals sign one, so the text starts at 3, and 你好
    // ends at 5. In bytes it would start at 5.
    CommitEvidence evidence{committed.c_str(), host_.c_str(), 3, 3 + utf16_length(committed)};
    return prepare_prospective_choice(trace != nullptr ? trace : trace_.trace, &terminal, &evidence, &out.choice);
  }
  static std::uint64_t utf16_length(std::string_view text) {
    // take_code_point shortens this local view as it reads, which ends the loop. 你好 gives 2
    // although it is six bytes.
    std::uint64_t units = 0;
    while (!text.empty()) units += take_code_point(text) > 0xFFFF ? 2 : 1;
    return units;
  }
  // Selects "ni" with row 0 (你), leaving "hao", and publishes a page for it.
  std::vector<std::unique_ptr<ActionSlot>> select_ni(SelectionSlot& selection) {
    EXPECT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &selection.selection), 0);
    hao_ = make_page(owner(), "hao", {"你"},
                     {{"好", 3, CandidateSource::native, std::nullopt, "hao"}, {"hao", 3, CandidateSource::raw}});
    return publish(trace_.trace, *hao_);
  }

  TraceSlot trace_;
  std::unique_ptr<CandidatePage> page_;
  std::unique_ptr<CandidatePage> hao_;
  std::vector<std::unique_ptr<ActionSlot>> actions_;
  std::string host_;
};

TEST_F(ProspectiveTest, ArgumentChecksInOrder) {
  ChoiceSlot out;
  TerminalChoice terminal{0, 0, action(1), nullptr};
  CommitEvidence evidence{"你好", "你好", 0, 2};
  EXPECT_EQ(prepare_prospective_choice(trace_.trace, &terminal, &evidence, nullptr), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  EXPECT_EQ(prepare_prospective_choice(nullptr, &terminal, &evidence, &out.choice), -1);
  EXPECT_EQ(last_error_text(), "null prospective arguments");
  EXPECT_EQ(prepare_prospective_choice(trace_.trace, nullptr, &evidence, &out.choice), -1);
  EXPECT_EQ(prepare_prospective_choice(trace_.trace, &terminal, nullptr, &out.choice), -1);

  struct Case {
    TerminalChoice terminal;
    CommitEvidence evidence;
    std::string error;
  };
  // Each case breaks one thing. Gesture 7 is refused while the target tests accept 6; kind 4 is
  // past the last kind; kind 0 needs an action; kinds 2 and 3 need a valid UTF-8 text.
  const Case cases[] = {
      {{7, 0, action(1), nullptr}, evidence, "unknown terminal gesture"},
      {{0, 4, action(1), nullptr}, evidence, "invalid terminal target"},
      {{0, 0, nullptr, nullptr}, evidence, "invalid terminal target"},
      {{0, 2, nullptr, nullptr}, evidence, "null UTF-8 string"},
      {{0, 3, nullptr, "\xFF"}, evidence, "invalid UTF-8 string"},
      {{0, 0, action(1), nullptr}, {nullptr, "你好", 0, 2}, "null UTF-8 string"},
      {{0, 0, action(1), nullptr}, {"你好", nullptr, 0, 2}, "null UTF-8 string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prepare_prospective_choice(trace_.trace, &c.terminal, &c.evidence, &out.choice), -1) << c.error;
    EXPECT_EQ(last_error_text(), c.error);
    // A refused call leaves the slot null, which also lets the next case reuse it.
    EXPECT_EQ(out.choice, nullptr);
  }
}

TEST_F(ProspectiveTest, TerminalTargetsAndGestures) {
  const std::string invalid_terminal = "engine owner: Event(InvalidTerminal)";
  struct Case {
    const char* name;
    std::uint32_t gesture;
    std::uint32_t kind;
    int row;  // -1: no action
    const char* text;
    std::string committed;
    std::string error;  // empty: prepared
    RowKind terminal_kind = RowKind::native;
    bool learnable = false;
  };
  // Kind 0 is a row, 1 no target, 2 a text for the remaining keys and 3 a text with no tie to
  // them. 你毫 takes four of the five keys, so one would be left over. Gesture 3 passes here with a
  // raw row or a remaining-keys text, and gesture 4 with the keyed row. In the last case the
  // length is right, so the characters themselves must be compared.
  const Case cases[] = {
      {"a native row of all the keys", 1, 0, 1, nullptr, "你好", "", RowKind::native, true},
      {"a native row one byte short", 1, 0, 4, nullptr, "你毫", invalid_terminal},
      {"a native row of part of the keys", 1, 0, 0, nullptr, "你", invalid_terminal},
      {"a raw row without selections", 0, 0, 2, nullptr, "nihao", "", RowKind::raw, false},
      {"a raw row under gesture 3", 3, 0, 2, nullptr, "nihao", "", RowKind::raw, false},
      {"an overlay row", 2, 0, 3, nullptr, "你号", "", RowKind::overlay, true},
      {"a keyed row", 0, 0, 5, nullptr, "english", "", RowKind::keyed, false},
      {"a keyed row under gesture 4", 4, 0, 5, nullptr, "english", "", RowKind::keyed, false},
      {"a label row", 5, 0, 6, nullptr, "calculation", "", RowKind::label, false},
      {"a labelled row", 6, 0, 7, nullptr, "quick-datetime", "", RowKind::labelled, false},
      {"a native row under gesture 3", 3, 0, 1, nullptr, "你好", invalid_terminal},
      {"an overlay row under gesture 3", 3, 0, 3, nullptr, "你号", invalid_terminal},
      {"a native row under gesture 4", 4, 0, 1, nullptr, "你好", invalid_terminal},
      {"a raw row under gesture 4", 4, 0, 2, nullptr, "nihao", invalid_terminal},
      {"no target with keys left", 0, 1, -1, nullptr, "", invalid_terminal},
      {"a text for the remaining keys", 3, 2, -1, "你号", "你号", "", RowKind::raw, false},
      {"an empty text for the remaining keys", 3, 2, -1, "", "", invalid_terminal},
      {"a text with no tie", 0, 3, -1, "随便", "随便", "", RowKind::label, false},
      {"an empty text with no tie", 0, 3, -1, "", "", invalid_terminal},
      {"a text with no tie under gesture 3", 3, 3, -1, "随便", "随便", invalid_terminal},
      {"a text with no tie under gesture 4", 4, 3, -1, "随便", "随便", invalid_terminal},
      {"a committed text one character off", 1, 0, 1, nullptr, "你们", "engine owner: Event(HostTextMismatch)"},
  };
  for (const Case& c : cases) {
    ChoiceSlot out;
    const RowAction* row_action = c.row < 0 ? nullptr : action(static_cast<std::size_t>(c.row));
    const std::uint64_t revision = trace_.trace->revision;
    const std::int32_t status = prepare(out, {c.gesture, c.kind, row_action, c.text}, c.committed);
    if (!c.error.empty()) {
      EXPECT_EQ(status, -4) << c.name;
      EXPECT_EQ(last_error_text(), c.error) << c.name;
      EXPECT_EQ(out.choice, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(status, 0) << c.name << ": " << last_error_text();
    const ProspectiveRecord& record = *out.choice->record;
    EXPECT_EQ(record.terminal_kind, static_cast<std::uint8_t>(c.terminal_kind)) << c.name;
    // The variant's alternatives have to stay in the order of the kind numbers for this to hold.
    EXPECT_EQ(record.terminal.index(), c.kind) << c.name;
    EXPECT_EQ(record.gesture, c.gesture) << c.name;
    EXPECT_EQ(!record.chosen_words.empty(), c.learnable) << c.name;
    EXPECT_EQ(out.choice->revision, revision);
    EXPECT_EQ(out.choice->token, trace_.trace->token);
    EXPECT_EQ(trace_.trace->revision, revision) << "the trace is not changed";
  }
}

TEST_F(ProspectiveTest, ANativeTerminalRowIsLoggedAsALastSelection) {
  ChoiceSlot out;
  ASSERT_EQ(prepare(out, {1, 0, action(1), nullptr}, "你好"), 0) << last_error_text();
  const ProspectiveRecord& record = *out.choice->record;
  // The trace has no selection, so this entry is the terminal row itself, added to the record's
  // list with the next sequence number, 1.
  ASSERT_EQ(record.selections.size(), 1u);
  EXPECT_EQ(record.selections[0].keys, "nihao");
  EXPECT_EQ(record.selections[0].consumed, "nihao");
  EXPECT_EQ(record.selections[0].sequence, 1u);
  EXPECT_EQ(record.selections[0].row, 1u);
  ASSERT_EQ(record.log.size(), 1u);
  EXPECT_EQ(std::get<TraceSelection>(record.log[0]).consumed, "nihao");
  EXPECT_EQ(record.chosen_words, (std::vector<std::string>{"你好"}));
  ASSERT_TRUE(record.native_commit.has_value());
  EXPECT_EQ(record.native_commit->committed_text, "你好");
  EXPECT_EQ(record.native_commit->native_text, "你好");
  EXPECT_EQ(record.native_commit->reading, "ni'hao");
  EXPECT_EQ(record.exact_first_row, 0) << "row 1 is not the first row";
  EXPECT_EQ(record.key_map.joined_keys, "nihao");
  EXPECT_EQ(record.key_map.keys, "nihao");
  EXPECT_TRUE(record.key_map.edits.empty());
  EXPECT_EQ(record.joined_query.keys, "nihao");
  EXPECT_EQ(record.committed_query, record.joined_query);
  EXPECT_EQ(record.evidence.start, 3u);
  EXPECT_EQ(record.evidence.end, 5u);
  EXPECT_EQ(record.recent_texts, (std::vector<std::string>{"前次"}));
  EXPECT_EQ(record.caller_key, 7u);
  EXPECT_EQ(record.caller_serial, 9u);
  EXPECT_EQ(record.publications, trace_.trace->publications);
  EXPECT_TRUE(trace_.trace->selections.empty()) << "the trace keeps its own selections";

  // The engine's first row for exactly the keys.
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "nihao"), 0);
  // Same text, key count and reading as row 1 of page_, but now first on its page, which turns
  // exact_first_row to 1.
  auto first = make_page(owner(), "nihao", {}, {{"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"}});
  auto actions = publish(trace.trace, *first);
  ChoiceSlot exact;
  ASSERT_EQ(prepare(exact, {0, 0, actions[0]->action, nullptr}, "你好", trace.trace), 0);
  EXPECT_EQ(exact.choice->record->exact_first_row, 1);
}

TEST_F(ProspectiveTest, SelectionsFollowedByTheTerminal) {
  SelectionSlot selection;
  auto hao = select_ni(selection);
  ASSERT_EQ(hao.size(), 2u);
  struct Case {
    const char* name;
    std::uint32_t gesture;
    std::uint32_t kind;
    const RowAction* row;
    const char* text;
    std::string committed;
    std::vector<std::string> words;
    bool native_commit;
  };
  // Each committed text is the selected 你 followed by the terminal's text. A typed text for the
  // remaining keys yields no words and no native commit, even after a native selection, while a
  // raw terminal row keeps both.
  const Case cases[] = {
      {"a native terminal row", 1, 0, hao[0]->action, nullptr, "你好", {"你", "好"}, true},
      {"a raw terminal row after a selection", 3, 0, hao[1]->action, nullptr, "你hao", {"你", "hao"}, true},
      {"a text for the remaining keys", 3, 2, nullptr, "号", "你号", {}, false},
  };
  for (const Case& c : cases) {
    ChoiceSlot out;
    ASSERT_EQ(prepare(out, {c.gesture, c.kind, c.row, c.text}, c.committed), 0) << c.name << ": " << last_error_text();
    const ProspectiveRecord& record = *out.choice->record;
    EXPECT_EQ(record.chosen_words, c.words) << c.name;
    EXPECT_EQ(record.native_commit.has_value(), c.native_commit) << c.name;
    EXPECT_EQ(record.key_map.joined_keys, "nihao");
    // 好 is first on its page and takes all of "hao", yet the value stays 0 because a selection
    // came before it.
    EXPECT_EQ(record.exact_first_row, 0);
  }
  ChoiceSlot out;
  ASSERT_EQ(prepare(out, {1, 0, hao[0]->action, nullptr}, "你好"), 0);
  EXPECT_EQ(out.choice->record->native_commit->native_text, "你好");
  EXPECT_EQ(out.choice->record->native_commit->reading, "ni'hao");
  // The selection took number 1, so the terminal entry takes 2.
  EXPECT_EQ(out.choice->record->selections.back().sequence, 2u);

  // The selected text must come first.
  EXPECT_EQ(prepare(out, {1, 0, hao[0]->action, nullptr}, "好"), -1) << "the slot is full";
  ChoiceSlot other;
  // The host does hold 好 at the given range; the refusal comes from the composed text, which is
  // 你好.
  EXPECT_EQ(prepare(other, {1, 0, hao[0]->action, nullptr}, "好"), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(HostTextMismatch)");
}

TEST_F(ProspectiveTest, NoTargetAfterTheKeysAreCovered) {
  // 你 for "ni", a raw "ha", and the last key deleted: the selections cover all the keys.
  SelectionSlot first;
  auto hao = select_ni(first);
  auto ha = make_page(owner(), "hao", {"你"}, {{"ha", 2, CandidateSource::raw}});
  auto ha_actions = publish(trace_.trace, *ha);
  SelectionSlot raw_selection;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, ha_actions[0]->action, "hao", "ha", &raw_selection.selection), 0)
      << last_error_text();
  ChoiceSlot out;
  EXPECT_EQ(prepare(out, {0, 1, nullptr, nullptr}, "你ha"), -4) << "a key is left";
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidTerminal)");
  // The calls in these tests pass 1 for a deletion and 0 for added keys. With "o" gone no key is
  // left, so kind 1 becomes acceptable.
  ASSERT_EQ(record_key_edit(trace_.trace, 1, "o", ""), 0);
  // With no target given, the last selection decides the terminal kind, so the raw "ha" satisfies
  // gesture 3.
  ASSERT_EQ(prepare(out, {3, 1, nullptr, nullptr}, "你ha"), 0) << last_error_text();
  EXPECT_EQ(out.choice->record->terminal_kind, static_cast<std::uint8_t>(RowKind::raw));
  EXPECT_EQ(out.choice->record->chosen_words, (std::vector<std::string>{"你", "ha"}));
  // This differs from a raw terminal row after a native selection, which does get a native commit.
  EXPECT_FALSE(out.choice->record->native_commit.has_value()) << "a raw selection is not native";
  EXPECT_EQ(out.choice->record->key_map.joined_keys, "niha");

  // With a native last selection, gesture 3 is refused.
  ASSERT_EQ(undo_choice_selection(trace_.trace, &raw_selection.selection), 0);
  ASSERT_EQ(record_key_edit(trace_.trace, 0, "ha", "hao"), 0);
  auto hao2 = make_page(owner(), "hao", {"你"}, {{"哈", 2, CandidateSource::native, std::nullopt, "ha"}});
  auto hao2_actions = publish(trace_.trace, *hao2);
  SelectionSlot native_selection;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, hao2_actions[0]->action, "hao", "ha", &native_selection.selection),
            0);
  ASSERT_EQ(record_key_edit(trace_.trace, 1, "o", ""), 0);
  ChoiceSlot refused;
  // The keys are covered just as in the accepted raw case; what differs is the native last
  // selection. Gesture 0 then accepts the same state.
  EXPECT_EQ(prepare(refused, {3, 1, nullptr, nullptr}, "你哈"), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidTerminal)");
  ChoiceSlot native;
  ASSERT_EQ(prepare(native, {0, 1, nullptr, nullptr}, "你哈"), 0) << last_error_text();
  EXPECT_EQ(native.choice->record->native_commit->native_text, "你哈");
  EXPECT_EQ(native.choice->record->native_commit->reading, "ni'ha");
  EXPECT_EQ(native.choice->record->chosen_words, (std::vector<std::string>{"你", "哈"}));
  EXPECT_EQ(native.choice->record->key_map.joined_keys, "niha");
}

TEST_F(ProspectiveTest, TerminalRowsOfOtherPublicationsOrPages) {
  TraceSlot other;
  ASSERT_EQ(begin(other, "nihao"), 0);
  // Another trace of the same owner shows the same page, so the action has the same row and text,
  // but trace_ did not publish it.
  auto other_actions = publish(other.trace, *page_);
  ChoiceSlot out;
  EXPECT_EQ(prepare(out, {1, 0, other_actions[1]->action, nullptr}, "你好"), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(Unpublished)");

  // A page registered before a selection no longer has the trace's context.
  SelectionSlot selection;
  ASSERT_EQ(select_in_choice_trace(trace_.trace, action(0), "nihao", "ni", &selection.selection), 0);
  // 你你好 is what the selection and the row would compose, so the text is not the cause: the page
  // has an empty context while the trace now has 你.
  EXPECT_EQ(prepare(out, {1, 0, action(1), nullptr}, "你你好"), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(WrongContext)");
}

TEST_F(ProspectiveTest, NativeRecordsMustSpellTheirPath) {
  // An empty reading still counts as present in make_page, so the row gets a choice record whose
  // segment spells nothing.
  auto page = make_page(owner(), "nihao", {}, {{"你好", 5, CandidateSource::native, std::nullopt, ""}});
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "nihao"), 0);
  auto actions = publish(trace.trace, *page);
  ChoiceSlot out;
  EXPECT_EQ(prepare(out, {0, 0, actions[0]->action, nullptr}, "你好", trace.trace), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidTerminal)");

  // A native row without a choice record prepares without a native commit.
  auto plain = make_page(owner(), "nihao", {}, {{"你好", 5}});
  TraceSlot plain_trace;
  ASSERT_EQ(begin(plain_trace, "nihao"), 0);
  auto plain_actions = publish(plain_trace.trace, *plain);
  ASSERT_EQ(prepare(out, {0, 0, plain_actions[0]->action, nullptr}, "你好", plain_trace.trace), 0);
  EXPECT_FALSE(out.choice->record->native_commit.has_value());
  EXPECT_EQ(out.choice->record->chosen_words, (std::vector<std::string>{"你好"}));

  // An overlay terminal row with no selection is learnable without a native commit.
  ChoiceSlot overlay;
  ASSERT_EQ(prepare(overlay, {0, 0, action(3), nullptr}, "你号"), 0) << last_error_text();
  EXPECT_FALSE(overlay.choice->record->native_commit.has_value());
  // The words follow the row's tokens, split at \x1F, where the native row 你好 above stayed one
  // word.
  EXPECT_EQ(overlay.choice->record->chosen_words, (std::vector<std::string>{"你", "号"}));
}

TEST_F(ProspectiveTest, PreparingTwiceGivesTwoHandlesOfOneRevision) {
  ChoiceSlot a;
  ChoiceSlot b;
  // The trace does not change between the two calls, so revision and token agree while each handle
  // has its own record object.
  ASSERT_EQ(prepare(a, {1, 0, action(1), nullptr}, "你好"), 0);
  ASSERT_EQ(prepare(b, {1, 0, action(1), nullptr}, "你好"), 0);
  EXPECT_EQ(a.choice->revision, b.choice->revision);
  EXPECT_EQ(a.choice->token, b.choice->token);
  EXPECT_NE(a.choice->record, b.choice->record);
  // Freeing nulls the slot, so the second call and the ChoiceSlot destructor find nothing to free.
  free_prospective_choice(&a.choice);
  EXPECT_EQ(a.choice, nullptr);
  free_prospective_choice(&a.choice);
  free_prospective_choice(nullptr);
}

}  // namespace
}  // namespace tavn

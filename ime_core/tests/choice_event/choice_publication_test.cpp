// SPDX-License-Identifier: Apache-2.0
// Publishing a shown page to a trace: every row source, the owner checks, row validation and the
// registration walk; row actions; and the row comparison of two publications.
#include "ime_core/engine_owner_ffi/choice_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace_fixture.h"

namespace tavn {
namespace {

using testdata::ActionSlot;
using testdata::last_error_text;
using testdata::make_page;
using testdata::OwnerSlot;
using testdata::PageRowPlan;
using testdata::PublicationSlot;
using testdata::TraceSlot;

// Holds one four-row page on keys "nihao" that the tests publish from, addressing its rows by
// index: 0 native, 1 raw, 2 overlay with words, 3 overlay without. Tests begin their own traces on
// the same keys, so a refusal comes from what the test changed and not from a mismatch between
// page and trace. GoogleTest builds a new fixture per test, so changes to the owner or page don't
// carry over.
class PublicationTest : public testdata::TraceFixture {
 protected:
  void SetUp() override {
    TraceFixture::SetUp();
    // The base SetUp has to come first, since the page is made from owner(). Row 2 carries
    // "你\x1F号" beside its text and is published as two words; row 3 carries nothing there and is
    // published with its words absent. Reordering these rows breaks the index-based expectations
    // below.
    page_ = make_page(owner(), "nihao", {},
                      {{"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"},
                       {"nihao", 5, CandidateSource::raw},
                       {"你号", 5, CandidateSource::overlay, "你\x1F号"},
                       {"泥", 2, CandidateSource::overlay}});
  }
  std::int32_t publish_rows(ChoiceTrace* trace, const CandidatePage& page, const std::vector<UiChoiceRow>& rows,
                            PublicationSlot& out) {
    // An empty vector's data() may or may not be null, so null is passed explicitly to make "no
    // rows" the same call everywhere: null with a count of 0. The status is returned unchecked
    // because many callers expect a failure.
    return publish_choice_rows(&owner(), trace, &page, rows.empty() ? nullptr : rows.data(), rows.size(),
                               &out.publication);
  }
  std::unique_ptr<CandidatePage> page_;
};

TEST_F(PublicationTest, RowSourcesBecomeRowsOrFail) {
  // The error is compared when the status is nonzero, the kinds when it is 0; the other field is
  // left empty in each case.
  struct Case {
    const char* name;
    std::vector<UiChoiceRow> rows;
    std::int32_t status;
    std::string error;
    std::vector<RowKind> kinds;  // on success
  };
  const std::string invalid_row = "engine owner: Event(InvalidRow)";
  // Row fields run source, page row, text, label, covered keys. Source 0 points into the page, 1
  // is keyed, 2 is a label and 3 is labelled. Status -1 stands for arguments that can't be read
  // (null or non-UTF-8 text, unknown source), -4 for readable rows that break a rule. The page has
  // rows 0 to 3, so {0, 4} is the first index out of range. A keyed row must cover the whole of
  // "nihao": 5 passes and 4 fails. The last case puts a good row before the bad one, so one bad
  // row must sink the whole publication.
  const Case cases[] = {
      {"no rows", {}, 0, "", {}},
      {"page rows of every source",
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
       0,
       "",
       {RowKind::native, RowKind::raw, RowKind::overlay, RowKind::overlay}},
      {"session rows", {{1, 0, "x", "english", 5}, {2, 0, nullptr, "calculation"}, {3, 0, "3", "quick-datetime"}},
       0, "", {RowKind::keyed, RowKind::label, RowKind::labelled}},
      {"a page row at the row count", {{0, 4}}, -4, invalid_row, {}},
      {"a keyed row one byte short", {{1, 0, "x", "english", 4}}, -4, invalid_row, {}},
      {"a keyed row of no text", {{1, 0, "", "english", 5}}, -4, invalid_row, {}},
      {"a keyed row with a null text", {{1, 0, nullptr, "english", 5}}, -1, "null UTF-8 string", {}},
      {"a keyed row without a label", {{1, 0, "x", "", 5}}, -4, invalid_row, {}},
      {"a labelled row with an empty label", {{3, 0, "x", ""}}, -4, invalid_row, {}},
      {"a labelled row with an empty text", {{3, 0, "", "english"}}, -4, invalid_row, {}},
      {"a label row with an empty label", {{2, 0, nullptr, ""}}, -4, invalid_row, {}},
      {"a label that is not UTF-8", {{2, 0, nullptr, "\xC0"}}, -1, "invalid UTF-8 string", {}},
      {"source 4", {{0, 0}, {4, 0, "x", "y", 5}}, -1, "unknown UI row source", {}},
  };
  for (const Case& c : cases) {
    // A new trace per case keeps the publication count below at exactly 0 or 1, whatever the
    // earlier cases did.
    TraceSlot trace;
    ASSERT_EQ(begin(trace, "nihao"), 0);
    PublicationSlot publication;
    EXPECT_EQ(publish_rows(trace.trace, *page_, c.rows, publication), c.status) << c.name;
    // A refused call must leave nothing behind: no handle in the slot and no entry in the trace.
    // The loop then moves on, because the checks below dereference the publication.
    if (c.status != 0) {
      EXPECT_EQ(last_error_text(), c.error) << c.name;
      EXPECT_EQ(publication.publication, nullptr) << c.name;
      EXPECT_TRUE(trace.trace->publications.empty()) << c.name;
      continue;
    }
    ASSERT_NE(publication.publication, nullptr) << c.name;
    ASSERT_EQ(trace.trace->publications.size(), 1u) << c.name;
    // These compare pointers, not contents: the trace and the handle share one rows object, and
    // that object refers to the same shown page the caller passed in.
    EXPECT_EQ(trace.trace->publications[0], publication.publication->rows);
    EXPECT_EQ(publication.publication->rows->page, page_->shown);
    std::vector<RowKind> kinds;
    for (const ChoiceRowSource& row : publication.publication->rows->rows) kinds.push_back(row_kind(row));
    EXPECT_EQ(kinds, c.kinds) << c.name;
    // row_copies runs parallel to the published rows, with an entry even for rows that have no
    // copy. Just the page rows (source 0) hold a value; for the three session rows all three
    // entries are empty.
    ASSERT_EQ(publication.publication->row_copies.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(publication.publication->row_copies[i].has_value(), c.rows[i].source == 0) << c.name << " " << i;
    }
  }
}

TEST_F(PublicationTest, PageRowsCarryTheirArcs) {
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "nihao"), 0);
  PublicationSlot publication;
  // Page rows 1, 2 and 3 become published rows 0, 1 and 2, with a keyed row at 3. The shift shows
  // that published indexes follow the order shown, not the order in the page.
  ASSERT_EQ(publish_rows(trace.trace, *page_, {{0, 1}, {0, 2}, {0, 3}, {1, 0, "x", "english", 5}}, publication), 0);
  const auto& rows = publication.publication->rows->rows;
  const auto& raw = std::get<RawRowSource>(rows[0]);
  EXPECT_EQ(raw.text, "nihao");
  EXPECT_EQ(raw.covered, 5u);
  const auto& overlay = std::get<OverlayRowSource>(rows[1]);
  // The \x1F in the page row separates words, so "你\x1F号" gives two. The next overlay row has no
  // such text, and its words are absent rather than an empty list.
  EXPECT_EQ(overlay.words, (std::vector<std::string>{"你", "号"}));
  EXPECT_EQ(overlay.covered, 5u);
  EXPECT_FALSE(std::get<OverlayRowSource>(rows[2]).words.has_value());
  const auto& keyed = std::get<KeyedRowSource>(rows[3]);
  EXPECT_EQ(keyed.label, "english");
  EXPECT_EQ(keyed.text, "x");
  // Copy 0 belongs to page row 1, the raw "nihao", so the copies follow the shown order too.
  EXPECT_EQ(publication.publication->row_copies[0]->text, "nihao");
}

TEST_F(PublicationTest, RowValidationOnPagesOfFaultyRows) {
  struct Case {
    const char* name;
    std::string keys;
    PageRowPlan row;
  };
  // Each page has the same keys as its trace, which leaves the row itself as the reason for the
  // refusal. In the first case the keys are four bytes, "a" and a three-byte character, so
  // covering 2 stops after that character's first byte. Covering 6 runs past the five bytes of
  // "nihao". "泥\x1F\x1F巴" splits into three words with an empty one in the middle. The text with a
  // NUL is built with an explicit length, as a plain literal would end at "n".
  const Case cases[] = {
      {"a raw row ending inside a character", "a\xE4\xB8\xAD", {"a", 2, CandidateSource::raw}},
      {"an overlay row of no keys", "nihao", {"泥", 0, CandidateSource::overlay}},
      {"a native row past the keys", "nihao", {"你", 6}},
      {"an overlay word that is empty", "nihao", {"泥巴", 2, CandidateSource::overlay, "泥\x1F\x1F巴"}},
      {"a native row of no text", "nihao", {"", 2}},
      {"a raw row holding a NUL", "nihao", {std::string("n\0i", 3), 2, CandidateSource::raw}},
  };
  for (const Case& c : cases) {
    TraceSlot trace;
    ASSERT_EQ(begin(trace, c.keys), 0);
    auto page = make_page(owner(), c.keys, {}, {c.row});
    PublicationSlot publication;
    // The page holds just the faulty row, so page row 0 is the one under test in every case.
    EXPECT_EQ(publish_rows(trace.trace, *page, {{0, 0}}, publication), -4) << c.name;
    EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidRow)") << c.name;
    EXPECT_TRUE(trace.trace->publications.empty());
  }
}

TEST_F(PublicationTest, ANativeRowOfAnotherRequestIsWrongQuery) {
  // The other page has the same keys and an equal first row but a different context, so it answers
  // another request.
  auto other = make_page(owner(), "nihao", {"前"}, {{"你好", 5}});
  PublishedRows published;
  published.page = page_->shown;
  // publish_choice_rows takes a single page for all its rows, so a row pointing into a second page
  // has to be assembled by hand and given to the validator directly.
  published.rows.push_back(NativeRowSource{other->shown, 0});
  auto valid = validate_published_rows(published);
  ASSERT_FALSE(valid.has_value());
  EXPECT_EQ(render_owner_error(valid.error()), "Event(WrongQuery)");
  // The same structure passes once the row points into the page it is published with, which shows
  // that the page reference alone caused the refusal.
  published.rows[0] = NativeRowSource{page_->shown, 0};
  EXPECT_TRUE(validate_published_rows(published).has_value());
}

// One trace and one output slot serve the whole sequence, so every refusal must leave the slot
// empty; a filled slot would make the later calls fail for that reason instead. The steps are
// ordered by how lasting their effect is: the authority text is put back, the queued job stays,
// and closing comes last.
TEST_F(PublicationTest, OwnerChecksInOrder) {
  const std::vector<UiChoiceRow> rows = {{0, 0}};
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "nihao"), 0);
  PublicationSlot publication;

  // Null rows are refused with a count of 1, though null with a count of 0 publishes an empty
  // list.
  EXPECT_EQ(publish_choice_rows(&owner(), trace.trace, page_.get(), nullptr, 1, &publication.publication), -1);
  EXPECT_EQ(last_error_text(), "invalid publication arguments");
  // The vector holds one row, so a count of 2^58 has to be refused before any row is read.
  EXPECT_EQ(publish_choice_rows(&owner(), trace.trace, page_.get(), rows.data(), std::uint64_t{1} << 58,
                                &publication.publication),
            -1);
  EXPECT_EQ(publish_choice_rows(&owner(), nullptr, page_.get(), rows.data(), 1, &publication.publication), -1);
  EXPECT_EQ(publish_choice_rows(&owner(), trace.trace, page_.get(), rows.data(), 1, nullptr), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");

  // Another owner's page, or a trace begun on another owner.
  OwnerSlot other;
  testdata::create_volatile_owner(other);
  auto foreign_page = make_page(*other.owner, "nihao", {}, {{"你好", 5}});
  // The two mismatches are tried from both sides: a foreign page on this owner's trace, then this
  // owner's page on a foreign trace. Both give -3, apart from the -4 used for stale or invalid
  // content.
  EXPECT_EQ(publish_rows(trace.trace, *foreign_page, rows, publication), -3);
  EXPECT_EQ(last_error_text(), "engine owner: WrongOwner");
  TraceSlot foreign_trace;
  ASSERT_EQ(begin(foreign_trace, "nihao", "", 8, other.owner), 0);
  EXPECT_EQ(publish_rows(foreign_trace.trace, *page_, rows, publication), -3);

  // The owner's authority moved on.
  const std::string authority = owner().authority;
  // Trace and page still agree with each other here; what they no longer match is the owner. The
  // old text must be restored below, or the next StaleAuthority could come from this change and
  // not from the revision.
  owner().authority = "volatile:another";
  EXPECT_EQ(publish_rows(trace.trace, *page_, rows, publication), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  owner().authority = authority;

  // A job that raises the revision, queued after the trace began.
  std::uint64_t sequence = 0;
  ASSERT_EQ(set_owner_switch_a(&owner(), 0, &sequence), 0);
  EXPECT_EQ(publish_rows(trace.trace, *page_, rows, publication), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  // A trace begun while that job is still unpublished.
  TraceSlot later;
  // Beginning is allowed while the job is pending, because the stamp is taken at the owner's
  // published revision. Publishing against that stamp is still refused, so a new trace is no way
  // round a queued change.
  ASSERT_EQ(begin(later, "nihao"), 0);
  EXPECT_EQ(publish_rows(later.trace, *page_, rows, publication), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  EXPECT_TRUE(later.trace->publications.empty());

  ASSERT_EQ(close_owner_call(&owner(), &sequence), 0);
  // This trace is also stale by now, yet the answer is -2 and not -4: a closed owner is reported
  // ahead of stale authority.
  EXPECT_EQ(publish_rows(trace.trace, *page_, rows, publication), -2);
  EXPECT_EQ(last_error_text(), "engine owner: Closed");
  EXPECT_EQ(publication.publication, nullptr);
}

TEST_F(PublicationTest, RegistrationAdmitsLatePagesOnlyAfterExtendEdits) {
  struct Case {
    const char* name;
    // Each pair is the kind of edit and the keys after it; the keys before it are those the
    // previous pair left.
    std::vector<std::pair<KeyEditKind, std::string>> edits;  // from "ni"
    std::string page_keys;
    std::int32_t status;
    std::string error;
  };
  const std::string wrong_query = "engine owner: Event(WrongQuery)";
  // A page may arrive late if extend edits alone lead from its keys to the current ones. With "ni"
  // to "nih" to "niha", a page of "ni" still counts. With a replace on the way to "nixy" it
  // doesn't, though "ni" is a prefix of "nixy". Being a prefix isn't enough either: "n" was never
  // the trace's keys. After the shrink, "ni" is simply the current text again.
  const Case cases[] = {
      {"the current keys", {}, "ni", 0, ""},
      {"a page of the keys before an extend", {{KeyEditKind::extend, "nih"}}, "ni", 0, ""},
      {"two extends back", {{KeyEditKind::extend, "nih"}, {KeyEditKind::extend, "niha"}}, "ni", 0, ""},
      {"a replace in between",
       {{KeyEditKind::extend, "nih"}, {KeyEditKind::replace, "nix"}, {KeyEditKind::extend, "nixy"}},
       "ni",
       -4,
       wrong_query},
      {"the keys after a shrink", {{KeyEditKind::extend, "nih"}, {KeyEditKind::shrink, "ni"}}, "ni", 0, ""},
      {"a prefix that no edit came from", {{KeyEditKind::extend, "nih"}}, "n", -4, wrong_query},
      {"keys longer than the current ones", {}, "nih", -4, wrong_query},
      {"other keys", {}, "nx", -4, wrong_query},
  };
  for (const Case& c : cases) {
    TraceSlot trace;
    ASSERT_EQ(begin(trace, "ni"), 0);
    std::string keys = "ni";
    for (const auto& [kind, after] : c.edits) {
      ASSERT_EQ(record_key_edit(trace.trace, static_cast<std::uint32_t>(kind), keys.c_str(), after.c_str()), 0);
      // The next edit has to name the trace's current keys as its before text, so the local copy
      // moves along with the trace.
      keys = after;
    }
    // The row covers one byte, which is valid even for the shortest page keys, "n", so the outcome
    // rests on the keys alone.
    auto page = make_page(owner(), c.page_keys, {}, {{"你", 1}});
    PublicationSlot publication;
    EXPECT_EQ(publish_rows(trace.trace, *page, {{0, 0}}, publication), c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(last_error_text(), c.error) << c.name;
    }
    EXPECT_EQ(trace.trace->publications.size(), c.status == 0 ? 1u : 0u) << c.name;
  }
}

TEST_F(PublicationTest, PageChecksAgainstTheTrace) {
  struct Case {
    const char* name;
    // Changes one field of a page that would otherwise be accepted, so the error names the check
    // that field belongs to.
    void (*change)(ShownPage&);
    std::string error;
  };
  // The authority text, revision and option bits count as authority; layout, fuzzy mask and
  // traditional count as the query; the context has an error of its own. The choice revision takes
  // no part: a page three revisions ahead is still accepted.
  const Case cases[] = {
      {"another authority text", [](ShownPage& p) { p.stamp.text += "x"; }, "engine owner: Event(WrongAuthority)"},
      {"another revision", [](ShownPage& p) { p.stamp.revision += 1; }, "engine owner: Event(WrongAuthority)"},
      {"other option bits", [](ShownPage& p) { p.stamp.option_bits ^= 1; }, "engine owner: Event(WrongAuthority)"},
      {"another layout", [](ShownPage& p) { p.query.layout = 1; }, "engine owner: Event(WrongQuery)"},
      {"another fuzzy mask", [](ShownPage& p) { p.query.fuzzy_mask = 4; }, "engine owner: Event(WrongQuery)"},
      {"traditional", [](ShownPage& p) { p.query.traditional = true; }, "engine owner: Event(WrongQuery)"},
      {"another context", [](ShownPage& p) { p.query.context = {"前"}; }, "engine owner: Event(WrongContext)"},
      {"another choice revision", [](ShownPage& p) { p.stamp.choice_revision += 3; }, ""},
  };
  for (const Case& c : cases) {
    TraceSlot trace;
    ASSERT_EQ(begin(trace, "nihao"), 0);
    auto page = make_page(owner(), "nihao", {}, {{"你好", 5}});
    // The change is made on a copy, and the page is then pointed at it, leaving the original shown
    // page as it was.
    auto shown = std::make_shared<ShownPage>(*page->shown);
    c.change(*shown);
    page->shown = shown;
    PublicationSlot publication;
    EXPECT_EQ(publish_rows(trace.trace, *page, {{0, 0}}, publication), c.error.empty() ? 0 : -4) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(last_error_text(), c.error) << c.name;
    }
  }
}

TEST_F(PublicationTest, RowActions) {
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "nihao"), 0);
  PublicationSlot publication;
  ASSERT_EQ(publish_rows(trace.trace, *page_, {{0, 0}, {2, 0, nullptr, "calculation"}}, publication), 0);
  ActionSlot last;
  // Row 1 is taken before row 0: actions can be taken in any order, and taking one leaves the
  // other available.
  ASSERT_EQ(take_row_action(publication.publication, 1, &last.action), 0);
  EXPECT_EQ(last.action->row, 1u);
  // A label row has no page row behind it, so its action carries no copy; the action for page row
  // 0 below does.
  EXPECT_FALSE(last.action->row_copy.has_value());
  EXPECT_EQ(last.action->rows, publication.publication->rows);
  ActionSlot first;
  ASSERT_EQ(take_row_action(publication.publication, 0, &first.action), 0);
  ASSERT_TRUE(first.action->row_copy.has_value());
  EXPECT_EQ(first.action->row_copy->text, "你好");

  ActionSlot beyond;
  // With two rows published, index 2 is the first one out of range. The slot stays empty, which
  // lets the next call reuse it.
  EXPECT_EQ(take_row_action(publication.publication, 2, &beyond.action), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidRow)");
  EXPECT_EQ(beyond.action, nullptr);
  EXPECT_EQ(take_row_action(nullptr, 0, &beyond.action), -1);
  EXPECT_EQ(last_error_text(), "null publication");
  EXPECT_EQ(take_row_action(publication.publication, 0, &first.action), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");

  // The actions keep the rows alive once the publication is gone.
  const std::weak_ptr<const PublishedRows> rows = publication.publication->rows;
  // Freeing clears the caller's slot, so a second free of the same slot finds null and does
  // nothing; a null slot pointer is accepted as well.
  free_choice_publication(&publication.publication);
  EXPECT_EQ(publication.publication, nullptr);
  free_choice_publication(&publication.publication);
  free_choice_publication(nullptr);
  // The weak pointer watches the rows without holding them. They still have three holders here:
  // the two actions and the trace, which lists them among its publications. They go away once all
  // three are released below.
  EXPECT_FALSE(rows.expired());
  free_row_action(&first.action);
  free_row_action(&last.action);
  release_choice_trace(&trace.trace);
  EXPECT_TRUE(rows.expired());
}

class RowComparisonTest : public testdata::TraceFixture {
 protected:
  // A publication of every row of a page, on a trace of its own.
  ChoicePublication* publication_of(const std::vector<PageRowPlan>& rows, const std::string& keys = "nihao",
                                    std::vector<UiChoiceRow> shown = {}) {
    // The page is local and gone when this returns; the publication goes on using the shown page
    // through its rows.
    auto page = make_page(owner(), keys, {}, rows);
    traces_.push_back(std::make_unique<TraceSlot>());
    EXPECT_EQ(begin(*traces_.back(), keys), 0);
    // An empty list means every row of the page, so this helper can't be used to publish no rows.
    if (shown.empty()) shown = testdata::page_rows_shown(*page);
    publications_.push_back(std::make_unique<PublicationSlot>());
    // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. After a
    // failure the caller gets a null publication.
    EXPECT_EQ(publish_choice_rows(&owner(), traces_.back()->trace, page.get(), shown.data(), shown.size(),
                                  &publications_.back()->publication),
              0)
        << last_error_text();
    return publications_.back()->publication;
  }
  // Declared before publications_, so it is destroyed after it and the traces outlast the
  // publication handles. Holding the slots by unique_ptr keeps their addresses fixed while the
  // vectors grow.
  std::vector<std::unique_ptr<TraceSlot>> traces_;
  std::vector<std::unique_ptr<PublicationSlot>> publications_;
};

TEST_F(RowComparisonTest, RowsCompareByWhatTheyShowNotByScore) {
  const PageRowPlan native{"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"};
  PageRowPlan rescored = native;
  rescored.score = -3.5;
  const PageRowPlan plain{"你好", 5};
  const PageRowPlan plain_t{"你好", 5, CandidateSource::native, "你\x1F好"};
  const PageRowPlan overlay{"泥", 2, CandidateSource::overlay};
  const PageRowPlan raw{"nihao", 5, CandidateSource::raw};
  const PageRowPlan raw_short{"nihao", 4, CandidateSource::raw};
  struct Case {
    const char* name;
    PageRowPlan a;
    PageRowPlan b;
    bool equal;
  };
  // Text, source, covered keys, the choice record and the presence of "t" all count; the score
  // doesn't. raw and raw_short show the same "nihao" but cover 5 and 4 keys, so they differ.
  const Case cases[] = {
      {"a score-only difference", native, rescored, true},
      {"rows without a choice record", plain, PageRowPlan{"你好", 5, CandidateSource::native, std::nullopt,
                                                          std::nullopt, 9.0},
       true},
      {"one row with a choice record", native, plain, false},
      {"an absent t against a present one", plain, plain_t, false},
      {"equal overlay rows", overlay, overlay, true},
      {"raw rows of other key counts", raw, raw_short, false},
      {"a raw row against an overlay row", raw, PageRowPlan{"nihao", 5, CandidateSource::overlay}, false},
  };
  for (const Case& c : cases) {
    // Each side gets its own page and trace, so equal rows are equal by value and not because they
    // share an object.
    const ChoicePublication* a = publication_of({c.a});
    const ChoicePublication* b = publication_of({c.b});
    // Starts at 7, neither of the two answers, so a call that returns 0 without writing the result
    // is caught.
    std::uint8_t equal = 7;
    ASSERT_EQ(candidate_rows_equal(a, 0, b, 0, &equal), 0) << c.name << ": " << last_error_text();
    EXPECT_EQ(equal, c.equal ? 1 : 0) << c.name;
  }

  // An overlay row with an empty "t" is never published (its one word is empty), so its view is
  // compared directly.
  auto overlays = make_page(owner(), "nihao", {}, {overlay, {"泥", 2, CandidateSource::overlay, ""}});
  // Row 0 has no "t" and row 1 has an empty one. They must not compare equal, while the empty one
  // equals itself; index 2 is past the two rows and gives no view.
  auto absent_t = candidate_row_view(overlays->shown, 0);
  auto empty_t = candidate_row_view(overlays->shown, 1);
  ASSERT_TRUE(absent_t && empty_t);
  EXPECT_FALSE(row_views_equal(*absent_t, *empty_t));
  EXPECT_TRUE(row_views_equal(*empty_t, *empty_t));
  EXPECT_FALSE(candidate_row_view(overlays->shown, 2).has_value());

  const ChoicePublication* a = publication_of({native, raw});
  std::uint8_t equal = 7;
  ASSERT_EQ(candidate_rows_equal(a, 1, a, 1, &equal), 0);
  EXPECT_EQ(equal, 1) << "the same row of the same publication";
  EXPECT_EQ(candidate_rows_equal(a, 2, a, 0, &equal), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(InvalidRow)");
  EXPECT_EQ(candidate_rows_equal(a, 0, nullptr, 0, &equal), -1);
  EXPECT_EQ(last_error_text(), "null page or equality output");
  EXPECT_EQ(candidate_rows_equal(a, 0, a, 0, nullptr), -1);

  // Pages of other keys never have equal rows.
  const ChoicePublication* other_keys = publication_of({{"nihao", 5, CandidateSource::raw}}, "nihaoo");
  // Both rows are the raw "nihao" covering 5 keys, so the page keys, "nihao" against "nihaoo",
  // make the difference. Unequal rows are a normal answer: the status is 0 and the output is 0.
  ASSERT_EQ(candidate_rows_equal(a, 1, other_keys, 0, &equal), 0);
  EXPECT_EQ(equal, 0);

  // The same page row, copied by one publication and shown as a label by the other.
  const ChoicePublication* copied = publication_of({raw}, "nihao", {{0, 0}});
  const ChoicePublication* labelled = publication_of({raw}, "nihao", {{2, 0, nullptr, "calculation"}});
  // One side has a row copy and the other has none, which makes them unequal even though both
  // pages hold the same row.
  ASSERT_EQ(candidate_rows_equal(copied, 0, labelled, 0, &equal), 0);
  EXPECT_EQ(equal, 0);
  ASSERT_EQ(candidate_rows_equal(labelled, 0, labelled, 0, &equal), 0);
  EXPECT_EQ(equal, 1) << "two absent copies are equal";
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// A Chinese composition on a small engine from its first page to its accepted commit, commit
// tokens learned by the writer, and a prospective choice read on the writer thread after the
// session let go of everything it held.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "trace_fixture.h"
#include "../engine_owner_ffi/writer_fixture.h"

namespace tavn {
namespace {

using testdata::ActionSlot;
using testdata::ChoiceSlot;
using testdata::last_error_text;
using testdata::PublicationSlot;
using testdata::SelectionSlot;
using testdata::TraceSlot;

// Runs the choice calls on pages queried from a small lattice engine. The first test takes one
// composition through typing, selecting, undoing, preparing and accepting, up to the queued job.
// The second has commit tokens accepted, runs each queued job itself and compares a sentence's
// rank before and after. The third splits the work between a session thread and a writer thread
// that share the owner under a mutex. In the composition tests a query yields a page, the page is
// published to a trace, and the actions taken from that publication serve as selections and
// terminals, indexed by page row.
struct PageSlot {
  CandidatePage* page = nullptr;
  ~PageSlot() { free_candidate_page(&page); }
};

class ZhCommitTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    // 泥 and 号 carry lower numbers than 你 and 好, the other words of their readings, which makes
    // them the rarer pair that the learning test lifts.
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"号", 2, {"hao"}},
           {"你", 4, {"ni"}},
           {"泥", 1, {"ni"}}});
    // The user model has to be on the handle before the engine slot and the owner are made from
    // it; the learning test looks for its words there.
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    handle_.user_model = model;
    testdata::EngineSlot engine(handle_);
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &owner_.owner), 0) << last_error_text();
  }
  EngineOwner& owner() { return *owner_.owner; }

  // An ASSERT here returns from the helper alone, so after a failure the caller goes on with
  // whatever the slot holds.
  void page_of(const std::string& keys, const std::string& context, PageSlot& out) {
    QueryHandle* query = nullptr;
    ASSERT_EQ(create_query(&owner(), &query), 0) << last_error_text();
    ASSERT_EQ(query_page_call(&query, keys.c_str(), 0, 0, 0, context.c_str(), 9, 0, nullptr, nullptr, &out.page), 0)
        << last_error_text();
  }
  // The page row of this text and key count, from the engine's own paths.
  static std::uint32_t native_row(const CandidatePage& page, const std::string& text, std::uint64_t n) {
    const auto& rows = page.shown->rows;
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
      // The text alone is not enough: a row with another key count or source, or without a choice
      // record, could share it and would make a different selection.
      if (rows[i].arc.text == text && rows[i].arc.key_count == n && rows[i].source == CandidateSource::native &&
          rows[i].choice) {
        return i;
      }
    }
    // Zero is also a valid index, so the failure is recorded here, and callers still check the
    // result against the number of actions.
    ADD_FAILURE() << "no native row " << text << " of " << n << " keys on the page of " << page.shown->query.keys;
    return 0;
  }
  std::int32_t begin(TraceSlot& slot, const std::string& keys) {
    return begin_choice_trace(&owner(), 1, 1, keys.c_str(), 0, 0, 0, "", 8, nullptr, 0, &slot.trace);
  }
  // Shows every page row and takes one action per row.
  std::vector<std::unique_ptr<ActionSlot>> publish(ChoiceTrace* trace, const CandidatePage& page) {
    const std::vector<UiChoiceRow> rows = testdata::page_rows_shown(page);
    PublicationSlot publication;
    std::vector<std::unique_ptr<ActionSlot>> actions;
    EXPECT_EQ(publish_choice_rows(&owner(), trace, &page, rows.data(), rows.size(), &publication.publication), 0)
        << last_error_text();
    // When the publication stays null the result is an empty vector, which the callers' bounds
    // checks then catch.
    for (std::uint64_t i = 0; publication.publication != nullptr && i < rows.size(); ++i) {
      actions.push_back(std::make_unique<ActionSlot>());
      EXPECT_EQ(take_row_action(publication.publication, i, &actions.back()->action), 0);
    }
    return actions;
  }

  testdata::OwnerSlot owner_;
};

TEST_F(ZhCommitTest, FromTheFirstPageToTheAcceptedChoice) {
  TraceSlot trace;
  ASSERT_EQ(begin(trace, "ni"), 0) << last_error_text();
  PageSlot ni;
  page_of("ni", "", ni);
  ASSERT_EQ(record_key_edit(trace.trace, 0, "ni", "nih"), 0);

  // The page for "ni" arrives after "h" was typed: admitted, but not once a replace came between.
  TraceSlot replaced;
  ASSERT_EQ(begin(replaced, "ni"), 0);
  ASSERT_EQ(record_key_edit(replaced.trace, 0, "ni", "nih"), 0);
  ASSERT_EQ(record_key_edit(replaced.trace, 2, "nih", "nix"), 0);
  // The keys end as "nixh" and still begin with "ni", so it is the replace in the history, not the
  // present keys, that makes the page unfit.
  ASSERT_EQ(record_key_edit(replaced.trace, 0, "nix", "nixh"), 0);
  PublicationSlot refused;
  const std::vector<UiChoiceRow> shown = testdata::page_rows_shown(*ni.page);
  EXPECT_EQ(publish_choice_rows(&owner(), replaced.trace, ni.page, shown.data(), shown.size(), &refused.publication),
            -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(WrongQuery)");

  // In this trace "h" was simply added after the query, so the page for "ni" is taken while the
  // keys are "nih".
  auto ni_actions = publish(trace.trace, *ni.page);
  const std::uint32_t ni_row = native_row(*ni.page, testdata::zh_words::kNi, 2);
  ASSERT_LT(ni_row, ni_actions.size());
  const RowAction* pick = ni_actions[ni_row]->action;

  SelectionSlot first;
  ASSERT_EQ(select_in_choice_trace(trace.trace, pick, "nih", "ni", &first.selection), 0) << last_error_text();
  EXPECT_EQ(first.selection->sequence, 1u);
  EXPECT_EQ(trace.trace->current_keys, "h");
  ASSERT_EQ(undo_choice_selection(trace.trace, &first.selection), 0);
  EXPECT_EQ(trace.trace->current_keys, "nih");
  SelectionSlot second;
  ASSERT_EQ(select_in_choice_trace(trace.trace, pick, "nih", "ni", &second.selection), 0) << last_error_text();
  // The undo does not give number 1 back: the second selection is 2, and the terminal entry
  // becomes 3 although the record has two selections.
  EXPECT_EQ(second.selection->sequence, 2u);

  // The rest is typed out and its page asked with the selected word as context.
  ASSERT_EQ(record_key_edit(trace.trace, 0, "h", "hao"), 0);
  PageSlot hao;
  page_of("hao", testdata::zh_words::kNi, hao);
  auto hao_actions = publish(trace.trace, *hao.page);
  const std::uint32_t hao_row = native_row(*hao.page, testdata::zh_words::kHao, 3);
  ASSERT_LT(hao_row, hao_actions.size());

  const std::string committed = testdata::zh_words::kNihao;
  const std::string host = "\xE3\x80\x8C" + committed + "\xE3\x80\x8D";  // 「你好」
  TerminalChoice terminal{1, 0, hao_actions[hao_row]->action, nullptr};
  // The opening bracket is one UTF-16 unit but three bytes, so the two committed characters lie at
  // 1 to 3.
  CommitEvidence evidence{committed.c_str(), host.c_str(), 1, 3};
  ChoiceSlot choice;
  ASSERT_EQ(prepare_prospective_choice(trace.trace, &terminal, &evidence, &choice.choice), 0) << last_error_text();
  const ProspectiveRecord& record = *choice.choice->record;
  EXPECT_EQ(record.chosen_words, (std::vector<std::string>{testdata::zh_words::kNi, testdata::zh_words::kHao}));
  ASSERT_TRUE(record.native_commit.has_value());
  EXPECT_EQ(record.native_commit->native_text, committed);
  EXPECT_EQ(record.native_commit->reading, "ni'hao");
  EXPECT_EQ(record.key_map.joined_keys, "nihao");
  EXPECT_EQ(record.selections.size(), 2u);
  EXPECT_EQ(record.selections.back().sequence, 3u);
  EXPECT_EQ(record.terminal_kind, static_cast<std::uint8_t>(RowKind::native));

  // Kept because accept_choice takes the choice through its slot; the pointer is compared below to
  // show that the queued job shares this very record.
  const std::shared_ptr<const ProspectiveRecord> held = choice.choice->record;
  const std::uint64_t job_revision = owner().job_revision;
  std::uint64_t sequence = 0;
  ASSERT_EQ(accept_choice(&owner(), trace.trace, &choice.choice, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(trace.trace->accepted, 1);
  // Accepting a choice queues a job without moving job_revision.
  EXPECT_EQ(owner().job_revision, job_revision);
  ASSERT_EQ(owner().queue.size(), 1u);
  EXPECT_EQ(owner().queue.front().sequence, sequence);
  ASSERT_EQ(owner().queue.front().job->kind(), OwnerJobKind::ChoiceAcceptance);
  EXPECT_EQ(std::get<ChoiceAcceptanceJob>(owner().queue.front().job->payload).record, held);
}

TEST_F(ZhCommitTest, CommitTokensAreLearnedAndRankTheirWordsHigher) {
  // Queries afresh on each call so that learned words count. A missing text gives the row count,
  // which is worse than the index of any row.
  const auto rank_of = [&](const std::string& text) {
    PageSlot page;
    page_of("nihao", "", page);
    const auto& rows = page.page->shown->rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].arc.text == text) return i;
    }
    return rows.size();
  };
  // The sentence of the two rarer words, which the learned words and their pair lift.
  const std::string rare = "\xE6\xB3\xA5\xE5\x8F\xB7";  // 泥号
  const std::size_t before = rank_of(rare);
  ASSERT_LT(before, 9u);
  ASSERT_GT(before, 0u) << "the rarer words start below the first row";

  for (int i = 0; i < 30; ++i) {
    const char* words[] = {"\xE6\xB3\xA5", "\xE5\x8F\xB7"};  // 泥, 号
    CommitToken* token = nullptr;
    ASSERT_EQ(word_lists_call(&owner(), words, 2, nullptr, 0, &token), 0) << last_error_text();
    std::uint64_t sequence = 0;
    ASSERT_EQ(accept_commit_token(&owner(), &token, 1, &sequence), 0) << last_error_text();
    // Acceptance takes the token over and nulls the caller's pointer.
    ASSERT_EQ(token, nullptr);
    // Runs the job just queued on this thread in place of a writer, so the words reach the model
    // before the next round.
    const auto result = testdata::run_front_job(owner());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->sequence, sequence);
    EXPECT_EQ(result->status, 0) << result->message.value_or("");
  }
  EXPECT_TRUE(owner().engine.user_model->unigrams.contains("\xE6\xB3\xA5"));
  EXPECT_LT(rank_of(rare), before);

  // A token made before a settings job was queued.
  const char* words[] = {rare.c_str()};
  CommitToken* token = nullptr;
  ASSERT_EQ(word_lists_call(&owner(), words, 1, nullptr, 0, &token), 0);
  std::uint64_t sequence = 0;
  // The settings job need only be queued, not run, for the earlier token to be refused.
  ASSERT_EQ(set_owner_switch_b(&owner(), 1, &sequence), 0);
  EXPECT_EQ(accept_commit_token(&owner(), &token, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  // The token was not accepted, so the test frees it itself.
  delete token;
}

TEST_F(ZhCommitTest, AProspectiveChoiceOutlivesTheSessionOnTheWriterThread) {
  // Held around the calls made on the owner; the page query and the preparation run without it, on
  // what the session itself holds.
  std::mutex owner_mutex;
  std::promise<void> released;
  std::shared_future<void> session_done = released.get_future().share();

  // An ASSERT in the lambda leaves just the lambda, so a failed session still ends and the join
  // below returns.
  std::thread session([&] {
    TraceSlot trace;
    {
      std::lock_guard lock(owner_mutex);
      ASSERT_EQ(begin(trace, "nihao"), 0);
    }
    PageSlot page;
    QueryHandle* query = nullptr;
    {
      std::lock_guard lock(owner_mutex);
      ASSERT_EQ(create_query(&owner(), &query), 0);
    }
    ASSERT_EQ(query_page_call(&query, "nihao", 0, 0, 0, "", 9, 0, nullptr, nullptr, &page.page), 0) << last_error_text();
    std::vector<std::unique_ptr<ActionSlot>> actions;
    {
      std::lock_guard lock(owner_mutex);
      actions = publish(trace.trace, *page.page);
    }
    const std::uint32_t row = native_row(*page.page, testdata::zh_words::kNihao, 5);
    ASSERT_LT(row, actions.size());
    const std::string committed = testdata::zh_words::kNihao;
    TerminalChoice terminal{2, 0, actions[row]->action, nullptr};
    CommitEvidence evidence{committed.c_str(), committed.c_str(), 0, 2};
    ChoiceSlot choice;
    ASSERT_EQ(prepare_prospective_choice(trace.trace, &terminal, &evidence, &choice.choice), 0) << last_error_text();
    {
      std::lock_guard lock(owner_mutex);
      std::uint64_t sequence = 0;
      ASSERT_EQ(accept_choice(&owner(), trace.trace, &choice.choice, 1, &sequence), 0) << last_error_text();
    }
    // The session lets go of its trace, page, actions and publications.
    actions.clear();
    free_candidate_page(&page.page);
    release_choice_trace(&trace.trace);
  });
  std::thread writer([&] {
    session_done.wait();
    testdata::WorkSlot<WriterWork> work;
    {
      std::lock_guard lock(owner_mutex);
      ASSERT_EQ(take_writer_work(&owner(), &work.record), 0) << last_error_text();
    }
    const auto& job = std::get<ChoiceAcceptanceJob>(work.record->job->payload);
    const ProspectiveRecord& record = *job.record;
    ASSERT_EQ(record.selections.size(), 1u);
    const TraceSelection& selection = record.selections[0];
    // The selection leads through its publication to a row source, which names a page and a row
    // index in it. Both are read after the session freed its page handle, so the record has to
    // keep them alive.
    const auto& source = std::get<NativeRowSource>(selection.publication->rows[selection.row]);
    EXPECT_EQ(source.page->rows[source.row].arc.text, testdata::zh_words::kNihao);
    ASSERT_TRUE(source.page->rows[source.row].choice.has_value());
    EXPECT_FALSE(source.page->rows[source.row].choice->segments.empty());
    EXPECT_EQ(record.native_commit->reading, "ni'hao");
    EXPECT_EQ(record.evidence.host_text, testdata::zh_words::kNihao);
    EXPECT_EQ(record.publications.size(), 1u);
    EXPECT_EQ(record.publications[0]->page, source.page);
  });
  session.join();
  // Signalled after the join, when the session's locals are gone too, so the writer cannot lean on
  // them. Joining the writer before this line would wait forever.
  released.set_value();
  writer.join();
}

}  // namespace
}  // namespace tavn

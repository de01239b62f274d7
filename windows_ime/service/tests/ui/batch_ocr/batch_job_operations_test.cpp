// SPDX-License-Identifier: Apache-2.0
// The job operations against the shared batch state: which of them refuse and with what, what
// an edit leaves in the state and the job file, and which thread each start hands the work to.
#include "ui/batch_ocr/batch_ocr_job_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "batch_job_operations_fixture.h"

namespace tavn {
namespace {

using testdata::BatchJobOperationsTest;
using Keys = std::vector<std::string>;

// Drives page edits, recognition, import and language change through one handle and looks at the
// state behind it: the job, the busy flag, the pending identity and the message. Page edits finish
// within the call and are read back from the job file. The other commands mostly take the gate and
// hand a body to the held threads, so a test can look at the state while busy and then let run_all
// finish the work and free the gate. The signed-in account is 7, and a job set for 8 stands for
// somebody else's.
constexpr char kSignedOutText[] = "登录后即可开通离线识字";

// Turns success and failure into one string, so that a single comparison covers both and prints
// the actual error when it fails.
std::string error_of(const Result<void>& result) { return result ? std::string("<ok>") : result.error(); }

// ---- moving and removing pages ----

struct MoveCase {
  const char* name;
  // As wide as the operation allows, so that a case can pass the largest value there is.
  std::uint64_t index;
  int step;
  const char* error;  // nullptr: moved
  // The order after the call; for a refused move it is the order before it.
  Keys order;
};
// GoogleTest finds this overload by its name and prints the case's name in place of its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovePage : public BatchJobOperationsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePage, SwapsWithTheNeighbourAndSavesOrFailsUntouched) {
  const MoveCase& c = GetParam();
  // set_job fills the state and writes no job file, so a file found afterwards was written by the
  // move.
  set_job({page("a"), page("b"), page("c")});
  const Result<void> moved = move_page(*handle_, c.index, c.step);
  EXPECT_EQ(error_of(moved), c.error ? c.error : "<ok>");
  EXPECT_EQ(keys(), c.order);
  if (c.error) {
    EXPECT_FALSE(stored()) << "a refused move writes nothing";
  } else {
    // Reads the file back, so a move that changed only the state would fail here.
    EXPECT_EQ(stored_keys(), c.order);
  }
}

// Both the page and its neighbour must exist. Index 3 with step -1 points at page 2, which exists,
// but there is no page 3 to move. The largest index plus 1 wraps to 0, also a real page, so the
// sum alone cannot be trusted for the range check. A step other than 1 or -1 fails even where the
// target, here page 2, exists.
INSTANTIATE_TEST_SUITE_P(
    Steps, MovePage,
    ::testing::Values(MoveCase{"FirstPageUpFails", 0, -1, "batch_ocr.failed", {"a", "b", "c"}},
                      MoveCase{"LastPageDownFails", 2, 1, "batch_ocr.failed", {"a", "b", "c"}},
                      MoveCase{"IndexPastTheEndFails", 3, -1, "batch_ocr.failed", {"a", "b", "c"}},
                      MoveCase{"TheLargestIndexDownDoesNotWrap", std::numeric_limits<std::uint64_t>::max(), 1,
                               "batch_ocr.failed", {"a", "b", "c"}},
                      MoveCase{"AStepOfTwoFails", 0, 2, "batch_ocr.failed", {"a", "b", "c"}},
                      MoveCase{"MiddleUp", 1, -1, nullptr, {"b", "a", "c"}},
                      MoveCase{"FirstDown", 0, 1, nullptr, {"b", "a", "c"}},
                      MoveCase{"LastUp", 2, -1, nullptr, {"a", "c", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchJobOperationsTest, RemovingTheOnlyPageLeavesAnEmptyJobSaved) {
  set_job({page("a")});
  ASSERT_TRUE(remove_page(*handle_, 0));
  // The job stays in place with no pages; it is not dropped together with its last one.
  ASSERT_TRUE(state().job);
  EXPECT_TRUE(state().job->pages.empty());
  const auto saved = stored();
  // An empty job is written out as well, so the removed page does not return from the file.
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->pages.empty());
}

TEST_F(BatchJobOperationsTest, RemovingAPageMovesTheLaterOnesUp) {
  set_job({page("a"), page("b"), page("c")});
  ASSERT_TRUE(remove_page(*handle_, 1));
  EXPECT_EQ(keys(), (Keys{"a", "c"}));
  EXPECT_EQ(stored_keys(), (Keys{"a", "c"}));
  // Index 2 was page c before the removal. With two pages left it is past the end, and the call
  // changes nothing.
  EXPECT_EQ(error_of(remove_page(*handle_, 2)), "batch_ocr.failed");
  EXPECT_EQ(keys(), (Keys{"a", "c"}));
}

// The situations in which an edit is refused, each set up on top of a job that could otherwise be
// edited.
enum class Arrange { SignedOut, Running, OtherAccountsJob, NoJob };

struct EditRefusal {
  const char* name;
  Arrange arrange;
  const char* error;
};
void PrintTo(const EditRefusal& c, std::ostream* os) { *os << c.name; }

class PageEditRefusals : public BatchJobOperationsTest, public ::testing::WithParamInterface<EditRefusal> {};

TEST_P(PageEditRefusals, LeaveTheJobAsItWas) {
  const EditRefusal& c = GetParam();
  set_job({page("a"), page("b")});
  switch (c.arrange) {
    case Arrange::SignedOut: sign_out(); break;
    case Arrange::Running: hold_gate(); break;
    // Puts the same pages in place again under account 8, so only the owner differs.
    case Arrange::OtherAccountsJob: set_job({page("a"), page("b")}, 8); break;
    case Arrange::NoJob: state().job.reset(); break;
  }
  // Taken after the arrangement, so it also holds the case with no job, where both sides are
  // empty.
  const std::optional<Job> before = state().job;
  // Page 0 down and the removal of page 0 are valid on their own for two pages, so a refusal can
  // come only from the arrangement.
  EXPECT_EQ(error_of(move_page(*handle_, 0, 1)), c.error);
  EXPECT_EQ(error_of(remove_page(*handle_, 0)), c.error);
  EXPECT_EQ(state().job, before);
  EXPECT_FALSE(stored());
}

// For an edit, another account's job reads the same as having none, and both ask the user to
// choose. Signing out gives a finished text, while the others give catalog keys.
INSTANTIATE_TEST_SUITE_P(Cases, PageEditRefusals,
                         ::testing::Values(EditRefusal{"SignedOut", Arrange::SignedOut, kSignedOutText},
                                           EditRefusal{"WhileRunning", Arrange::Running, "batch_ocr.recognizing"},
                                           EditRefusal{"JobOfAnotherAccount", Arrange::OtherAccountsJob, "batch_ocr.choose"},
                                           EditRefusal{"NoJob", Arrange::NoJob, "batch_ocr.choose"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- starting recognition ----

struct PageShape {
  // The two things that decide whether a page is still to be read: its state and whether the user
  // included it.
  PageState state;
  bool included;
};

struct StartRefusal {
  const char* name;
  std::vector<PageShape> pages;
  const char* error;
};
void PrintTo(const StartRefusal& c, std::ostream* os) { *os << c.name; }

class StartRefusals : public BatchJobOperationsTest, public ::testing::WithParamInterface<StartRefusal> {};

TEST_P(StartRefusals, StartNothing) {
  const StartRefusal& c = GetParam();
  std::vector<Page> pages;
  for (const PageShape& shape : c.pages) {
    // The id takes the size before the page is added, giving p0, p1 and so on. A done page gets a
    // text, as it would have after a real run.
    pages.push_back(page("p" + std::to_string(pages.size()), shape.state, shape.included,
                         shape.state == PageState::Done ? "text" : ""));
  }
  set_job(pages);
  EXPECT_EQ(error_of(start_recognition(handle_)), c.error);
  // The refusal comes before any thread is started and before the gate is taken, so there is
  // nothing to undo.
  EXPECT_EQ(threads_.started(), 0U);
  EXPECT_FALSE(state().busy);
}

// A page counts as work when it is included and not yet done. In the second case one page is done
// and the other is excluded, so neither is left and the answer is the same as for a job with no
// pages.
INSTANTIATE_TEST_SUITE_P(
    Pages, StartRefusals,
    ::testing::Values(
        StartRefusal{"EveryPageExcluded", {{PageState::Queued, false}, {PageState::Failed, false}},
                     "batch_ocr.choose_pages"},
        StartRefusal{"EveryIncludedPageDone", {{PageState::Done, true}, {PageState::Queued, false}},
                     "batch_ocr.choose_pages"},
        StartRefusal{"NoPages", {}, "batch_ocr.choose_pages"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchJobOperationsTest, StartRefusesWithoutAJobOrForAnotherAccount) {
  EXPECT_EQ(error_of(start_recognition(handle_)), "batch_ocr.choose");
  // Starting tells another account's job apart from no job, unlike the page edits, which answer
  // batch_ocr.choose to both.
  set_job({page("a")}, 8);
  EXPECT_EQ(error_of(start_recognition(handle_)), "batch_ocr.account_changed");
  // The job of account 8 is still there, so this also shows that the sign-in is checked before the
  // owner of the job.
  sign_out();
  EXPECT_EQ(error_of(start_recognition(handle_)), kSignedOutText);
  EXPECT_EQ(threads_.started(), 0U);
}

TEST_F(BatchJobOperationsTest, StartTakesTheGateAndRunsTheRecognitionOnACopy) {
  // The run reads the login from the account file.
  const AccountRecord record = ***store_->account.record.read();
  ASSERT_TRUE(store_account_file(store_->account_path, record));
  set_job({page("a"), page("b", PageState::Done, true, "kept")});
  // Left over as if an earlier run had been stopped; if the start kept it, the new run would see a
  // stop at once.
  handle_->stop.store(true);
  ASSERT_TRUE(start_recognition(handle_));
  EXPECT_TRUE(state().busy);
  // The run is tied to the account that started it.
  EXPECT_EQ(state().pending, current_batch_identity(*store_));
  EXPECT_FALSE(handle_->stop.load()) << "a stop asked of an earlier run is forgotten";
  // The first body has not run yet, so the gate is still held and a second start is turned away.
  EXPECT_EQ(error_of(start_recognition(handle_)), "batch_ocr.recognizing");
  ASSERT_EQ(threads_.started(), 1U);
  // No model is installed: the run itself says so, and releases the gate.
  threads_.run_all();
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(state().message, "batch_ocr.needs_model");
  // A run that ends without reading anything leaves the pages and their order alone.
  EXPECT_EQ(keys(), (Keys{"a", "b"}));
}

// ---- importing ----

TEST_F(BatchJobOperationsTest, ImportWithoutAJobMakesANewOneOfTheFilesInOrder) {
  const auto first = picture("one.png", 40);
  const auto second = picture("two.png", 60);
  handle_->stop.store(true);
  ASSERT_TRUE(import_batch_ocr_paths(handle_, {first, second}));
  // Between the call and run_all the work is only queued; the gate is already taken.
  EXPECT_TRUE(state().busy);
  EXPECT_FALSE(handle_->stop.load());
  ASSERT_EQ(threads_.started(), 1U);
  threads_.run_all();
  EXPECT_FALSE(state().busy);
  ASSERT_TRUE(state().job);
  const Job& job = *state().job;
  // The order of the pages follows from the order of the paths, so the list is compared as a
  // whole.
  EXPECT_EQ(job.paths, (std::vector<std::filesystem::path>{first, second}));
  EXPECT_EQ(job.pages.size(), 2U);
  // The language of a new job is the one in the state, which is mvf unless something has changed
  // it.
  EXPECT_EQ(job.language, "mvf");
  EXPECT_EQ(job.account_id, 7U);
  // The import also writes the job file, so the new job is there without any further edit.
  EXPECT_TRUE(stored());
}

TEST_F(BatchJobOperationsTest, ImportTakesTheStatesLanguageForANewJob) {
  (void)load_job_list(*handle_);
  state().language = "mn_cyrl";
  ASSERT_TRUE(import_batch_ocr_paths(handle_, {picture("one.png")}));
  threads_.run_all();
  ASSERT_TRUE(state().job);
  // The counterpart to the import above, which gave mvf: the choice made before there was a job is
  // carried into it.
  EXPECT_EQ(state().job->language, "mn_cyrl");
}

TEST_F(BatchJobOperationsTest, ImportWithTheAccountsJobAddsTheFilesAfterItsPages) {
  set_job({page("a"), page("b", PageState::Done, true, "kept")});
  const auto added = picture("three.png");
  ASSERT_TRUE(import_batch_ocr_paths(handle_, {added}));
  ASSERT_EQ(threads_.started(), 1U);
  threads_.run_all();
  ASSERT_TRUE(state().job);
  const Job& job = *state().job;
  ASSERT_EQ(job.pages.size(), 3U);
  // Pages already there keep their ids and read texts, so adding files does not cost the user
  // finished work.
  EXPECT_EQ(job.pages[0].request_id, "a");
  EXPECT_EQ(job.pages[1].text, "kept");
  // The new file goes to the end of the paths, in step with its page at the end of the pages.
  EXPECT_EQ(job.paths.back(), added);
}

TEST_F(BatchJobOperationsTest, ImportWithAnotherAccountsJobReplacesIt) {
  set_job({page("a")}, 8);
  ASSERT_TRUE(import_batch_ocr_paths(handle_, {picture("one.png")}));
  threads_.run_all();
  ASSERT_TRUE(state().job);
  EXPECT_EQ(state().job->account_id, 7U);
  // One page and not two: the page of account 8 is replaced, not added to.
  EXPECT_EQ(state().job->pages.size(), 1U);
}

TEST_F(BatchJobOperationsTest, ImportRefusals) {
  set_job({page("a")});
  const std::optional<Job> before = state().job;
  // Stands for a running operation without starting a thread, so the count at the end can stay 0.
  hold_gate();
  EXPECT_EQ(error_of(import_batch_ocr_paths(handle_, {picture("one.png")})), "batch_ocr.recognizing");
  EXPECT_EQ(state().job, before);
  // Frees the gate by hand. Both fields go together, as they do when an operation ends.
  state().busy = false;
  state().pending.reset();
  // Without a job the import has to make one and so takes its language from the state, where zh is
  // then refused.
  state().job.reset();
  state().language = "zh";
  EXPECT_EQ(error_of(import_batch_ocr_paths(handle_, {picture("one.png")})), "batch_ocr.language");
  // The language is still zh here, so the sign-in is checked before it.
  sign_out();
  EXPECT_EQ(error_of(import_batch_ocr_paths(handle_, {picture("one.png")})), kSignedOutText);
  EXPECT_EQ(threads_.started(), 0U);
}

// ---- the recognition language ----

TEST_F(BatchJobOperationsTest, LanguageWithoutAJobIsTheStatesAtOnce) {
  // An old message is set first to show that a successful choice clears it.
  state().message = "batch_ocr.failed";
  ASSERT_TRUE(batch_ocr_language_picker(handle_, "mn_cyrl"));
  EXPECT_EQ(state().language, "mn_cyrl");
  EXPECT_EQ(state().message, "");
  EXPECT_FALSE(state().busy);
  // With no pages to read again there is no work for a thread, and the gate is left alone.
  EXPECT_EQ(threads_.started(), 0U);
}

TEST_F(BatchJobOperationsTest, LanguageWithTheAccountsJobReadsItAgainOnAThread) {
  const auto path = picture("one.png");
  // Decodes a real picture, because the change of language goes back to the files and needs a path
  // that can be read.
  Job job = testdata::decoded_job({path}, temp(), 7);
  job.pages[0].state = PageState::Done;
  job.pages[0].text = "old";
  set_job(job.pages);
  // set_job is given only the pages, so the path they came from is put in separately.
  state().job->paths = {path};
  ASSERT_TRUE(batch_ocr_language_picker(handle_, "mn_cyrl"));
  EXPECT_TRUE(state().busy);
  ASSERT_EQ(threads_.started(), 1U);
  threads_.run_all();
  EXPECT_FALSE(state().busy);
  ASSERT_TRUE(state().job);
  EXPECT_EQ(state().job->language, "mn_cyrl");
  ASSERT_EQ(state().job->pages.size(), 1U);
  // A text read in the old language is of no use in the new one, so a done page goes back to the
  // queue and loses its text.
  EXPECT_EQ(state().job->pages[0].state, PageState::Queued);
  EXPECT_EQ(state().job->pages[0].text, "");
}

TEST_F(BatchJobOperationsTest, LanguageRefusals) {
  // Refused for the language itself, as the gate is still free at this point.
  EXPECT_EQ(error_of(batch_ocr_language_picker(handle_, "zh")), "batch_ocr.language");
  hold_gate();
  EXPECT_EQ(error_of(batch_ocr_language_picker(handle_, "mn_cyrl")), "batch_ocr.recognizing");
  // Neither refusal has touched the choice made before.
  EXPECT_EQ(state().language, "mvf");
  sign_out();
  // The gate is still held, yet the answer is about signing in, so that check comes first here
  // too.
  EXPECT_EQ(error_of(batch_ocr_language_picker(handle_, "mn_cyrl")), kSignedOutText);
}

// ---- a thread the system refuses ----

enum class Starter { Recognition, NewJob, AddedFiles, LanguageChange };

struct RefusedStart {
  const char* name;
  Starter starter;
};
void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.name; }

class RefusedThreadStart : public BatchJobOperationsTest, public ::testing::WithParamInterface<RefusedStart> {
 protected:
  // Called twice by the test, first refused and then allowed, so each call must be able to stand
  // alone.
  Result<void> command() {
    switch (GetParam().starter) {
      case Starter::Recognition: return start_recognition(handle_);
      case Starter::NewJob:
      // A new job and added files use the same call; what differs is whether the test has set a
      // job beforehand.
      case Starter::AddedFiles: return import_batch_ocr_paths(handle_, {picture("one.png")});
      case Starter::LanguageChange: return batch_ocr_language_picker(handle_, "mn_cyrl");
    }
    return {};
  }
};

TEST_P(RefusedThreadStart, ReleasesTheGateSoTheNextCommandWorks) {
  // A job must be absent for NewJob and present for the other three: recognition needs pages,
  // added files need a job to join, and a language change without one starts no thread.
  if (GetParam().starter != Starter::NewJob) set_job({page("a")});
  threads_.refuse();
  EXPECT_EQ(error_of(command()), "batch_ocr.failed");
  EXPECT_FALSE(state().busy) << "the gate stays held for ever";
  // The identity goes with the busy flag, so nothing still looks as if it belonged to a run.
  EXPECT_FALSE(state().pending);
  // The state carries the failure as well as the result, so a window that reads only the state can
  // show it.
  EXPECT_EQ(state().message, "batch_ocr.failed");
  threads_.allow();
  EXPECT_EQ(error_of(command()), "<ok>");
  // The refused attempt is not counted, so 1 is the second call alone.
  EXPECT_EQ(threads_.started(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Starters, RefusedThreadStart,
                         ::testing::Values(RefusedStart{"Recognition", Starter::Recognition},
                                           RefusedStart{"NewJob", Starter::NewJob},
                                           RefusedStart{"AddedFiles", Starter::AddedFiles},
                                           RefusedStart{"LanguageChange", Starter::LanguageChange}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavn

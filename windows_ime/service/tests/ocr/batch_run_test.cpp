// SPDX-License-Identifier: Apache-2.0
// The recognition run with the real decoder and the stand-in kit: which pages it takes, what each
// ends as, when it stops, and what reaches the job file and the window.
#include "ocr/batch/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "batch_run_fixture.h"
#include "offline/runtime.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Runs run_batch_ocr_thread on jobs made from documents written on the spot, then compares the job
// file, the job held by the handle, and the traces left by the decoder and the kit. A test first
// stores its job so that the window state shows it, then registers an operation and hands the
// resulting identity to the run. Registration comes before any stop or sign-out, because starting
// an operation clears the stop flag and the request needs a signed-in account. Tests that
// interfere with a page run the job on a second thread, wait for a visible sign of progress, act,
// and join before reading the outcome.
class BatchRunTest : public testdata::BatchOcrTest {
 protected:
  // Runs the job on this thread as the window's start command would.
  void run(const Job& job) {
    const BatchIdentity identity = registered();
    // The request below dereferences the account. A failed ASSERT returns from this helper only,
    // so the calling test still goes on to its own checks.
    ASSERT_TRUE(identity.account);
    // The run works on a clone, so the caller's job stays unchanged for later comparison with
    // stored() and held().
    run_batch_ocr_thread(RunRequest{clone_job(job), *identity.account, identity, handle_});
  }
  // Registers on the calling thread, so the gate is already taken when this returns and a stop set
  // afterwards is not cleared by the registration. The caller must join before it checks the
  // outcome.
  std::thread run_on_thread(const Job& job) {
    const BatchIdentity identity = registered();
    return std::thread(run_batch_ocr_thread, RunRequest{clone_job(job), *identity.account, identity, handle_});
  }

  // What the kit answers for a page rendered at w × h.
  static bool kit_text(const std::string& text, std::string_view size) {
    // The last eight characters are checked by length only. For "40x30" the text must start with
    // "mw 40x30 " and be 3 + 5 + 1 + 8 = 17 characters long.
    return text.starts_with("mw " + std::string(size) + " ") && text.size() == 3 + size.size() + 1 + 8;
  }
  // Gives an empty string until the kit has written its counts, so a polling test can search the
  // text without treating the missing file as a failure.
  std::string kit_counts_text() const {
    const fs::path file = install_ / "standin-kit-counts.json";
    return fs::exists(file) ? testdata::read_file(file) : std::string();
  }
};

TEST_F(BatchRunTest, AJobWithNothingToDoIsSavedOnceAndNeedsNoDecoderOrModel) {
  const fs::path a = picture("a.png", 40);
  Job all_done = listed_job({a});
  all_done.pages[0].state = PageState::Done;
  all_done.pages[0].text = "已识别";
  // The second page is still Queued here, so only its exclusion keeps the run from taking it.
  Job only_excluded = listed_job({a, picture("b.png", 50)});
  only_excluded.pages[0].state = PageState::Done;
  only_excluded.pages[1].included = false;
  count_decoder_starts();
  fs::remove(model_ / "ocr_mw_model.tvn");  // a model check would refuse the run
  for (const Job& job : {all_done, only_excluded}) {
    store(job);
    // Removes what store() has just written, so a job read back below can only come from the run's
    // own save.
    fs::remove(job_file());
    run(job);
    EXPECT_EQ(state().message, "");
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(stored(), job) << "saved once, as it was";
    EXPECT_EQ(held(), job);
  }
  // The wrapper creates its list on the first start, so an empty result means that no decoder was
  // launched in either round.
  EXPECT_TRUE(decoder_starts().empty());
}

TEST_F(BatchRunTest, ThePrecheckEndsTheRunBeforeAnyPage) {
  const struct {
    const char* name;
    std::function<void(Job&)> arrange;
    const char* message;
    // True only for the missing model, where the job file must come back with its page still
    // Queued.
    bool saved;
  } cases[] = {
      {"signed out after the start", [this](Job&) { sign_out(); }, "", false},
      {"stop asked before the first page", [this](Job&) { handle_->stop.store(true); }, "", false},
      {"login in memory, account file unreadable", [this](Job&) { fs::remove(store_->account_path); },
       "msg.need_login", false},
      {"account file marked signed out",
       [this](Job&) { ASSERT_TRUE(mark_account_signed_out(store_->account_path, testdata::token_for_user(7))); },
       "msg.need_login", false},
      {"language without a local kit", [](Job& job) { job.language = "zh"; }, "ocr.local.language_unavailable",
       false},
      {"model not installed", [this](Job&) { fs::remove(model_ / "ocr_mw_model.tvn"); }, "batch_ocr.needs_model",
       true},
  };
  count_decoder_starts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases sign out, delete the account file or remove the model, so both are put back
    // before each round.
    sign_in(7);
    testdata::write_file(model_ / "ocr_mw_model.tvn", "");
    Job job = listed_job({picture("a.png", 40)});
    store(job);
    fs::remove(job_file());
    const BatchIdentity identity = registered();
    // Must follow registered(): a stop set earlier would be cleared by the start, and a sign-out
    // earlier would leave no account for the request. The language case changes only the copy
    // given to the run, not the stored job.
    c.arrange(job);
    run_batch_ocr_thread(RunRequest{clone_job(job), *identity.account, identity, handle_});
    EXPECT_FALSE(state().busy);
    // After the sign-out the registered identity is no longer the current one, so the message is
    // compared only where the two still match.
    if (identity == current_batch_identity(*store_)) EXPECT_EQ(state().message, c.message);
    EXPECT_EQ(fs::exists(job_file()), c.saved);
    if (c.saved) EXPECT_EQ(stored()->pages[0].state, PageState::Queued);
  }
  EXPECT_TRUE(decoder_starts().empty());
}

TEST_F(BatchRunTest, EveryUnfinishedIncludedPageIsRecognisedAndSavedWithItsTime) {
  const fs::path a = picture("a.png", 40);
  const fs::path b = document("b.pdf", 2);
  Job job = listed_job({a, b});
  ASSERT_EQ(job.pages.size(), 3u);
  // Each page starts in a different unfinished state. The error set here must also be gone once
  // the page succeeds.
  job.pages[0].state = PageState::Failed;
  job.pages[0].error = "batch_ocr.file_error";
  job.pages[1].state = PageState::Cancelled;
  job.pages[2].state = PageState::Recognizing;  // left by a run that ended with the service
  store(job);
  count_decoder_starts();
  run(job);

  EXPECT_EQ(state().message, "");
  EXPECT_FALSE(state().busy);
  const std::optional<Job> shown = held();
  ASSERT_TRUE(shown);
  // The picture keeps its pixel size. The PDF pages are 36 × 36 and 48 × 36 points, rendered at
  // 300 pixels per 72 points: 36 / 72 × 300 = 150 and 48 / 72 × 300 = 200.
  const char* sizes[] = {"40x30", "150x150", "200x150"};
  for (std::size_t i = 0; i < 3; ++i) {
    const Page& page = shown->pages[i];
    EXPECT_EQ(page.state, PageState::Done) << i;
    EXPECT_TRUE(kit_text(page.text, sizes[i])) << page.text;
    EXPECT_EQ(page.error, "");
    // The test clock is in nanoseconds and stands one short of the next second, so rounding up
    // would give 1'700'000'001.
    EXPECT_EQ(page.completed_at, 1'700'000'000u) << "whole seconds of the wall clock";
    EXPECT_EQ(page.request_id, job.pages[i].request_id);
  }
  // Reads the file through a separate handle, which shows that the saved job and the published one
  // agree on every page.
  EXPECT_EQ(reloaded(), shown);
  EXPECT_EQ(decoder_starts(), std::vector<std::string>{"none running"}) << "one decoder for the one file list";
  EXPECT_TRUE(fs::is_empty(temp()));
  EXPECT_EQ(runtime_->last_source, "local");
}

TEST_F(BatchRunTest, PagesOfAnotherFileListStartANewDecoderBeforeTheOldOneEnds) {
  const fs::path a = picture("a.png", 40);
  const fs::path b = picture("b.png", 50);
  const fs::path c = picture("c.png", 60);
  Job job = listed_job({a, b});
  Job other = listed_job({c});
  // The page brings its own file list, because the job it is added to was listed from a and b
  // only.
  other.pages[0].source_paths = {c};
  // Each listing numbers its pages from "p0", so borrowed pages get new ids to stay distinct
  // within the one job.
  other.pages[0].request_id = "c0";
  Job again = listed_job({a});
  again.pages[0].source_paths = {docs() / "." / "a.png"};  // the same file list written otherwise
  again.pages[0].request_id = "a0";
  Job back = listed_job({a, b});
  back.pages[1].source_paths = {docs() / "a.png", docs() / "b.png"};
  back.pages[1].request_id = "b1";
  job.pages.push_back(other.pages[0]);
  job.pages.push_back(again.pages[0]);
  job.pages.push_back(back.pages[1]);
  store(job);
  // The wrapper replaces itself with the decoder through exec and so keeps its process id.
  // "previous running" therefore means that the earlier decoder itself was still alive at the new
  // start.
  count_decoder_starts();
  run(job);

  const std::optional<Job> shown = held();
  ASSERT_TRUE(shown);
  for (const Page& page : shown->pages) EXPECT_EQ(page.state, PageState::Done) << page.request_id;
  // {a, b} for two pages, {c}, {a}, then {a, b} again.
  EXPECT_EQ(decoder_starts(), (std::vector<std::string>{"none running", "previous running", "previous running",
                                                        "previous running"}));
  EXPECT_TRUE(fs::is_empty(temp())) << "every decoder was ended with its folder";
}

TEST_F(BatchRunTest, AStopDuringRecognitionCancelsThatPageAndTakesNoOther) {
  Job job = listed_job({picture("a.png", 40), picture("b.png", 50)});
  store(job);
  // Holds the kit in its first recognition long enough for the stop to arrive while that page is
  // in progress.
  script(R"({"put_delay_ms": 1500})");
  std::thread running = run_on_thread(job);
  // Waiting for the kit's own count proves that recognition has begun; a stop set before that
  // would be met by the precheck and leave the page Queued.
  ASSERT_TRUE(eventually([&] { return kit_counts_text().find("\"begin\":1") != std::string::npos; }));
  handle_->stop.store(true);
  running.join();

  const std::optional<Job> saved = stored();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pages[0].state, PageState::Cancelled);
  EXPECT_EQ(saved->pages[0].text, "") << "recognised, but dropped";
  EXPECT_FALSE(saved->pages[0].completed_at);
  // The untouched page stays Queued rather than Cancelled, and the single put below confirms that
  // the kit never saw it.
  EXPECT_EQ(saved->pages[1].state, PageState::Queued);
  EXPECT_EQ(held(), saved);
  EXPECT_EQ(counts().put, 1);
  EXPECT_EQ(state().message, "");
  EXPECT_FALSE(state().busy);
}

TEST_F(BatchRunTest, ASignOutDuringARenderCancelsThatPageAndEndsTheRun) {
  const fs::path a = picture("a.png", 40);
  const fs::path script_file = docs() / "decoder-script";
  // The stub's listing has two pages of one source. Its hashes "h0" and "h1" must match those of
  // the pages built below, as a differing hash ends the run with batch_ocr.file_changed.
  testdata::write_file(script_file,
                       R"(reply {"pages":[{"global_index":0,"source_index":0,"page_index":0,"page_count":2,)"
                       R"("label":"x · 1","binding_hash":"h0","file_key":"k"},{"global_index":1,"source_index":0,)"
                       R"("page_index":1,"page_count":2,"label":"x · 2","binding_hash":"h1","file_key":"k"}]})"
                       "\nslow 1500 " + a.string() + "\n");
  Job job;
  job.account_id = 7;
  job.api_base = std::string(testdata::kBatchApiBase);
  job.language = "mvf";
  // The script stands in for the document: it is the job's only path.
  job.paths = {script_file};
  for (std::uint64_t i = 0; i < 2; ++i) {
    Page page;
    page.input = InputPage{i, 0, static_cast<std::uint32_t>(i), 2, "x", "h" + std::to_string(i), "k"};
    page.request_id = "p" + std::to_string(i);
    job.pages.push_back(page);
  }
  handle_->decoder.program = TAVN_DECODER_STUB;
  store(job);
  std::thread running = run_on_thread(job);
  // Recognizing is published before the render is finished, so the sign-out falls within the slow
  // render of the first page.
  ASSERT_TRUE(eventually([&] {
    const std::optional<Job> shown = held();
    return shown && shown->pages[0].state == PageState::Recognizing;
  }));
  sign_out();
  running.join();

  // The job file of account 7 is still updated after the sign-out, although the window no longer
  // shows the job.
  const std::optional<Job> saved = stored();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pages[0].state, PageState::Cancelled);
  EXPECT_EQ(saved->pages[1].state, PageState::Queued);
  EXPECT_EQ(counts().put, 0) << "nothing was recognised for the account that left";
  EXPECT_FALSE(held()) << "signed out: no job shown";
  EXPECT_FALSE(state().busy);
}

TEST_F(BatchRunTest, AChangedDocumentEndsTheRunWithItsPageLeftQueued) {
  const fs::path a = picture("a.png", 40);
  Job job = listed_job({a});
  // The job holds the binding hash taken from the 40-pixel picture, so the file has to be replaced
  // after the listing and before the run.
  store(job);
  picture("a.png", 41, 90);  // other content: another binding hash at that position
  run(job);
  EXPECT_EQ(state().message, "batch_ocr.file_changed");
  EXPECT_EQ(stored()->pages[0].state, PageState::Queued);
  EXPECT_EQ(held(), job);

  fs::remove(a);
  run(job);
  EXPECT_EQ(state().message, "batch_ocr.file_error") << "the decoder cannot list a missing file";
  // Counted over both runs, so the two ways of ending leave a single warning between them.
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字文件处理："), 1u);
}

TEST_F(BatchRunTest, AFailedPageIsRecordedAndTheRunGoesOn) {
  // At three bytes a pixel, 3000 × 3000 is 27,000,000 bytes, above 24 MiB (25,165,824). Noise
  // hardly compresses, so the PNG stays over the limit; a plain picture of that size would not.
  const fs::path noise = docs() / "noise.png";
  const testdata::FileBytes png = testdata::png_file(testdata::noise_image(3000, 3000));
  testdata::write_file(noise, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  Job job = listed_job({noise, picture("b.png", 50)});
  store(job);
  run(job);
  std::optional<Job> saved = stored();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pages[0].state, PageState::Failed);
  EXPECT_EQ(saved->pages[0].error, "batch_ocr.file_error") << "its page image is over 24 MiB";
  EXPECT_EQ(saved->pages[1].state, PageState::Done);
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字文件处理："), 1u);
  // A page's failure is kept on the page itself; the window's message stays empty because the run
  // as a whole went through.
  EXPECT_EQ(state().message, "");

  // The kit fails on every page now.
  script(R"({"put": 12042})");
  // Queues the finished page again with old text, which the failure must clear, and excludes the
  // other page so that the kit's error can come from this one alone.
  saved->pages[1].state = PageState::Queued;
  saved->pages[1].text = "旧文字";
  saved->pages[0].included = false;
  store(*saved);
  run(*saved);
  saved = stored();
  EXPECT_EQ(saved->pages[1].state, PageState::Failed);
  EXPECT_EQ(saved->pages[1].error, "offline.st.error");
  EXPECT_EQ(saved->pages[1].text, "");
  EXPECT_EQ(log_.count(LogLevel::Warn, "本地识字失败："), 1u);
  EXPECT_EQ(held(), saved);
}

TEST_F(BatchRunTest, AJobFileThatCannotBeWrittenEndsTheRunAtTheFirstSave) {
  Job job = listed_job({picture("a.png", 40)});
  store(job);
  fs::remove(job_file());
  fs::create_directory(job_file());  // nothing can be renamed over it
  count_decoder_starts();
  run(job);
  EXPECT_EQ(state().message, "batch_ocr.storage_error");
  // Publishing follows a successful save, so the window keeps the job as it was stored.
  EXPECT_EQ(held(), job) << "the run's change stays in its own copy";
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字保存："), 1u);
  // The first save comes before the decoder is launched, so a failing disk costs no decoder start.
  EXPECT_TRUE(decoder_starts().empty());
}

TEST_F(BatchRunTest, ASaveIsShownOnlyWhileTheWindowShowsTheRunningOperationsJob) {
  const Job job = listed_job({picture("a.png", 40)});
  Job changed = job;
  changed.pages[0].text = "新";
  const struct {
    const char* name;
    std::function<void(Job&)> arrange;
    bool shown;
  } cases[] = {
      {"the operation's job list", [](Job&) {}, true},
      {"no operation registered", [this](Job&) { state().busy = false, state().pending.reset(); }, false},
      {"another operation's identity", [this](Job&) { state().pending->api_base = "https://other"; }, false},
      {"the job of another account", [](Job& j) { j.account_id = 8; }, false},
      {"the job of another API base", [](Job& j) { j.api_base = "https://api.example/"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the window back to the unchanged job, as an earlier round may have published its
    // change.
    store(job);
    (void)registered();
    Job saving = changed;
    // Runs after the registration because some cases alter the gate that it has just set, while
    // others alter the job about to be saved.
    c.arrange(saving);
    // Saving succeeds in every case; only the showing depends on the gate and on the job's account
    // and API base.
    EXPECT_TRUE(save_and_publish_job(*handle_, saving));
    EXPECT_EQ(held(), c.shown ? saving : job);
    // No run takes place here to release the gate, and the next round's registration would be
    // refused while it is held.
    state().busy = false;
    state().pending.reset();
  }
}

}  // namespace
}  // namespace tavn

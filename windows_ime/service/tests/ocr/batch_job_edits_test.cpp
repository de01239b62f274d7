// SPDX-License-Identifier: Apache-2.0
// The job edits with the real decoder: a new job of chosen documents, documents added, every page
// read again for another language; each saved once when it completed and never when it did not.
#include "ocr/batch/job_edits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_run_fixture.h"
#include "ocr/batch/new_pages.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Tests the text form only: 36 bytes, '4' at index 14 for the version, one of 8, 9, a or b at
// index 19 for the variant, dashes at 8, 13, 18 and 23, lowercase hex everywhere else. The size is
// tested first because id[14] and id[19] would run past the end of a shorter id.
bool uuid_layout(const std::string& id) {
  if (id.size() != 36 || id[14] != '4' || std::string_view("89ab").find(id[19]) == std::string_view::npos) {
    return false;
  }
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Comparing the two flags refuses a dash in a wrong place and a missing dash in a right one
    // with one test.
    if (dash != (id[i] == '-')) return false;
    if (!dash && std::string_view("0123456789abcdef").find(id[i]) == std::string_view::npos) return false;
  }
  return true;
}

TEST(PageRequestId, IsAVersionFourUuidOfUserTimeAndBindingHash) {
  // A literal id pins the derivation itself. The comparisons below only show that an input
  // matters, so they would still pass if the three inputs were combined in another way.
  EXPECT_EQ(page_request_id(1, 0, "abc"), "ac6f1853-620b-4742-a7d8-40a5d5095427");
  // Every byte of the 128-bit time counts, the high half too.
  const unsigned __int128 high = static_cast<unsigned __int128>(1) << 64;
  EXPECT_NE(page_request_id(1, high, "abc"), page_request_id(1, 0, "abc"));
  EXPECT_NE(page_request_id(2, 0, "abc"), page_request_id(1, 0, "abc"));
  // The layout must not depend on the hash: an empty one and one made of bytes above 0x7F have to
  // give a well-formed id too.
  for (const std::string_view hash : {"", "abc", "\xE1\xA0\xAE"}) EXPECT_TRUE(uuid_layout(page_request_id(9, high, hash)));
}

// Each helper takes an identity from registered(), puts it in the request with the login and
// handle, and calls the edit directly. The tests can therefore look at the window's state, the
// held job and the file as soon as the helper returns.
class BatchJobEditsTest : public testdata::BatchOcrTest {
 protected:
  void new_job(const std::vector<fs::path>& paths, std::string language = "mvf") {
    const BatchIdentity identity = registered();
    new_job_from_files(NewJobRequest{paths, std::move(language), std::string(testdata::kBatchApiBase), login(),
                                     identity, handle_});
  }
  void append(const Job& job, const std::vector<fs::path>& paths) {
    const BatchIdentity identity = registered();
    // The request gets a clone, so the caller's job stays as it was and can serve as the expected
    // value afterwards.
    append_files_to_job(AppendFilesRequest{clone_job(job), paths, login(), identity, handle_});
  }
  void change_language(const Job& job, std::string language) {
    const BatchIdentity identity = registered();
    change_job_language(LanguageChangeRequest{clone_job(job), std::move(language), login(), identity, handle_});
  }
};

TEST_F(BatchJobEditsTest, ChosenDocumentsBecomeANewQueuedJob) {
  const fs::path pdf = document("three.pdf", 3);
  new_job({pdf});
  EXPECT_EQ(state().message, "");
  EXPECT_FALSE(state().busy);
  const std::optional<Job> job = held();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->account_id, 7u);
  EXPECT_EQ(job->api_base, testdata::kBatchApiBase);
  EXPECT_EQ(job->language, "mvf");
  EXPECT_EQ(job->paths, std::vector<fs::path>{pdf});
  ASSERT_EQ(job->pages.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Page& page = job->pages[i];
    EXPECT_EQ(page.state, PageState::Queued);
    EXPECT_TRUE(page.included);
    EXPECT_EQ(page.source_paths, std::vector<fs::path>{pdf});
    EXPECT_EQ(page.input.global_index, i);
    EXPECT_EQ(page.input.page_count, 3u);
    EXPECT_EQ(page.text, "");
    EXPECT_FALSE(page.completed_at);
    EXPECT_EQ(page.request_id, page_request_id(7, now_, page.input.binding_hash)) << "all of one time value";
  }
  // User and time are the same for all pages here, so only the binding hash can tell the ids
  // apart. This also shows that two pages of one document have different hashes.
  EXPECT_NE(job->pages[0].request_id, job->pages[1].request_id);
  // The job comes back equal from a reload, so nothing the window holds was lost in saving.
  EXPECT_EQ(reloaded(), job);
  EXPECT_TRUE(fs::is_empty(temp())) << "the decoder was ended";
}

TEST_F(BatchJobEditsTest, AddedDocumentsComeAfterThePagesThatKeepTheirOwnFiles) {
  const fs::path a = picture("a.png", 40);
  const fs::path b = document("b.pdf", 2);
  Job job = listed_job({a, b});
  // Page 1 is the first page of b.pdf. It is given a result so that the test can see an append
  // leave finished work alone.
  job.pages[1].state = PageState::Done;
  job.pages[1].text = "已识别";
  store(job);
  const fs::path c = picture("c.png", 60);
  // The time moves on before the append. The ids of the added pages are checked against this later
  // value, so they must be made from the time of the append.
  now_ += 5;
  append(job, {c, a});

  EXPECT_EQ(state().message, "");
  const std::optional<Job> grown = held();
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->paths, (std::vector<fs::path>{a, b, c, a}));
  // One page of a.png and two of b.pdf were there; c.png and the second a.png add one each.
  ASSERT_EQ(grown->pages.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Only source_paths may differ in an old page. State, text, request id and indexes are
    // compared as they were before the append, the finished page 1 included.
    Page before = job.pages[i];
    before.source_paths = {a, b};  // counted in the job's old list
    EXPECT_EQ(grown->pages[i], before) << i;
  }
  const Page& added = grown->pages[3];
  EXPECT_EQ(added.input.global_index, 0u) << "counted in its own file list";
  EXPECT_EQ(added.source_paths, (std::vector<fs::path>{c, a}));
  EXPECT_EQ(added.request_id, page_request_id(7, now_, added.input.binding_hash));
  EXPECT_EQ(grown->pages[4].input.global_index, 1u) << "a file chosen twice gives its pages twice";
  // Index 1 is the place of a.png in the added list {c, a}. In the job's whole list it stands at 0
  // and 3, so an index counted there would fail.
  EXPECT_EQ(grown->pages[4].input.source_index, 1u);
  EXPECT_EQ(stored(), grown);
}

TEST_F(BatchJobEditsTest, ALanguageChangeQueuesEveryPageAgainUnderNewIds) {
  const fs::path a = picture("a.png", 40);
  const fs::path b = document("b.pdf", 2);
  const fs::path c = picture("c.png", 60);
  Job job = listed_job({a, b});
  Job own = listed_job({c});
  // This page names its own file list, so its indexes count within {c}. The job now has pages from
  // two lists, which the language change has to list separately.
  own.pages[0].source_paths = {c};
  own.pages[0].request_id = "c0";
  job.pages.push_back(own.pages[0]);
  for (Page& page : job.pages) {
    page.state = PageState::Done;
    page.text = "旧文字";
    page.completed_at = 1;
  }
  // An excluded page and a failed one are mixed in: the change must keep the exclusion but clear
  // the error along with the old text.
  job.pages[1].included = false;
  job.pages[3].state = PageState::Failed;
  job.pages[3].error = "offline.st.error";
  store(job);
  // Called after the job has been built and stored, so that the record holds the starts of the
  // edit.
  count_decoder_starts();
  now_ = 1000;
  change_language(job, "mn_cyrl");

  EXPECT_EQ(state().message, "");
  const std::optional<Job> changed = held();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->language, "mn_cyrl");
  EXPECT_EQ(changed->paths, job.paths);
  ASSERT_EQ(changed->pages.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Page& page = changed->pages[i];
    EXPECT_EQ(page.state, PageState::Queued);
    EXPECT_EQ(page.text, "");
    EXPECT_EQ(page.error, "");
    EXPECT_FALSE(page.completed_at);
    EXPECT_EQ(page.included, job.pages[i].included);
    // The same files, so the same pages; the decoder binds them to the language too.
    EXPECT_EQ(page.input.global_index, job.pages[i].input.global_index);
    EXPECT_EQ(page.input.page_index, job.pages[i].input.page_index);
    EXPECT_EQ(page.input.label, job.pages[i].input.label);
    // The time value goes up by one for each page: page 0 is made from 1000, page 3 from 1003. A
    // new job, in contrast, uses one time value for all its pages.
    EXPECT_EQ(page.request_id, page_request_id(7, 1000 + i, page.input.binding_hash)) << i;
  }
  EXPECT_EQ(changed->pages[0].source_paths, (std::vector<fs::path>{a, b}));
  EXPECT_EQ(changed->pages[3].source_paths, std::vector<fs::path>{c});
  EXPECT_NE(changed->pages[1].request_id, changed->pages[2].request_id) << "two pages of one file";
  // One start for each file list: {a, b} serves pages 0 to 2 and {c} serves page 3. The first
  // decoder is still running when the second starts.
  EXPECT_EQ(decoder_starts(), (std::vector<std::string>{"none running", "previous running"}));
  EXPECT_EQ(stored(), changed);
}

TEST_F(BatchJobEditsTest, AnEditThatCannotCompleteLeavesTheJobAndItsFileAsTheyWere) {
  const fs::path a = picture("a.png", 40);
  const fs::path b = document("b.pdf", 2);
  const Job job = listed_job({a, b});
  // arrange spoils something after the job has been stored, then edit runs and must end with the
  // given message. The order matters, since the job has to be listed and saved from intact
  // documents first.
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> edit;
    const char* message;  // none when the outcome is not the window's any more
  } cases[] = {
      {"a document lost a page", [&] { document("b.pdf", 1); }, [&] { change_language(job, "mn_cyrl"); },
       "batch_ocr.file_changed"},
      {"a document is gone", [&] { fs::remove(b); }, [&] { change_language(job, "mn_cyrl"); }, "batch_ocr.file_error"},
      {"stop asked during a language change", [] {},
       [&] {
         // The flag is raised between registered() and the edit, so the edit begins with a stop
         // already asked. The class helper cannot do this, as it calls registered() itself right
         // before the edit.
         const BatchIdentity identity = registered();
         handle_->stop.store(true);
         change_job_language(LanguageChangeRequest{clone_job(job), "mn_cyrl", login(), identity, handle_});
       },
       "batch_ocr.cancelled"},
      {"stop asked while files are added", [] {},
       [&] {
         const BatchIdentity identity = registered();
         handle_->stop.store(true);
         append_files_to_job(AppendFilesRequest{clone_job(job), {a}, login(), identity, handle_});
       },
       "batch_ocr.cancelled"},
      {"an added file cannot be read", [] {}, [&] { append(job, {docs() / "missing.png"}); }, "batch_ocr.file_error"},
      {"the job file cannot be written",
       [&] {
         // A directory in the place of the job file makes the save fail while everything before
         // it, the decoding included, still succeeds.
         fs::remove(job_file());
         fs::create_directory(job_file());
       },
       [&] { append(job, {a}); }, "batch_ocr.storage_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two cases shorten and remove b.pdf. Without its two pages written back, a later
    // case would fail because of the document and not for its own reason.
    document("b.pdf", 2);
    if (fs::is_directory(job_file())) fs::remove(job_file());
    store(job);
    c.arrange();
    // Read after arrange, so it is the state just before the edit. Where a directory stands in the
    // file's place, this stays empty and the comparison below is skipped.
    const std::string before = fs::is_regular_file(job_file()) ? testdata::read_file(job_file()) : "";
    c.edit();
    EXPECT_EQ(state().message, c.message);
    EXPECT_FALSE(state().busy);
    // The held job is compared as a whole, so an edit that fails halfway may not leave some pages
    // changed.
    EXPECT_EQ(held(), job);
    if (fs::is_regular_file(job_file())) EXPECT_EQ(testdata::read_file(job_file()), before) << "not written";
  }
  EXPECT_TRUE(fs::is_empty(temp())) << "every decoder was ended";
}

TEST_F(BatchJobEditsTest, ASignOutBeforeTheSaveDropsTheNewJob) {
  const fs::path a = picture("a.png", 40);
  const BatchIdentity identity = registered();
  // Identity and login are both taken while the account is signed in. The sign-out then comes
  // before the edit, which runs with values that no longer match the account.
  const AccountIdentity signed_in = login();
  sign_out();
  new_job_from_files(NewJobRequest{{a}, "mvf", std::string(testdata::kBatchApiBase), signed_in, identity, handle_});
  EXPECT_FALSE(fs::exists(job_file())) << "nothing saved";
  EXPECT_FALSE(state().busy);
  EXPECT_FALSE(held());
  EXPECT_EQ(state().message, "") << "the outcome is not the signed-out window's";

  // Signed in again as the same login, nothing was kept for it.
  sign_in(7);
  (void)load_job_list(*handle_);
  // The list was loaded again for user 7 just before, so a job saved under that login in spite of
  // the sign-out would turn up here.
  EXPECT_FALSE(held());
}

}  // namespace
}  // namespace tavn

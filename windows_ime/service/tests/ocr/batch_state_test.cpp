// SPDX-License-Identifier: Apache-2.0
// The batch window's shared state: the job list following the account and the API base, the
// one-operation gate and its outcomes, and the offline model check.
#include "ocr/batch/batch_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "batch_job_sample.h"
#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "ocr/batch/batch_model_ready.h"
#include "ocr/batch/job_file.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The gate's outcomes: an operation registered for `operation` ends while the state holds
// `pending` and `loaded`.
TEST(BatchOperationGate, AnOutcomeIsAppliedOnlyForTheRegisteredAndLoadedIdentity) {
  const BatchIdentity user7{"https://x", AccountIdentity{"t7", 7, 1}};
  const BatchIdentity user8{"https://x", AccountIdentity{"t8", 8, 2}};
  // Same user and server as user7 but another token, so a gate that compared user numbers alone
  // would wrongly accept it.
  const BatchIdentity new_token{"https://x", AccountIdentity{"t7b", 7, 3}};
  const BatchIdentity signed_out{"https://x", std::nullopt};
  // The account is exactly that of user7; only the server differs.
  const BatchIdentity other_server{"https://y", AccountIdentity{"t7", 7, 1}};
  const Job held = testdata::batch_job(7, "https://x");
  const Job built = testdata::full_batch_job();
  struct Case {
    std::string name;
    std::optional<BatchIdentity> pending;
    std::optional<BatchIdentity> loaded;
    BatchOutcome outcome;
    // True where the operation that ends is not the registered one and so must not release the
    // gate.
    bool busy_after;
    std::string message_after;
    Job job_after;
  };
  // Two tests decide each row. The gate opens only if pending equals user7, and the outcome is
  // then applied only if loaded equals user7 too. With pending user7 and loaded user8, busy
  // becomes false but "old" stays; with both user8, nothing changes at all.
  const std::vector<Case> cases = {
      {"failure, same account", user7, user7, std::string("batch_ocr.failed"), false, "batch_ocr.failed", held},
      {"failure after a switch of account", user7, user8, std::string("batch_ocr.failed"), false, "old", held},
      {"failure after a new token", user7, new_token, std::string("batch_ocr.failed"), false, "old", held},
      {"failure after a change of server", user7, other_server, std::string("e"), false, "old", held},
      {"failure with nothing loaded", user7, std::nullopt, std::string("e"), false, "old", held},
      {"registration replaced", user8, user8, std::string("batch_ocr.failed"), true, "old", held},
      {"no registration", std::nullopt, user7, std::string("batch_ocr.failed"), true, "old", held},
      {"no error", user7, user7, std::monostate{}, false, "old", held},
      {"new job, same account", user7, user7, built, false, "old", built},
      {"new job after sign-out", user7, signed_out, built, false, "old", held},
      {"new job of another registration", user8, user7, built, true, "old", held},
  };
  for (const Case& c : cases) {
    BatchState state;
    // Set even for the row without a registration, to show that the flag is left alone when there
    // is nothing to match.
    state.busy = true;
    state.pending = c.pending;
    state.loaded = c.loaded;
    state.message = "old";
    state.job = held;
    // The ending operation is user7's in every row; only the state around it varies.
    finish_batch_operation(state, user7, c.outcome);
    EXPECT_EQ(state.busy, c.busy_after) << c.name;
    // The registration is cleared exactly when busy is, so the two never disagree after a finish.
    EXPECT_EQ(state.pending, c.busy_after ? c.pending : std::nullopt) << c.name;
    EXPECT_EQ(state.message, c.message_after) << c.name;
    EXPECT_EQ(state.job, c.job_after) << c.name;
    // Finishing never changes which identity the job list was loaded for.
    EXPECT_EQ(state.loaded, c.loaded) << c.name;
  }
}

TEST(BatchOperationGate, ASignedOutOperationMatchesOnlyASignedOutState) {
  const BatchIdentity signed_out{"https://x", std::nullopt};
  BatchState state;
  state.busy = true;
  state.pending = signed_out;
  state.loaded = signed_out;
  // Two identities without an account on the same server compare equal, so an error raised while
  // signed out still reaches the window.
  finish_batch_operation(state, signed_out, std::string("batch_ocr.choose"));
  EXPECT_FALSE(state.busy);
  EXPECT_EQ(state.message, "batch_ocr.choose");
}

// Gives each test a data store in its own folder, a fixed API base and a new handle. Signing in
// and out changes only the account record in memory, and nothing reaches the handle's job list
// until the test calls load_job_list.
class BatchStateTest : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = open_data_store(dir_ / "data", log_);
    set_api_base("https://api.example");
    // The handle is built last because it needs the opened store.
    handle_.emplace(store_);
  }

  void set_api_base(const std::string& base) {
    Settings settings = *current_settings(*store_);
    settings.api_base_url = base;
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
  }
  // A different extra gives the same user a different token, which is how the tests renew a login
  // without changing the account.
  void sign_in(std::uint64_t user, std::string_view extra = "") {
    **store_->account.record.write() = AccountRecord{testdata::token_for_user(user, extra), "", false};
    store_->account.revision.fetch_add(1);
  }
  void sign_out() {
    **store_->account.record.write() = std::nullopt;
    store_->account.revision.fetch_add(1);
  }
  // Writes a job file for the user under the API base in force at the time of the call, so
  // set_api_base must come first where the base matters. The handle's state is not touched.
  Job save(std::uint64_t user, std::string language = "mn_cyrl") {
    Job job = testdata::batch_job(user, current_settings(*store_)->api_base_url);
    job.language = std::move(language);
    EXPECT_TRUE(save_job_file(batch_data_root(*store_), job, log_));
    return job;
  }
  BatchState& state() { return **handle_->state->lock(); }
  void set_message(std::string text) { (*handle_->state->lock())->message = std::move(text); }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::optional<BatchHandle> handle_;
};

TEST_F(BatchStateTest, ANewHandleHoldsNoJobAndNoOperation) {
  const BatchState& fresh = state();
  EXPECT_EQ(fresh.language, "mvf");
  EXPECT_EQ(fresh.message, "");
  // No identity at all means that nothing has been loaded yet, which differs from a loaded
  // identity without an account.
  EXPECT_FALSE(fresh.loaded);
  EXPECT_FALSE(fresh.pending);
  EXPECT_FALSE(fresh.job);
  EXPECT_FALSE(fresh.busy);
  EXPECT_FALSE(handle_->stop.load());
  // Job files are kept under the folder that holds the account file.
  EXPECT_EQ(batch_data_root(*store_), store_->account_path.parent_path());
}

TEST_F(BatchStateTest, TheJobListIsReadOnlyWhenTheIdentityChanges) {
  sign_in(7);
  const Job job = save(7);
  ASSERT_TRUE(load_job_list(*handle_));
  EXPECT_EQ(state().job, job);
  EXPECT_EQ(state().language, "mn_cyrl");
  EXPECT_EQ(state().loaded, current_batch_identity(*store_));

  // No change: nothing is read, the message stays.
  set_message("batch_ocr.failed");
  // Changes the file behind the handle's back. The state must keep the "mn_cyrl" job, as the
  // identity is the same.
  save(7, "mvf");
  EXPECT_FALSE(load_job_list(*handle_));
  EXPECT_EQ(state().message, "batch_ocr.failed");
  EXPECT_EQ(state().job, job);

  // A new token for the same user: the file is read again and the message cleared.
  sign_in(7, R"(,"n":2)");
  ASSERT_TRUE(load_job_list(*handle_));
  EXPECT_EQ(state().message, "");
  EXPECT_EQ(state().language, "mvf");
  ASSERT_TRUE(state().job);
  // This is the job saved before the new login, which shows that the reload went to the file.
  EXPECT_EQ(state().job->language, "mvf");
}

TEST_F(BatchStateTest, SigningOutDropsTheJobAndSigningInLoadsItAgain) {
  sign_in(7);
  const Job job = save(7);
  ASSERT_TRUE(load_job_list(*handle_));
  sign_out();
  // A sign-out counts as a change of identity, so the load reports true although there is no file
  // to read.
  ASSERT_TRUE(load_job_list(*handle_));
  EXPECT_FALSE(state().job);
  EXPECT_EQ(state().language, "mvf");
  // The signed-out identity is remembered as loaded, which is why the next call finds no change
  // and returns false.
  EXPECT_FALSE(state().loaded->account);
  EXPECT_FALSE(load_job_list(*handle_));
  sign_in(7);
  ASSERT_TRUE(load_job_list(*handle_));
  // Signing out cleared only the state; the job file stayed on disk and is read again.
  EXPECT_EQ(state().job, job);
}

TEST_F(BatchStateTest, AChangeOfApiBaseOrAccountLoadsThatOnesFile) {
  sign_in(7);
  save(7);
  ASSERT_TRUE(load_job_list(*handle_));
  set_api_base("https://api.example/");  // same file name, other text: not this job
  ASSERT_TRUE(load_job_list(*handle_));
  // The saved job carries the API base without the slash, and the bases are compared as text, so
  // the file is not accepted.
  EXPECT_FALSE(state().job);
  sign_in(8);
  // Saved under the base with the slash, which is now current, so this job matches on both account
  // and server.
  const Job job8 = save(8);
  ASSERT_TRUE(load_job_list(*handle_));
  EXPECT_EQ(state().job, job8);
}

TEST_F(BatchStateTest, AnIdentityChangeWhileAnOperationRunsAsksItToStop) {
  sign_in(7);
  save(7);
  ASSERT_TRUE(load_job_list(*handle_));
  const auto operation = start_batch_operation(*handle_);
  ASSERT_TRUE(operation);
  // With the identity unchanged, loading leaves the running operation alone and raises no stop.
  EXPECT_FALSE(load_job_list(*handle_));
  EXPECT_FALSE(handle_->stop.load());
  sign_out();
  EXPECT_TRUE(load_job_list(*handle_));
  EXPECT_FALSE(state().job);
  EXPECT_TRUE(handle_->stop.load());
  // The gate stays with the operation; its outcome is dropped when it ends.
  EXPECT_TRUE(state().busy);
  EXPECT_EQ(state().pending, *operation);
  // The registration still matches, so the gate opens, but the loaded identity is now signed out
  // and the finished job of user 7 must not appear.
  finish_batch_operation(state(), *operation, testdata::batch_job(7, "https://api.example"));
  EXPECT_FALSE(state().busy);
  EXPECT_FALSE(state().job);
}

TEST_F(BatchStateTest, OneOperationRunsAtATime) {
  sign_in(7);
  ASSERT_TRUE(load_job_list(*handle_));
  set_message("batch_ocr.failed");
  // A leftover stop would end the new operation before its first page, so starting has to clear
  // it.
  handle_->stop.store(true);  // asked of an earlier operation
  const auto first = start_batch_operation(*handle_);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, current_batch_identity(*store_));
  EXPECT_TRUE(state().busy);
  EXPECT_EQ(state().pending, *first);
  EXPECT_EQ(state().message, "");
  EXPECT_FALSE(handle_->stop.load());
  // The refusal comes back as a message key, and the first operation keeps the gate until it is
  // finished.
  EXPECT_EQ(start_batch_operation(*handle_), std::unexpected(std::string("batch_ocr.recognizing")));
  finish_batch_operation(state(), *first, std::string("batch_ocr.storage_error"));
  EXPECT_EQ(state().message, "batch_ocr.storage_error");
  // Finishing with an error frees the gate just as a success would.
  EXPECT_TRUE(start_batch_operation(*handle_));
}

TEST_F(BatchStateTest, AnOperationIsCurrentWhileItsServerAndAccountAre) {
  sign_in(7);
  const BatchIdentity identity = current_batch_identity(*store_);
  EXPECT_TRUE(operation_still_current(*handle_, identity));
  // The same user with a new token is enough to make a running operation outdated.
  sign_in(7, R"(,"n":2)");
  EXPECT_FALSE(operation_still_current(*handle_, identity));
  const BatchIdentity renewed = current_batch_identity(*store_);
  // One trailing slash makes it another server, though the account has not changed since renewed
  // was taken.
  set_api_base("https://api.example/");
  EXPECT_FALSE(operation_still_current(*handle_, renewed));
  sign_out();
  EXPECT_FALSE(operation_still_current(*handle_, BatchIdentity{"https://api.example/", std::nullopt}))
      << "with nobody signed in no operation is current";
}

TEST_F(BatchStateTest, ABrokenStateLockFailsEveryOperation) {
  sign_in(7);
  save(7);
  // The account and a job file are in place beforehand, so the failures below come from the lock
  // and not from missing data. Both calls report failure by their return values.
  testdata::break_lock(*handle_->state);
  EXPECT_FALSE(load_job_list(*handle_));
  EXPECT_EQ(start_batch_operation(*handle_), std::unexpected(std::string("batch_ocr.failed")));
}

class BatchModelReadyTest : public testdata::AccountDirTest {
 protected:
  // Creates the folder on first use, so a test that wants to see a missing folder must make its
  // check before calling this.
  fs::path folder(std::string_view name) const {
    const fs::path path = layout_.pkg / "data" / "ocr-data" / name;
    fs::create_directories(path);
    return path;
  }
  // Holds a placeholder layout until SetUp has the test's own folder to build the real one from.
  OfflineLayout layout_ = offline_layout_under(fs::path());
  void SetUp() override {
    AccountDirTest::SetUp();
    layout_ = offline_layout_under(dir_);
  }
};

TEST_F(BatchModelReadyTest, AModelFolderNeedsARegularTvnFile) {
  // Nothing has been created yet: a missing folder counts as not ready rather than as an error.
  EXPECT_FALSE(batch_ocr_model_ready_in(layout_, "mn_cyrl"));
  testdata::write_file(folder("mon_o") / "model.txt", "");
  // A directory and a symbolic link, both named *.tvn, must not count, even though the link leads
  // to an existing regular file.
  fs::create_directory(folder("mon_o") / "dir.tvn");
  fs::create_symlink(folder("mon_o") / "model.txt", folder("mon_o") / "link.tvn");
  testdata::write_file(folder("mon_i") / "model.tvn", "");
  // "mvf" is looked up in mon_i and "mn_cyrl" in mon_o, so a model for one leaves the other not
  // ready.
  EXPECT_FALSE(batch_ocr_model_ready_in(layout_, "mn_cyrl"));
  EXPECT_TRUE(batch_ocr_model_ready_in(layout_, "mvf"));
  // One regular file is enough, and the unsuitable entries beside it do no harm.
  testdata::write_file(folder("mon_o") / "model.tvn", "");
  EXPECT_TRUE(batch_ocr_model_ready_in(layout_, "mn_cyrl"));
  // A folder name is not accepted as a language, even with a model inside, and neither is a
  // shortened language code.
  EXPECT_FALSE(batch_ocr_model_ready_in(layout_, "mon_o"));
  EXPECT_FALSE(batch_ocr_model_ready_in(layout_, "mn"));
}

}  // namespace
}  // namespace tavn

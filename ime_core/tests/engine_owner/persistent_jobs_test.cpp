// SPDX-License-Identifier: Apache-2.0
// Jobs of a persistent owner: learning reaches the model file under the writer lease, and the
// owner notices what other writers did to the file meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "../engine_owner_ffi/writer_fixture.h"
#include "ime_core/model_publication/model_publication.h"
#include "store_probe.h"

namespace tavn {
namespace {

using testdata::Fields;
using testdata::ResultCopy;
using testdata::run_front_job;

// Runs jobs on an owner attached to a real model file and checks each result against the owner's
// memory, the file and the ownership record. A test queues a job, runs it with run_front_job and
// reads the copied result. Probe processes play the other writers: they hold the lease, import,
// reset or get killed partway. A publication step hook lets a test break the file system at a
// chosen point of a write. The owner's authority ties these together, since each token names the
// writer it was queued under.
class PersistentJobs : public testdata::StoreProbeTest {
 protected:
  void SetUp() override {
    StoreProbeTest::SetUp();
    // The file has to exist before create_owner runs. The model built below names only its
    // language and path, so the old word can reach the owner only from disk.
    testdata::write_file(model_path(), testdata::word_model("旧词"));
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    model->attachment = ModelAttachment{model_path(), 0};
    auto* handle = new EngineHandle(make_engine_handle(testdata::two_word_engine()));
    handle->user_model = model;
    const std::string identity = identity_path().string();
    // On success create_owner takes the handle over and nulls the local pointer, so there is
    // nothing to delete here.
    ASSERT_EQ(create_owner(&handle, identity.c_str(), &owner_.owner), 0) << last_error();
  }
  void TearDown() override {
    // The hook is set through a free function and outlives the test body, while the hooks below
    // capture the fixture and locals by reference. It is cleared first so that no later
    // publication calls into a finished test.
    set_publication_step_hook({});
    StoreProbeTest::TearDown();
  }

  EngineOwner& owner() { return *owner_.owner; }

  std::uint64_t queue_token(std::vector<std::string> words) {
    // The authority is read when the job is queued. A token queued before the owner adopts another
    // writer therefore still names the old one.
    auto sequence = enqueue_owner_job(
        owner(), std::make_shared<const OwnerJob>(OwnerJob{CommitTokenJob{std::move(words), {}, owner().authority}}),
        false);
    EXPECT_TRUE(sequence.has_value());
    return sequence.value_or(0);
  }

  ResultCopy run_token(std::vector<std::string> words) {
    queue_token(std::move(words));
    // A missing result becomes a default ResultCopy, so callers can compare its fields without
    // unwrapping an optional.
    return run_front_job(owner()).value_or(ResultCopy{});
  }

  testdata::OwnerSlot owner_;
};

TEST_F(PersistentJobs, ALearnedCommitReachesTheFileAndTheOwnerKeepsTheNewRecords) {
  const ResultCopy result = run_token({"新词"});
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.outcome, 3u);
  // Durability 1 goes with the confirmed flag. A commit whose folder flush fails reports 2 without
  // that flag, and a refused commit reports 0.
  EXPECT_EQ(result.durability, 1u);
  EXPECT_EQ(result.flags, kResultPublication | kResultConfirmed);
  EXPECT_NE(model_file()->find("新词"), std::string::npos);
  EXPECT_TRUE(owner().engine.user_model->unigrams.contains("新词"));
  ASSERT_TRUE(owner().writer_records.has_value());
  // The kept records must name the digest of the bytes now on disk and the owner's own writer. The
  // second commit below builds on them.
  EXPECT_EQ(owner().writer_records->image, image_digest(model_file()));
  EXPECT_EQ(owner().writer_records->writer, owner().authority);
  expect_record_matches_file();
  EXPECT_TRUE(temp_files().empty());

  // A second commit under the same writer needs nothing from the first but its records.
  EXPECT_EQ(run_token({"再来"}).outcome, 3u);
  EXPECT_NE(model_file()->find("再来"), std::string::npos);
}

TEST_F(PersistentJobs, FlushChecksTheFileAndClearAndImportPublish) {
  std::uint64_t sequence = 0;
  ASSERT_EQ(flush_owner_call(&owner(), &sequence), 0);
  ResultCopy result = run_front_job(owner()).value();
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.outcome, 4u);
  EXPECT_FALSE(result.detail.has_value()) << "only a volatile flush hands the model out";

  const std::string text = testdata::word_model("导入");
  // With 1 as the third argument the import adds to the model: afterwards the file holds both the
  // imported word and the old one.
  ASSERT_EQ(import_user_model_call(&owner(), text.c_str(), 1, &sequence), 0);
  result = run_front_job(owner()).value();
  EXPECT_EQ(result.outcome, 3u) << result.message.value_or("");
  EXPECT_NE(model_file()->find("导入"), std::string::npos);
  EXPECT_NE(model_file()->find("旧词"), std::string::npos);

  ASSERT_EQ(clear_owner_call(&owner(), &sequence), 0);
  result = run_front_job(owner()).value();
  EXPECT_EQ(result.outcome, 3u) << result.message.value_or("");
  EXPECT_EQ(model_file()->find("导入"), std::string::npos);
  // The clear signed the file under a new writer, which the owner now is.
  EXPECT_EQ(owner().authority, clean_record().checkpoint.writer);
  // run_token reads the authority afresh, so this token already names the writer that the clear
  // brought in.
  EXPECT_EQ(run_token({"清空后"}).outcome, 3u) << "learning goes on after the clear";
  EXPECT_NE(model_file()->find("清空后"), std::string::npos);
}

TEST_F(PersistentJobs, AnAttachmentRefreshReadsTheFileOnlyWhenItChanged) {
  ASSERT_EQ(run_token({"记住"}).outcome, 3u);
  // Holding this pointer keeps the old model alive, so its address cannot be reused and equal
  // pointers really mean that the model was not replaced.
  const std::shared_ptr<const UserModel> shown = owner().engine.user_model;
  const std::uint64_t view = owner().view_revision;
  enqueue_owner_job(owner(), std::make_shared<const OwnerJob>(OwnerJob{AttachmentRefreshJob{}}), false);
  ResultCopy result = run_front_job(owner()).value();
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.outcome, 10u);
  EXPECT_EQ(owner().engine.user_model, shown) << "current: nothing is read";
  EXPECT_EQ(owner().view_revision, view);
  ASSERT_TRUE(owner().writer_records.has_value()) << "the records stay";

  // The import runs in another process, so the owner learns of the change only through its next
  // job. Waiting for the child to exit makes sure the file is complete before the refresh.
  ChildProcess importer = start_probe({"import", "--merge", text_file("more.json", testdata::word_model("外来")).string()});
  EXPECT_EQ(next_line(importer), (Fields{"import", "0", ""}));
  EXPECT_EQ(finish(importer).code, 0);
  enqueue_owner_job(owner(), std::make_shared<const OwnerJob>(OwnerJob{AttachmentRefreshJob{}}), false);
  result = run_front_job(owner()).value();
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.outcome, 10u);
  EXPECT_TRUE(owner().engine.user_model->unigrams.contains("外来")) << "stale: the file is read again";
  // The revision moves by exactly one for the reread, while the refresh that found the file
  // current left it alone.
  EXPECT_EQ(owner().view_revision, view + 1);
  ASSERT_TRUE(owner().writer_records.has_value());
  EXPECT_EQ(owner().writer_records->image, image_digest(model_file()));
}

TEST_F(PersistentJobs, AHeldLeaseMakesTheWriterWait) {
  ChildProcess holder = start_probe({"hold", "1"});
  // The job is queued only after the child has said it holds the lease. Otherwise the owner could
  // take the lease first and nothing would be tested.
  ASSERT_EQ(next_line(holder).value_or(Fields{}).at(0), "held");
  queue_token({"等待"});
  // The flag is atomic because this thread polls it while the writer runs. The plain result is
  // read only after join.
  std::atomic<bool> done = false;
  std::optional<ResultCopy> result;
  std::thread writer([&] {
    result = run_front_job(owner());
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done.load()) << "the writer did not wait for the lease";
  // Closing the child's input makes it release the lease. This must come before join, which would
  // otherwise wait for a writer that is itself waiting for the lease.
  holder.input.reset();
  EXPECT_EQ(next_line(holder), (Fields{"released"}));
  EXPECT_EQ(finish(holder).code, 0);
  writer.join();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, 3u) << result->message.value_or("");
  EXPECT_NE(model_file()->find("等待"), std::string::npos);
}

TEST_F(PersistentJobs, AWriterCommittingBehindTheOwnerChangesItsView) {
  // A reset signs the file under a new writer of the installation.
  ChildProcess resetter = start_probe({"reset"});
  EXPECT_EQ(next_line(resetter), (Fields{"reset", "0", ""}));
  EXPECT_EQ(finish(resetter).code, 0);
  // The reset happened in another process and no job has run since, so the owner still carries its
  // old authority and will stamp it on the next token.
  const std::string before = owner().authority;
  ASSERT_NE(clean_record().checkpoint.writer, before);

  // One job does two things here: it refuses the token with WriterChanged, and it moves the owner
  // to the other writer's model and authority. The refused word is not retried, so the test has to
  // queue it again.
  const ResultCopy result = run_token({"我的"});
  EXPECT_EQ(result.status, -4);
  EXPECT_EQ(result.message, "WriterChanged");
  EXPECT_EQ(result.durability, 0u);
  EXPECT_EQ(model_file().value_or("").find("我的"), std::string::npos) << "nothing learned under a changed writer";
  EXPECT_FALSE(owner().engine.user_model->unigrams.contains("旧词")) << "the view shows the other writer's model";
  EXPECT_EQ(owner().authority, clean_record().checkpoint.writer);

  // Under the adopted writer learning goes on.
  EXPECT_EQ(run_token({"我的"}).outcome, 3u);
  EXPECT_NE(model_file()->find("我的"), std::string::npos);
}

TEST_F(PersistentJobs, AModelFileThatCannotBeReplacedKeepsTheOldView) {
  queue_token({"失败"});
  const std::shared_ptr<const UserModel> shown = owner().engine.user_model;
  // Once the pending record is written the staged file goes missing, so its rename fails.
  set_publication_step_hook([&](std::string_view step) {
    if (step != "pending-written") return;
    for (const std::string& name : temp_files()) std::filesystem::remove(dir_ / name);
  });
  const ResultCopy result = run_front_job(owner()).value();
  EXPECT_EQ(result.status, -4);
  ASSERT_TRUE(result.message.has_value());
  // Only the start of the message is compared, because the error kind and text that follow depend
  // on the platform.
  EXPECT_TRUE(result.message->starts_with(R"(Query("model publication failed: Storage(StorageError { kind: )"))
      << *result.message;
  EXPECT_EQ(result.flags & kResultLateError, 0u) << "the journal was rolled back";
  EXPECT_EQ(owner().engine.user_model, shown);
  EXPECT_NE(model_file()->find("旧词"), std::string::npos);
  expect_record_matches_file();
  // A failed publication drops the records but sets the flight back to Idle, so the owner can
  // still run another job.
  EXPECT_FALSE(owner().writer_records.has_value()) << "the next job takes the lease without records";
  EXPECT_EQ(owner().flight, WriterFlight::Idle);
}

TEST_F(PersistentJobs, AFolderThatCannotBeFlushedLeavesTheCommitPending) {
  queue_token({"未落盘"});
  // The new name is a sibling of the old one, which keeps the rename within one parent folder.
  const std::filesystem::path moved = dir_.parent_path() / (dir_.filename().string() + "-moved");
  // After the rename the folder moves away, so flushing the old path fails.
  set_publication_step_hook([&](std::string_view step) {
    if (step == "renamed") std::filesystem::rename(dir_, moved);
  });
  const ResultCopy result = run_front_job(owner()).value();
  set_publication_step_hook({});
  // The folder goes back before the checks and the teardown, which work on the old path.
  std::filesystem::rename(moved, dir_);
  // The model file was already renamed into place, so the commit counts as done with status 0
  // although a message is present. Only its durability stays open, unlike a failure before the
  // rename, which gives -4.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_EQ(result.durability, 2u);
  EXPECT_TRUE(result.message.has_value());
  EXPECT_EQ(result.flags & kResultConfirmed, 0u);
  EXPECT_TRUE(owner().engine.user_model->unigrams.contains("未落盘")) << "the published view stays";
}

TEST_F(PersistentJobs, AWriterKilledMidwayLeavesTheOldModelOrTheNewOne) {
  struct Case {
    const char* step;
    const char* word;
    bool landed;
  };
  // The two steps lie on either side of the rename. Killed at "pending-written", the writer leaves
  // the old model in place; killed at "renamed", it leaves the file with its new word.
  const Case cases[] = {{"pending-written", "半途", false}, {"renamed", "已换", true}};
  for (const Case& c : cases) {
    // The comparison uses a snapshot, not an empty list, because a writer killed in an earlier
    // round may have left its staging file.
    const std::vector<std::string> staged_before = temp_files();
    ChildProcess killed = start_probe(dir_, {"learn", c.word}, {"--kill-at", c.step});
    // The killed probe never prints its answer, so its output ends with no line at all.
    EXPECT_EQ(next_line(killed), std::nullopt) << c.step;
    EXPECT_EQ(finish(killed).signal, SIGKILL) << c.step;
    EXPECT_EQ(model_file()->find(c.word) != std::string::npos, c.landed) << c.step;

    // The owner's next job settles what the killed writer left.
    const std::string after = std::string("之后") + c.step;
    const ResultCopy result = run_token({after});
    // The owner may learn at once or first find that the writer changed. In the second case that
    // job adopts the new writer, and the repeat below must succeed.
    EXPECT_TRUE(result.outcome == 3u || result.message == "WriterChanged") << c.step << result.message.value_or("");
    if (result.outcome != 3u) {
      EXPECT_EQ(run_token({after}).outcome, 3u) << c.step;
    }
    EXPECT_NE(model_file()->find(after), std::string::npos) << c.step;
    EXPECT_EQ(model_file()->find(c.word) != std::string::npos, c.landed) << c.step;
    expect_record_matches_file();
    if (c.landed) {
      EXPECT_EQ(temp_files(), staged_before) << "a published write leaves no staging file behind";
    }
  }
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/model_store_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

#include "ime_core/model_publication/model_publication.h"
#include "store_fixture.h"

namespace tavn {
namespace {

using testdata::ExternText;
using testdata::read_file;
using testdata::StoreHandle;
using testdata::word_model;
using testdata::write_file;

// Put into the error slot before a call, so a later check can tell a call that wrote no error from
// one that wrote or cleared it.
constexpr const char* kUntouched = "untouched";

class ModelStoreCalls : public testdata::StoreTest {
 protected:
  // Some hooks capture the fixture, and the hook is set through a free function, so it would stay
  // set past the test. It is cleared first, before the base class tears down what a hook may use.
  void TearDown() override {
    set_publication_step_hook({});
    StoreTest::TearDown();
  }
};

TEST(EngineLastError, IsPerThreadAndExternStringsAreCopies) {
  set_engine_last_error("here");
  // Starts as a text, not as nullopt, so the check passes only if the other thread really ran its
  // read and found its own slot empty.
  std::optional<std::string> seen_elsewhere = "unset";
  std::thread([&] { seen_elsewhere = engine_last_error(); }).join();
  EXPECT_EQ(seen_elsewhere, std::nullopt);
  EXPECT_EQ(engine_last_error(), "here");

  const std::string text = "a\xC3\xA9";
  char* copy = make_extern_string(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text.c_str());
  EXPECT_EQ(std::strlen(copy), text.size());
  EXPECT_STREQ(copy, text.c_str());
  free_extern_string(copy);
  free_extern_string(nullptr);
}

TEST_F(ModelStoreCalls, OpenChecksItsArgumentsInOrder) {
  const std::string model = model_path().string();
  const std::string identity = identity_path().string();
  struct Case {
    const char* language;
    const char* model;
    const char* identity;
    const char* block_list;
    const char* error;
  };
  // The first five rows carry further faults behind the expected one, so the message shows which
  // check ran first. The second row, for one, has a malformed language and a null model, and must
  // report the malformed language.
  const Case cases[] = {
      {nullptr, "\xFF", nullptr, nullptr, "null UTF-8 string"},
      {"z\xFF", nullptr, nullptr, nullptr, "invalid UTF-8 string"},
      {"", nullptr, nullptr, nullptr, "empty required string"},
      {"zh", nullptr, "", nullptr, "null UTF-8 string"},
      {"zh", "", nullptr, nullptr, "empty required string"},
      {"zh", model.c_str(), nullptr, nullptr, "null UTF-8 string"},
      {"zh", model.c_str(), "\xC0\xAF", nullptr, "invalid UTF-8 string"},
      {"zh", model.c_str(), "", nullptr, "empty required string"},
      {"zh", model.c_str(), identity.c_str(), "\xED\xA0\x80", "invalid UTF-8 string"},
  };
  for (const Case& c : cases) {
    // Reset for each row, since several rows expect the same text and a message left by the row
    // before could pass for this one's.
    set_engine_last_error(kUntouched);
    EXPECT_EQ(open_model_file_store(c.language, c.model, c.identity, c.block_list, 0, 0), nullptr) << c.error;
    EXPECT_EQ(last_error(), std::string("model file store open: ") + c.error);
  }
  // Nothing was made: the identity is only created once the arguments pass.
  EXPECT_FALSE(std::filesystem::exists(identity_path()));
  // An empty block-list path means none.
  StoreHandle store(open_model_file_store("zh", model.c_str(), identity.c_str(), "", 0, 0));
  EXPECT_TRUE(store) << last_error();
  EXPECT_EQ(read_file(identity_path()).size(), 65u);
}

TEST_F(ModelStoreCalls, CallsCheckTheirArgumentsBeforeTheHandle) {
  StoreHandle store = open_store();
  ModelFileStore* const open = store.get();
  const std::string text = word_model("w");
  // A slot that already holds a string. The store must refuse it rather than overwrite the
  // pointer, which would leak the string.
  char* filled = make_extern_string("already");
  char* empty = nullptr;
  struct Case {
    std::function<int()> call;
    const char* error;
  };
  // Rows with several faults fix the order: output slot, then handle, then text. A conditional
  // import with a null handle, a null text and &filled reports the slot; with &empty it reports
  // the handle.
  const Case cases[] = {
      {[&] { return model_store_import(nullptr, nullptr, 0); }, "import: null model file store"},
      {[&] { return model_store_import(open, nullptr, 1); }, "import: null UTF-8 string"},
      {[&] { return model_store_import(open, "\xFF", 1); }, "import: invalid UTF-8 string"},
      // The output slot comes first, even before a null handle.
      {[&] { return model_store_conditional_import(nullptr, nullptr, &filled); },
       "conditional import: output must point to an empty string slot"},
      {[&] { return model_store_conditional_import(open, text.c_str(), nullptr); },
       "conditional import: output must point to an empty string slot"},
      {[&] { return model_store_conditional_import(nullptr, nullptr, &empty); },
       "conditional import: null model file store"},
      {[&] { return model_store_conditional_import(open, nullptr, &empty); }, "conditional import: null UTF-8 string"},
      {[&] { return model_store_conditional_import(open, "a\xC3", &empty); },
       "conditional import: invalid UTF-8 string"},
      {[&] { return model_store_reset(nullptr); }, "reset: null model file store"},
      {[&] { return model_store_snapshot(nullptr, &filled); }, "snapshot: output must point to an empty string slot"},
      {[&] { return model_store_snapshot(open, nullptr); }, "snapshot: output must point to an empty string slot"},
      {[&] { return model_store_snapshot(nullptr, &empty); }, "snapshot: null model file store"},
  };
  for (const Case& c : cases) {
    set_engine_last_error(kUntouched);
    EXPECT_EQ(c.call(), kStoreFailed) << c.error;
    EXPECT_EQ(last_error(), std::string("model file store ") + c.error);
  }
  // Neither slot was written by the refused calls, so the caller still owns and frees the one
  // string it put there.
  EXPECT_STREQ(filled, "already");
  EXPECT_EQ(empty, nullptr);
  free_extern_string(filled);
  EXPECT_FALSE(model_file().has_value());
}

TEST_F(ModelStoreCalls, SnapshotWithoutModelFileAnswersOneAndLeavesTheSlotEmpty) {
  StoreHandle store = open_store();
  ExternText out;
  set_engine_last_error(kUntouched);
  EXPECT_EQ(model_store_snapshot(store.get(), &out.text), kStoreNoModelFile);
  EXPECT_EQ(out.text, nullptr);
  // A missing model is an answer, not a failure, so the error text set before the call stays.
  EXPECT_EQ(last_error(), kUntouched);
  // The read-only lease still settles a clean record, naming no file.
  EXPECT_EQ(clean_record().checkpoint.image, std::nullopt);
  EXPECT_FALSE(model_file().has_value());
}

TEST_F(ModelStoreCalls, ImportCommitsDurablyAndSnapshotReadsItBack) {
  StoreHandle store = open_store();
  set_engine_last_error(kUntouched);
  ASSERT_EQ(model_store_import(store.get(), word_model("first").c_str(), 1), kStoreDone) << last_error();
  // The flag 1 merges: the file must afterwards hold both words, not just the later one.
  ASSERT_EQ(model_store_import(store.get(), word_model("second").c_str(), 1), kStoreDone) << last_error();
  // The folder flush confirms durability here: no warning is left.
  EXPECT_EQ(last_error(), kUntouched);
  const std::optional<std::string> file = model_file();
  ASSERT_TRUE(file.has_value());
  EXPECT_NE(file->find("\"first\""), std::string::npos);
  EXPECT_NE(file->find("\"second\""), std::string::npos);
  expect_record_matches_file();
  EXPECT_TRUE(temp_files().empty());

  ExternText out;
  ASSERT_EQ(model_store_snapshot(store.get(), &out.text), kStoreDone) << last_error();
  ASSERT_NE(out.text, nullptr);
  EXPECT_EQ(out.text, *file);

  // Without merging, the import replaces what was learned.
  ASSERT_EQ(model_store_import(store.get(), word_model("third").c_str(), 0), kStoreDone) << last_error();
  EXPECT_EQ(model_file()->find("\"first\""), std::string::npos);
  EXPECT_NE(model_file()->find("\"third\""), std::string::npos);
}

TEST_F(ModelStoreCalls, ImportOfAnotherLanguageFailsWithTheParserError) {
  StoreHandle store = open_store();
  EXPECT_EQ(model_store_import(store.get(), word_model("w", "mvf").c_str(), 1), kStoreFailed);
  EXPECT_EQ(last_error(), "model file store import: model language mismatch");
  EXPECT_FALSE(model_file().has_value());
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(ModelStoreCalls, ConditionalImportWritesOnlyWhereNoModelExists) {
  StoreHandle store = open_store();
  ExternText committed;
  ASSERT_EQ(model_store_conditional_import(store.get(), word_model("legacy").c_str(), &committed.text), kStoreDone)
      << last_error();
  ASSERT_NE(committed.text, nullptr);
  const std::optional<std::string> file = model_file();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(committed.text, *file);
  EXPECT_NE(file->find("\"legacy\""), std::string::npos);

  // A model is there now: an invalid text still fails, a valid one is not imported.
  ExternText out;
  EXPECT_EQ(model_store_conditional_import(store.get(), "{", &out.text), kStoreFailed);
  EXPECT_TRUE(last_error().starts_with("model file store conditional import: ")) << last_error();
  EXPECT_EQ(out.text, nullptr);
  // The same slot can serve again because the failure before left it null; a filled slot would be
  // refused before the text was looked at.
  EXPECT_EQ(model_store_conditional_import(store.get(), word_model("other", "mvf").c_str(), &out.text), kStoreFailed);
  EXPECT_EQ(last_error(), "model file store conditional import: model language mismatch");

  // Taken so the check below can show that a declined import rewrites nothing, the record
  // included.
  const std::string record_before = read_file(record_path());
  set_engine_last_error(kUntouched);
  EXPECT_EQ(model_store_conditional_import(store.get(), word_model("later").c_str(), &out.text), kStoreModelExists);
  EXPECT_EQ(out.text, nullptr);
  EXPECT_EQ(last_error(), kUntouched);
  EXPECT_EQ(model_file(), file);
  EXPECT_EQ(read_file(record_path()), record_before);
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(ModelStoreCalls, ConditionalImportWithAnExistingFileOnlySettlesTheRecord) {
  StoreHandle store = open_store();
  // Written straight to disk behind the store's back, so the ownership record cannot describe this
  // file yet.
  write_file(model_path(), word_model("hand"));
  ExternText out;
  EXPECT_EQ(model_store_conditional_import(store.get(), word_model("later").c_str(), &out.text), kStoreModelExists);
  EXPECT_EQ(model_file(), word_model("hand"));
  // The import is declined, yet the call still brings the record in line with the file it found.
  expect_record_matches_file();
}

TEST_F(ModelStoreCalls, ResetClearsWhatWasLearned) {
  StoreHandle store = open_store();
  ASSERT_EQ(model_store_import(store.get(), word_model("learned").c_str(), 1), kStoreDone) << last_error();
  ASSERT_EQ(model_store_reset(store.get()), kStoreDone) << last_error();
  const std::optional<std::string> file = model_file();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->find("\"learned\""), std::string::npos);
  expect_record_matches_file();
  EXPECT_TRUE(temp_files().empty());
  // Reset on a folder without a model makes an empty one.
  std::filesystem::remove(model_path());
  ASSERT_EQ(model_store_reset(store.get()), kStoreDone) << last_error();
  EXPECT_TRUE(model_file().has_value());
}

TEST_F(ModelStoreCalls, AnUnreadableModelFileIsMovedAsideAndDoesNotBlockReset) {
  StoreHandle store = open_store();
  const std::string damaged = "\xFF\xFE not a model";
  write_file(model_path(), damaged);
  std::vector<std::string> lines;
  // The callback writes into the local `lines`, so it is removed right after the call and before
  // the ASSERT, which may return early and leave a callback to a vector that is gone.
  set_model_store_log([&](std::string_view line) { lines.emplace_back(line); });
  const int code = model_store_reset(store.get());
  set_model_store_log({});
  ASSERT_EQ(code, kStoreDone) << last_error();
  EXPECT_EQ(lines.size(), 1u);
  // The name's ending after the prefix is not fixed here, so the folder is searched. The file
  // moved aside must hold exactly the damaged bytes.
  bool kept = false;
  for (const std::string& name : entries())
    if (name.starts_with("zh_user.json.corrupt-")) kept = read_file(dir_ / name) == damaged;
  EXPECT_TRUE(kept);
  expect_record_matches_file();
}

TEST_F(ModelStoreCalls, MalformedIdentityIsMovedAsideAtOpen) {
  // A carriage return before the line feed is not the identity's form.
  const std::string malformed = std::string(64, 'a') + "\r\n";
  // The file differs from the valid form by one byte: 64 characters and "\r\n" make 66 bytes,
  // where 65 are expected.
  write_file(identity_path(), malformed);
  std::vector<std::string> lines;
  set_model_store_log([&](std::string_view line) { lines.emplace_back(line); });
  StoreHandle store = open_store();
  set_model_store_log({});
  ASSERT_TRUE(store);
  EXPECT_EQ(lines.size(), 1u);
  const std::string identity = read_file(identity_path());
  EXPECT_EQ(identity.size(), 65u);
  // Rules out a repair: dropping the carriage return would also give 65 bytes, but the identity
  // must be made anew.
  EXPECT_NE(identity, std::string(64, 'a') + "\n");
  bool kept = false;
  for (const std::string& name : entries())
    if (name.starts_with(".local-installation.corrupt-")) kept = read_file(dir_ / name) == malformed;
  EXPECT_TRUE(kept);
}

TEST_F(ModelStoreCalls, AThreadScopedLogTakesPrecedence) {
  write_file(identity_path(), "bad");
  std::vector<std::string> process_lines;
  std::vector<std::string> scoped_lines;
  set_model_store_log([&](std::string_view line) { process_lines.emplace_back(line); });
  {
    // Lives only for this block, and the store is opened on the same thread inside it, so the line
    // goes here and not to the process-wide log.
    const ScopedModelStoreLog scoped([&](std::string_view line) { scoped_lines.emplace_back(line); });
    StoreHandle store = open_store();
  }
  set_model_store_log({});
  EXPECT_EQ(scoped_lines.size(), 1u);
  EXPECT_TRUE(process_lines.empty());
}

TEST_F(ModelStoreCalls, ACommitWhoseJournalCannotBeSealedAnswersThreeAndHandsOutTheText) {
  StoreHandle store = open_store();
  // Someone writes the file between the rename and the sealing of the journal.
  set_publication_step_hook([this](std::string_view step) {
    // At this step the new model is already in place. Replacing it here makes the file differ from
    // what the commit wrote, so the check before sealing fails.
    if (step == "renamed") write_file(model_path(), word_model("outside"));
  });
  ExternText committed;
  // The rename has happened, so the answer is a warning and not kStoreFailed: a caller told of a
  // failure might import the same text again.
  EXPECT_EQ(model_store_conditional_import(store.get(), word_model("mine").c_str(), &committed.text),
            kStoreCommittedWarning);
  EXPECT_EQ(last_error(), "model file store committed; ownership recovery required: model changed outside its held "
                          "writer lease");
  // The slot gets the committed text with "mine", although the file on disk now holds "outside".
  ASSERT_NE(committed.text, nullptr);
  EXPECT_NE(std::string(committed.text).find("\"mine\""), std::string::npos);
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(ModelStoreCalls, AFailedCommitReportsItsRollbackAndLeavesNoStagedFile) {
  StoreHandle store = open_store();
  // A folder where the file should land makes the rename fail, and the rollback's check with it.
  set_publication_step_hook([this](std::string_view step) {
    // The pending journal is on disk and the rename comes next; a file cannot be renamed over a
    // directory.
    if (step == "pending-written") std::filesystem::create_directory(model_path());
  });
  EXPECT_EQ(model_store_import(store.get(), word_model("w").c_str(), 1), kStoreFailed);
  EXPECT_TRUE(last_error().starts_with("model file store import: model was not committed: ")) << last_error();
  // One message carries both failures: first why the model was not committed, then why the
  // rollback could not settle the record.
  EXPECT_NE(last_error().find("; ownership recovery required: "), std::string::npos) << last_error();
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(ModelStoreCalls, AnExceptionBecomesAFailureAndLeavesNoLeaseNorStagedFile) {
  StoreHandle store = open_store();
  set_publication_step_hook([](std::string_view step) {
    // Thrown between writing the journal and the rename, where the lease is held and a file is
    // staged, so both have to be cleaned up while the exception unwinds.
    if (step == "pending-written") throw std::runtime_error("stopped");
  });
  EXPECT_EQ(model_store_import(store.get(), word_model("w").c_str(), 1), kStoreFailed);
  EXPECT_EQ(last_error(), "model file store import: stopped");
  set_publication_step_hook({});
  EXPECT_TRUE(temp_files().empty());
  EXPECT_FALSE(model_file().has_value());
  // The lease was released: the next call does not wait.
  ExternText out;
  // Also shows that the interrupted import counts as never having landed: the store gets past its
  // pending journal and finds no model.
  EXPECT_EQ(model_store_snapshot(store.get(), &out.text), kStoreNoModelFile) << last_error();
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/model_file_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ime_core/user_model/model_reader.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks how a model becomes a file: text is prepared and read back, staged under a temporary name
// in the destination's folder, then renamed over the destination. The tests take this road in
// parts, through model_artifact_name, store_model_file, commit_staged_file and commit_model_text,
// and once as a whole through write_model_file. After a failure they look at the folder, where the
// old file must be intact and no staging file may remain. The clock is fixed so that runs do not
// depend on the time of day.
const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

class ModelFileStore : public testdata::TempDirTest {
 protected:
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Takes a full path, unlike a name inside dir_, so tests can also write into subfolders.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Builds a new model on each call, so tests cannot affect one another through it. The single
  // count of 2 equals both totals. The result is const; a test that needs a variant copies it
  // first.
  std::shared_ptr<const UserModel> attached(bool incognito = false) const {
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    model->attachment = ModelAttachment{dir_ / "zh.json", 0};
    model->incognito = incognito;
    model->unigrams["字"] = 2;
    model->unigram_total = 2;
    model->total = 2;
    return model;
  }
};

TEST_F(ModelFileStore, ArtifactNamesFollowTheCanonicalDestination) {
  auto name = model_artifact_name(dir_ / "zh.json");
  ASSERT_TRUE(name.has_value());
  EXPECT_TRUE(name->starts_with(".ime-model-v2-"));
  // 14 characters of prefix, 64 in the middle and the closing hyphen make 79.
  EXPECT_EQ(name->size(), 14u + 64u + 1u);
  EXPECT_TRUE(name->ends_with("-"));
  // The destination's file name goes into the artifact name, so two models in one folder do not
  // share staging files.
  EXPECT_NE(*name, *model_artifact_name(dir_ / "en.json"));

  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  // The working directory belongs to the whole process. It is changed only while the relative path
  // is resolved and put back before the results are compared.
  fs::path old_cwd = fs::current_path();
  fs::current_path(dir_);
  auto relative = model_artifact_name("real/zh.json");
  // Goes through the link, back up and down again with a "." on the way; it must still end at
  // real/zh.json. The file does not exist yet, so resolving cannot depend on it.
  auto dotted = model_artifact_name(dir_ / "link" / ".." / "real" / "." / "zh.json");
  fs::current_path(old_cwd);
  EXPECT_EQ(*relative, *model_artifact_name(dir_ / "real" / "zh.json"));
  EXPECT_EQ(*dotted, *relative);
  EXPECT_EQ(*model_artifact_name(dir_ / "link" / "zh.json"), *relative);

  // A regular file is named by its final path; a link at the end by its own path.
  write(dir_ / "real" / "zh.json", "x");
  EXPECT_EQ(*model_artifact_name(dir_ / "link" / "zh.json"), *relative);
  fs::create_symlink(dir_ / "real" / "zh.json", dir_ / "alias.json");
  EXPECT_NE(*model_artifact_name(dir_ / "alias.json"), *relative);
  // Links in the folder part are resolved, but a link as the last part keeps its own name.
  EXPECT_EQ(*canonical_model_destination(dir_ / "alias.json"), fs::canonical(dir_) / "alias.json");
}

TEST_F(ModelFileStore, RefusesDestinationsWithoutNameOrFolder) {
  // Appending an empty name leaves a path that ends in a separator and so has no file name.
  EXPECT_EQ(model_artifact_name(dir_ / "").error(),
            (ModelError{ModelErrorKind::InvalidInput, "model destination must name a file"}));
  EXPECT_EQ(store_model_file("/", "x").error().message, "model destination must name a file");
  EXPECT_EQ(store_model_file("", "x").error().kind, ModelErrorKind::InvalidInput);
  // A missing folder is a failure of the file system, not bad input, and so has another kind than
  // the cases above.
  EXPECT_EQ(store_model_file(dir_ / "missing" / "zh.json", "x").error().kind, ModelErrorKind::Platform);
}

TEST_F(ModelFileStore, StagesFlushesAndCommitsOverTheOldFile) {
  write(dir_ / "zh.json", "old");
  auto staged = store_model_file(dir_ / "zh.json", "new bytes");
  ASSERT_TRUE(staged.has_value()) << staged.error().message;
  ASSERT_TRUE(staged->staging_path().has_value());
  std::string name = staged->staging_path()->filename().string();
  std::string prefix = *model_artifact_name(dir_ / "zh.json");
  // The full name is prefix, process id, hyphen, counter and ".tmp". The process id keeps two
  // running processes from choosing the same name.
  EXPECT_TRUE(name.starts_with(prefix + std::to_string(::getpid()) + "-")) << name;
  EXPECT_TRUE(name.ends_with(".tmp"));
  EXPECT_EQ(read(*staged->staging_path()), "new bytes");
  Sha256 hasher;
  hasher.update(std::string_view("new bytes"));
  // The digest covers exactly the staged bytes, so it can be compared with one computed here.
  EXPECT_EQ(staged->content_digest(), hasher.finish());
  // Staging alone must leave the destination as it was; only the commit replaces it.
  EXPECT_EQ(read(dir_ / "zh.json"), "old");

  // The commit takes the staged file over, so staged must not be used afterwards. It returns the
  // folder that holds the destination.
  auto directory = commit_staged_file(std::move(*staged));
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(*directory, dir_);
  EXPECT_EQ(read(dir_ / "zh.json"), "new bytes");
  EXPECT_EQ(names(), std::vector<std::string>{"zh.json"});
}

TEST_F(ModelFileStore, SkipsTakenStagingNamesAndDeletesDiscardedFiles) {
  auto first = store_model_file(dir_ / "zh.json", "a");
  ASSERT_TRUE(first.has_value());
  // Occupy the next few counter values: the store moves past them.
  std::string name = first->staging_path()->filename().string();
  // Cuts after the last hyphen, leaving all but the counter and ".tmp".
  std::string stem = name.substr(0, name.rfind('-') + 1);
  // stoull stops at the first character that is not a digit, so "7.tmp" gives 7.
  std::uint64_t n = std::stoull(name.substr(stem.size()));
  for (std::uint64_t i = 1; i <= 3; ++i) write(dir_ / (stem + std::to_string(n + i) + ".tmp"), "stale");
  auto second = store_model_file(dir_ / "zh.json", "b");
  ASSERT_TRUE(second.has_value());
  // If the first counter was 7, then 8, 9 and 10 are occupied and the second file gets 11.
  EXPECT_EQ(second->staging_path()->filename().string(), stem + std::to_string(n + 4) + ".tmp");
  // The path is copied first, because discarding clears it in the object.
  fs::path kept = *second->staging_path();
  discard_staging_file(*second);
  EXPECT_FALSE(second->staging_path().has_value());
  EXPECT_FALSE(fs::exists(kept));
  // Again copied before the move. The block below then ends the life of the new owner, and its
  // destructor has to delete the file.
  fs::path dropped = *first->staging_path();
  { StagedModelFile released = std::move(*first); }
  EXPECT_FALSE(fs::exists(dropped));
  // The stale files were not created by the store, so it leaves them alone.
  EXPECT_TRUE(fs::exists(dir_ / (stem + std::to_string(n + 1) + ".tmp")));
}

TEST_F(ModelFileStore, AFailedRenameLeavesTheDestinationAndNoStagingFile) {
  // A file cannot be renamed over a folder, so staging succeeds and only the commit fails.
  fs::create_directory(dir_ / "zh.json");
  write(dir_ / "zh.json" / "inside", "kept");
  auto staged = store_model_file(dir_ / "zh.json", "bytes");
  ASSERT_TRUE(staged.has_value());
  auto committed = commit_staged_file(std::move(*staged));
  ASSERT_FALSE(committed.has_value());
  EXPECT_EQ(committed.error().kind, ModelErrorKind::Platform);
  EXPECT_EQ(read(dir_ / "zh.json" / "inside"), "kept");
  // The staging file is gone although the rename failed: the failed commit must not leave it
  // behind.
  EXPECT_EQ(names(), std::vector<std::string>{"zh.json"});
}

TEST_F(ModelFileStore, AFailedWriteLeavesNoStagingFileAndTheOldFile) {
  write(dir_ / "zh.json", "old");
  // A file size limit makes the write fail part-way (EFBIG instead of the signal).
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that the
  // store can report.
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit unchanged, the old value can be restored
  // without special rights. Of the 10000 bytes at most 4096 fit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto staged = store_model_file(dir_ / "zh.json", std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler are restored before the first assertion, which would otherwise leave the
  // test early and let them affect later tests.
  std::signal(SIGXFSZ, previous_handler);
  ASSERT_FALSE(staged.has_value());
  EXPECT_EQ(staged.error().kind, ModelErrorKind::Platform);
  EXPECT_EQ(read(dir_ / "zh.json"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"zh.json"});
}

TEST_F(ModelFileStore, PreparingAWriteFollowsModeAttachmentAndPrivacy) {
  EXPECT_EQ(commit_model_text(attached(), TransactionPurpose::ReadOnly, kClock).error().message,
            "read-only transactions cannot prepare a model write");

  auto memory_only = std::make_shared<UserModel>(*attached());
  memory_only->attachment.reset();
  // Without an attachment there is nowhere to write, so preparing succeeds for the writing
  // purposes but stages nothing.
  for (TransactionPurpose purpose :
       {TransactionPurpose::AutomaticLearning, TransactionPurpose::ExplicitFeedback, TransactionPurpose::Import}) {
    auto prepared = commit_model_text(memory_only, purpose, kClock);
    ASSERT_TRUE(prepared.has_value());
    EXPECT_FALSE(prepared->staged.has_value());
  }
  // Automatic learning in an incognito model stays in memory: success, but no staged file.
  auto private_learning = commit_model_text(attached(true), TransactionPurpose::AutomaticLearning, kClock);
  ASSERT_TRUE(private_learning.has_value());
  EXPECT_FALSE(private_learning->staged.has_value());
  EXPECT_TRUE(names().empty());

  // An import is written even for an incognito model, unlike the automatic learning above.
  auto private_import = commit_model_text(attached(true), TransactionPurpose::Import, kClock);
  ASSERT_TRUE(private_import.has_value());
  ASSERT_TRUE(private_import->staged.has_value());
  // The staged bytes are the same text that was prepared and read back.
  EXPECT_EQ(read(*private_import->staged->staging_path()), private_import->text);
  EXPECT_EQ(private_import->model->unigrams.at("字"), 2.0);
  EXPECT_TRUE(private_import->model->incognito);
}

TEST_F(ModelFileStore, RefusesAModelWhoseTextDoesNotReadBack) {
  auto broken = std::make_shared<UserModel>(*attached());
  // JSON has no way to write infinity, so the text made from this model cannot be parsed again.
  broken->unigrams["inf"] = std::numeric_limits<double>::infinity();
  auto prepared = commit_model_text(broken, TransactionPurpose::ExplicitFeedback, kClock);
  ASSERT_FALSE(prepared.has_value());
  EXPECT_EQ(prepared.error().message, "invalid model JSON");
  // A model that fails the check must leave no staging file.
  EXPECT_TRUE(names().empty());
}

TEST_F(ModelFileStore, WritesAndReadsBackThroughTheWholeRoad) {
  write(dir_ / "zh.json", "previous");
  auto written = write_model_file(attached(), TransactionPurpose::ExplicitFeedback, kClock);
  ASSERT_TRUE(written.has_value()) << written.error().message;
  EXPECT_EQ(names(), std::vector<std::string>{"zh.json"});
  // Reads the file against a fresh template, so equality with the returned model shows that the
  // disk holds what the caller was given.
  auto reread = parse_user_model(*attached(), read(dir_ / "zh.json"));
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(**reread, **written);
}

}  // namespace
}  // namespace tavn

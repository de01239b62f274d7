// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/model_file_load.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ime_core/model_storage/model_file_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Drives load_model_file over a fresh temporary folder and checks which model comes back, what is
// logged and where a damaged file ends up. The fixture holds a template model attached to zh.json;
// a test writes that file, calls load() and then reads the result, the folder and log_. The clock
// is fixed at 981173106 seconds, which is 2001-02-03 04:05:06 UTC, so quarantine names can be
// compared as whole strings. Rename failures come from a function passed in, so they do not depend
// on the file system or on the user's rights.
const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

class ModelFileLoad : public testdata::TempDirTest {
 protected:
  // The base SetUp has to run first, because the attachment path is built from dir_. The blocked
  // words are set on the template and not in any file, so a test can tell that a loaded model took
  // them from there.
  void SetUp() override {
    TempDirTest::SetUp();
    template_.language = "zh";
    template_.attachment = ModelAttachment{dir_ / "zh.json", 0};
    template_.blocked_words = {"blocked"};
  }
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a test loads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // A missing file also gives an empty string here, so compare the result with text that is not
  // empty.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Collects log lines in log_, which keeps growing over several loads in one test unless it is
  // cleared. The rename step can be swapped to imitate a kernel or file system that refuses it.
  ModelResult<LoadedModel> load(const NoReplaceRename& rename = rename_no_replace) {
    return load_model_file(template_, [this](std::string_view line) { log_.emplace_back(line); }, kClock, rename);
  }

  UserModel template_;
  std::vector<std::string> log_;
};

TEST_F(ModelFileLoad, ReadsAGoodFileAndStartsEmptyWithoutOne) {
  auto absent = load();
  ASSERT_TRUE(absent.has_value());
  EXPECT_EQ(*absent->model, empty_model_like(template_));
  EXPECT_FALSE(absent->quarantined.has_value());

  write("zh.json", R"({"v": 1, "lang": "zh", "n": 1, "uni": {"字": 1}, "bi": {}})");
  auto present = load();
  ASSERT_TRUE(present.has_value());
  EXPECT_EQ(present->model->unigrams.at("字"), 1.0);
  EXPECT_EQ(present->model->blocked_words, template_.blocked_words);
  // Neither a missing file nor a good one is worth a log line.
  EXPECT_TRUE(log_.empty());
}

TEST_F(ModelFileLoad, MovesADamagedFileAsideAndGoesOnEmpty) {
  // The reason is looked for inside the log line, not in an error: a damaged file still gives a
  // successful load.
  struct Case {
    std::string content;
    const char* reason;
  };
  // In order: JSON cut off before its closing brace, sound JSON for another language than the
  // template's "zh", and a key holding the byte 0xFF, which cannot occur in UTF-8.
  const Case cases[] = {
      {R"({"v": 2, "lang": "zh")", "invalid model JSON"},
      {R"({"v": 1, "lang": "en", "n": 1, "uni": {}, "bi": {}})", "model language mismatch"},
      {"{\"v\": 1, \"lang\": \"zh\", \"n\": 1, \"uni\": {\"\xff\": 1}, \"bi\": {}}", "model file is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    // The clock stands still, so a copy left from the round before would take the expected name
    // and push this one to a numbered name.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    write("zh.json", c.content);
    auto loaded = load();
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
    EXPECT_EQ(*loaded->model, empty_model_like(template_));
    ASSERT_TRUE(loaded->quarantined.has_value());
    EXPECT_EQ(*loaded->quarantined, dir_ / "zh.json.corrupt-20010203T040506Z");
    // The quarantined copy must hold the damaged bytes unchanged, even those that are not UTF-8.
    EXPECT_EQ(read(*loaded->quarantined), c.content);
    EXPECT_FALSE(fs::exists(dir_ / "zh.json"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("zh.json.corrupt-20010203T040506Z"), std::string::npos) << log_[0];
  }
}

TEST_F(ModelFileLoad, NeverReplacesAnEarlierQuarantinedCopy) {
  write("zh.json.corrupt-20010203T040506Z", "first");
  write("zh.json", "second");
  auto loaded = load();
  ASSERT_TRUE(loaded.has_value());
  // With the plain name taken, "-1" is added after the time stamp.
  EXPECT_EQ(*loaded->quarantined, dir_ / "zh.json.corrupt-20010203T040506Z-1");
  EXPECT_EQ(read(dir_ / "zh.json.corrupt-20010203T040506Z"), "first");
  EXPECT_EQ(read(dir_ / "zh.json.corrupt-20010203T040506Z-1"), "second");
}

TEST_F(ModelFileLoad, WithoutANoReplaceRenameTheDamagedFileStillMovesToAFreshName) {
  // These error numbers mean that the no-replace rename is not supported, as opposed to a rename
  // that was tried and refused. Loading must then find another way to a free name.
  for (int unsupported : {EINVAL, ENOSYS, EOPNOTSUPP}) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    write("zh.json.corrupt-20010203T040506Z", "first");
    write("zh.json", "second");
    // Counts the attempts to show that the injected rename was really used.
    int renames = 0;
    const NoReplaceRename cannot = [&](const fs::path&, const fs::path&) -> std::expected<void, int> {
      ++renames;
      return std::unexpected(unsupported);
    };
    auto loaded = load(cannot);
    ASSERT_TRUE(loaded.has_value()) << unsupported << ": " << loaded.error().message;
    // Two calls fit the two candidate names: the plain one, already taken by "first", and the one
    // ending in "-1".
    EXPECT_EQ(renames, 2) << unsupported;
    EXPECT_EQ(*loaded->quarantined, dir_ / "zh.json.corrupt-20010203T040506Z-1") << unsupported;
    // The whole folder is compared, so a leftover zh.json or a helper file would fail the test.
    EXPECT_EQ(entries(), (std::vector<std::string>{"zh.json.corrupt-20010203T040506Z",
                                                   "zh.json.corrupt-20010203T040506Z-1"}))
        << unsupported;
    EXPECT_EQ(read(dir_ / "zh.json.corrupt-20010203T040506Z"), "first") << unsupported;
    EXPECT_EQ(read(dir_ / "zh.json.corrupt-20010203T040506Z-1"), "second") << unsupported;
    ASSERT_EQ(log_.size(), 1u) << unsupported;
    EXPECT_NE(log_[0].find("starting with an empty model"), std::string::npos) << log_[0];

    // The store goes on: a model written now is the one read back.
    auto model = std::make_shared<UserModel>(*loaded->model);
    // The totals are raised together with the single count, so the written model adds up: 1 for
    // the character, 1 in both totals.
    model->unigrams["字"] = 1;
    model->unigram_total = 1;
    model->total = 1;
    ASSERT_TRUE(write_model_file(model, TransactionPurpose::ExplicitFeedback, kClock).has_value()) << unsupported;
    auto reread = load(cannot);
    ASSERT_TRUE(reread.has_value()) << unsupported;
    EXPECT_FALSE(reread->quarantined.has_value()) << unsupported;
    EXPECT_EQ(reread->model->unigrams.at("字"), 1.0) << unsupported;
    // Still the one line from the quarantine: the second load finds a good file and adds nothing.
    EXPECT_EQ(log_.size(), 1u) << unsupported;
  }
}

TEST_F(ModelFileLoad, AnyOtherRenameFailureKeepsTheFileWhereItIs) {
  write("zh.json", "damaged");
  // EACCES is a real refusal and not a missing feature, so no other way of moving may be tried.
  const NoReplaceRename refused = [](const fs::path&, const fs::path&) -> std::expected<void, int> {
    return std::unexpected(EACCES);
  };
  auto loaded = load(refused);
  // The load fails instead of going on empty, since a later write would replace the damaged file
  // that could not be kept.
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error().message, "Permission denied");
  EXPECT_EQ(entries(), std::vector<std::string>{"zh.json"});
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("cannot be moved aside: Permission denied"), std::string::npos) << log_[0];
}

TEST_F(ModelFileLoad, LeavesFilesThatAreNotRegularWhereTheyAre) {
  // A folder under the model's name is refused without being moved aside.
  fs::create_directory(dir_ / "zh.json");
  EXPECT_EQ(load().error().message, "model data is not a regular file");
  fs::remove(dir_ / "zh.json");
  write("target.json", "{}");
  // The link points to a regular file, so the refusal shows that the link itself is checked and
  // not its target.
  fs::create_symlink(dir_ / "target.json", dir_ / "zh.json");
  EXPECT_EQ(load().error().message, "model data is not a regular file");
  EXPECT_TRUE(fs::is_symlink(dir_ / "zh.json"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(ModelFileLoad, AModelWithoutAttachmentIsEmpty) {
  // Without an attachment there is no path to read, yet the language still comes from the
  // template.
  template_.attachment.reset();
  auto loaded = load();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->model->language, "zh");
  EXPECT_FALSE(loaded->quarantined.has_value());
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// Deleting one phrase from the settings window: the entry of the trimmed id removed from
// phrases.tsv as it is now and the page read again; an id that is not there writes nothing; and a
// file that cannot be read or is not UTF-8 keeps its bytes and shows the error.
#include "window/phrase_delete_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_file_work_fixture.h"
#include "phrase/phrase_file.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

const std::string kHeader(kPhrasesFirstLine);

class PhraseDeleteWorkTest : public testing::DataFileWorkTest {
 protected:
  void SetUp() override {
    DataFileWorkTest::SetUp();
    register_phrase_delete_work();
    create();
  }
  fs::path file() const { return dir_ / "phrases.tsv"; }
  static std::vector<std::string> page_ids() {
    return testing::with_state([](SettingsWindowState& state) {
      std::vector<std::string> ids;
      for (const auto& phrase : state.page_data.phrases) ids.push_back(phrase.id);
      return ids;
    });
  }
};

TEST_F(PhraseDeleteWorkTest, TheEntryOfTheTrimmedIdGoesAndThePageFollows) {
  write_file(file(), kHeader + "a\tA\t\t0\t0\t0\nb\tB\tbb\t1\t1\t0\n");
  EXPECT_EQ(run(pending::DeletePhrase{" \ta \n", "A"}), english("msg.cleared"));
  EXPECT_EQ(read_file(file()), kHeader + "b\tB\tbb\t1\t1\t0\n");
  EXPECT_EQ(page_ids(), std::vector<std::string>{"b"});
}

TEST_F(PhraseDeleteWorkTest, AnIdThatIsNotThereWritesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"another id", kHeader + "a\tA\t\t0\t0\t0\r\n"},
      {"the older form, not yet rewritten", "a\tA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file(), c.bytes);
    EXPECT_EQ(run(pending::DeletePhrase{"zz", "Z"}), "untouched");
    EXPECT_EQ(read_file(file()), c.bytes);
  }
  fs::remove(file());
  EXPECT_EQ(run(pending::DeletePhrase{"a", "A"}), "untouched");
  EXPECT_FALSE(fs::exists(file())) << "no file is made for a delete";
}

TEST_F(PhraseDeleteWorkTest, AFileThatCannotBeReadIsLeftAsItIs) {
  fs::create_directories(file());
  write_file(file() / "inside", "bytes");
  const std::string toast = run(pending::DeletePhrase{"a", "A"});
  EXPECT_TRUE(toast.starts_with(kPhrasesWriteFailed)) << toast;
  EXPECT_GT(toast.size(), kPhrasesWriteFailed.size());
  EXPECT_EQ(read_file(file() / "inside"), "bytes");
  // Read as holding no phrase; rewriting it would lose the user's lines.
  fs::remove_all(file());
  const std::string not_utf8 = kHeader + "a\tA\xFF\t\t0\t0\t0\n";
  write_file(file(), not_utf8);
  EXPECT_EQ(run(pending::DeletePhrase{"a", "A"}), std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8));
  EXPECT_EQ(read_file(file()), not_utf8);
}

}  // namespace
}  // namespace tavn::settings_window

// SPDX-License-Identifier: Apache-2.0
#include "tip_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir/temp_dir.h"

namespace tavn::tip {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  EXPECT_EQ(from, text.size()) << "a line without its end";
  return lines;
}

// The message of a line, after its "[time pid tid] " prefix.
std::string message_of(const std::string& line) {
  const std::size_t at = line.find("] ");
  return at == std::string::npos ? std::string() : line.substr(at + 2);
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

class TipLogTest : public ::testing::Test {
 protected:
  void SetUp() override { init_log_file_over(data_.path().string()); }
  void TearDown() override { init_log_file_over(std::nullopt); }
  fs::path log_path() const { return data_.path() / "TavnType" / "logs" / "tip.log"; }

  testdata::TempDir data_;
};

TEST_F(TipLogTest, ALineCarriesTheTimeTheIdsAndTheMessageInFoldersForTheUserAlone) {
  tip_log("激活 {} {}", 3, log_text(u"Tavn Type \U0001F600"));
  EXPECT_EQ(log_file_path(), log_path().string());
  const std::vector<std::string> lines = lines_of(file_text(log_path()));
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(^\[\d\d:\d\d:\d\d\.\d{3} pid=\d+ tid=\d+\] .*)"))) << lines[0];
  EXPECT_EQ(message_of(lines[0]), "激活 3 Tavn Type \U0001F600");
  EXPECT_EQ(mode_of(data_.path() / "TavnType"), 0700U);
  EXPECT_EQ(mode_of(log_path().parent_path()), 0700U);
  EXPECT_EQ(mode_of(log_path()), 0600U);
}

TEST_F(TipLogTest, ADataFolderThatDoesNotExistYetIsMadeWithTheFoldersAboveIt) {
  const fs::path data = data_.path() / "home" / ".local" / "share";
  init_log_file_over(data.string());
  tip_log("激活");
  EXPECT_EQ(lines_of(file_text(data / "TavnType" / "logs" / "tip.log")).size(), 1U);
  EXPECT_EQ(mode_of(data), 0700U);
}

TEST_F(TipLogTest, TheFileStartsAfreshOnlyOnceItIsLargerThanOneMebibyte) {
  for (const std::uint64_t size : {std::uint64_t{1'048'576}, std::uint64_t{1'048'577}}) {
    std::ofstream(log_path(), std::ios::binary | std::ios::trunc) << std::string(size, 'x');
    tip_log("next");
    const std::string text = file_text(log_path());
    if (size == kLogEmptyAbove) {
      EXPECT_EQ(text.size(), size + lines_of(text.substr(size)).front().size() + 2) << size;
      EXPECT_EQ(message_of(text.substr(size)), "next\r\n");
    } else {
      ASSERT_EQ(lines_of(text).size(), 1U) << size;
      EXPECT_EQ(message_of(lines_of(text).front()), "next");
    }
  }
}

TEST_F(TipLogTest, LongMessagesAreCutToWholeCharacters) {
  tip_log("{}", std::string(2000, 'a'));
  std::string two_byte;
  for (int i = 0; i < 1000; ++i) two_byte += "é";
  tip_log("{}", two_byte);
  const std::vector<std::string> lines = lines_of(file_text(log_path()));
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(message_of(lines[0]), std::string(1023, 'a'));
  // 1023 bytes would end inside the 512th "é": the cut backs off to 511 of them.
  EXPECT_EQ(message_of(lines[1]).size(), 1022U);
  EXPECT_EQ(message_of(lines[1]), two_byte.substr(0, 1022));
}

TEST_F(TipLogTest, WithoutADataFolderNothingIsLoggedEvenAfterALaterActivation) {
  init_log_file_over(std::nullopt);
  initLogFile();  // only the first initialisation of a process counts
  tip_log("lost");
  EXPECT_EQ(log_file_path(), "");
  EXPECT_FALSE(fs::exists(log_path()));
}

TEST_F(TipLogTest, ALogsFolderDeletedAfterwardsIsNotMadeAgain) {
  tip_log("first");
  fs::remove_all(log_path().parent_path());
  tip_log("dropped");
  EXPECT_FALSE(fs::exists(log_path().parent_path()));
}

TEST_F(TipLogTest, TwoThreadsWriteWholeLines) {
  auto writer = [](char letter) {
    for (int i = 0; i < 200; ++i) tip_log("{}", std::string(300, letter));
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  const std::vector<std::string> lines = lines_of(file_text(log_path()));
  ASSERT_EQ(lines.size(), 400U);
  for (const std::string& line : lines) {
    const std::string message = message_of(line);
    EXPECT_TRUE(message == std::string(300, 'a') || message == std::string(300, 'b')) << line;
  }
}

TEST(TipLogText, Utf16ArgumentsBecomeUtf8AndLoneSurrogatesAReplacementCharacter) {
  EXPECT_EQ(log_text(u"Aé中\U0001F600"), "Aé中\U0001F600");
  EXPECT_EQ(log_text(std::u16string{u'a', char16_t{0xD83D}, u'b'}), "a\uFFFDb");
  EXPECT_EQ(log_text(std::u16string{char16_t{0xDE00}}), "\uFFFD");
}

}  // namespace
}  // namespace tavn::tip

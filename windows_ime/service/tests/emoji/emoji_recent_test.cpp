// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_recent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Follows the recent emoji from JSON bytes to a list and through a file and back. The parser takes
// a bare array or an object with "items", while the serializer writes only the object form. Text
// that is malformed gives an empty list and no error, and the file reader does the same for a file
// it cannot use; only writing reports a failure. many_items builds input of a chosen length: 2
// gives ["e0","e1"].
std::string many_items(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i ? ",\"e" : "\"e") + std::to_string(i) + "\"";
  return text + "]";
}

TEST(EmojiRecentRead, Table) {
  struct Case {
    std::string bytes;
    EmojiRecents expected;
  };
  const EmojiRecents smile{"😀"};
  const Case cases[] = {
      {R"({"items":["😀",""],"other":1})", smile},
      {R"(["😀"])", smile},
      {R"({"other":["😀"]})", {}},
      {R"(["😀",1])", {}},
      {R"({"items":["😀"],"items":["👍"]})", {}},
      {" \t\r\n{ \"items\" : [ \"😀\" ] }\r\n", smile},
      {R"({"a":{"b":[true,false,null,-1.5e+3,0,{}]},"c":[],"items":["😀"],"d":"}"})", smile},
      {R"({"it\u0065ms":["\u00e9\ud83d\ude00\n\"\\\/"]})", {"é😀\n\"\\/"}},
      {"", {}},
      {"{}", {}},
      {"[]", {}},
      {"null", {}},
      {R"({"items":"😀"})", {}},
      {R"({"items":null})", {}},
      {R"(["😀"] x)", {}},
      {R"(["😀"] ["👍"])", {}},
      {R"(["😀",])", {}},
      {R"({"items":["😀"],})", {}},
      {R"({"a":01,"items":["😀"]})", {}},
      {R"({"a":1.,"items":["😀"]})", {}},
      {R"({"a":tru,"items":["😀"]})", {}},
      {R"({"a" 1,"items":["😀"]})", {}},
      {R"({'items':["😀"]})", {}},
      {R"(["\ud83d"])", {}},
      {R"(["\ude00"])", {}},
      {R"(["\x41"])", {}},
      {"[\"a\tb\"]", {}},
      {"[\"\xFF\"]", {}},
      {"[\"\xF0\x9F\x98\"]", {}},
      {"[\"😀\"", {}},
      {"\xEF\xBB\xBF[\"😀\"]", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_emoji_recents(c.bytes), c.expected) << c.bytes;
  }
}

TEST(EmojiRecentRead, KeepsTheFirst32NonEmpty) {
  // One item more than the limit: e32 is the one dropped.
  const EmojiRecents read = parse_emoji_recents(many_items(33));
  ASSERT_EQ(read.size(), kMaxRecentEmoji);
  EXPECT_EQ(read.front(), "e0");
  EXPECT_EQ(read.back(), "e31");
  // Empty strings do not count toward the 32.
  const EmojiRecents gaps = parse_emoji_recents(R"(["","a","","b"])");
  EXPECT_EQ(gaps, (EmojiRecents{"a", "b"}));
}

TEST(EmojiRecentRead, DeepNestingInASkippedMember) {
  // A parser that recursed once per bracket could run out of stack at this depth.
  const std::string depth(100000, '[');
  const std::string closed(100000, ']');
  EXPECT_EQ(parse_emoji_recents("{\"deep\":" + depth + closed + ",\"items\":[\"😀\"]}"), EmojiRecents{"😀"});
  // Without the closing brackets "items" lies inside the innermost array, and the text never
  // closes.
  EXPECT_EQ(parse_emoji_recents("{\"deep\":" + depth + ",\"items\":[\"😀\"]}"), EmojiRecents{});
}

class EmojiRecentFile : public testdata::TempDirTest {};

TEST_F(EmojiRecentFile, SerializesCompactly) {
  EXPECT_EQ(serialize_emoji_recents({"😀", "👍"}), R"({"items":["😀","👍"]})");
  EXPECT_EQ(serialize_emoji_recents({}), R"({"items":[]})");
  EXPECT_EQ(serialize_emoji_recents({"a\"b\\c\n\t\x01\x1F/é"}), R"({"items":["a\"b\\c\n\t\u0001\u001f/é"]})");
  EmojiRecents forty;
  for (int i = 0; i < 40; ++i) forty.push_back("e" + std::to_string(i));
  // The text is checked by parsing it again, so this shows what survives a round trip: e0 to e31.
  const EmojiRecents written = parse_emoji_recents(serialize_emoji_recents(forty));
  EXPECT_EQ(written, EmojiRecents(forty.begin(), forty.begin() + 32));
}

TEST_F(EmojiRecentFile, WritesThroughTheAtomicReplaceAndReadsBack) {
  // Nothing in this test makes the data folder, yet the write below has to succeed.
  const fs::path file = emoji_recent_path(dir_ / "data");
  EXPECT_EQ(file.filename(), "emoji_recent.json");
  EXPECT_EQ(read_emoji_recents(file), EmojiRecents{});  // no file yet
  const EmojiRecents recents{"😀", "👍", "\"quoted\""};
  ASSERT_TRUE(write_emoji_recents(file, recents));
  EXPECT_EQ(read_file(file), R"({"items":["😀","👍","\"quoted\""]})");
  EXPECT_EQ(read_emoji_recents(file), recents);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A second write replaces the list; the earlier emoji are not merged in.
  ASSERT_TRUE(write_emoji_recents(file, {"🎉"}));
  EXPECT_EQ(read_file(file), R"({"items":["🎉"]})");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"emoji_recent.json"});  // no temporary left behind
}

TEST_F(EmojiRecentFile, AFailedWriteReturnsTheErrorAndLeavesTheFile) {
  // The data folder is a file: the temporary beside the target cannot be made.
  write_file(dir_ / "data", "not a folder");
  const Result<void> written = write_emoji_recents(dir_ / "data" / "emoji_recent.json", {"😀"});
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find("os error"), std::string::npos) << written.error();
  // The file that stood in the way keeps its content.
  EXPECT_EQ(read_file(dir_ / "data"), "not a folder");
}

TEST_F(EmojiRecentFile, AnUnreadableOrBadFileGivesNoRecents) {
  // A folder under the file's name exists but cannot be read as a file.
  fs::create_directories(dir_ / "folder.json");
  EXPECT_EQ(read_emoji_recents(dir_ / "folder.json"), EmojiRecents{});
  write_file(dir_ / "bad.json", R"({"items":["😀", 2]})");
  EXPECT_EQ(read_emoji_recents(dir_ / "bad.json"), EmojiRecents{});
}

}  // namespace
}  // namespace tavn

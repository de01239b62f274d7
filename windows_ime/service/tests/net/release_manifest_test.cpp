// SPDX-License-Identifier: Apache-2.0
// Release entries as the manifest and version-check.json give them: which members decode, which
// entries are usable, and the file read back as it was written.
#include "net/release_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "update_check_fixture.h"
#include "net/version_check_file.h"

namespace tavn {
namespace {

using testdata::entry_members;
using testdata::kGoodSha;
using testdata::kGoodUrl;
using testdata::manifest;

// Feeds JSON texts and filled-in structs to four functions and compares the answer with a table
// row: the decoder of a single release entry, the usability check, the reader that picks one
// channel's entry out of a manifest, and the version check file's writer and reader. Faults are
// compared by how their message starts, so a row can leave out the position that follows. This
// helper takes the two steps that the entry tests share, parsing the text and then decoding the
// value, and hands the text on as well.
Result<ReleaseInfo> decoded(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed) << text;
  return decode_release_info(*parsed, text);
}

// The integer rows sit on both sides of a limit: 4294967295 is the largest u32 and decodes, one
// more is refused. A repeated known member is a fault, while a repeated unknown one is ignored. In
// the last row the string "1" fills columns 8 to 10 of the second line, so the reported column 11
// is the one just after the value.
TEST(ReleaseManifest, EachMemberDecodesOnlyWithinItsType) {
  const struct {
    std::string entry;
    std::optional<std::string> fault_start;  // none: decodes
  } cases[] = {
      {R"({"versionCode":4294967295,"minSupportedCode":4294967295})", std::nullopt},
      {R"({"versionCode":4294967296})", "invalid type: integer `4294967296`, expected u32 at line 1 column "},
      {R"({"minSupportedCode":4294967296})", "invalid type: integer `4294967296`, expected u32"},
      {R"({"size":18446744073709551615})", std::nullopt},
      {R"({"size":18446744073709551616})", "invalid type: "},
      {R"({"size":-1})", "invalid type: integer `-1`, expected u64"},
      {R"({"versionCode":1.0})", "invalid type: number `1.0`, expected u32"},
      {R"({"versionCode":null})", "invalid type: null, expected u32"},
      {R"({"notes":3})", "invalid type: integer `3`, expected a string"},
      {R"({"versionName":null})", "invalid type: null, expected a string"},
      {R"({"sha256":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"notes":"a","notes":"b"})", "duplicate field `notes`"},
      {R"({"other":1,"other":2,"channel":{}})", std::nullopt},
      {R"("release")", "invalid type: string \"release\", expected struct ReleaseInfo"},
      {"{\n\"size\":\"1\"}", "invalid type: string \"1\", expected u64 at line 2 column 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const Result<ReleaseInfo> release = decoded(c.entry);
    if (!c.fault_start) {
      EXPECT_TRUE(release) << release.error();
    } else {
      // ASSERT rather than EXPECT, because error() may only be read when there is no value; a
      // failure here also ends the remaining rows.
      ASSERT_FALSE(release);
      EXPECT_TRUE(release.error().starts_with(*c.fault_start)) << release.error();
      // Most rows name no position, so this check makes sure that every fault still carries one.
      EXPECT_NE(release.error().find(" at line "), std::string::npos) << release.error();
    }
  }
}

TEST(ReleaseManifest, MissingMembersTakeTheirDefaults) {
  const Result<ReleaseInfo> release = decoded("{}");
  ASSERT_TRUE(release);
  EXPECT_EQ(*release, ReleaseInfo{});
  // Each member gets a value that no other member has, so two members swapped by the decoder would
  // show in the comparison.
  const Result<ReleaseInfo> full = decoded(R"({"versionCode":7,"versionName":"n","downloadUrl":"u","sha256":"s",)"
                                           R"("size":9,"notes":"x","minSupportedCode":3})");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (ReleaseInfo{7, "n", "u", "s", 9, "x", 3}));
}

TEST(ReleaseManifest, AnEntryIsUsableWithAVersionAnHttpsAddressAndAWholeHexDigest) {
  const std::string sha(kGoodSha);
  const struct {
    std::uint32_t code;
    std::string url;
    std::string sha;
    bool usable;
  } cases[] = {
      {1, std::string(kGoodUrl), sha, true},
      {1, "https://", sha, true},
      {1, std::string(kGoodUrl), "ABCDEF" + sha.substr(6), true},
      {0, std::string(kGoodUrl), sha, false},
      {1, "http://dl.example/a", sha, false},
      {1, "HTTPS://dl.example/a", sha, false},
      {1, "https:/", sha, false},
      {1, "", sha, false},
      {1, std::string(kGoodUrl), sha.substr(1), false},
      {1, std::string(kGoodUrl), sha + "0", false},
      {1, std::string(kGoodUrl), "g" + sha.substr(1), false},
      {1, std::string(kGoodUrl), " " + sha.substr(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.url << " " << c.sha);
    // Only the three judged members are set. Name, size and notes keep their defaults, so an entry
    // without them still counts as usable.
    ReleaseInfo release;
    release.version_code = c.code;
    release.download_url = c.url;
    release.sha256 = c.sha;
    EXPECT_EQ(release_usable(release), c.usable);
  }
}

// There are three outcomes: a fault, no entry, or an entry. The second row gives the other channel
// a versionCode of the wrong type, which must not disturb the channel asked for. A repeat of the
// asked channel is a fault even when its first value is null, whereas a manifest that is a bare
// number merely has no entry.
TEST(ReleaseManifest, OnlyThisChannelsEntryIsReadAndRefusedForARepeat) {
  const struct {
    std::string body;
    std::string channel;
    bool found;
    std::optional<std::string> fault_start;
  } cases[] = {
      {manifest("windows_mongolian", entry_members("10200")), "windows_mongolian", true, std::nullopt},
      {R"({"windows_mongolian":{"versionCode":"x"},"windows_arm64_mongolian":{)" + entry_members("1") + "}}",
       "windows_arm64_mongolian", true, std::nullopt},
      {R"({"windows_mongolian":null,"windows_mongolian":{}})", "windows_mongolian", false,
       "windows_mongolian 段字段不符：duplicate field `windows_mongolian`"},
      {R"({"other":1,"other":2})", "windows_mongolian", false, std::nullopt},
      {"3", "windows_mongolian", false, std::nullopt},
      {"", "windows_mongolian", false, "版本清单解析失败：unexpected end of text at line 1 column 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto release = manifest_release(c.body, c.channel);
    if (c.fault_start) {
      ASSERT_FALSE(release);
      EXPECT_TRUE(release.error().starts_with(*c.fault_start)) << release.error();
    } else {
      ASSERT_TRUE(release) << release.error();
      // The result wraps an optional: success with an empty optional means that the manifest was
      // readable but has nothing for this channel.
      EXPECT_EQ(release->has_value(), c.found);
    }
  }
}

// The second check holds the largest u64 and u32 values, which would lose digits if they passed
// through a double, together with quotes, a line break, a tab and a control character that need
// escaping.
TEST(ReleaseManifest, AVersionCheckFileReadsBackAsItWasWritten) {
  const UpdateCheck checks[] = {
      {"https://api.example/", "windows_mongolian", 0, std::nullopt},
      {"", "windows_arm64_mongolian", 18'446'744'073'709'551'615ULL,
       ReleaseInfo{4'294'967'295U, "1.2 \"β\"", std::string(kGoodUrl), std::string(kGoodSha), 42, "行一\n\t行二\x01", 10100}},
  };
  for (const UpdateCheck& check : checks) {
    const std::string text = version_check_json(check);
    // The notes contain a line break and a tab, so finding neither in the text shows that they
    // were escaped and that the file stays on one line.
    EXPECT_EQ(text.find_first_of("\n\t"), std::string::npos) << text;
    const Result<UpdateCheck> read = parse_version_check(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, check);
  }
}

// Unknown members are accepted, but their content is still checked: a key repeated inside "x" is a
// fault, although a release entry tolerates a repeated unknown member at its own level.
TEST(ReleaseManifest, AVersionCheckFileNeedsItsThreeMembersAndNoRepeat) {
  const struct {
    std::string text;
    std::optional<std::string> fault_start;
  } cases[] = {
      {R"({"api":"a","channel":"c","at":5})", std::nullopt},
      {R"({"api":"a","channel":"c","at":5,"release":null})", std::nullopt},
      {R"({"channel":"c","at":5})", "missing field `api`"},
      {R"({"api":"a","at":5})", "missing field `channel`"},
      {R"({"api":"a","channel":"c"})", "missing field `at`"},
      {R"({"api":"a","channel":"c","at":-1})", "invalid type: integer `-1`, expected u64"},
      {R"({"api":"a","channel":"c","at":"5"})", "invalid type: string \"5\", expected u64"},
      {R"({"api":1,"channel":"c","at":5})", "invalid type: integer `1`, expected a string"},
      {R"({"api":"a","channel":"c","at":5,"release":{"size":-1}})", "invalid type: integer `-1`, expected u64"},
      {R"({"api":"a","channel":"c","at":5,"x":{"k":1,"k":2}})", "duplicate key at line 1 column "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<UpdateCheck> read = parse_version_check(c.text);
    if (!c.fault_start) {
      ASSERT_TRUE(read) << read.error();
      // A missing release and a null one read the same, as no release.
      EXPECT_FALSE(read->release.has_value());
    } else {
      ASSERT_FALSE(read);
      EXPECT_TRUE(read.error().starts_with(*c.fault_start)) << read.error();
      EXPECT_NE(read.error().find(" at line "), std::string::npos) << read.error();
    }
  }
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pack_stream/pack_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ime_core/sha256/sha256.h"
#include "imlx_writer/imlx_writer.h"
#include "pack_writer/pack_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::aux_bytes;
using testdata::build_imlx;
using testdata::bytes_of;
using testdata::PackImage;
using testdata::PackMemberData;
using testdata::PackTables;

// Returns a fresh copy on each call, so a test can flip or cut bytes without touching another
// test's lexicon.
std::vector<std::uint8_t> v5_lexicon() { return build_imlx(testdata::minimal_v5_tables({"世界", "你好"})).bytes; }

std::vector<std::uint8_t> v3_lexicon() {
  testdata::ImlxTables tables;
  tables.version = 3;
  tables.words = {"a", "b"};
  return build_imlx(tables).bytes;
}

// Stream-buffer iterators keep whitespace bytes, which formatted reading would skip. A file that
// cannot be opened yields an empty vector, so a missing member shows up as a content mismatch.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reference digest taken from the bytes in memory, so a member written wrongly to disk cannot
// supply its own expected value.
std::string sha256_hex(const std::vector<std::uint8_t>& bytes) {
  Sha256 hasher;
  hasher.update(ByteSpan(bytes));
  return hex_lower(hasher.finish());
}

PackTables zh_pack() { return testdata::zh_pack_of(v5_lexicon()); }

// The language is "xx" and there is one member, so a lexicon put in here does not meet the
// conditions for the separate verification thread.
PackTables one_member(std::string name, std::vector<std::uint8_t> bytes) {
  PackTables tables;
  tables.language = "xx";
  tables.members = {{std::move(name), std::move(bytes), {}}};
  return tables;
}

class PackExtractTest : public testdata::TempDirTest {
 protected:
  // Overwrites the same pack file on every call but leaves the destination alone; tests that
  // extract repeatedly clear it themselves.
  Result<PackExtraction> extract(const PackImage& image) {
    image.write_to(pack_path());
    return extract_distribution_pack(pack_path(), out());
  }
  fs::path pack_path() const { return dir_ / "p.imp"; }
  // Lies two levels below the test directory, and no helper here creates either level, so
  // extraction has to make the missing folders.
  fs::path out() const { return dir_ / "out" / "zh.part"; }

  // Sorted because directory iteration has no defined order. The iterator throws if the folder
  // does not exist, so a caller that may run before its creation has to test for it first.
  std::vector<std::string> out_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PackExtractTest, WritesVerifiedMembersAndReportsThemInTableOrder) {
  // zh.imlx first in a zh pack of several members: verified on its own thread.
  // Second: verified inline. Both must report the same list.
  for (bool lexicon_first : {true, false}) {
    PackTables tables = zh_pack();
    if (!lexicon_first) std::swap(tables.members[0], tables.members[1]);
    // Without this the second round could pass on files left by the first.
    fs::remove_all(out());
    auto result = extract(testdata::build_pack(tables));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->pack_language, "zh");
    EXPECT_EQ(result->pack_version_text, "7");
    ASSERT_EQ(result->files.size(), tables.members.size());
    for (std::size_t i = 0; i < tables.members.size(); ++i) {
      const PackMemberData& member = tables.members[i];
      // Compared index by index: the report must follow the table even when the first member's
      // verification runs on another thread and may end after later members.
      const InstalledFile& file = result->files[i];
      EXPECT_EQ(file.name, member.name);
      // The size is that of the decompressed content, not of the stored frame.
      EXPECT_EQ(file.size, member.bytes.size());
      EXPECT_EQ(file_bytes(out() / member.name), member.bytes) << member.name;
      EXPECT_EQ(file.sha256, sha256_hex(member.bytes));
    }
    // The full listing also shows that no staging entry stays behind in the destination.
    EXPECT_EQ(out_entries(), (std::vector<std::string>{"zh.imlx", "zh_core.aux", "zh_input_preview.bin"}));
  }
}

TEST_F(PackExtractTest, AnEmptyPackCreatesTheDestinationOnly) {
  auto result = extract(testdata::build_pack(PackTables{}));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_TRUE(result->files.empty());
  EXPECT_TRUE(out_entries().empty());
}

TEST_F(PackExtractTest, MembersThatFailTheirChecks) {
  struct Case {
    const char* what;
    PackTables tables;
    std::function<void(PackImage&)> damage;
    std::string error;
  };
  const auto none = [](PackImage&) {};
  // Built by the regular writer with nothing damaged, so it is the version number that gets it
  // refused.
  std::vector<std::uint8_t> v4 = [] {
    testdata::ImlxTables tables;
    tables.version = 4;
    tables.words = {"a"};
    return build_imlx(tables).bytes;
  }();
  std::vector<std::uint8_t> not_imlx = v3_lexicon();
  not_imlx[0] = 'J';
  std::vector<std::uint8_t> v5_short = v5_lexicon();
  // Long enough to carry the magic and version, but short of the v5 header, whose last byte is at
  // index 135.
  v5_short.resize(100);
  std::vector<std::uint8_t> v5_flipped = v5_lexicon();
  v5_flipped.back() ^= 1;
  // One bit off on either side of the digest field, at the header's last byte and inside the
  // stored digest: the header's part of the digest sees the first three, the comparison the last.
  const auto v5_bit_off = [](std::size_t at) {
    // With the digest field in bytes 40 to 47, index 39 is the last byte before it, 48 the first
    // after it, and 44 lies inside. The at() call throws on an index outside the lexicon instead
    // of writing past it.
    std::vector<std::uint8_t> bytes = v5_lexicon();
    bytes.at(at) ^= 0x10;
    return bytes;
  };
  std::vector<std::uint8_t> v3_bad_sum = v3_lexicon();
  v3_bad_sum.back() ^= 1;
  std::vector<std::uint8_t> v3_header_only = v3_lexicon();
  // Leaves the first 96 bytes, which are the v3 header, and no tables after it.
  v3_header_only.resize(96);
  // What the lexicon reader says of a file: the text extraction must pass on unchanged.
  const auto lexicon_error = [&](const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_ / "probe.imlx";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it on the next lines.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto opened = open_imlx(path, true);
    return opened ? std::string("opens") : describe_lexicon_error(opened.error());
  };
  const std::string v3_header_only_error = lexicon_error(v3_header_only);
  const std::string v3_bad_sum_error = lexicon_error(v3_bad_sum);
  // Guards the expectations themselves: had the reader accepted a probe, the table below would
  // wait for the error text "opens".
  ASSERT_NE(v3_header_only_error, "opens");
  ASSERT_NE(v3_bad_sum_error, "opens");
  const std::vector<std::uint8_t> content = bytes_of("the member's content");
  PackTables two_frames = one_member("a.bin", content);
  // Setting the stored bytes by hand replaces the writer's own frame, while the declared length
  // still comes from the content.
  two_frames.members[0].stored = testdata::zstd_frame(content);
  auto extra = testdata::zstd_frame(bytes_of("!"));
  // The content has 20 bytes and the added frame decodes to one more, so 21 bytes come out against
  // 20 declared. Decoding must therefore go on past the end of the first frame to notice it.
  two_frames.members[0].stored->insert(two_frames.members[0].stored->end(), extra.begin(), extra.end());
  PackTables garbage = one_member("a.bin", content);
  garbage.members[0].stored = bytes_of("not a zstd frame at all");
  PackTables cut_frame = one_member("a.bin", content);
  cut_frame.members[0].stored = testdata::zstd_frame(content);
  // Dropping the last 3 bytes leaves a frame that starts well and never finishes, unlike the
  // garbage case, which fails on its first bytes.
  cut_frame.members[0].stored->resize(cut_frame.members[0].stored->size() - 3);
  PackTables zh_bad_lexicon = zh_pack();
  // First in a zh pack of several members, so this failure arises on the verification thread and
  // has to be carried back to the caller.
  zh_bad_lexicon.members[0].bytes = v3_bad_sum;
  PackTables zh_bad_second = zh_pack();
  // The third member fails while the lexicon in front of it is intact. The extraction has to end
  // with the aux error even though the other thread may still be at work.
  zh_bad_second.members[2].bytes = aux_bytes("VKAX", 1, 15);
  PackTables case_twins = one_member("A.bin", content);
  case_twins.members.push_back({"a.bin", content, {}});

  // Most rows spoil the tables before building, while the first two patch the finished image:
  // declaring 21 for 20 bytes runs out of data, declaring 19 yields too much. The ".imlx" row
  // shows that a name is matched by its ending, since a path library would see no extension there.
  // Aux files of 23 bytes fall short of the header, and the "a/" row gets its text from the
  // system.
  const Case cases[] = {
      {"one byte less than declared", one_member("a.bin", content),
       [](PackImage& p) { p.set_declared_length(0, p.declared_length(0) + 1); }, "failed to fill whole buffer"},
      {"one byte more than declared", one_member("a.bin", content),
       [](PackImage& p) { p.set_declared_length(0, p.declared_length(0) - 1); }, "成员解压长度超过声明"},
      {"a second frame after the member", two_frames, none, "成员解压长度超过声明"},
      {"stored bytes that are no frame", garbage, none, "Unknown frame descriptor"},
      {"a frame cut short", cut_frame, none, "incomplete frame"},
      {"IMLX version 4", one_member("zh.imlx", v4), none, "需要明文 v3 或 v5 IMLX 词库"},
      {"IMLX with a wrong magic", one_member("zh.imlx", not_imlx), none, "需要明文 v3 或 v5 IMLX 词库"},
      {"IMLX shorter than a header", one_member("zh.imlx", bytes_of("IMLX")), none, "IMLX 词库截断"},
      {"the five-byte name .imlx is a lexicon", one_member(".imlx", bytes_of("12345")), none, "IMLX 词库截断"},
      {"v5 of 100 bytes", one_member("zh.imlx", v5_short), none, "v5 词库头截断"},
      {"v5 whose checksum fails", one_member("zh.imlx", v5_flipped), none, "v5 词库完整性校验失败"},
      {"v5 one bit off in byte 39", one_member("zh.imlx", v5_bit_off(39)), none, "v5 词库完整性校验失败"},
      {"v5 one bit off in byte 48", one_member("zh.imlx", v5_bit_off(48)), none, "v5 词库完整性校验失败"},
      {"v5 one bit off in the header's last byte", one_member("zh.imlx", v5_bit_off(135)), none,
       "v5 词库完整性校验失败"},
      {"v5 one bit off in its stored digest", one_member("zh.imlx", v5_bit_off(44)), none, "v5 词库完整性校验失败"},
      {"v3 header alone is judged by the lexicon reader", one_member("xx.imlx", v3_header_only), none,
       v3_header_only_error},
      {"aux shorter than its header", one_member("a.aux", std::vector<std::uint8_t>(23, 0)), none, "aux 截断"},
      {"aux VKAX of version 1", one_member("a.aux", aux_bytes("VKAX", 1, 15)), none, "aux 类型或版本不符"},
      {"aux of another magic", one_member("a.aux", aux_bytes("VKZX", 3, 15)), none, "aux 类型或版本不符"},
      {"aux section table cut short", one_member("a.aux", aux_bytes("VKAX", 3, 14)), none, "aux 段表截断"},
      {"main lexicon failing on the verification thread", zh_bad_lexicon, none,
       v3_bad_sum_error},
      {"a later member failing while the lexicon is verified", zh_bad_second, none, "aux 类型或版本不符"},
      {"names that differ only in case", case_twins, none, "分发包成员名重复:a.bin"},
      // The reader lets a trailing separator pass; such a name is no file name on this system.
      {"a name with a trailing separator", one_member("a/", content), none, "Is a directory"},
  };
  for (const Case& c : cases) {
    // Removes the parent as well, so anything an earlier case left beside the destination is gone
    // too.
    fs::remove_all(dir_ / "out");
    PackImage image = testdata::build_pack(c.tables);
    c.damage(image);
    auto result = extract(image);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    // Nothing reaches the destination and the staging folder is gone.
    if (fs::exists(out())) {
      EXPECT_TRUE(out_entries().empty()) << c.what;
    }
  }
}

TEST_F(PackExtractTest, MembersOfOtherNamesAreNotChecked) {
  // The ending is compared case-sensitively here, so ".IMLX" gets no lexicon check, although
  // duplicate names are found regardless of case. The 13 bytes are the plain text itself.
  auto result = extract(testdata::build_pack(one_member("x.IMLX", bytes_of("not a lexicon"))));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->files.at(0).size, 13u);
}

TEST_F(PackExtractTest, AWindowLargerThan8MiBIsRefused) {
  // The content has to exceed 8 MiB itself, here by 4096 bytes, because zstd needs no window
  // larger than the content and a shorter member could fit the limit.
  const std::vector<std::uint8_t> content((8u << 20) + 4096, 'z');
  PackTables tables = one_member("big.bin", content);
  tables.members[0].stored = testdata::zstd_frame(content, 1, 24);
  auto result = extract(testdata::build_pack(tables));
  ASSERT_FALSE(result.has_value());
  // Asks the library for the text, so the test depends on the error code and not on its wording.
  EXPECT_EQ(result.error(), ZSTD_getErrorString(ZSTD_error_frameParameter_windowTooLarge));
}

TEST_F(PackExtractTest, AFailedMoveKeepsTheMembersMovedBefore) {
  PackTables tables = one_member("a.bin", bytes_of("first"));
  tables.members.push_back({"b.bin", bytes_of("second"), {}});
  // A directory that is not empty stands where the second file has to go. A file cannot be renamed
  // over a directory, so the move of b.bin fails after a.bin has already arrived.
  fs::create_directories(out() / "b.bin" / "occupied");
  auto result = extract(testdata::build_pack(tables));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Is a directory");
  // Moves are not rolled back: a.bin stays with its full content, and a caller must expect a
  // partly filled destination after this kind of failure.
  EXPECT_EQ(out_entries(), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(file_bytes(out() / "a.bin"), bytes_of("first"));
}

TEST_F(PackExtractTest, AMissingPackIsAReadError) {
  auto result = extract_distribution_pack(dir_ / "absent.imp", out());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "读分发包失败:No such file or directory");
  // The pack is opened before any folder is made, so a missing pack leaves no trace.
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PackExtractTest, VerifyHashesTheWrittenFileAndChecksLexicons) {
  const auto path = dir_ / "zh.imlx";
  const auto bytes = v5_lexicon();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The descriptor is handed over in a UniqueFd, so each call needs a newly opened one. The name
  // travels apart from the path and is what the report carries.
  auto verified = verify_installed_file(UniqueFd(::open(path.c_str(), O_RDONLY)), path, "zh.imlx");
  ASSERT_TRUE(verified.has_value()) << verified.error();
  auto digest = file_sha256_hex(path);
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(*verified, (InstalledFile{"zh.imlx", bytes.size(), *digest}));

  auto damaged = bytes;
  // Flips one bit and keeps the length, so a size check alone would miss it.
  damaged.back() ^= 1;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), damaged.size());
  auto refused = verify_installed_file(UniqueFd(::open(path.c_str(), O_RDONLY)), path, "zh.imlx");
  ASSERT_FALSE(refused.has_value());
  // The same damaged file passes as "zh.bin": the name given, not the path or the content, decides
  // whether the lexicon check runs.
  auto as_other = verify_installed_file(UniqueFd(::open(path.c_str(), O_RDONLY)), path, "zh.bin");
  EXPECT_TRUE(as_other.has_value());
}

}  // namespace
}  // namespace tavn

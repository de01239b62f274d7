// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pack/pack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "pack_writer/pack_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::build_pack;
using testdata::bytes_of;
using testdata::PackImage;
using testdata::PackTables;

// Baseline pack that the damage cases below alter. Its sizes matter to them: the second name is 20
// bytes long and starts at name offset 7, right after "zh.imlx", and its content "assets" is 6
// bytes.
PackTables two_members() {
  PackTables tables;
  tables.language = "zh";
  tables.version_text = "2026.12-r3";
  tables.members = {{"zh.imlx", bytes_of("lexicon bytes"), {}}, {"zh_input_preview.bin", bytes_of("assets"), {}}};
  return tables;
}

// Builds a pack in which the names are the sole variable: every member holds the single byte "x"
// and the header texts keep their defaults.
PackTables named(std::vector<std::string> names) {
  PackTables tables;
  for (auto& name : names) tables.members.push_back({std::move(name), bytes_of("x"), {}});
  return tables;
}

class PackReaderTest : public testdata::TempDirTest {
 protected:
  // Sends the image through a real file. The serial number gives each image of a looping test its
  // own path, so no case reads what an earlier one wrote.
  Result<DictionaryPack> read(const PackImage& image) {
    const auto path = dir_ / ("pack" + std::to_string(serial_++) + ".imp");
    image.write_to(path);
    return open_dictionary_pack(path);
  }
  int serial_ = 0;
};

TEST_F(PackReaderTest, ReadsHeaderTextsAndMembersInTableOrder) {
  PackImage image = build_pack(two_members());
  auto pack = read(image);
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(pack->pack_language, "zh");
  EXPECT_EQ(pack->pack_version_text, "2026.12-r3");
  // The data area starts right after the 96-byte header and the table, so a table of n bytes puts
  // it at 96 + n.
  EXPECT_EQ(pack->data_start, 96 + image.table_len);
  ASSERT_EQ(pack->members.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(pack->members[i].declared_length, image.declared_length(i));
    EXPECT_EQ(pack->members[i].stored_length, image.stored_length(i));
    // The image records absolute file positions, while the reader reports offsets counted from the
    // start of the data area; the subtraction converts one into the other.
    EXPECT_EQ(pack->members[i].offset, image.stored_at[i] - image.data_start);
  }
  EXPECT_EQ(pack->members[0].name, "zh.imlx");
  EXPECT_EQ(pack->members[1].name, "zh_input_preview.bin");
  EXPECT_EQ(pack->members[1].declared_length, 6u);
}

TEST_F(PackReaderTest, LeavesTheFilePositionAtTheDataStart) {
  PackImage image = build_pack(two_members());
  const auto path = dir_ / "p.imp";
  image.write_to(path);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto pack = read_dictionary_pack(fd);
  // Sampled while the descriptor is still open, and asserted after the close so that a failing
  // assertion does not leak it. A caller that reads on from the descriptor without seeking relies
  // on this position.
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  ::close(fd);
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(static_cast<std::uint64_t>(position), image.data_start);
}

// Each case builds an intact pack, patches it and expects one exact text. Cases with two faults
// also fix the order of the checks.
TEST_F(PackReaderTest, DamagedPacksFailWithTheirTexts) {
  struct Case {
    const char* what;
    PackTables tables;
    std::function<void(PackImage&)> damage;
    std::string error;
  };
  const auto none = [](PackImage&) {};
  // Sizes sit one step past a limit: 95 bytes against the 96-byte header, and a table length of
  // size - 95, which ends at 96 + size - 95 = size + 1. A duplicate is reported by the later
  // spelling, so "Zh.IMLX" then "zh.imlx" quotes "zh.imlx". The offset and stored length near the
  // 64-bit maximum would wrap to a small sum if added without an overflow check. In the last case
  // the first member's offset is bad too, yet the second member's name is what gets reported.
  const Case cases[] = {
      {"shorter than the header", two_members(), [](PackImage& p) { p.truncate(95); }, "failed to fill whole buffer"},
      {"wrong magic after a valid table", two_members(), [](PackImage& p) { p.put_u32(0, 0x119E3C5B); },
       "不是词库分发包"},
      {"table length over 1 MiB, whatever the magic", two_members(),
       [](PackImage& p) {
         // The magic is spoiled as well, so the expected text shows that the table length is
         // judged before the magic.
         p.put_u32(0, 0);
         p.put_u64(80, 1048577);
       },
       "分发包表区长度无效"},
      {"table past the file end", two_members(), [](PackImage& p) { p.put_u64(80, p.bytes.size() - 95); },
       "分发包表区长度无效"},
      {"version 3", two_members(), [](PackImage& p) { p.put_u32(4, 3); }, "分发包版本不支持:3"},
      {"no members in a 47-byte table", PackTables{}, [](PackImage& p) { p.put_u64(80, 47); }, "分发包表区截断"},
      {"count larger than the table holds", two_members(), [](PackImage& p) { p.put_u32(12, 40); },
       "分发包表区截断"},
      {"name one byte into the reserved tail", two_members(),
       [](PackImage& p) { p.set_name_field(1, 7, 21); }, "分发包表区损坏"},
      {"name offset far outside", two_members(), [](PackImage& p) { p.set_name_field(0, 0xFFFFFFFF, 1); },
       "分发包表区损坏"},
      {"name that is not UTF-8", named({"a\xff"}), none, "分发包表区损坏"},
      {"same name twice", named({"zh.imlx", "b", "zh.imlx"}), none, "分发包成员名重复:zh.imlx"},
      {"names differing only in case", named({"Zh.IMLX", "zh.imlx"}), none, "分发包成员名重复:zh.imlx"},
      {"names differing only in non-ASCII case", named({"\xC3\x89t\xC3\xA9.tsv", "\xC3\xA9T\xC3\x89.tsv"}), none,
       "分发包成员名重复:\xC3\xA9T\xC3\x89.tsv"},
      {"stored bytes end 15 bytes before the end", two_members(),
       [](PackImage& p) { p.truncate(p.bytes.size() - 1); }, "zh_input_preview.bin 载荷越界"},
      {"offset that overflows", two_members(), [](PackImage& p) { p.set_offset(0, ~std::uint64_t{0} - 100); },
       "zh.imlx 载荷越界"},
      {"stored length that overflows", two_members(),
       [](PackImage& p) { p.set_stored_length(0, ~std::uint64_t{0} - 8); }, "zh.imlx 载荷越界"},
      {"names are checked before any payload", named({"ok", "../evil"}), [](PackImage& p) { p.set_offset(0, 1 << 20); },
       "非法分发包成员名:../evil"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because the damage changes the image in place.
    PackImage image = build_pack(c.tables);
    c.damage(image);
    auto pack = read(image);
    ASSERT_FALSE(pack.has_value()) << c.what;
    EXPECT_EQ(pack.error(), c.error) << c.what;
  }
}

TEST_F(PackReaderTest, AcceptsTheLimitsOfTheFormat) {
  struct Case {
    const char* what;
    PackTables tables;
    std::function<void(PackImage&)> damage;
    std::size_t members;
  };
  PackTables largest_table = two_members();
  // Fills the table up to exactly 1048576 bytes, the largest accepted size; the damaged case with
  // 1048577 is refused.
  largest_table.extra_table_bytes = 1048576 - build_pack(two_members()).table_len;
  const Case cases[] = {
      {"no members in a 48-byte table", PackTables{}, [](PackImage&) {}, 0},
      {"table of exactly 1 MiB", largest_table, [](PackImage&) {}, 2},
      // The writer puts the last name right against the reserved tail and the last member's
      // reserved bytes right against the end of the file.
      {"names and members ending at their limits", two_members(), [](PackImage&) {}, 2},
      {"two members sharing stored bytes", two_members(),
       [](PackImage& p) {
         // Points the second member at the first one's stored bytes. Its declared length stays 6,
         // so opening a pack neither forbids overlap nor compares lengths with the content.
         p.set_offset(1, p.offset(0));
         p.set_stored_length(1, p.stored_length(0));
       },
       2},
      {"trailing separator and a later dot step", named({"a/", "b\\.", "c.d"}), [](PackImage&) {}, 3},
  };
  for (const Case& c : cases) {
    PackImage image = build_pack(c.tables);
    c.damage(image);
    auto pack = read(image);
    ASSERT_TRUE(pack.has_value()) << c.what << ": " << pack.error();
    EXPECT_EQ(pack->members.size(), c.members) << c.what;
  }
}

TEST(PackMemberName, IsOneNormalComponentReadAsAWindowsPath) {
  // Trailing separators and trailing "." steps drop out, so "a/./" still counts as the one
  // component "a". A drive prefix is a single letter and a colon, which is why "ab:c" and "1:x"
  // are ordinary names.
  for (const char* good : {"zh.imlx", "a/", "a\\", "a//", "a/.", "a/./", ".hidden", "..x", "x..", "ab:c", "1:x"}) {
    EXPECT_TRUE(is_single_member_name(good)) << good;
  }
  // A leading "." counts as a component of its own, so "./a" fails where "a/." passes. Both
  // slashes separate, and drive, share and device prefixes are refused even when one plain name
  // follows them.
  for (const char* bad : {"", "a/b", "a\\b", "..", ".", "./a", ".\\a", "a/..", "\\x", "/x", "C:x", "c:",
                          "\\\\server\\share\\x", "//server/share/x", "\\\\?\\C:\\x", "\\\\.\\pipe\\x", "/", "a/./b"}) {
    EXPECT_FALSE(is_single_member_name(bad)) << bad;
  }
}

TEST_F(PackReaderTest, RefusedNamesAreQuotedInTheError) {
  // Goes through a whole pack file rather than the name check alone. For the empty name the
  // message ends right after its colon.
  for (const char* bad : {"a/b", "..", ".", "\\x", "C:x", ""}) {
    auto pack = read(build_pack(named({bad})));
    ASSERT_FALSE(pack.has_value()) << bad;
    EXPECT_EQ(pack.error(), std::string("非法分发包成员名:") + bad);
  }
}

// The path-based open adds no prefix of its own; extract_distribution_pack puts one before the
// same system text.
TEST_F(PackReaderTest, OpenFailureIsTheSystemTextAlone) {
  auto pack = open_dictionary_pack(dir_ / "absent.imp");
  ASSERT_FALSE(pack.has_value());
  EXPECT_EQ(pack.error(), "No such file or directory");
}

}  // namespace
}  // namespace tavn

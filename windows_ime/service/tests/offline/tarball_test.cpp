// SPDX-License-Identifier: Apache-2.0
#include "offline/tarball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "offline/staged_package.h"
#include "tar_writer/tar_writer.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::TarEntry;
using testdata::tar_file;

// Builds small tar.gz archives in memory, unpacks them into a staging folder below a temporary
// one, and checks the reported entries, the files on disk or the error text. In the fixture,
// unpack packs the entries and passes the bytes to unpack_gz, which writes the archive and calls
// unpack_offline_tarball; tree_of then shows what lies in the staging folder or in the folder
// outside it. Where the tests look for the staging folder after a failure, it must be gone. Plain
// tests cover the path rules without an archive. The constant is U+FFFD in UTF-8, expected where
// an entry holds the byte \xFF.
const std::string kFffd = "\xEF\xBF\xBD";

// Everything below a folder, sorted: "name" for a file, "name/" for a folder, "name -> target" for
// a link.
std::vector<std::string> tree_of(const fs::path& root) {
  std::vector<std::string> out;
  // symlink_status looks at root itself, so a dangling link counts as present and makes the
  // iterator throw instead of passing for an empty tree. An absent root gives the same empty list
  // as an empty folder; tests that need the folder gone ask fs::exists.
  if (!fs::exists(fs::symlink_status(root))) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).generic_string();
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be listed as "name/". By default the iterator does not descend into linked folders, so what
    // lies behind a link stays out of the list.
    if (it->is_symlink()) {
      out.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      out.push_back(rel + "/");
    } else {
      out.push_back(rel);
    }
  }
  // Directory iteration has no specified order, so the list is sorted before tests compare it with
  // a fixed one.
  std::sort(out.begin(), out.end());
  return out;
}

// Fixture with one archive path, one staging path and one outside folder, which stands for
// anything an entry must not reach. The same paths serve every unpack of a test, so a second call
// overwrites the archive and meets the staging folder the first one left.
class Tarball : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // The base class has to run first, since the paths below are all built on its dir_.
    TempDirTest::SetUp();
    archive_ = dir_ / "tavn-offline.tar.gz";
    staging_ = dir_ / "root" / std::string(kPackageStagingName);
    outside_ = dir_ / "outside";
    // Only the parent of the staging folder is made here. The staging folder itself is left to the
    // unpacker, so a failure can be checked by its absence.
    fs::create_directories(dir_ / "root");
    fs::create_directories(outside_);
  }

  // Takes raw archive bytes, so a test can pass a damaged or cut gzip stream that no list of
  // entries could describe.
  Result<std::vector<UnpackedEntry>> unpack_gz(const std::string& gz, const UnpackOptions& options = {}) {
    testdata::write_bytes(archive_, gz);
    return unpack_offline_tarball(archive_, staging_, options);
  }
  Result<std::vector<UnpackedEntry>> unpack(const std::vector<TarEntry>& entries, const UnpackOptions& options = {}) {
    return unpack_gz(testdata::tar_gz(entries), options);
  }

  fs::path archive_, staging_, outside_;
};

// Fills n bytes with a pattern that repeats after 251: bytes_of(3, 'a') is "abc". As 512 is no
// multiple of 251, the second tar block starts 10 steps further on than the first (512 - 2 * 251),
// so a repeated, lost or swapped block changes the content and not just the length.
std::string bytes_of(std::size_t n, char seed) {
  std::string data(n, '\0');
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>(seed + i % 251);
  return data;
}

TEST_F(Tarball, AnArchiveWithoutEndBlocksUnpacksFully) {
  // The 600 bytes need two data blocks, the second with 88 bytes of data and 424 of padding. With
  // no end blocks, the stream stops right after that padding, at the place where another header
  // could start, and this counts as a regular end.
  const std::string a = bytes_of(3, 'a'), b = bytes_of(600, 'b');
  auto result = unpack_gz(testdata::tar_gz({tar_file("data/ocr-data/mon_i/a1.tvn", a),
                                            tar_file("data/ocr-data/mon_o/b1.tvn", b)},
                                           /*end_blocks=*/false));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, (std::vector<UnpackedEntry>{{"data/ocr-data/mon_i/a1.tvn", 3}, {"data/ocr-data/mon_o/b1.tvn", 600}}));
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_i/a1.tvn"), a);
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_o/b1.tvn"), b);
}

TEST_F(Tarball, AZeroBlockEndsTheArchiveAndWhatFollowsIsNotRead) {
  // tar_bytes adds the end blocks by default. The text appended next is shorter than a 512-byte
  // header, so reading on would end in the cut-header error instead of one entry. It sits inside
  // the gzip member; bytes after the member are a different matter, see the decoder errors.
  std::string tar = testdata::tar_bytes({tar_file("data/ocr-data/mon_i/a1.tvn", "x")});
  tar += "garbage that is no header";  // after the end blocks
  auto result = unpack_gz(testdata::gzip_member(tar));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->size(), 1u);
}

TEST_F(Tarball, CutArchivesFailAndLeaveNoStagingFolder) {
  // A header block and one padded data block, 1024 bytes in all and without end blocks. Adding the
  // first 100 bytes of itself therefore gives a complete entry followed by a partial header.
  const std::string one = testdata::tar_bytes({tar_file("data/ocr-data/mon_i/a1.tvn", "abc")}, false);
  // 1000 bytes of data are padded to 1024, so a cut at 512 + 700 falls inside the data, and one at
  // 512 + 1000 keeps all the data but loses the 24 bytes of padding. Both must fail.
  const std::string data = testdata::tar_bytes({tar_file("data/ocr-data/mon_i/a1.tvn", bytes_of(1000, 'd'))}, false);
  // Without padding, so that only the copy itself can notice the cut.
  const std::string whole_blocks =
      testdata::tar_bytes({tar_file("data/ocr-data/mon_i/a1.tvn", bytes_of(1024, 'w'))}, false);
  // This path is no model file, so nothing is written for it, yet its data has to be read past,
  // and running out there is the same error as for a written file.
  const std::string skipped = testdata::tar_bytes({tar_file("data/readme.txt", bytes_of(1000, 'r'))}, false);
  // An extended header's own data is reported differently when cut: the stream's end text, not the
  // entry text used for file data.
  const std::string pax = testdata::tar_bytes({testdata::tar_pax({{"comment", bytes_of(300, 'p')}})}, false);
  struct Case {
    std::string tar;
    std::string error;
  };
  const Case cases[] = {
      {one + one.substr(0, 100), std::string(kTarHeaderCutText)},     // a second header cut short
      {one.substr(0, 511), std::string(kTarHeaderCutText)},
      {data.substr(0, 512 + 700), std::string(kTarEntryCutText)},      // file data cut short
      {data.substr(0, 512 + 1000), std::string(kTarEntryCutText)},     // its padding cut short
      {whole_blocks.substr(0, 512 + 700), std::string(kTarEntryCutText)},
      {skipped.substr(0, 512 + 10), std::string(kTarEntryCutText)},    // skipped data cut short
      {pax.substr(0, 512 + 50), std::string(kStreamEndedText)},        // extended header cut short
  };
  for (const Case& c : cases) {
    auto result = unpack_gz(testdata::gzip_member(c.tar));
    ASSERT_FALSE(result) << c.tar.size();
    EXPECT_EQ(result.error(), c.error) << c.tar.size();
    // In the first case a1.tvn is complete before the second header fails, so files already
    // written have to go as well.
    EXPECT_FALSE(fs::exists(staging_));
  }
}

TEST_F(Tarball, SizeFieldsAreReadAsOctalBase256OrRefused) {
  // raw is text put into the size field as it stands, base256 a number stored in binary form; a
  // case sets one of them. size holds either the value or the whole error, so one comparison
  // covers both outcomes.
  struct Case {
    std::optional<std::string> raw;
    std::optional<std::uint64_t> base256;
    Result<std::uint64_t> size;
  };
  // Octal 1750 is 512 + 448 + 40 = 1000, and 17 is 15. Blanks or NULs alone mean 0, and a leading
  // blank and a plus are accepted, but a lone sign, a minus, an inner blank or the digit 8 is
  // refused with the field quoted. The NUL case needs its explicit length, as a plain literal
  // would end at the first NUL. The last number has eight different bytes, so a wrong byte order
  // would show.
  const Case cases[] = {
      {"00000001750 ", {}, 1000},
      {"           ", {}, 0},
      {std::string("\0\0\0\0", 4), {}, 0},
      {" +17\0", {}, 15},
      {"12389", {}, fail("tar 尺寸域非法：12389")},
      {"+", {}, fail("tar 尺寸域非法：+")},
      {"-", {}, fail("tar 尺寸域非法：-")},
      {"-1", {}, fail("tar 尺寸域非法：-1")},
      {"1 7", {}, fail("tar 尺寸域非法：1 7")},
      {"7\xFF", {}, fail("tar 尺寸域非法：7" + kFffd)},
      {{}, 4096, 4096},
      {{}, 0x0102030405060708ull, 0x0102030405060708ull},
  };
  for (const Case& c : cases) {
    // The entry has no data, so the expected sizes can come from nothing but the overridden field.
    TarEntry entry = tar_file("x", "");
    entry.raw_size = c.raw;
    entry.base256_size = c.base256;
    const std::string tar = testdata::tar_bytes({entry});
    TarBlock block;
    // The first block of the archive is the entry's header, and that is all tar_entry_size gets to
    // see.
    std::copy_n(tar.begin(), kTarBlockSize, block.begin());
    EXPECT_EQ(tar_entry_size(block), c.size) << c.raw.value_or("base-256");
  }
}

TEST_F(Tarball, TheSizeFieldDecidesHowMuchDataIsWritten) {
  // The three overridden fields match the real data lengths: 1000, 4096 and 0. A size read wrongly
  // would also put the next header in the wrong place, so the later entries check the earlier
  // ones.
  TarEntry octal = tar_file("data/ocr-data/mon_i/o.tvn", bytes_of(1000, 'o'));
  octal.raw_size = "00000001750 ";
  TarEntry base256 = tar_file("data/ocr-data/mon_i/b.tvn", bytes_of(4096, 'b'));
  base256.base256_size = 4096;
  TarEntry blank = tar_file("data/ocr-data/mon_i/z.tvn", "");
  blank.raw_size = "           ";
  auto result = unpack({octal, base256, blank});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, (std::vector<UnpackedEntry>{
                         {"data/ocr-data/mon_i/o.tvn", 1000}, {"data/ocr-data/mon_i/b.tvn", 4096}, {"data/ocr-data/mon_i/z.tvn", 0}}));
  EXPECT_EQ(fs::file_size(staging_ / "data/ocr-data/mon_i/b.tvn"), 4096u);

  // A valid entry comes before the bad one here, so the refusal has to undo a started unpack. The
  // folder from the successful unpack above has to be gone too.
  TarEntry bad = tar_file("data/ocr-data/mon_i/o.tvn", "abc");
  bad.raw_size = "12389";
  auto refused = unpack({tar_file("data/ocr-data/mon_i/first.tvn", "1"), bad});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "tar 尺寸域非法：12389");
  EXPECT_FALSE(fs::exists(staging_));
}

TEST_F(Tarball, DecoderErrorsEndTheUnpackAndLeaveThePackageAsItWas) {
  // An installed package next to the staging folder. It holds a file of the same name as the
  // archive's but with other content, so a write to the wrong place would turn "old" into "new".
  const fs::path pkg = dir_ / "root" / "pkg";
  fs::create_directories(pkg / "data/ocr-data/mon_i");
  testdata::write_file(pkg / "data/ocr-data/mon_i/m1.tvn", "old");
  const std::string good = testdata::tar_gz({tar_file("data/ocr-data/mon_i/m1.tvn", "new")});
  // A gzip member ends in eight bytes, a four-byte CRC-32 and then a four-byte length, both
  // little-endian. Index size - 8 is thus the first CRC byte and size - 1 the last length byte.
  std::string wrong_crc = good;
  wrong_crc[wrong_crc.size() - 8] ^= 0x01;  // the trailer's CRC-32
  std::string wrong_length = good;
  wrong_length[wrong_length.size() - 1] ^= 0x01;  // the trailer's length
  struct Case {
    std::string bytes;
    std::string error;
  };
  // The trailer cases hold a complete tar with its end blocks and must still fail, so the gzip
  // stream has to be read to its end even when the tar is finished. Bytes after the member are
  // taken for the header of another member, hence the header error for trailing text.
  const Case cases[] = {
      {"plain bytes, not gzip", "incorrect header check"},
      {wrong_crc, "incorrect data check"},
      {wrong_length, "incorrect length check"},
      {good.substr(0, good.size() / 2), std::string(kStreamEndedText)},
      {"", std::string(kStreamEndedText)},
      {good + "trailing garbage", "incorrect header check"},
  };
  for (const Case& c : cases) {
    auto result = unpack_gz(c.bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
    EXPECT_FALSE(fs::exists(staging_));
    EXPECT_EQ(tree_of(pkg), (std::vector<std::string>{"data/", "data/ocr-data/", "data/ocr-data/mon_i/",
                                                      "data/ocr-data/mon_i/m1.tvn"}));
    EXPECT_EQ(testdata::read_file(pkg / "data/ocr-data/mon_i/m1.tvn"), "old");
  }
}

TEST_F(Tarball, ConcatenatedGzipMembersReadAsOneStream) {
  // The cut at 800 leaves the 512-byte header and 288 bytes of data in the first member; the other
  // 412 bytes of a.tvn open the second. Stopping at the end of the first member would look like a
  // cut file.
  const std::string tar = testdata::tar_bytes(
      {tar_file("data/ocr-data/mon_i/a.tvn", bytes_of(700, 'a')), tar_file("data/ocr-data/mon_o/b.tvn", "b")});
  // Cut inside the first file's data, so an entry spans both members.
  auto result = unpack_gz(testdata::gzip_members({tar.substr(0, 800), tar.substr(800)}));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, (std::vector<UnpackedEntry>{{"data/ocr-data/mon_i/a.tvn", 700}, {"data/ocr-data/mon_o/b.tvn", 1}}));
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_i/a.tvn"), bytes_of(700, 'a'));
}

TEST_F(Tarball, NamesComeFromThePrefixAndAreDecodedWithReplacement) {
  // Prefix and name join to pkgroot/data/ocr-data/mon_o/b1.tvn, from which the leading folder is
  // dropped.
  TarEntry prefixed = tar_file("mon_o/b1.tvn", "p");
  prefixed.ustar_prefix = "pkgroot/data/ocr-data";
  TarEntry no_magic = tar_file("mon_o/b2.tvn", "q");  // a prefix is read only with the magic
  // The literal is split after \xFF because a hex escape takes as many hex digits as follow, and
  // the c of c.tvn is one.
  auto result = unpack({prefixed, tar_file("data/ocr-data/mon_o/\xFF" "c.tvn", "r"),
                        tar_file("pkgroot/data/ocr-data/mon_i/m1.tvn", "m"), no_magic});
  ASSERT_TRUE(result) << result.error();
  const std::string replaced = "data/ocr-data/mon_o/" + kFffd + "c.tvn";
  // Four files go in and three come out: mon_o/b2.tvn has no prefix to put it below data, so it is
  // skipped. The bad byte is replaced both in the reported path and in the file's name on disk.
  EXPECT_EQ(*result, (std::vector<UnpackedEntry>{
                         {"data/ocr-data/mon_o/b1.tvn", 1}, {replaced, 1}, {"data/ocr-data/mon_i/m1.tvn", 1}}));
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_o/b1.tvn"), "p");
  EXPECT_EQ(testdata::read_file(staging_ / replaced), "r");
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_i/m1.tvn"), "m");
  EXPECT_EQ(tree_of(staging_), (std::vector<std::string>{"data/", "data/ocr-data/", "data/ocr-data/mon_i/",
                                                         "data/ocr-data/mon_i/m1.tvn", "data/ocr-data/mon_o/",
                                                         "data/ocr-data/mon_o/b1.tvn", replaced}));
}

TEST_F(Tarball, EntriesThatAreNoModelFilesAreSkippedAndTheirDataConsumed) {
  // These are skipped, not errors, even the ones with a parent step, a drive letter or a
  // backslash. The path through .. is skipped although it would lead back to a model folder, and
  // a/b/data fails because just one leading folder may stand before data.
  const std::vector<std::string> names = {
      "data/ocr-data/mon_x/m1.tvn", "data/ocr-data/mon_i/.tvn",     "data/ocr-data/mon_i/m1.TVN",
      "data/readme.txt",            "/data/ocr-data/mon_i/m1.tvn",  "data/../x",
      "data\\ocr-data\\mon_i\\m1.tvn", "data/ocr-data/mon_i/../mon_i/m1.tvn", "a/b/data/ocr-data/mon_i/m1.tvn",
      "c:data/ocr-data/mon_i/m1.tvn", "data/ocr-data/mon_i/m1.tvn/",  "data/ocr-data/mon_i/sub/m1.tvn",
      "data/ocr-data/mon_i/.hidden.tvn", "data/ocr-data/mon_i/a\\b.tvn", "data/ocr-data/mon_i/c:b.tvn",
  };
  std::vector<TarEntry> entries;
  for (const std::string& name : names) {
    // 700 bytes take two blocks, with 324 bytes of padding in the second. The kept entry after
    // each skipped one is found only if exactly 1024 bytes were passed over.
    entries.push_back(tar_file(name, bytes_of(700, 's')));  // 700: data and padding both to skip
    entries.push_back(tar_file("data/ocr-data/mon_i/kept.tvn", "k"));
  }
  auto result = unpack(entries);
  ASSERT_TRUE(result) << result.error();
  // One report per written entry, not per file: the same path comes back once for each name in the
  // list, while the folder ends up with a single kept.tvn.
  EXPECT_EQ(*result, std::vector<UnpackedEntry>(names.size(), {"data/ocr-data/mon_i/kept.tvn", 1}));
  EXPECT_EQ(tree_of(staging_), (std::vector<std::string>{"data/", "data/ocr-data/", "data/ocr-data/mon_i/",
                                                         "data/ocr-data/mon_i/kept.tvn"}));
  EXPECT_TRUE(tree_of(outside_).empty());
}

TEST(NormalizeEntryPath, KeepsRelativeNamesBelowDataAndRefusesTheRest) {
  // path is the cleaned name, or nullopt when the name is refused.
  struct Case {
    std::string name;
    std::optional<std::string> path;
  };
  // Empty and "." parts vanish, trailing NULs are cut, and one leading folder is dropped if data
  // follows it. A trailing slash is kept, so a folder name stays distinct from a file name in the
  // model path test below. Refused are absolute names, backslashes, colons, any .. part and names
  // that do not reach data. The names with NULs carry their length, as a plain literal would end
  // at the first one.
  const Case cases[] = {
      {"data/ocr-data/mon_i/m1.tvn", "data/ocr-data/mon_i/m1.tvn"},
      {"pkgroot/data/ocr-data/mon_i/m1.tvn", "data/ocr-data/mon_i/m1.tvn"},
      {"./data//ocr-data/./mon_i/m1.tvn", "data/ocr-data/mon_i/m1.tvn"},
      {"data/ocr-data/mon_i/", "data/ocr-data/mon_i/"},
      {std::string("data/x\0\0", 8), "data/x"},
      {"data", "data"},
      {"", std::nullopt},
      {std::string("\0", 1), std::nullopt},
      {"/data/x", std::nullopt},
      {"data\\x", std::nullopt},
      {"data/ocr-data\\mon_i/m1.tvn", std::nullopt},
      {"data/c:x", std::nullopt},
      {"data/../x", std::nullopt},
      {"data/x/..", std::nullopt},
      {"./.", std::nullopt},
      {"a/b/data/x", std::nullopt},
      {"pkgroot/x", std::nullopt},
      {"pkgroot", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_entry_path(c.name), c.path) << c.name;
}

TEST(OfflineModelPath, AcceptsOnlyTvnFilesOfTheTwoModelFolders) {
  struct Case {
    std::string path;
    bool accepted;
  };
  // The paths are in normalised form, starting at data. The extension is case-sensitive, a name
  // starting with a dot is refused even if more than .tvn follows, and the file must lie directly
  // in mon_i or mon_o.
  const Case cases[] = {
      {"data/ocr-data/mon_i/m1.tvn", true},  {"data/ocr-data/mon_o/a.tvn", true},
      {"data/ocr-data/mon_x/m1.tvn", false}, {"data/ocr-data/mon_i/.tvn", false},
      {"data/ocr-data/mon_i/.a.tvn", false}, {"data/ocr-data/mon_i/m1.TVN", false},
      {"data/ocr-data/mon_i/m1.tvn/", false}, {"data/ocr-data/mon_i/x/m1.tvn", false},
      {"data/ocr-data/m1.tvn", false},       {"data/asr-data/mon_i/m1.tvn", false},
      {"pkg/ocr-data/mon_i/m1.tvn", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_offline_model_path(c.path), c.accepted) << c.path;
}

TEST_F(Tarball, LongNamesAndPaxPathsNameTheEntriesAfterThem) {
  // 182 bytes, more than the 100 a tar header's name field holds. The expected path is substr(8)
  // because "pkgroot/" is eight characters long and gets dropped.
  const std::string long_path = "pkgroot/data/ocr-data/mon_i/" + std::string(150, 'l') + ".tvn";
  struct Case {
    std::vector<TarEntry> entries;
    std::vector<std::string> paths;
  };
  // A header's name comes from a pending PAX path, else from a pending long name, else from its
  // own field, and taking a pending name uses it up. Long-name and PAX headers count as headers
  // here, so when two of them stand in a row the second uses up the first one's name, and the two
  // kinds do not pile up for the file.
  const Case cases[] = {
      {{testdata::tar_long_name(long_path), tar_file("data/ocr-data/mon_i/short.tvn", "1")},
       {long_path.substr(8)}},
      {{testdata::tar_pax({{"mtime", "1700000000.5"}, {"path", "data/ocr-data/mon_o/a1.tvn"}}),
        tar_file("data/ocr-data/mon_o/header.tvn", "1")},
       {"data/ocr-data/mon_o/a1.tvn"}},
      // A PAX path names the first file only.
      {{testdata::tar_pax({{"path", "data/ocr-data/mon_o/a1.tvn"}}), tar_file("data/ocr-data/mon_o/f1.tvn", "1"),
        tar_file("data/ocr-data/mon_o/f2.tvn", "2")},
       {"data/ocr-data/mon_o/a1.tvn", "data/ocr-data/mon_o/f2.tvn"}},
      // A header with no PAX path before it takes a pending long name, whatever its type: here the
      // PAX header itself.
      {{testdata::tar_long_name("data/ocr-data/mon_i/long.tvn"), testdata::tar_pax({{"path", "data/ocr-data/mon_o/p.tvn"}}),
        tar_file("data/ocr-data/mon_o/f1.tvn", "1"), tar_file("data/ocr-data/mon_o/f2.tvn", "2")},
       {"data/ocr-data/mon_o/p.tvn", "data/ocr-data/mon_o/f2.tvn"}},
      // A long-name header after a PAX path uses the path up; its long name names the next file.
      {{testdata::tar_pax({{"path", "data/ocr-data/mon_o/p.tvn"}}), testdata::tar_long_name("data/ocr-data/mon_i/long.tvn"),
        tar_file("data/ocr-data/mon_o/f1.tvn", "1"), tar_file("data/ocr-data/mon_o/f2.tvn", "2")},
       {"data/ocr-data/mon_i/long.tvn", "data/ocr-data/mon_o/f2.tvn"}},
      // A PAX path is used up by the header after it even when that is no file.
      {{testdata::tar_pax({{"path", "data/ocr-data/mon_o/p.tvn"}}), testdata::tar_folder("data/ocr-data/mon_o/"),
        tar_file("data/ocr-data/mon_o/f1.tvn", "1")},
       {"data/ocr-data/mon_o/f1.tvn"}},
      // A later long name replaces the earlier one; the first record named path counts.
      {{testdata::tar_long_name("data/ocr-data/mon_i/one.tvn"), testdata::tar_long_name("data/ocr-data/mon_i/two.tvn"),
        tar_file("x", "1")},
       {"data/ocr-data/mon_i/two.tvn"}},
      {{testdata::tar_pax({{"comment", "path=data/ocr-data/mon_i/no.tvn"}, {"path", "data/ocr-data/mon_i/p1.tvn"},
                           {"path", "data/ocr-data/mon_i/p2.tvn"}}),
        tar_file("x", "1")},
       {"data/ocr-data/mon_i/p1.tvn"}},
      // A PAX header without a path record leaves the header's own name.
      {{testdata::tar_pax({{"mtime", "1"}}), tar_file("data/ocr-data/mon_i/own.tvn", "1")},
       {"data/ocr-data/mon_i/own.tvn"}},
  };
  for (const Case& c : cases) {
    auto result = unpack(c.entries);
    ASSERT_TRUE(result) << result.error();
    std::vector<std::string> paths;
    for (const UnpackedEntry& entry : *result) {
      paths.push_back(entry.path);
      // The reported path must also be the one written, not the short name in the header. Since an
      // unpack empties the staging folder first, a file from an earlier case cannot satisfy this.
      EXPECT_TRUE(fs::is_regular_file(staging_ / entry.path)) << entry.path;
    }
    EXPECT_EQ(paths, c.paths);
  }
}

// PAX records that fill exactly size bytes, the first one naming path.
TarEntry pax_of_size(std::size_t size, const std::string& path) {
  // A record's length counts its own digits: the 31-character path used below gives "40
  // path=...\n", 40 bytes. For a size of 1,048,576 that leaves 1,048,519 for the comment's value,
  // after its 17 fixed bytes: seven digits, a blank, "comment=" and the line break. The sum holds
  // only while the comment record's length has seven digits.
  const std::string first = testdata::pax_record("path", path);
  // A comment record "<7 digits> comment=<v>\n" is 17 bytes plus its value.
  TarEntry pax = testdata::tar_pax({{"path", path}, {"comment", std::string(size - first.size() - 17, 'c')}});
  return pax;
}

TEST_F(Tarball, ExtendedHeadersUpToOneMebibyteAreRead) {
  const TarEntry at_limit = pax_of_size(1'048'576, "data/ocr-data/mon_i/big-pax.tvn");
  // Checks the helper's arithmetic first; a header a few bytes off would test the wrong side of
  // the limit.
  ASSERT_EQ(at_limit.data.size(), 1'048'576u);
  auto read = unpack({at_limit, tar_file("x", "1")});
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (std::vector<UnpackedEntry>{{"data/ocr-data/mon_i/big-pax.tvn", 1}}));

  const TarEntry over = pax_of_size(1'048'577, "data/ocr-data/mon_i/big-pax.tvn");
  ASSERT_EQ(over.data.size(), 1'048'577u);
  TarEntry long_name = testdata::tar_long_name(std::string(1'048'576, 'n'));  // with its NUL one over
  // Both kinds of extended header share the limit, and both are one byte over it here.
  for (const TarEntry& entry : {over, long_name}) {
    auto refused = unpack({entry, tar_file("x", "1")});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), kTarExtendedHeaderTooLargeText);
  }
}

TEST_F(Tarball, FolderAndLinkEntriesMakeNothing) {
  // Built as a symlink entry and then given type '1', which is tar's hard link.
  TarEntry hard_link = testdata::tar_symlink("data/ocr-data/mon_i/h.tvn", "data/ocr-data/mon_i/m1.tvn");
  hard_link.type = '1';
  auto result = unpack({testdata::tar_folder("data/ocr-data/mon_i/"), testdata::tar_symlink("data/ocr-data/mon_i/m1.tvn", "/etc"),
                        testdata::tar_symlink("data/ocr-data", outside_.string()), hard_link});
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result->empty());
  // An absent folder also gives an empty tree, so this says nothing about whether the staging
  // folder itself was made.
  EXPECT_TRUE(tree_of(staging_).empty());

  // A file after a link entry of its name is written as a file of the staging folder.
  auto after = unpack({testdata::tar_symlink("data/ocr-data", outside_.string()),
                       tar_file("data/ocr-data/mon_i/m1.tvn", "m")});
  ASSERT_TRUE(after) << after.error();
  // symlink_status does not follow links, so a link to the outside folder would fail here although
  // it leads to a folder.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(staging_ / "data/ocr-data")));
  EXPECT_TRUE(tree_of(outside_).empty());
}

TEST_F(Tarball, ALinkPlantedInTheStagingFolderIsNeverFollowed) {
  struct Case {
    std::string planted;  // replaced by a link to the outside folder after the first file
    std::string next;     // the entry after it
  };
  // The link takes the place of a folder two levels above the next file, of its direct parent, and
  // of the file itself, so each level of the path has to be checked.
  const Case cases[] = {
      {"data/ocr-data", "data/ocr-data/mon_o/b1.tvn"},
      {"data/ocr-data/mon_i", "data/ocr-data/mon_i/b1.tvn"},
      {"data/ocr-data/mon_i/b1.tvn", "data/ocr-data/mon_i/b1.tvn"},
  };
  for (const Case& c : cases) {
    UnpackOptions options;
    // Runs during the unpack, after a1.tvn is written and before the next entry, which is when the
    // folder changes under the unpacker. The parent is made again because symlink creation needs
    // it.
    options.on_written = [&](const UnpackedEntry&) {
      fs::remove_all(staging_ / c.planted);
      fs::create_directories((staging_ / c.planted).parent_path());
      fs::create_symlink(outside_ / "target", staging_ / c.planted);
    };
    // The link's target has to exist. Otherwise a write through the link could fail by itself, and
    // the test would pass without any check of links.
    fs::create_directories(outside_ / "target");
    auto result = unpack({tar_file("data/ocr-data/mon_i/a1.tvn", "a"), tar_file(c.next, "b")}, options);
    ASSERT_FALSE(result) << c.planted;
    EXPECT_EQ(result.error(), std::string(kTarEntryOutsideText) + c.next);
    EXPECT_EQ(tree_of(outside_), std::vector<std::string>{"target/"}) << c.planted;
    // Asked without following links, so even a dangling link left at the staging path would count
    // as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging_)));
  }
}

TEST_F(Tarball, EntriesOverTheLimitsFailBeforeTheyAreWritten) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    std::uint64_t entry_limit;
    std::uint64_t total_limit;
    std::vector<std::size_t> sizes;
    std::optional<std::string> refused;  // the file whose entry is refused
  };
  // Both limits are inclusive: 1 MiB passes and one byte more fails, 2000 + 1000 meets the total
  // of 3000 and 2000 + 1001 fails at the second file. A single file of 3001 is far below the entry
  // limit but still over the total.
  const Case cases[] = {
      {kMiB, 4 * kMiB, {kMiB}, {}},
      {kMiB, 4 * kMiB, {kMiB + 1}, "data/ocr-data/mon_i/f0.tvn"},
      {kMiB, 3000, {2000, 1000}, {}},
      {kMiB, 3000, {2000, 1001}, "data/ocr-data/mon_i/f1.tvn"},
      {kMiB, 3000, {3001}, "data/ocr-data/mon_i/f0.tvn"},
  };
  for (const Case& c : cases) {
    std::vector<TarEntry> entries;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      entries.push_back(tar_file("data/ocr-data/mon_i/f" + std::to_string(i) + ".tvn", bytes_of(c.sizes[i], 'f')));
    }
    // Skipped entries count towards neither limit.
    entries.insert(entries.begin(), tar_file("data/readme.txt", bytes_of(c.total_limit + 1, 'r')));
    UnpackOptions options;
    options.entry_limit = c.entry_limit;
    options.total_limit = c.total_limit;
    auto result = unpack(entries, options);
    if (c.refused) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), std::string(kTarEntryTooLargeText) + *c.refused);
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(result->size(), c.sizes.size());
    }
  }
}

TEST_F(Tarball, TheStagingFolderIsEmptiedFirstAndALaterEntryReplacesAnEarlierOne) {
  // Leftovers of an earlier run: a stale file, and a link where the archive wants a folder.
  // Emptying must remove the link itself and not what it leads to.
  fs::create_directories(staging_ / "data/ocr-data/mon_i");
  testdata::write_file(staging_ / "data/ocr-data/mon_i/stale.tvn", "stale");
  fs::create_directory_symlink(outside_, staging_ / "data/ocr-data/mon_o");
  auto result = unpack({tar_file("data/ocr-data/mon_o/m.tvn", "a much longer first text"), tar_file("data/ocr-data/mon_o/m.tvn", "ab")});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(tree_of(staging_), (std::vector<std::string>{"data/", "data/ocr-data/", "data/ocr-data/mon_o/",
                                                         "data/ocr-data/mon_o/m.tvn"}));
  // The second text is shorter on purpose of the check: written over the first without truncation,
  // it would read "abmuch longer first text".
  EXPECT_EQ(testdata::read_file(staging_ / "data/ocr-data/mon_o/m.tvn"), "ab");
  // The mask drops the set-id and sticky bits, so the comparison is with 0700 for the folder and
  // 0600 for the file.
  EXPECT_EQ(fs::status(staging_).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(staging_ / "data/ocr-data/mon_o/m.tvn").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(tree_of(outside_).empty());
}

TEST_F(Tarball, AMissingArchiveIsTheOsText) {
  // Called directly, since the fixture's helpers would create the archive first.
  auto result = unpack_offline_tarball(dir_ / "missing.tar.gz", staging_);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "No such file or directory");
  EXPECT_FALSE(fs::exists(staging_));
}

}  // namespace
}  // namespace tavn

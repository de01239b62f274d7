// SPDX-License-Identifier: Apache-2.0
#include "build_data/pack_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ime_core/pack/pack.h"
#include "ime_core/pack_stream/pack_stream.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

// Packs a small folder and proves the result by reading it back. The helpers write and read raw
// bytes, and one sample build supplies the language, sources and notes to all tests. The first
// test sends a folder through packing, opening and extraction, the second checks the wording of
// the notice without touching the disk, and the third packs one folder twice and compares the
// bytes.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Stream buffer iterators copy the bytes as they are, white space included, which the byte
// comparisons need.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The second source has an empty version, so the notice test can check that its name is followed
// directly by the line feed, with no space left over.
LanguageBuild sample_build() {
  LanguageBuild build;
  build.language = "bo";
  build.sources = {{"hunspell-bo", "0.4.0-1.1", "GPL-3+", "syllables"}, {"hand-made", "", "the project's own", "x"}};
  build.notes = {"2 words"};
  return build;
}

TEST(PackOutput, FolderBecomesAPackThatExtractsToTheSameFilesPlusTheNotice) {
  testdata::TempDir dir;
  const auto folder = dir.path() / "bo";
  std::filesystem::create_directories(folder);
  // A large member shows the frame stays within the reader's window limit.
  std::string big;
  // Multiplying and taking the remainder scatters the numbers but gives the same text on each run:
  // 1 gives 7919 and 13 gives 2944. The result is over 2 MB.
  for (std::uint64_t i = 0; i < 400000; ++i) big += std::to_string(i * 7919 % 100003) + "\n";
  write_file(folder / "bo_big.tsv", big);
  write_file(folder / "bo_translit.tsv", "a\tb\n");

  const auto written = write_language_pack(sample_build(), folder, dir.path() / "out", 3);
  EXPECT_EQ(written.pack, dir.path() / "out" / "bo.imp");
  // The notice is not among the members reported here, although extraction below does produce it.
  ASSERT_EQ(written.members.size(), 2u);
  EXPECT_EQ(written.members[0].name, "bo_big.tsv");  // name order
  EXPECT_EQ(written.members[0].bytes, big.size());

  auto pack = open_dictionary_pack(written.pack);
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(pack->pack_language, "bo");
  EXPECT_EQ(pack->pack_version_text, kPackVersionText);

  const auto target = dir.path() / "installed";
  std::filesystem::create_directories(target);
  auto extracted = extract_distribution_pack(written.pack, target);
  ASSERT_TRUE(extracted.has_value()) << extracted.error();
  EXPECT_EQ(read_file(target / "bo_big.tsv"), big);
  EXPECT_EQ(read_file(target / "bo_translit.tsv"), "a\tb\n");
  EXPECT_EQ(read_file(target / "NOTICE"), read_file(written.notice));
}

TEST(PackOutput, NoticeNamesEverySourceWithVersionLicenceAndTheFiles) {
  // The size is simply passed in, so 12 needs no real file behind it. The searched strings span
  // several lines and so fix the order of name, licence and use.
  const std::string text = notice_text(sample_build(), {{"bo_big.tsv", 12}});
  EXPECT_NE(text.find("- hunspell-bo 0.4.0-1.1\n  Licence: GPL-3+\n  Used: syllables\n"), std::string::npos) << text;
  EXPECT_NE(text.find("- hand-made\n  Licence: the project's own\n"), std::string::npos) << text;
  EXPECT_NE(text.find("- 2 words\n"), std::string::npos);
  EXPECT_NE(text.find("- bo_big.tsv (12 bytes)\n"), std::string::npos);
}

TEST(PackOutput, TheSameFolderGivesTheSameBytes) {
  testdata::TempDir dir;
  const auto folder = dir.path() / "bo";
  std::filesystem::create_directories(folder);
  write_file(folder / "bo_big.tsv", std::string(100000, 'x'));
  const auto first = write_language_pack(sample_build(), folder, dir.path() / "one", 9);
  // Only the output folder differs between the two calls, so its path must not reach the pack's
  // bytes.
  const auto second = write_language_pack(sample_build(), folder, dir.path() / "two", 9);
  EXPECT_EQ(read_file(first.pack), read_file(second.pack));
}

}  // namespace
}  // namespace tavn::builddata

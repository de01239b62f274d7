// SPDX-License-Identifier: Apache-2.0
#include "pack_install/install_ledger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks the install ledger in two stages: its JSON text, written and parsed back under strict
// rules, and the quick check that compares a parsed ledger with the files in a language folder.
// The parser judges form only; whether counts, digests, names and sizes fit is left to the quick
// check. Most refusals start from input that was first shown to pass and change one thing in it,
// so the change is what causes the refusal.
const std::string kDigestA(64, 'a');
const std::string kDigest0(64, '0');

// A consistent ledger: files equals the length of the list, the digests are 64 lower-case
// characters, and the sizes 5 and 3 are those of the files QuickCheckTest writes.
Ledger sample_ledger() {
  return Ledger{"2026.1", kDigestA, 2, {{"zh.imlx", 5, kDigest0}, {"zh_input_preview.bin", 3, kDigestA}}};
}

TEST(InstallLedger, SerializesCompactlyInTheFormatsKeyOrder) {
  EXPECT_EQ(serialize_install_ledger(sample_ledger()),
            "{\"pack_version\":\"2026.1\",\"bundled_archive_sha256\":\"" + kDigestA +
                "\",\"files\":2,\"installed_files\":[{\"name\":\"zh.imlx\",\"size\":5,\"sha256\":\"" + kDigest0 +
                "\"},{\"name\":\"zh_input_preview.bin\",\"size\":3,\"sha256\":\"" + kDigestA + "\"}]}");
  Ledger odd{"v\"1\\\n\x01", std::nullopt, 0, {}};
  EXPECT_EQ(serialize_install_ledger(odd),
            "{\"pack_version\":\"v\\\"1\\\\\\n\\u0001\",\"bundled_archive_sha256\":null,\"files\":0,"
            "\"installed_files\":[]}");
  // Both ledgers must survive the way to text and back, the escapes and the null included.
  for (const Ledger& ledger : {sample_ledger(), odd}) {
    auto back = parse_install_ledger(serialize_install_ledger(ledger));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, ledger);
  }
}

TEST(InstallLedger, ReadsKeysInAnyOrderAndIgnoresUnknownOnes) {
  // The keys are out of order, white space surrounds the text, and the unknown keys hold nested
  // values and a surrogate pair that must still be read over correctly. The parser accepts files
  // as 9 beside a single entry, and "s" as a digest, since it does not check them against
  // anything.
  auto ledger = parse_install_ledger(
      " {\"installed_files\":[{\"sha256\":\"s\",\"extra\":[1,-2.5e3,{\"x\":null}],\"size\":7,\"name\":\"n\"}],"
      "\"note\":\"\\u4e2d\\ud83d\\ude00\",\"files\":9,\"pack_version\":\"v\"}\n\t");
  ASSERT_TRUE(ledger.has_value());
  EXPECT_EQ(ledger->pack_version, "v");
  // The key is missing here and null in the next text; both give no digest.
  EXPECT_FALSE(ledger->bundled_archive_sha256.has_value());
  EXPECT_EQ(ledger->files, 9u);
  EXPECT_EQ(ledger->installed_files, (std::vector<InstalledFile>{{"n", 7, "s"}}));
  // 18446744073709551615 is the largest 64-bit unsigned value. Reading it through a double or a
  // signed type would not give it back exactly.
  auto max = parse_install_ledger(
      "{\"pack_version\":\"v\",\"bundled_archive_sha256\":null,\"files\":18446744073709551615,\"installed_files\":[]}");
  ASSERT_TRUE(max.has_value());
  EXPECT_EQ(max->files, ~std::uint64_t{0});
  EXPECT_FALSE(max->bundled_archive_sha256.has_value());
}

TEST(InstallLedger, BrokenRulesMakeItUnreadable) {
  const std::string good_file = "{\"name\":\"a\",\"size\":1,\"sha256\":\"s\"}";
  // Puts the given count, list and extra members into an otherwise valid ledger, so that a case
  // can break one spot.
  const auto with = [&](const std::string& files, const std::string& list, const std::string& more = "") {
    return "{\"pack_version\":\"v\",\"files\":" + files + ",\"installed_files\":[" + list + "]" + more + "}";
  };
  // Shows that the frame itself is readable; without this, the refusals below could all have one
  // shared cause.
  ASSERT_TRUE(parse_install_ledger(with("1", good_file)).has_value());
  // Numbers must be plain unsigned integers: 1.0 and 1e0 are refused although they equal 1, as are
  // 01 and 18446744073709551616, which is one too many for 64 bits. Strings must be valid UTF-8
  // without raw line feeds or a lone surrogate. Nothing but white space may follow the object. An
  // unknown key is no way round the rules: 200 nested arrays under one still make the text
  // unreadable.
  const std::string unreadable[] = {
      "",
      "[]",
      with("1", good_file, ",\"files\":1"),                                     // key twice
      with("1", "{\"name\":\"a\",\"name\":\"a\",\"size\":1,\"sha256\":\"s\"}"),  // key twice in a file
      with("-1", good_file),
      with("1.0", good_file),
      with("1e0", good_file),
      with("18446744073709551616", good_file),
      with("\"1\"", good_file),
      with("1", "{\"name\":\"a\",\"size\":-1,\"sha256\":\"s\"}"),
      with("1", "{\"name\":\"a\",\"size\":1}"),
      with("1", "{\"name\":1,\"size\":1,\"sha256\":\"s\"}"),
      with("1", good_file, ",\"bundled_archive_sha256\":5"),
      with("1", good_file) + "x",
      with("1", good_file) + "{}",
      "{\"pack_version\":\"v\",\"files\":1}",
      "{\"files\":0,\"installed_files\":[]}",
      "{\"pack_version\":\"v\",\"files\":0,\"installed_files\":{}}",
      "{\"pack_version\":\"\xff\",\"files\":0,\"installed_files\":[]}",
      "{\"pack_version\":\"a\nb\",\"files\":0,\"installed_files\":[]}",
      "{\"pack_version\":\"\\ud800\",\"files\":0,\"installed_files\":[]}",
      "{\"pack_version\":\"v\",\"files\":0,\"installed_files\":[],}",
      "{\"pack_version\":\"v\",\"files\":01,\"installed_files\":[]}",
      with("1", good_file, ",\"deep\":" + std::string(200, '[') + std::string(200, ']')),
  };
  for (const std::string& text : unreadable) EXPECT_FALSE(parse_install_ledger(text).has_value()) << text;
}

class QuickCheckTest : public testdata::TempDirTest {
 protected:
  // A zh folder that passes: the files of the sample ledger with their sizes, and the marker.
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(dir_ / "zh");
    put("zh.imlx", "12345");
    put("zh_input_preview.bin", "abc");
    put("verified.ok", "");
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // test asks for the size.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / "zh" / name) << bytes; }
};

TEST_F(QuickCheckTest, PassesOnlyWhenEveryConditionHolds) {
  // The unchanged ledger must pass first, which ties each refusal below to its one change.
  ASSERT_TRUE(quick_check_installed(dir_, "zh", sample_ledger()));
  struct Case {
    const char* what;
    std::function<void(Ledger&)> change;
  };
  const Case cases[] = {
      {"files count differs", [](Ledger& l) { l.files = 3; }},
      {"no pack digest", [](Ledger& l) { l.bundled_archive_sha256.reset(); }},
      {"upper-case pack digest", [](Ledger& l) { l.bundled_archive_sha256 = std::string(64, 'A'); }},
      {"short pack digest", [](Ledger& l) { l.bundled_archive_sha256 = std::string(63, 'a'); }},
      {"upper-case file digest", [](Ledger& l) { l.installed_files[0].sha256 = std::string(64, 'F'); }},
      {"file size differs", [](Ledger& l) { l.installed_files[0].size = 6; }},
      {"no zh_input_preview.bin for zh",
       [](Ledger& l) {
         // The count is lowered along with the entry; otherwise the mismatch in files would
         // already refuse the ledger and the missing asset would go untested.
         l.installed_files.pop_back();
         l.files = 1;
       }},
      {"no lexicon", [](Ledger& l) { l.installed_files[0].name = "other.imlx"; }},
      {"entry named ..",
       [](Ledger& l) {
         // ".." exists in every folder, so looking for the entry on disk would find something. The
         // count is raised to 3 to agree with the list.
         l.installed_files.push_back({"..", 4096, kDigestA});
         l.files = 3;
       }},
      {"entry with a separator",
       [](Ledger& l) {
         l.installed_files.push_back({"sub\\x", 0, kDigestA});
         l.files = 3;
       }},
      {"same entry twice",
       [](Ledger& l) {
         // The repeated entry names a file that exists with the right size and digest form, and
         // the count agrees, so only the repetition can refuse it.
         l.installed_files.push_back(l.installed_files[0]);
         l.files = 3;
       }},
      {"missing file",
       [](Ledger& l) {
         l.installed_files.push_back({"gone.bin", 0, kDigestA});
         l.files = 3;
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that changes do not add up.
    Ledger ledger = sample_ledger();
    c.change(ledger);
    EXPECT_FALSE(quick_check_installed(dir_, "zh", ledger)) << c.what;
  }
  // Something named verified.ok exists again afterwards, but it has to be a regular file to count.
  fs::remove(dir_ / "zh" / "verified.ok");
  fs::create_directory(dir_ / "zh" / "verified.ok");
  EXPECT_FALSE(quick_check_installed(dir_, "zh", sample_ledger())) << "marker that is a folder";
}

TEST_F(QuickCheckTest, OtherLanguagesNeedNoPreviewAsset) {
  // The renamed folder keeps the marker and still holds zh_input_preview.bin, which the new ledger
  // does not list: files beyond the ledger do not fail the check. The lexicon is looked for under
  // the language's own name, hence bo.imlx.
  fs::rename(dir_ / "zh", dir_ / "bo");
  fs::rename(dir_ / "bo" / "zh.imlx", dir_ / "bo" / "bo.imlx");
  Ledger ledger{"1", kDigestA, 1, {{"bo.imlx", 5, kDigest0}}};
  EXPECT_TRUE(quick_check_installed(dir_, "bo", ledger));
}

TEST_F(QuickCheckTest, LoadReadsTheLanguagesLedgerFile) {
  // No ledger has been written yet; a missing file gives no ledger, just as an unreadable one
  // does.
  EXPECT_FALSE(load_install_ledger(dir_, "zh").has_value());
  ASSERT_TRUE(write_install_ledger(dir_ / "zh" / "installed.json", serialize_install_ledger(sample_ledger())));
  auto ledger = load_install_ledger(dir_, "zh");
  ASSERT_TRUE(ledger.has_value());
  EXPECT_EQ(*ledger, sample_ledger());
  // The parent folder does not exist and is not created on the way. The error is the system's text
  // alone, without a prefix.
  auto refused = write_verified_marker(dir_ / "absent" / "verified.ok");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "No such file or directory");
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// The word-pack store on disk: where its files lie, the listing and its pruning, the hot-word state
// and its saving, the logged failures, and read-modify-writes of one folder taking turns.
#include "offline/wordpack_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "net/sha256_hex.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {
namespace fs = std::filesystem;

// Runs the store's functions against real files in a temporary folder, then checks what they left
// there: the pack files, the manifest and the warnings captured by the log. A test usually seeds a
// language folder through the fixture's install(), damages or blocks a path, calls one function
// and reads the result back with a second call, so that what was saved is checked as well as what
// was returned. Two tests run writers of the same folder in parallel threads and count the changes
// that were lost. The builders give records with predictable names, which lets whole records be
// compared.
WordPackInstalled pack(std::string id, std::uint64_t downloaded_at, bool enabled = true) {
  WordPackInstalled installed;
  installed.id = std::move(id);
  installed.name = "名 " + installed.id;
  installed.downloaded_at = downloaded_at;
  installed.enabled = enabled;
  return installed;
}

// Builds the catalogue's side of an install. Name, category, description and version are meant to
// reach the stored record, while the digest and the count are chosen so that copying them would
// show: a body of two words has to be stored with 2, not 999.
WordPackMeta item(std::string id, std::uint64_t version = 1) {
  WordPackMeta meta;
  meta.id = std::move(id);
  meta.lang = "zh";
  meta.name = "名 " + meta.id;
  meta.category = "类";
  meta.description = "说明";
  meta.version = version;
  meta.entry_count = 999;  // the catalogue's figures are not what is stored
  meta.sha256 = std::string(64, 'f');
  meta.size = 999;
  return meta;
}

// Keeps the order of the input, so comparing its result checks the sorting as well as the
// membership.
std::vector<std::string> ids(const std::vector<WordPackInstalled>& packs) {
  std::vector<std::string> out;
  for (const WordPackInstalled& installed : packs) out.push_back(installed.id);
  return out;
}

class WordPackStoreTest : public testdata::TempDirTest {
 protected:
  // packs_ is only named here, not created. The test of refused ids relies on that when it expects
  // the folder to be absent at the end.
  void SetUp() override {
    TempDirTest::SetUp();
    packs_ = dir_ / "packs";
  }
  fs::path lang_dir() const { return packs_ / ".overlays" / "zh"; }
  fs::path manifest_file() const { return lang_dir() / "manifest.json"; }
  // A manifest holding the packs, each with its .tsv file.
  void install(const std::vector<WordPackInstalled>& packs, std::optional<HotState> hot = std::nullopt) {
    // The manifest is built from nothing and replaces the stored one whole: a second install()
    // drops the earlier records and hot-word state but leaves earlier .tsv files lying. With no
    // packs the language folder is not made here, and write_wordpack_manifest has to make it.
    WordPackManifest manifest;
    for (const WordPackInstalled& installed : packs) {
      manifest.packs[installed.id] = installed;
      fs::create_directories(lang_dir());
      testdata::write_file(lang_dir() / (installed.id + ".tsv"), "词\tci\n");
    }
    manifest.hotwords = std::move(hot);
    write_wordpack_manifest(packs_, "zh", manifest, log_);
  }

  fs::path packs_;
  testdata::CapturedLog log_;
};

TEST(WordPackLanguage, OnlyTheSixExactCodesNameALanguage) {
  // Matching is exact: upper case, a hyphen for the underscore, a trailing space and a trailing
  // NUL each turn a known code into no language. The NUL case gives its length of 3, because a
  // view made from the plain literal would end at "zh".
  const std::pair<std::string_view, std::optional<Language>> cases[] = {
      {"bo", Language::Bo},     {"mvf", Language::Mvf},         {"mn_cyrl", Language::MnCyrl},
      {"ug", Language::Ug},     {"kk_arab", Language::KkArab},  {"zh", Language::Zh},
      {"latin", std::nullopt},  {"ZH", std::nullopt},           {"", std::nullopt},
      {"mn-cyrl", std::nullopt}, {"zh ", std::nullopt},         {std::string_view("zh\0", 3), std::nullopt},
  };
  for (const auto& [code, language] : cases) EXPECT_EQ(wordpack_language(code), language) << code;
}

TEST_F(WordPackStoreTest, FilesLieInTheLanguagesOverlayFolderWhereAnOlderFolderIsMovedFirst) {
  // The older layout is packs/zh/overlays, the current one packs/.overlays/zh. Nothing in the test
  // asks for the move by name; it has to happen inside the first call that asks for a path.
  fs::create_directories(packs_ / "zh" / "overlays");
  testdata::write_file(packs_ / "zh" / "overlays" / "old.tsv", "旧");
  // The returned path must be usable at once, so the move is finished before the call returns:
  // old.tsv is readable in the new folder on the next line.
  EXPECT_EQ(wordpack_tsv_path(packs_, "zh", "old", log_), lang_dir() / "old.tsv");
  EXPECT_EQ(testdata::read_file(lang_dir() / "old.tsv"), "旧");
  EXPECT_FALSE(fs::exists(packs_ / "zh" / "overlays"));
  // Later calls find no older folder and must pass quietly, as the empty warning list at the end
  // shows.
  EXPECT_EQ(hotwords_file_path(packs_, "zh", log_), lang_dir() / "hotwords.tsv");
  EXPECT_EQ(wordpack_dir(packs_, "bo", log_), packs_ / ".overlays" / "bo");
  EXPECT_FALSE(fs::exists(lang_dir() / "x.tsv")) << "a path is only named";
  EXPECT_EQ(wordpack_tsv_path(packs_, "zh", "x", log_), lang_dir() / "x.tsv");
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(WordPackStoreTest, AMigrationThatCannotMoveIsAWarningAndThePathStillComes) {
  // With both the older and the current folder present the move is not made. The older folder
  // stays where it is, one warning is logged, and the caller still gets the current folder's path.
  fs::create_directories(packs_ / "zh" / "overlays");
  fs::create_directories(lang_dir());
  EXPECT_EQ(wordpack_dir(packs_, "zh", log_), lang_dir());
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_TRUE(fs::is_directory(packs_ / "zh" / "overlays"));
}

TEST_F(WordPackStoreTest, ListsNewestFirstThenById) {
  // Three packs share the time 5, so their ids decide: "x", then "xa", then "y". The time 1 << 63
  // is one more than the largest signed 64-bit value; if it were stored or compared as signed it
  // would turn negative and "big" would sort last instead of first.
  install({pack("y", 5), pack("x", 5), pack("z", 9), pack("xa", 5), pack("big", std::uint64_t{1} << 63)});
  EXPECT_EQ(ids(list_wordpacks(packs_, "zh", log_)), (std::vector<std::string>{"big", "z", "x", "xa", "y"}));
  EXPECT_EQ(list_wordpacks(packs_, "zh", log_).at(1), pack("z", 9)) << "records come whole";
}

TEST_F(WordPackStoreTest, APackWhoseFileIsGoneIsDroppedAndTheManifestRewrittenOnlyThen) {
  const HotState hot{"h", 3, 4};
  // All three packs have their files at this point, so the first listing has nothing to prune.
  install({pack("a", 1), pack("b", 2), pack("c", 3)}, hot);
  // A manifest rewritten by the service would come out compact: this spelling shows whether
  // the listing rewrote it.
  std::string spelled = testdata::read_file(manifest_file());
  // Position 1 is just behind the opening brace. A space there leaves the JSON's meaning alone but
  // changes its bytes, so any rewrite would be visible in the comparison below.
  spelled.insert(1, " ");
  testdata::write_file(manifest_file(), spelled);
  EXPECT_EQ(ids(list_wordpacks(packs_, "zh", log_)), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(testdata::read_file(manifest_file()), spelled) << "nothing was missing";

  // One file is removed outright and another is replaced by a folder of the same name. Both packs
  // must go, which means the check asks for a regular file and not merely for something at that
  // path.
  fs::remove(lang_dir() / "b.tsv");
  fs::remove(lang_dir() / "c.tsv");
  fs::create_directories(lang_dir() / "c.tsv");  // a folder is no pack file
  EXPECT_EQ(ids(list_wordpacks(packs_, "zh", log_)), std::vector<std::string>{"a"});
  // Read from disk again, because the list returned above would look the same if the pruning had
  // been done only in memory.
  const WordPackManifest kept = read_wordpack_manifest(packs_, "zh", log_);
  EXPECT_EQ(ids({kept.packs.begin()->second}), std::vector<std::string>{"a"});
  EXPECT_EQ(kept.packs.size(), 1u);
  // Pruning rewrites the whole manifest, so the hot-word state has to be carried over from what
  // was read.
  EXPECT_EQ(kept.hotwords, hot);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(WordPackStoreTest, AMissingOrDamagedManifestListsNothing) {
  EXPECT_TRUE(list_wordpacks(packs_, "zh", log_).empty());
  EXPECT_EQ(read_wordpack_manifest(packs_, "zh", log_), WordPackManifest{});
  install({pack("a", 1)});
  // Three braces are opened and only two closed, so the text is cut short. a.tsv still exists from
  // install(), so the empty listing comes from the unreadable manifest and not from pruning.
  testdata::write_file(manifest_file(), "{\"packs\":{\"a\":{\"id\":\"a\"}}");
  EXPECT_TRUE(list_wordpacks(packs_, "zh", log_).empty());
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty()) << "a damaged manifest is not logged";
}

// The loader reads <id>.tsv of every listed pack: a hand-edited manifest naming a file outside the
// language folder lists only the packs that stay inside it.
TEST_F(WordPackStoreTest, ADamagedManifestCannotListAFileOutsideTheFolder) {
  install({pack("good", 1)});
  // From the zh folder, "../evil.tsv" leads to this existing file, so a check for existence alone
  // would let the record through.
  testdata::write_file(packs_ / ".overlays" / "evil.tsv", "outside");
  // The key "lure" is harmless and has its own file; only the id inside the record leads outside.
  // Both the key and the record's id therefore matter, and "good" is the one record left.
  testdata::write_file(lang_dir() / "lure.tsv", "inside, under a record naming the outside file");
  testdata::write_file(manifest_file(), R"({"packs":{"../evil":{"id":"../evil"},"good":{"id":"good"},)"
                                        R"("lure":{"id":"../evil"}}})");
  const std::vector<WordPackInstalled> listed = list_wordpacks(packs_, "zh", log_);
  EXPECT_EQ(ids(listed), std::vector<std::string>{"good"});
}

TEST_F(WordPackStoreTest, TheHotWordStateNeedsTheFileBesideIt) {
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), std::nullopt);
  // The state is now in the manifest, but that alone is not enough: a state is reported only while
  // a regular hotwords.tsv lies beside the manifest.
  install({}, HotState{"e", 1, 2});
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), std::nullopt) << "no hotwords.tsv";
  fs::create_directories(lang_dir() / "hotwords.tsv");
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), std::nullopt) << "a folder of that name";
  fs::remove(lang_dir() / "hotwords.tsv");
  // An empty file is enough, since its presence counts and not its content. The count of 2 comes
  // from the manifest and is not worked out again from the file.
  testdata::write_file(lang_dir() / "hotwords.tsv", "");
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), (HotState{"e", 1, 2}));
  // Rewrites the manifest without a state while hotwords.tsv stays, the reverse of the earlier
  // case.
  install({});
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), std::nullopt) << "a file but no state";
}

TEST_F(WordPackStoreTest, SavingHotWordsStoresTheListOrKeepsItAfterNotModified) {
  install({pack("a", 1, false)});
  // The stored text keeps all three lines, but the count is 2 because the line starting with # is
  // not a word.
  save_hotwords(packs_, "zh", "一\n二\n#三\n", "e1", 100, log_);
  EXPECT_EQ(testdata::read_file(lang_dir() / "hotwords.tsv"), "一\n二\n#三\n");
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), (HotState{"e1", 100, 2}));

  // nullopt stands for "not modified": the file and its count of 2 stay, while the etag and the
  // time are replaced.
  save_hotwords(packs_, "zh", std::nullopt, "e2", 200, log_);
  EXPECT_EQ(testdata::read_file(lang_dir() / "hotwords.tsv"), "一\n二\n#三\n");
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), (HotState{"e2", 200, 2}));

  // An empty string is a new list that happens to be empty, unlike nullopt. The file is emptied
  // and the count falls to 0.
  save_hotwords(packs_, "zh", "", "", 300, log_);
  EXPECT_EQ(testdata::read_file(lang_dir() / "hotwords.tsv"), "");
  EXPECT_EQ(read_hotword_state(packs_, "zh", log_), (HotState{"", 300, 0}));
  // The pack was installed disabled, so a save that rebuilt its record with defaults would show
  // here.
  EXPECT_EQ(read_wordpack_manifest(packs_, "zh", log_).packs.at("a"), pack("a", 1, false)) << "packs stay";
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(WordPackStoreTest, NotModifiedWithoutAStoredStateCountsNothingInANewFolder) {
  save_hotwords(packs_, "ug", std::nullopt, "e", 5, log_);
  // Read through the manifest, because read_hotword_state would answer nullopt without a
  // hotwords.tsv. The etag and the time are recorded even so, with a count of 0, and no file is
  // made up for a list that never came.
  const WordPackManifest manifest = read_wordpack_manifest(packs_, "ug", log_);
  EXPECT_EQ(manifest.hotwords, (HotState{"e", 5, 0}));
  EXPECT_FALSE(fs::exists(packs_ / ".overlays" / "ug" / "hotwords.tsv"));
}

TEST_F(WordPackStoreTest, AHotWordFileThatCannotBeWrittenLeavesTheManifestAsItWas) {
  install({pack("a", 1)}, HotState{"old", 1, 7});
  const std::string before = testdata::read_file(manifest_file());
  // A folder with something in it at the file's own path cannot be overwritten or replaced by a
  // file, which makes the write fail without touching permissions.
  fs::create_directories(lang_dir() / "hotwords.tsv" / "in-the-way");
  save_hotwords(packs_, "zh", "新\n", "new", 2, log_);
  // The word file comes first and its failure ends the save. Otherwise the manifest would carry
  // the etag "new" for a list that was never stored.
  EXPECT_EQ(testdata::read_file(manifest_file()), before);
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_TRUE(log_.lines(LogLevel::Warn)[0].starts_with("热词落盘失败：")) << log_.lines(LogLevel::Warn)[0];
}

TEST_F(WordPackStoreTest, AManifestThatCannotBeWrittenIsAWarning) {
  // The same obstacle as for the hot-word file, now at the manifest's path. The failure shows up
  // as one warning, made of a fixed prefix and the system's own text.
  fs::create_directories(manifest_file() / "in-the-way");
  write_wordpack_manifest(packs_, "zh", WordPackManifest{}, log_);
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_TRUE(log_.lines(LogLevel::Warn)[0].starts_with("云词库清单落盘失败：")) << log_.lines(LogLevel::Warn)[0];
  EXPECT_TRUE(log_.lines(LogLevel::Warn)[0].ends_with(")")) << "the system's text follows";
}

// A listing that prunes and hot-word saves on one folder at once: each is a read-modify-write, and
// one that read before the other wrote would put back what the other changed.
TEST_F(WordPackStoreTest, ReadModifyWritesOfOneFolderDoNotLoseEachOthersChanges) {
  constexpr int kRounds = 150;
  std::vector<WordPackInstalled> packs;
  // Pack pN is stored with the time N, and each has its own .tsv until the lister removes it.
  for (int i = 0; i < kRounds; ++i) packs.push_back(pack("p" + std::to_string(i), i));
  install(packs, HotState{"0", 0, 0});
  std::atomic<int> lost_hot_words{0};
  std::atomic<int> revived_packs{0};
  // The saver is the only thread that sets the hot-word state, and its times only grow. After its
  // save number i, a time below i can only mean that the lister wrote back a manifest it had read
  // earlier. A manifest caught half written would read as empty and be counted too.
  std::thread saver([&] {
    for (int i = 1; i <= kRounds; ++i) {
      const std::string etag = std::to_string(i);
      save_hotwords(packs_, "zh", std::nullopt, etag, i, log_);
      const auto state = read_wordpack_manifest(packs_, "zh", log_).hotwords;
      if (!state || state->refreshed_at < static_cast<std::uint64_t>(i)) ++lost_hot_words;
    }
  });
  // The lister takes one file away per round and lists, which must prune that record. If the
  // record is in the manifest again afterwards, the saver has put back a copy read before the
  // pruning.
  std::thread lister([&] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string id = "p" + std::to_string(i);
      fs::remove(lang_dir() / (id + ".tsv"));
      list_wordpacks(packs_, "zh", log_);
      if (read_wordpack_manifest(packs_, "zh", log_).packs.contains(id)) ++revived_packs;
    }
  });
  // Both threads are joined before the counters and the final manifest are read. By then all 150
  // files are gone, so no pack may be left.
  saver.join();
  lister.join();
  EXPECT_EQ(lost_hot_words.load(), 0);
  EXPECT_EQ(revived_packs.load(), 0);
  EXPECT_TRUE(read_wordpack_manifest(packs_, "zh", log_).packs.empty());
}

TEST_F(WordPackStoreTest, InstallingStoresTheBodyAndARecordOfItsOwnDigestAndCount) {
  // Four lines, of which two count as entries: the # line and the line of blanks are skipped, and
  // the last word counts in spite of its \r\n. The file must still hold the body byte for byte.
  const std::string body = "词\tci\n#注\n  \n二\r\n";
  const auto installed = install_wordpack(packs_, "zh", item("p1", 7), body, "\"v7\"", 1234, log_);
  ASSERT_TRUE(installed.has_value()) << installed.error();
  // The expected record is spelled out by field. Digest and count are those of the body, while the
  // etag keeps its quotation marks, which the manifest therefore has to escape and read back.
  WordPackInstalled expected;
  expected.id = "p1";
  expected.name = "名 p1";
  expected.category = "类";
  expected.description = "说明";
  expected.version = 7;
  expected.sha256 = sha256_hex(body);
  expected.entry_count = 2;
  expected.enabled = true;
  expected.etag = "\"v7\"";
  expected.downloaded_at = 1234;
  EXPECT_EQ(*installed, expected);
  EXPECT_EQ(testdata::read_file(lang_dir() / "p1.tsv"), body);
  EXPECT_EQ(read_wordpack_manifest(packs_, "zh", log_).packs.at("p1"), expected);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(WordPackStoreTest, AnUpdateKeepsTheUsersChoiceAndANewPackStartsEnabled) {
  install({pack("off", 1, false), pack("on", 2, true)}, HotState{"h", 3, 4});
  struct Case {
    std::string id;
    bool enabled;
  };
  // "off" and "on" are already stored, so installing them is an update and keeps their enabled
  // flag; "new" has no earlier record and starts enabled. The other fields come from the new item
  // and body.
  for (const Case& c : std::vector<Case>{{"off", false}, {"on", true}, {"new", true}}) {
    const auto installed = install_wordpack(packs_, "zh", item(c.id, 2), "a\n", "e2", 50, log_);
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(installed->enabled, c.enabled) << c.id;
    // The returned record and the stored one must be equal, so a caller can use the result without
    // reading the manifest again.
    EXPECT_EQ(read_wordpack_manifest(packs_, "zh", log_).packs.at(c.id), *installed) << c.id;
  }
  const WordPackManifest manifest = read_wordpack_manifest(packs_, "zh", log_);
  // Two updates and one addition make three records: an update replaces the record under its id.
  EXPECT_EQ(manifest.packs.size(), 3u);
  EXPECT_EQ(manifest.hotwords, (HotState{"h", 3, 4})) << "the hot-word state stays";
}

TEST_F(WordPackStoreTest, APackFileThatCannotBeWrittenChangesNothing) {
  install({pack("a", 1)});
  const std::string before = testdata::read_file(manifest_file());
  // Blocks only b.tsv; the manifest could still be written. That it stays the same shows the pack
  // file is written first and its failure ends the install.
  fs::create_directories(lang_dir() / "b.tsv" / "in-the-way");
  const auto installed = install_wordpack(packs_, "zh", item("b"), "x\n", "", 2, log_);
  ASSERT_FALSE(installed.has_value());
  EXPECT_TRUE(installed.error().starts_with("词包落盘失败：")) << installed.error();
  EXPECT_TRUE(installed.error().ends_with(")")) << "the system's text follows";
  EXPECT_EQ(testdata::read_file(manifest_file()), before);
}

TEST_F(WordPackStoreTest, AManifestThatCannotBeWrittenFailsTheInstallAndKeepsThePackFile) {
  // Here the pack file can be written and the manifest cannot. The install reports an error, yet
  // b.tsv stays behind without a record, and a listing goes by the manifest's records.
  fs::create_directories(manifest_file() / "in-the-way");
  const auto installed = install_wordpack(packs_, "zh", item("b"), "x\n", "", 2, log_);
  ASSERT_FALSE(installed.has_value());
  EXPECT_TRUE(installed.error().starts_with("云词库清单落盘失败：")) << installed.error();
  EXPECT_TRUE(installed.error().ends_with(")")) << "the system's text follows";
  EXPECT_EQ(testdata::read_file(lang_dir() / "b.tsv"), "x\n");

  // With the obstacle gone the same install goes through: the leftover b.tsv does not stand in its
  // way, and the record carries the time of the second attempt.
  fs::remove_all(manifest_file());
  ASSERT_TRUE(install_wordpack(packs_, "zh", item("b"), "y\n", "", 3, log_).has_value()) << "the next install rewrites";
  EXPECT_EQ(read_wordpack_manifest(packs_, "zh", log_).packs.at("b").downloaded_at, 3u);
}

TEST_F(WordPackStoreTest, AnIdThatIsNoFileNameIsRefusedBeforeAnyWrite) {
  // An id becomes part of a file name, so an empty one, "..", and those with a slash, a backslash
  // or a colon are refused. The backslash and the colon count on every platform, even where the
  // file system would accept them in a name.
  for (const std::string id : {"", "..", "../x", "a\\b", "c:x"}) {
    const auto installed = install_wordpack(packs_, "zh", item(id), "x\n", "", 2, log_);
    ASSERT_FALSE(installed.has_value()) << id;
    EXPECT_TRUE(installed.error().starts_with("词包落盘失败：")) << installed.error();
  }
  EXPECT_FALSE(fs::exists(packs_)) << "nothing written anywhere";
}

// A damaged manifest reads as empty, so the next write would drop its records for good: every
// write keeps the damaged file aside first, whatever write it is.
TEST_F(WordPackStoreTest, TheFirstWriteAfterDamageKeepsTheDamagedFileAside) {
  // Valid JSON, and record "a" is sound, but "b" has no id. One bad record makes the whole
  // manifest damaged, so "a" is not listed either although its file exists.
  const std::string damaged = R"({"packs":{"a":{"id":"a"},"b":{"name":"no id"}}})";
  struct Case {
    std::string name;
    std::function<void()> write;
  };
  const std::vector<Case> cases = {
      {"manifest write", [this] { ASSERT_TRUE(write_wordpack_manifest(packs_, "zh", {}, log_)); }},
      {"hot-word save", [this] { save_hotwords(packs_, "zh", "h\n", "e", 1, log_); }},
      {"install", [this] { ASSERT_TRUE(install_wordpack(packs_, "zh", item("c"), "c\n", "", 1, log_)); }},
  };
  for (const Case& c : cases) {
    // Each case starts from the damaged file again, since the write of the case before has
    // replaced it and left a .bad copy.
    fs::remove_all(packs_);
    fs::create_directories(lang_dir());
    testdata::write_file(manifest_file(), damaged);
    testdata::write_file(lang_dir() / "a.tsv", "a\n");
    EXPECT_TRUE(list_wordpacks(packs_, "zh", log_).empty()) << c.name;
    EXPECT_FALSE(fs::exists(lang_dir() / "manifest.json.bad")) << "reading keeps nothing: " << c.name;
    // Clears the log so that the warning checked below can only come from the write.
    log_.clear();
    c.write();
    EXPECT_EQ(testdata::read_file(lang_dir() / "manifest.json.bad"), damaged) << c.name;
    EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"云词库清单损坏，已另存为 manifest.json.bad"}) << c.name;
    EXPECT_TRUE(parse_wordpack_manifest_or_none(testdata::read_file(manifest_file())).has_value()) << c.name;
    // The second write finds a sound manifest, so it neither warns nor copies. Were it to copy,
    // the .bad file would lose the damaged text, which is its only remaining copy.
    log_.clear();
    c.write();
    EXPECT_TRUE(log_.lines(LogLevel::Warn).empty()) << "the sound manifest is replaced: " << c.name;
    EXPECT_EQ(testdata::read_file(lang_dir() / "manifest.json.bad"), damaged) << c.name;
  }
}

TEST_F(WordPackStoreTest, AMissingOrSoundManifestIsNotKeptAside) {
  // The first save finds no manifest at all, and the install after it finds a sound one; neither
  // leaves a .bad file.
  save_hotwords(packs_, "zh", "h\n", "e", 1, log_);
  install({pack("a", 1)}, HotState{"e", 1, 1});
  EXPECT_FALSE(fs::exists(lang_dir() / "manifest.json.bad"));
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

// Two downloads of one language at once: each install reads the manifest and writes it back, and
// one that read before the other wrote would drop the other's record.
TEST_F(WordPackStoreTest, InstallsOfOneLanguageAtOnceKeepBothRecords) {
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  // Each thread writes one id only, with versions rising from 1 to 200, so no other thread has a
  // reason to change its record.
  const auto installer = [&](std::string id) {
    for (int i = 1; i <= kRounds; ++i) {
      if (!install_wordpack(packs_, "zh", item(id, i), "w\n", "", i, log_)) ++failures;
    }
  };
  std::thread first(installer, "first");
  std::thread second(installer, "second");
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0);
  const WordPackManifest manifest = read_wordpack_manifest(packs_, "zh", log_);
  // Both records must be there at their last version. If one thread had written back a manifest
  // read before the other's last install, the other would be missing or stand at a version below
  // 200.
  ASSERT_EQ(manifest.packs.size(), 2u);
  EXPECT_EQ(manifest.packs.at("first").version, static_cast<std::uint64_t>(kRounds));
  EXPECT_EQ(manifest.packs.at("second").version, static_cast<std::uint64_t>(kRounds));
}

}  // namespace
}  // namespace tavn

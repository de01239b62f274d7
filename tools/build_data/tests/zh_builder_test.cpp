// SPDX-License-Identifier: Apache-2.0
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_data/build_data.h"
#include "build_data/tests/zh_build_fixture.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using testing::kZhFixturePackages;

// Builds a small Chinese pack from the shared fixture and checks it from the outside: the files
// written, the engine that loads them, the sources and notes reported, and the errors for bad
// inputs. Set-up writes a complete, valid work folder, and a test then changes the inputs or their
// files before it calls build_zh. Tests that need more than one set of inputs write further
// fixtures into subfolders. The derived fixture builds with one corpus source left out and reads
// from the lexicon's bigram rows which sources were counted.
class ZhBuilderTest : public testdata::TempDirTest {
 protected:
  // The base set-up runs first, because the fixture is written below the dir_ it provides.
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_ = testing::write_zh_build_fixture(dir_);
  }

  // Static, so that the lambdas of the error cases can call it: they are stored as plain function
  // pointers and cannot capture the fixture.
  static void write(const std::filesystem::path& path, std::string_view text) { testing::write_fixture_file(path, text); }

  // Directory iteration has no fixed order, so the names are sorted before they are compared with
  // a list.
  static std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Starts out valid for each test; changes to it must come before the call to build_zh.
  BuildInputs inputs_;
};

TEST_F(ZhBuilderTest, WritesTheLexiconWithRowsAndTheAssetsAnEngineLoads) {
  const auto folder = dir_ / "zh";
  const LanguageBuild build = build_zh(inputs_, folder);
  EXPECT_EQ(build.language, "zh");
  // Matches the whole folder, so an extra file fails the test just as a missing one does.
  EXPECT_THAT(folder_entries(folder), ElementsAre("zh.imlx", "zh_input_preview.bin", "zh_reading.tsv", "zh_s2t.tsv",
                                                  "zh_segmentation.tsv", "zh_translit.tsv"));

  auto handle = load_engine_assets(folder / "zh.imlx", {});
  ASSERT_TRUE(handle.has_value()) << handle.error();
  const LexiconFile& lexicon = handle->engine->lexicon;
  EXPECT_EQ(lexicon.version, 5u);
  EXPECT_EQ(lexicon.word_count, 13u);
  EXPECT_TRUE(lexicon.source_identity.has_value());
  EXPECT_TRUE(handle->engine->segmentation != nullptr);
  const auto women = find_word_id(lexicon, "我们");
  const auto yiqi = find_word_id(lexicon, "一起");
  // Two levels are checked for each word: that the lookup itself worked, and that it found the
  // word.
  ASSERT_TRUE(women && women->found && yiqi && yiqi->found);
  // Both lines of the walk source begin with 我们, so the sentence start must have a row and the
  // pair of the two must be known.
  EXPECT_TRUE(bigram_context_row(lexicon, kSentenceStartWordId).found);
  EXPECT_TRUE(bigram_context_row(lexicon, women->id).found);
  EXPECT_TRUE(pair_table_contains(lexicon, kSentenceStartWordId, women->id).found);

  // The engine converts with it: the corpus sentence is the first candidate.
  RealtimeQuery query;
  // Without tones these keys also fit 一奇 for yiqi and 奏 for zou, both in the vocabulary, so the
  // expected sentence has to win by its counts.
  query.keys = "womenyiqizou";
  query.desired_count = 5;
  auto product = realtime_query(*handle, query);
  ASSERT_TRUE(product.has_value()) << product.error();
  ASSERT_FALSE(product->candidates.empty());
  EXPECT_EQ(product->candidates.front().text, "我们一起走");
}

TEST_F(ZhBuilderTest, ListsEverySourceWithVersionAndLicenceAndNotesTheCounts) {
  const LanguageBuild build = build_zh(inputs_, dir_ / "zh");
  std::vector<std::string> packages;
  for (const NoticeSource& source : build.sources) {
    packages.push_back(source.package);
    EXPECT_EQ(source.version, inputs_.version_of(source.package)) << source.package;
    EXPECT_FALSE(source.licence.empty()) << source.package;
    EXPECT_FALSE(source.use.empty()) << source.package;
  }
  // The corpus packages are those the counted sources read, with the notices file's licence; the
  // held-out source's package and the documentation packages no source names are not listed.
  for (const char* package : kZhFixturePackages) {
    const std::string_view name = package;
    if (name == "opencc") continue;  // its tables are libopencc1.1's data
    const bool listed = name != "debian-faq-zh-cn" && name != "debian-reference-zh-cn" &&
                        name != "maint-guide-zh-cn" && name != "debian-edu-doc-zh-cn";
    // Exactly one entry is required, so a package must not be listed twice either.
    EXPECT_EQ(std::count(packages.begin(), packages.end(), package), listed ? 1 : 0) << package;
  }
  const auto help = std::find_if(build.sources.begin(), build.sources.end(),
                                 [](const NoticeSource& source) { return source.package == "libreoffice-help-zh-cn"; });
  ASSERT_NE(help, build.sources.end());
  EXPECT_EQ(help->licence, "MPL-2.0");
  EXPECT_EQ(help->use, "the LibreOffice help, counted");
  // A separate folder keeps the second fixture away from the files of the first build.
  BuildInputs fold = testing::write_zh_build_fixture(dir_ / "fold");
  fold.zh_leave_out = "china";
  // Both libreoffice packages are read by the china source alone, so leaving it out must remove
  // both from the list.
  const LanguageBuild without_china = build_zh(fold, dir_ / "fold" / "zh");
  for (const NoticeSource& source : without_china.sources) {
    EXPECT_THAT(source.package, Not(HasSubstr("libreoffice"))) << "a left-out source is no source of the pack";
  }
  ASSERT_GE(build.notes.size(), 5u);
  // These are the entries of the open-gram dump: the pairs 0 2 and 2 3, and the triple 0 2 3,
  // where 2 is 我们 and 3 is 一起.
  EXPECT_THAT(build.notes[4], HasSubstr("2 bigrams and 1 trigrams carried over"));
  EXPECT_THAT(build.notes[0], HasSubstr("13 words"));
  // Punctuation and Latin text end a run. The two lines of walk give two runs each and the line of
  // china gives two more; counting talk would make it 4 lines and 7 runs.
  EXPECT_THAT(build.notes[1], HasSubstr("3 lines, 6 runs"));
  EXPECT_THAT(build.notes[2], HasSubstr("corpus sources counted: walk, china"));
  EXPECT_THAT(build.notes[2], Not(HasSubstr("talk")));
  EXPECT_THAT(build.notes[2], Not(HasSubstr("left out")));
}

// What the builder must refuse, named in the error and before any file is written: no manifest, a
// train source without its text, a damaged manifest, a source to leave out that is not a train
// source.
TEST_F(ZhBuilderTest, MissingOrWrongCorpusInputsAreNamed) {
  // A case breaks one thing in a valid fixture and gives a piece of text the error must contain.
  // Its name also serves as the name of its folder.
  struct Case {
    const char* name;
    void (*spoil)(BuildInputs&);
    const char* named;
  };
  // Where a line is damaged, the error must give its number: the second manifest line has the kind
  // gold, which is neither train nor held-out, and the first notice line has an empty licence
  // field.
  const Case cases[] = {
      {"no manifest", [](BuildInputs& in) { std::filesystem::remove(in.work / "zh_sources.tsv"); }, "zh_sources.tsv"},
      {"train text missing", [](BuildInputs& in) { std::filesystem::remove(in.work / "zh_corpus" / "china.txt"); },
       "china.txt"},
      {"damaged manifest",
       [](BuildInputs& in) { write(in.work / "zh_sources.tsv", "walk\ttrain\tmanpages-zh\t2\t22\nchina\tgold\tx\t1\t1\n"); },
       "zh_sources.tsv:2"},
      {"unknown leave-out", [](BuildInputs& in) { in.zh_leave_out = "nowhere"; }, "nowhere"},
      {"held-out leave-out", [](BuildInputs& in) { in.zh_leave_out = "talk"; }, "talk"},
      {"no notices", [](BuildInputs& in) { std::filesystem::remove(in.work / "zh_source_notices.tsv"); },
       "zh_source_notices.tsv"},
      {"a counted package without a licence",
       [](BuildInputs& in) { write(in.work / "zh_source_notices.tsv", "manpages-zh\tGFDL-1.2+\tmanual pages\n"); },
       "no licence recorded for libreoffice-help-zh-cn, which source china reads"},
      {"a damaged notice", [](BuildInputs& in) { write(in.work / "zh_source_notices.tsv", "manpages-zh\t\tuse\n"); },
       "zh_source_notices.tsv:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case keeps the damage of one from reaching the next.
    BuildInputs inputs = testing::write_zh_build_fixture(dir_ / c.name);
    c.spoil(inputs);
    try {
      build_zh(inputs, dir_ / c.name / "zh");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.named));
    }
    // Refused before the slow work: nothing of the lexicon is written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / c.name / "zh" / "zh.imlx"));
  }
}

// Which bigrams the rows have tells which sources were counted: 一起 走 only in walk, 中国 走 only
// in china, 奏 走 only in the held-out talk.
class ZhBuilderSourcesTest : public ZhBuilderTest {
 protected:
  // The flags tell whether 走 follows 一起, 中国 and 奏 in the lexicon's rows; the string joins the two
  // notes about the corpus.
  struct Starts {
    bool yiqi, zhongguo, zou;
    std::string counted_note;
  };
  // Builds with the named source left out, or with none for an empty name, and loads the result.
  // Failures are thrown, because the framework's fatal assertions cannot be used in a function
  // that returns a value.
  Starts starts_after_build(const std::string& leave_out) {
    inputs_.zh_leave_out = leave_out;
    const auto folder = dir_ / ("zh-" + leave_out);
    const LanguageBuild build = build_zh(inputs_, folder);
    auto handle = load_engine_assets(folder / "zh.imlx", {});
    if (!handle) throw std::runtime_error(handle.error());
    const LexiconFile& lexicon = handle->engine->lexicon;
    const auto then_zou = [&](const char* word) {
      const auto id = find_word_id(lexicon, word);
      const auto zou = find_word_id(lexicon, "走");
      // A missing word throws, so that false can only mean that the bigram is absent.
      if (!id || !id->found || !zou || !zou->found) throw std::runtime_error("a fixture word is missing");
      const auto row = bigram_successors(lexicon, id->id);
      if (!row) throw std::runtime_error("the lexicon's rows are damaged");
      // An empty outer result means damaged rows and throws above; an empty inner one means the
      // word has no row, so nothing follows it.
      if (!row->has_value()) return false;
      for (std::uint64_t i = 0; i < (*row)->count; ++i) {
        if ((*row)->entry(i).word == zou->id) return true;
      }
      return false;
    };
    // The note on sources comes first and the corpus totals second, the order the expected strings
    // use.
    return {then_zou("一起"), then_zou("中国"), then_zou("奏"), build.notes.at(2) + " | " + build.notes.at(1)};
  }
};

TEST_F(ZhBuilderSourcesTest, LeavingASourceOutDropsItsNgramsAndKeepsTheOthers) {
  struct Case {
    std::string leave_out;
    bool yiqi, zhongguo;
    const char* note;
  };
  // The totals shrink with the source: without china 2 lines and 4 runs are left of 3 and 6,
  // without walk 1 line and 2 runs. The flag of the source left out turns false while the other
  // stays true.
  const Case cases[] = {
      {"", true, true, "corpus sources counted: walk, china | corpus: 3 lines, 6 runs"},
      {"china", true, false, "corpus sources counted: walk; left out for measuring: china | corpus: 2 lines, 4 runs"},
      {"walk", false, true, "corpus sources counted: china; left out for measuring: walk | corpus: 1 lines, 2 runs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("leave out '" + c.leave_out + "'");
    const Starts got = starts_after_build(c.leave_out);
    EXPECT_EQ(got.yiqi, c.yiqi);
    EXPECT_EQ(got.zhongguo, c.zhongguo);
    EXPECT_FALSE(got.zou) << "the held-out source was counted";
    EXPECT_THAT(got.counted_note, HasSubstr(c.note));
  }
}

// Set-up has already written the full fixture, and just the readings are replaced. The word table
// still lists 我, 们 and 我们, and both characters still have readings, so the refusal must come from
// the empty standard table.
TEST_F(ZhBuilderTest, AVocabularyThatComesOutEmptyIsRefusedBeforeAnythingIsWritten) {
  // Readings, but no character of the standard table: no word of either source can be typed.
  write(inputs_.work / "Unihan_Readings.txt", "U+6211\tkHanyuPinlu\twǒ(5000)\nU+4EEC\tkHanyuPinlu\tmen(3000)\n");
  const auto folder = dir_ / "zh";
  try {
    build_zh(inputs_, folder);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // Compares the whole message, not a part of it, so any change to the wording has to be made
    // here too.
    EXPECT_STREQ(e.what(), "build_zh: the Chinese vocabulary came out empty");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "zh.imlx"));
}

}  // namespace
}  // namespace tavn::builddata

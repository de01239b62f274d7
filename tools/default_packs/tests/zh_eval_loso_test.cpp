// SPDX-License-Identifier: Apache-2.0
// The leave-one-source-out table on small packs the zh builder makes from its test fixture: a
// full pack and the folds, each without one train source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "build_data/build_data.h"
#include "build_data/pack_output.h"
#include "build_data/tests/zh_build_fixture.h"
#include "default_packs/zh_eval_loso.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::zheval {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// Index-numbered keys and texts keep the clauses distinct, so a test can tell exactly which ones
// were kept.
std::vector<SetClause> numbered_clauses(std::size_t count) {
  std::vector<SetClause> clauses;
  for (std::size_t i = 0; i < count; ++i) clauses.push_back({"k" + std::to_string(i), "clause " + std::to_string(i)});
  return clauses;
}

TEST(LowestHashClauses, KeepsTheLowestHashesInHashOrderWhateverTheInputOrder) {
  struct Case {
    std::size_t clauses, max;
  };
  // In turn: more clauses than the limit, exactly as many, fewer, and a single one.
  const Case cases[] = {{50, 10}, {10, 10}, {5, 10}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clauses) + " clauses, max " + std::to_string(c.max));
    std::vector<SetClause> all = numbered_clauses(c.clauses);
    std::vector<std::uint64_t> hashes;
    for (const SetClause& clause : all) hashes.push_back(clause_hash(clause.text));
    std::sort(hashes.begin(), hashes.end());
    // The cap at the vector's own size matters for the case of 5 clauses and max 10: a plain
    // resize to 10 would pad the expected list with zero hashes.
    hashes.resize(std::min(c.max, hashes.size()));

    const std::vector<SetClause> chosen = lowest_hash_clauses(all, c.max);
    std::vector<std::uint64_t> chosen_hashes;
    for (const SetClause& clause : chosen) chosen_hashes.push_back(clause_hash(clause.text));
    // Compared as sequences, not as sets, so this fails on a wrong choice and also on the right
    // clauses in another order.
    EXPECT_EQ(chosen_hashes, hashes);

    // The fixed seed gives the same shuffle on each run with a given library, so a failure can be
    // repeated. The comparison covers whole clauses, not just their hashes.
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    EXPECT_EQ(lowest_hash_clauses(all, c.max), chosen) << "the set depends on the order of the text";
  }
}

// The limit of 3 is above the two distinct clauses, so a result of 2 can only come from dropping
// the repeat and not from the cut.
TEST(LowestHashClauses, AClauseTwiceIsKeptOnce) {
  const std::vector<SetClause> twice = {{"a", "同"}, {"a", "同"}, {"b", "异"}};
  const std::vector<SetClause> chosen = lowest_hash_clauses(twice, 3);
  EXPECT_EQ(chosen.size(), 2u);
}

// The numbers of a table row: clauses, top-1 and top-5 percentages.
struct RowNumbers {
  int clauses = 0;
  double first = 0.0, top5 = 0.0;
};
// Searches the line instead of matching it whole, because the source id stands before the count.
// The leading whitespace in the pattern makes the count start at its first digit. A line without
// scores, such as an ERROR row, records a failure and gives zeros, and the calling test goes on.
RowNumbers row_numbers(const std::string& line) {
  static const std::regex row(R"(\s(\d+) clauses  top-1 +([\d.]+)%  top-5 +([\d.]+)%)");
  std::smatch m;
  if (!std::regex_search(line, m, row)) {
    ADD_FAILURE() << "not a scored row: " << line;
    return {};
  }
  return {std::stoi(m[1]), std::stod(m[2]), std::stod(m[3])};
}

// The fixture's work folder with the full pack in "full" and the folds in "work/loso/<id>".
class ZhEvalLosoTest : public testdata::TempDirTest {
 protected:
  // The fixture has to be written first, since write_pack copies inputs_. Folds are made for walk
  // and china alone; talk is held out in the manifest, and a test that trains on it must write
  // that fold itself.
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_ = builddata::testing::write_zh_build_fixture(dir_);
    write_pack("", dir_ / "full");
    for (const char* id : {"walk", "china"}) write_pack(id, fold_pack_dirs(inputs_.work, id).bundle_dir);
  }

  // An empty leave_out builds the full pack. The inputs are copied so that one pack's left-out
  // source does not carry over to the next, and each pack gets its own stage folder.
  void write_pack(const std::string& leave_out, const fs::path& out) {
    builddata::BuildInputs inputs = inputs_;
    inputs.zh_leave_out = leave_out;
    const fs::path stage = dir_ / "stage" / (leave_out.empty() ? "full" : leave_out);
    const builddata::LanguageBuild build = builddata::build_zh(inputs, stage);
    builddata::write_language_pack(build, stage, out, 3);
  }

  struct Run {
    int status;
    std::vector<std::string> lines;
  };
  Run run(const std::optional<fs::path>& misses = std::nullopt) {
    const LosoOptions options{.work = inputs_.work,
                              .full = PackDirs{dir_ / "full", dir_ / "full-data"},
                              .max_clauses = 1000,
                              .misses_dir = misses};
    std::ostringstream out;
    // The table is written to the stream while this initializer runs, so the text must be taken
    // from the stream only afterwards.
    Run result{run_loso(options, out), {}};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
    return result;
  }

  // Binary mode keeps line ends as written, for exact comparison. A file that cannot be opened
  // reads as an empty string, not as an error.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  builddata::BuildInputs inputs_;
};

// The mean line against the rows above it: the unweighted mean of `rows` train rows.
void expect_mean_of_rows(const std::vector<std::string>& lines, std::size_t rows) {
  ASSERT_GT(lines.size(), rows);
  double first = 0.0, top5 = 0.0;
  for (std::size_t i = 0; i < rows; ++i) {
    const RowNumbers numbers = row_numbers(lines[i]);
    EXPECT_GT(numbers.clauses, 0) << lines[i];
    first += numbers.first / static_cast<double>(rows);
    top5 += numbers.top5 / static_cast<double>(rows);
  }
  std::smatch m;
  const std::string& mean = lines[rows];
  const std::regex line("mean over " + std::to_string(rows) + R"( sources  top-1 ([\d.]+)%  top-5 ([\d.]+)%)");
  // The whole line must match, so a wrong source count or trailing text fails here. The rows'
  // figures are read back as printed, which is why the means are compared with a tolerance.
  ASSERT_TRUE(std::regex_match(mean, m, line)) << mean;
  EXPECT_NEAR(std::stod(m[1]), first, 0.051);
  EXPECT_NEAR(std::stod(m[2]), top5, 0.051);
}

TEST_F(ZhEvalLosoTest, TheTableNamesEverySourceAndTheMeanIsTheMeanOfTheTrainRows) {
  const Run result = run();
  ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
  ASSERT_EQ(result.lines.size(), 5u) << ::testing::PrintToString(result.lines);
  EXPECT_THAT(result.lines[0], StartsWith("walk "));
  EXPECT_THAT(result.lines[1], StartsWith("china "));
  EXPECT_THAT(result.lines[3], StartsWith("talk "));
  EXPECT_THAT(result.lines[3], HasSubstr("(held out)"));
  EXPECT_THAT(result.lines[4], StartsWith("everyday "));
  expect_mean_of_rows(result.lines, 2);

  // getline dropped the line ends, so they are put back before comparing the saved table with the
  // printed one.
  std::string table;
  for (const std::string& line : result.lines) table += line + "\n";
  EXPECT_EQ(read(inputs_.work / "loso" / "table.txt"), table);
}

// With talk trained on too, the rows differ (its clause is missed on the pack without it) and hold
// different numbers of clauses, so a mean weighted by clauses or one taking the held-out rows
// would not match.
TEST_F(ZhEvalLosoTest, TheMeanWeighsEverySourceAlike) {
  std::string manifest = read(inputs_.work / "zh_sources.tsv");
  // If the fixture's manifest no longer holds this text, find returns npos and replace throws, so
  // the test cannot go on with talk still held out.
  manifest.replace(manifest.find("talk\theld-out"), std::string("talk\theld-out").size(), "talk\ttrain");
  builddata::testing::write_fixture_file(inputs_.work / "zh_sources.tsv", manifest);
  write_pack("talk", fold_pack_dirs(inputs_.work, "talk").bundle_dir);

  const Run result = run();
  ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
  ASSERT_EQ(result.lines.size(), 5u) << ::testing::PrintToString(result.lines);
  EXPECT_THAT(result.lines[2], StartsWith("talk "));
  EXPECT_THAT(result.lines[2], Not(HasSubstr("held out")));
  std::vector<double> firsts;
  for (std::size_t i = 0; i < 3; ++i) firsts.push_back(row_numbers(result.lines[i]).first);
  // Equal rows would give the same mean under any weighting. With 100, 100 and 0 percent over 2, 1
  // and 1 clauses, the plain mean is 66.7, while one weighted by clauses would be 75.
  ASSERT_NE(*std::min_element(firsts.begin(), firsts.end()), *std::max_element(firsts.begin(), firsts.end()))
      << "the rows are all alike, so no mean is told from another";
  expect_mean_of_rows(result.lines, 3);
}

TEST_F(ZhEvalLosoTest, EachSourcesSetIsWrittenFromItsOwnText) {
  ASSERT_EQ(run().status, 0);
  const fs::path sets = inputs_.work / "loso" / "sets";
  EXPECT_EQ(read(sets / "china.tsv"), "zhongguozou\t中国走\n");
  EXPECT_EQ(read(sets / "talk.tsv"), "zouzou\t奏走\n");
  std::istringstream walk(read(sets / "walk.tsv"));
  std::vector<std::string> texts;
  for (const SetClause& clause : read_set(walk)) texts.push_back(clause.text);
  // Sorted so that the check does not depend on the order the set file holds its clauses in.
  std::sort(texts.begin(), texts.end());
  EXPECT_THAT(texts, ElementsAre("我们一起", "我们一起走"));
}

TEST_F(ZhEvalLosoTest, MissesGoToAFilePerSourceOneLinePerClauseNotFirst) {
  const Run result = run(dir_ / "misses");
  ASSERT_EQ(result.status, 0);
  // The numbers are row indexes in the table: the mean stands at 2, between the train rows and the
  // held-out talk.
  const std::pair<const char*, std::size_t> rows[] = {{"walk", 0}, {"china", 1}, {"talk", 3}};
  for (const auto& [id, line] : rows) {
    SCOPED_TRACE(id);
    const RowNumbers numbers = row_numbers(result.lines.at(line));
    const std::string misses = read(dir_ / "misses" / (std::string(id) + ".tsv"));
    // Gets the hit count back from the printed percentage. For 3 clauses at 33.3%, the product is
    // 0.999; rounding makes it 1 hit and so 2 misses, where truncation would count 3.
    const int missed = numbers.clauses - static_cast<int>(std::lround(numbers.first * numbers.clauses / 100.0));
    EXPECT_EQ(std::count(misses.begin(), misses.end(), '\n'), missed) << misses;
    std::istringstream lines(misses);
    // Three tabs mean four fields on each miss line.
    for (std::string miss; std::getline(lines, miss);) EXPECT_EQ(std::count(miss.begin(), miss.end(), '\t'), 3) << miss;
  }
}

TEST_F(ZhEvalLosoTest, AFoldThatCannotBeScoredIsAnErrorRowAndAFailedRun) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& pack);
    const char* error;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& pack) { fs::remove(pack); }, "no fold pack"},
      {"damaged", [](const fs::path& pack) { std::ofstream(pack, std::ios::binary) << "not a pack"; },
       "cannot load the fold pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil(fold_pack_dirs(inputs_.work, "china").shipped_pack("zh"));
    const Run result = run();
    EXPECT_EQ(result.status, 1);
    ASSERT_GE(result.lines.size(), 3u);
    EXPECT_THAT(result.lines[0], StartsWith("walk "));
    EXPECT_THAT(result.lines[0], HasSubstr("clauses"));
    EXPECT_THAT(result.lines[1], StartsWith("china "));
    EXPECT_THAT(result.lines[1], HasSubstr("ERROR: " + std::string(c.error)));
    // The failed fold is left out of the mean, not counted as zero, and walk is still scored
    // before it.
    EXPECT_THAT(result.lines[2], StartsWith("mean over 1 sources"));
  }
}

// talk is held out and has no part in the mean, yet its error still fails the run, and its row
// keeps its place after the mean.
TEST_F(ZhEvalLosoTest, AMissingMeasuringTextIsAnErrorRow) {
  fs::remove(inputs_.work / "zh_eval" / "talk.txt");
  const Run result = run();
  EXPECT_EQ(result.status, 1);
  ASSERT_GE(result.lines.size(), 4u);
  EXPECT_THAT(result.lines[3], StartsWith("talk "));
  EXPECT_THAT(result.lines[3], HasSubstr("ERROR: cannot read"));
}

}  // namespace
}  // namespace tavn::zheval

// SPDX-License-Identifier: Apache-2.0
// Whole verification runs on the default zh pack against references this build recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contract/contract_json.h"
#include "contract/contract_verification.h"
#include "contract/scenario_replay.h"
#include "contract_reference/contract_reference.h"
#include "contract_values.h"
#include "ime_core/sha256/sha256.h"
#include "temp_dir/temp_dir_test.h"

#ifdef TAVN_DEFAULT_PACK_DIR
namespace tavn {
namespace {

using testdata::parsed;
using testdata::at;

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Drives the verification mode end to end: contracts are replayed through the engine, a reference
// is recorded from that replay, and a second run is checked against it. Probing replays come
// first, because candidate texts and readings are taken from the pack and not written down here.
// The contract file has to exist before its reference is recorded, and must stay byte for byte the
// same afterwards. Once a run passes, one score and then one byte are changed to see the run fail
// in the right place. The code is compiled only when TAVN_DEFAULT_PACK_DIR is defined.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Writes UTF-16 code units as decimal numbers, so u"我" (U+6211) becomes [25105] and an empty text
// becomes [].
std::string units_json(const std::u16string& units) {
  std::string out = "[";
  for (std::size_t i = 0; i < units.size(); ++i) out += (i ? "," : "") + std::to_string(units[i]);
  return out + "]";
}

// Returns the members without the enclosing braces, so a caller can add more, such as the
// scenarios, before closing the object.
std::string contract_header(unsigned desired_count) {
  return R"("version":5,"language":"zh","loadFlags":5,"syllable_count":0,"context_tail_limit":4,"desired_count":)" +
         std::to_string(desired_count);
}

class ContractRunTest : public testdata::ContractModeTest {
 protected:
  void SetUp() override {
    ContractModeTest::SetUp();
    // GTEST_SKIP returns from SetUp at once, so the mode is not set up and the body does not run.
    // TearDown still runs and only resets optionals that are empty.
    if (!fs::exists(shipped() / "zh.imp")) GTEST_SKIP() << "default packs not built";
    set_up_mode(shipped());
  }

  static fs::path shipped() { return TAVN_DEFAULT_PACK_DIR; }
  fs::path file(const char* name) const { return dir_ / name; }

  // The candidate texts of the first page a scenario fetches for keys, at a large page size.
  std::vector<std::string> first_page(const std::string& keys, const std::string& first_text,
                                      const std::string& reading) {
    const JsonValue contract = parsed("{" + contract_header(20) + "}");
    // The arguments are spliced in without escaping, so they must be plain text with no quotes or
    // backslashes. The apostrophe in "ni'hao" is fine in JSON.
    const JsonValue scenario = parsed(R"({"id":"probe","layout":0,"keys":")" + keys + R"(","expectedCommit":")" +
                                      first_text + R"(","segments":[{"text":")" + first_text + R"(","pinyin":")" +
                                      reading + R"(","remainingKeys":""}]})");
    // Named after the keys, so probes for different keys do not share a work folder.
    const fs::path folder = dir_ / "probe" / keys;
    fs::create_directories(folder);
    auto result = replay_scenario(contract, scenario, folder, shipped());
    // EXPECT is used because the ASSERT macros return without a value and would not compile in a
    // function that returns one. A failed replay therefore ends in an empty list, which the caller
    // must check before indexing.
    EXPECT_TRUE(result.has_value()) << result.error();
    std::vector<std::string> texts;
    if (!result) return texts;
    for (const JsonValue& candidate : at(at(*result, "pages").items.at(0), "candidates").items) {
      // Text and reading travel as one string split by a tab; callers cut at the first tab.
      texts.push_back(at(candidate, "w").text + "\t" + at(candidate, "p").text);
    }
    return texts;
  }

  // Records the reference of the contract at path from a replay of its own.
  void record(const fs::path& contract, const fs::path& reference) {
    // Named after the reference, so the scenario and query recordings keep apart under the same
    // test folder.
    const fs::path work = dir_ / ("record-" + reference.filename().string());
    auto results = record_contract_results(parsed(read_file(contract)), work, shipped());
    // An ASSERT here leaves this helper only, not the test that called it, so a caller has to look
    // at HasFailure() after recording.
    ASSERT_TRUE(results.has_value()) << results.error();
    auto written = contract_reference_from_report(contract, *results);
    ASSERT_TRUE(written.has_value()) << written.error();
    ASSERT_TRUE(write_contract_reference(reference, *written).has_value());
  }

  int run(std::vector<std::string> tail) {
    // Owns the strings that the views passed below point into, so it has to outlive the call. The
    // program name and the mode take the first two places: a tail of four gives six arguments, one
    // of six gives eight.
    std::vector<std::string> words = {"tavn_service", "--verify-core-contract"};
    words.insert(words.end(), tail.begin(), tail.end());
    return run_contract_verification(std::vector<std::string_view>(words.begin(), words.end()));
  }

  std::string archive() const { return file_sha256_hex(shipped() / "zh.imp").value_or(""); }
};

TEST_F(ContractRunTest, ScenariosAndQueriesPassAgainstTheirRecordedReferences) {
  // The third candidate of "shi" with its reading: with one candidate a page it shows on the
  // third fetch only.
  const std::vector<std::string> shi = first_page("shi", "是", "shi");
  // Stops the test before shi[2] is indexed; a failed probe returns an empty list.
  ASSERT_GE(shi.size(), 3u);
  const std::string third_text = shi[2].substr(0, shi[2].find('\t'));
  const std::string third_reading = shi[2].substr(shi[2].find('\t') + 1);
  const std::vector<std::string> nihao = first_page("nihao", "你好", "ni'hao");
  ASSERT_FALSE(nihao.empty());
  // The reading is copied from the engine's own candidate, so the segment carries the separators
  // the pack really uses.
  const std::string nihao_reading = nihao[0].substr(nihao[0].find('\t') + 1);
  ASSERT_EQ(nihao[0].substr(0, nihao[0].find('\t')), "你好");

  // The three scenarios cover a commit in one choice, a commit in two, where 你 uses up "ni" and
  // leaves "hao" for 好, and a choice that is not on the first page. Later checks address them by
  // index, so their order matters.
  const std::string scenarios =
      R"({"id":"nihao","layout":0,"keys":"nihao","expectedCommit":"你好","segments":[{"text":"你好","pinyin":")" +
      nihao_reading + R"(","remainingKeys":""}]},)" +
      R"({"id":"two","layout":0,"keys":"nihao","expectedCommit":"你好","segments":[{"text":"你","pinyin":"ni",)"
      R"("remainingKeys":"hao"},{"text":"好","pinyin":"hao","remainingKeys":""}]},)" +
      R"({"id":"third","layout":0,"keys":"shi","expectedCommit":")" + third_text + R"(","segments":[{"text":")" +
      third_text + R"(","pinyin":")" + third_reading + R"(","remainingKeys":""}]})";
  write_file(file("contract.json"), "{" + contract_header(1) + R"(,"scenarios":[)" + scenarios + "]}");
  record(file("contract.json"), file("reference.json"));
  // A failure inside record() would otherwise let the run go on with an absent or partial
  // reference.
  ASSERT_FALSE(HasFailure());

  // An upper-case archive digest passes and is reported in lower case.
  ASSERT_EQ(run({file("contract.json"), file("reference.json"), upper(archive()), file("report.json")}), 0)
      << read_file(file("report.json"));
  const JsonValue report = parsed(read_file(file("report.json")));
  EXPECT_EQ(at(report, "status").text, "passed");
  EXPECT_EQ(at(report, "archiveSHA256").text, archive());
  // A parsed number keeps its spelling in text, which is why numbers are compared as strings here.
  EXPECT_EQ(at(report, "receiptOutcome").text, "1");
  EXPECT_EQ(at(report, "version").text, "5");
  EXPECT_EQ(at(report, "scope").text, "正式PackInstaller、EngineManager、owner查询与已确认宿主插入的持久化回放");
  EXPECT_EQ(report.find("physicalQueries"), nullptr);
  // The duration changes from run to run, so only its kind is checked: a non-negative integer.
  EXPECT_TRUE(at(report, "elapsedMs").as_u64().has_value());
  const JsonValue& results = at(report, "scenarios");
  ASSERT_EQ(results.items.size(), 3u);
  EXPECT_EQ(at(results.items[2], "pages").items.size(), 3u) << "the third candidate needs three fetches";
  EXPECT_EQ(at(results.items[1], "committed").text, "你好");
  EXPECT_EQ(contract_json_compact(at(results.items[0], "receipt")), R"({"error_code":0,"outcome":1})");
  EXPECT_TRUE(fs::is_empty(temp())) << "scratch folder left";
  // Members in key order at every depth, two blanks a level.
  EXPECT_EQ(read_file(file("report.json")), contract_json_indented(report));
  EXPECT_TRUE(read_file(file("report.json")).starts_with("{\n  \"archiveSHA256\": \""));

  // The writer given the passed report writes the same reference as the recording.
  auto from_report = contract_reference_from_report(file("contract.json"), report);
  ASSERT_TRUE(from_report.has_value()) << from_report.error();
  // Compared byte for byte with a reference made from a separate replay, so anything in it that
  // varied between runs would fail here.
  EXPECT_EQ(contract_json_indented(*from_report), read_file(file("reference.json")));

  // A changed score fails at its own path.
  JsonValue changed = parsed(read_file(file("reference.json")));
  // This is pages[1].candidates[1] of the third scenario, so the second page record must hold at
  // least two candidates although desired_count is 1.
  JsonValue* candidates = changed.find("scenarios")->items[2].find("pages")->items[1].find("candidates");
  // A reference into the parsed tree, so the assignment below changes the copy that is written
  // out.
  JsonValue& score = *candidates->items[1].find("s");
  ASSERT_TRUE(score.is_number()) << contract_json_compact(*candidates);
  // A shift of 0.5 is far beyond the 1e-12 that the comparison allows at .s.
  score = contract_f64(score.as_f64().value_or(0) + 0.5);
  write_file(file("changed.json"), contract_json_indented(changed));
  EXPECT_EQ(run({file("contract.json"), file("changed.json"), archive(), file("report.json")}), 1);
  const std::string error = at(parsed(read_file(file("report.json"))), "error").text;
  // Only the start is checked, because the two scores printed after it depend on the pack.
  EXPECT_TRUE(error.starts_with("scenarios[2].pages[1].candidates[1].s 不一致：actual=")) << error;

  // Query files: an analysis and a prediction whose host text of 70 units is cut to its last 64.
  std::u16string host;
  while (host.size() < 70) host += u"今天我们一起去公园散步，天气很好，大家都很高兴。";
  // The sentence has 24 units, so the loop stops at 72 and this cuts it to 70. With a limit of 64,
  // the first 6 units fall away. Its characters take one unit each, so no cut can split a
  // surrogate pair.
  host.resize(70);
  write_file(file("queries.json"),
             R"({"version":5,"loadFlags":5,"physicalQueries":[)"
             R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"context":["我"],)"
             R"("keys":"nihao","fuzzy":0,"sourceEvent":{"seq":1}},)"
             R"({"op":"zh_predict","desired_count":5,"document_start":true,"sourceEvent":2,"host_utf16":)" +
                 units_json(host) + "}]}");
  record(file("queries.json"), file("query-reference.json"));
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(run({file("contract.json"), file("reference.json"), archive(), file("report.json"), file("queries.json"),
                 file("query-reference.json")}),
            0)
      << read_file(file("report.json"));
  const JsonValue with_queries = parsed(read_file(file("report.json")));
  const JsonValue& entries = at(with_queries, "physicalQueries");
  ASSERT_EQ(entries.items.size(), 2u);
  // The first query's sourceEvent is an object and the second's a number; here the object comes
  // back unchanged in the report.
  EXPECT_EQ(contract_json_compact(at(entries.items[0], "sourceEvent")), R"({"seq":1})");
  EXPECT_EQ(at(with_queries, "scenarios").items.size(), 3u);
  EXPECT_TRUE(fs::is_empty(temp()));
  auto query_reference = contract_reference_from_report(file("queries.json"), with_queries);
  ASSERT_TRUE(query_reference.has_value()) << query_reference.error();
  EXPECT_EQ(contract_json_indented(*query_reference), read_file(file("query-reference.json")));

  // Passing scenarios followed by a failing query contract give the failed form alone.
  write_file(file("queries.json"), read_file(file("queries.json")) + " ");
  // The blank appended above leaves the JSON valid but changes the file's digest, so the run fails
  // on identity and not on content.
  EXPECT_EQ(run({file("contract.json"), file("reference.json"), archive(), file("report.json"), file("queries.json"),
                 file("query-reference.json")}),
            1);
  const JsonValue failed = parsed(read_file(file("report.json")));
  EXPECT_EQ(at(failed, "error").text, "查询契约SHA256不匹配");
  // Three members leave no room for scenarios, so results that had already passed are not reported
  // beside the error.
  EXPECT_EQ(failed.members.size(), 3u);
  EXPECT_TRUE(fs::is_empty(temp()));
}

}  // namespace
}  // namespace tavn
#endif

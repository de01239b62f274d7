// SPDX-License-Identifier: Apache-2.0
#include "contract/contract_verification.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "contract/contract_json.h"
#include "contract/contract_scratch.h"
#include "contract_values.h"
#include "ime_core/sha256/sha256.h"
#include "product/engine_identity.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::parsed;

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Exercises the verification mode up to the point where an engine would be needed, so the pack
// here can be arbitrary bytes. The fixture writes a valid contract and a reference naming its
// digest; a case then damages one thing and expects one message in the report. Exit code 1 goes
// with a failed report, and 2 with wrong usage or a report that could not be written. The runs
// also have to leave the temporary folder empty, and the last test checks the scratch folder
// behind that by itself.
std::string sha_of(const fs::path& path) { return file_sha256_hex(path).value_or("unreadable"); }

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Written without blanks between members because the cases below find and replace exact pieces of
// it, such as "layout":0.
constexpr std::string_view kScenario =
    R"({"id":"S","keys":"nihao","layout":0,"expectedCommit":"你好",)"
    R"("segments":[{"text":"你好","pinyin":"ni hao","remainingKeys":""}]})";

std::string contract_text(std::string_view header, std::string_view scenarios) {
  return std::string("{") + std::string(header) + R"(,"scenarios":[)" + std::string(scenarios) + "]}";
}

// The cases search for these members by their exact text. context_tail_limit stands last, so it
// can be cut out with its leading comma and still leave valid JSON.
constexpr std::string_view kHeader =
    R"("version":5,"language":"zh","loadFlags":5,"syllable_count":0,"desired_count":5,"context_tail_limit":8)";

// A contract, its reference and a shipped folder whose zh.imp is any bytes: enough for every check
// that comes before an engine is loaded.
class ContractVerificationTest : public testdata::ContractModeTest {
 protected:
  void SetUp() override {
    ContractModeTest::SetUp();
    // The pack must be in place before a test asks for its digest.
    fs::create_directories(packs());
    write_file(packs() / "zh.imp", "the shipped pack's bytes");
    set_up_mode(packs());
  }

  // Writes the contract, then a reference naming its digest unless the reference says otherwise.
  void write_files(const std::string& contract, const std::function<void(JsonValue&)>& edit_reference = {}) {
    // The contract goes to disk first because the reference holds the digest of the file as
    // written.
    write_file(contract_path(), contract);
    // contractSHA256 has to remain the first member: two cases reach it as members[0] or erase the
    // first member.
    JsonValue reference = contract_object({
        {"contractSHA256", contract_string(sha_of(contract_path()))},
        {"engineIdentity", parsed(engine_identity_json())},
    });
    // An empty std::function throws when called, so the default argument has to be tested for.
    if (edit_reference) edit_reference(reference);
    write_file(reference_path(), contract_json_indented(reference));
  }

  int run(std::vector<std::string> tail) {
    std::vector<std::string> words = {"tavn_service", "--verify-core-contract"};
    words.insert(words.end(), tail.begin(), tail.end());
    const std::vector<std::string_view> args(words.begin(), words.end());
    return run_contract_verification(args);
  }

  // Six arguments in all, the form without query files.
  int run_default(std::string archive) {
    return run({contract_path(), reference_path(), std::move(archive), report_path()});
  }

  // The "error" of a failed report, with its form checked.
  std::string report_error() {
    const JsonValue report = parsed(read_file(report_path()));
    // A failed report has exactly status, elapsedMs and error, so partial results in it would be
    // noticed here.
    EXPECT_EQ(report.members.size(), 3u);
    const JsonValue* status = report.find("status");
    EXPECT_TRUE(status && status->text == "failed");
    const JsonValue* elapsed = report.find("elapsedMs");
    EXPECT_TRUE(elapsed && elapsed->as_u64().has_value());
    const JsonValue* error = report.find("error");
    // The fallback text matches no expected message, so a missing error shows up as a readable
    // mismatch.
    return error && error->is_string() ? error->text : "(no error)";
  }

  fs::path contract_path() const { return dir_ / "contract.json"; }
  fs::path reference_path() const { return dir_ / "reference.json"; }
  fs::path report_path() const { return dir_ / "report.json"; }
  std::string pack_sha() const { return sha_of(packs() / "zh.imp"); }

  fs::path packs() const { return dir_ / "packs"; }
};

TEST_F(ContractVerificationTest, ArgumentCountsOtherThanSixOrEightAreUsageAndLeaveTheReport) {
  write_files(contract_text(kHeader, kScenario));
  write_file(report_path(), "an earlier report");
  // With the program name and the mode these make 2, 3, 4, 5, 7 and 9 arguments, around the
  // accepted 6 and 8.
  for (std::size_t extra : {0u, 1u, 2u, 3u, 5u, 7u}) {
    std::vector<std::string> tail(extra, contract_path().string());
    // The fourth extra argument is the report's place, so for 7 and 9 arguments a run that wrongly
    // went ahead would have a real report to overwrite.
    if (extra >= 4) tail[3] = report_path().string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(tail), 2) << extra + 2 << " arguments";
    // Ends the capture begun in this round; gtest allows only one stderr capture at a time.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "需要 contract.json reference.json archive-sha256 report.json [query-contract.json "
              "query-reference.json]\n");
    EXPECT_EQ(read_file(report_path()), "an earlier report");
  }
  EXPECT_TRUE(fs::is_empty(temp()));
}

struct FailureCase {
  const char* name;
  std::string contract;
  // Left empty when the reference should stay as written, with no scenarios member.
  std::function<void(JsonValue&)> edit_reference;
  std::function<std::string(const std::string&)> archive;  // from the pack's digest
  std::string error;
};

std::string same(const std::string& digest) { return digest; }

// The rows also fix the order of the checks. A reference without scenarios still reports a bad
// contract digest, so the digest comes first, and the missing scenarios are reported only once the
// pack's identity has matched.
TEST_F(ContractVerificationTest, ChecksBeforeAnyReplayFailWithTheirMessages) {
  const std::string ok = contract_text(kHeader, kScenario);
  const std::string two = std::string(kScenario) + "," + std::string(kScenario);
  const auto set = [](const char* key, std::string json) {
    // Captures by value because the returned function runs long after the arguments of set are
    // gone.
    return [key, json](JsonValue& reference) {
      for (JsonMember& member : reference.members) {
        if (member.key == key) {
          member.value = parsed(json);
          return;
        }
      }
      // Reached only when no member has the key, so set can add scenarios as well as replace
      // engineIdentity.
      reference.members.push_back({key, parsed(json)});
    };
  };
  const auto scenarios = [&](std::string json) { return set("scenarios", std::move(json)); };
  // One empty reference scenario matches the count of a one-scenario contract, so neither a
  // missing list nor a wrong count can hide the error under test.
  const auto one_scenario = scenarios("[{}]");
  const auto replace = [](std::string text, std::string_view from, std::string_view to) {
    // If the piece is not found, find returns npos and std::string::replace throws
    // std::out_of_range, so a case whose text has drifted from the constants fails loudly instead
    // of testing an unchanged contract.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Dropping one of 64 digits tests the length, while a leading blank or "g" keeps 64 characters
  // and tests the digits. Sixty-four times "a" is well formed, so it gets as far as the comparison
  // with the pack. An upper-case archive hash shows it was accepted by failing only on the next
  // check, whereas the contract digest must be lower case. The row without segments renames the
  // old array to "x" to keep the JSON well formed.
  const FailureCase cases[] = {
      {"upper-case contract digest", ok,
       [&](JsonValue& r) { r.members[0].value.text = upper(r.members[0].value.text); }, same,
       "契约文件 SHA256 不匹配"},
      {"contract digest missing", ok, [](JsonValue& r) { r.members.erase(r.members.begin()); }, same,
       "契约文件 SHA256 不匹配"},
      {"63-digit archive hash", ok, one_scenario, [](const std::string& d) { return d.substr(1); },
       "非法 archive hash"},
      {"65-digit archive hash", ok, one_scenario, [](const std::string& d) { return d + "0"; }, "非法 archive hash"},
      {"archive hash with a blank", ok, one_scenario, [](const std::string& d) { return " " + d.substr(1); },
       "非法 archive hash"},
      {"archive hash not hex", ok, one_scenario, [](const std::string& d) { return "g" + d.substr(1); },
       "非法 archive hash"},
      {"other engine sources", ok, set("engineIdentity", R"({"source_sha256":"00"})"), same,
       "发行 EXE 核心源码身份与参考结果不一致"},
      {"identity without sources", ok, set("engineIdentity", "{}"), same, "发行 EXE 核心源码身份与参考结果不一致"},
      {"version 5.0", replace(ok, R"("version":5)", R"("version":5.0)"), one_scenario, same,
       "需要当前物理26键owner契约v5"},
      {"language mn", replace(ok, R"("zh")", R"("mn")"), one_scenario, same, "需要当前物理26键owner契约v5"},
      {"loadFlags 5.0", replace(ok, R"("loadFlags":5)", R"("loadFlags":5.0)"), one_scenario, same,
       "非法整数 loadFlags"},
      {"loadFlags 4", replace(ok, R"("loadFlags":5)", R"("loadFlags":4)"), one_scenario, same,
       "需要当前物理26键owner契约v5"},
      {"syllable_count 1", replace(ok, R"("syllable_count":0)", R"("syllable_count":1)"), one_scenario, same,
       "需要当前物理26键owner契约v5"},
      {"desired_count 0", replace(ok, R"("desired_count":5)", R"("desired_count":0)"), one_scenario, same,
       "需要当前物理26键owner契约v5"},
      {"context_tail_limit missing", replace(ok, R"(,"context_tail_limit":8)", ""), one_scenario, same,
       "非法整数 context_tail_limit"},
      {"no scenarios", contract_text(kHeader, ""), one_scenario, same, "缺少scenarios"},
      {"scenario without keys", contract_text(kHeader, replace(std::string(kScenario), R"("keys")", R"("key")")),
       one_scenario, same, "缺少字符串字段 keys"},
      {"no segments", contract_text(kHeader, replace(std::string(kScenario), R"("segments":[{)", R"("segments":[],"x":[{)")),
       one_scenario, same, "缺少选择片段"},
      {"segment without pinyin", contract_text(kHeader, replace(std::string(kScenario), R"("pinyin")", R"("py")")),
       one_scenario, same, "缺少字符串字段 pinyin"},
      {"other shipped pack", ok, one_scenario,
       [](const std::string&) { return std::string(64, 'a'); }, "随包 zh.imp 身份与已审计契约包不一致"},
      {"reference without scenarios", ok, {}, same, "缺少参考scenarios"},
      {"upper-case archive hash accepted", ok, {}, upper, "缺少参考scenarios"},
      {"fewer reference scenarios", contract_text(kHeader, two), one_scenario, same, "场景数与参考结果不一致"},
  };
  for (const FailureCase& c : cases) {
    // Both files are rewritten for each case, so an edit does not carry over to the next one.
    write_files(c.contract, c.edit_reference);
    EXPECT_EQ(run_default(c.archive(pack_sha())), 1) << c.name;
    EXPECT_EQ(report_error(), c.error) << c.name;
    EXPECT_TRUE(fs::is_empty(temp())) << c.name << ": scratch folder left";
  }
}

TEST_F(ContractVerificationTest, ScenarioLayoutIsCheckedBeforeTheShippedPackIsRead) {
  // Only the second scenario has the wrong layout, so a check of the first alone would miss it.
  // The 10 is the length of "layout":0 with its quotes.
  const std::string layout_one =
      std::string(kScenario) + "," + std::string(kScenario).replace(kScenario.find(R"("layout":0)"), 10, R"("layout":1)");
  // Taken before the pack is removed; afterwards sha_of gives "unreadable", which would be refused
  // as a malformed hash before the layout is looked at.
  const std::string digest = pack_sha();
  fs::remove(packs() / "zh.imp");
  write_files(contract_text(kHeader, layout_one));
  EXPECT_EQ(run_default(digest), 1);
  // The pack is already gone, so getting this message and not a read error proves the order.
  EXPECT_EQ(report_error(), "Windows需要物理26键场景");
  // The same contract with that scenario on the physical layout does reach the missing pack.
  write_files(contract_text(kHeader, std::string(kScenario) + "," + std::string(kScenario)));
  EXPECT_EQ(run_default(digest), 1);
  EXPECT_TRUE(report_error().starts_with("读取分发包失败：")) << report_error();
  // The data folder of the run was its scratch tree, gone now.
  const auto data_dir = std::getenv("TAVN_DATA_DIR");
  // set_up_mode passed null for this variable, so a value here was put there by the run, in this
  // same process, and is still set after the run returns.
  ASSERT_NE(data_dir, nullptr);
  EXPECT_TRUE(fs::path(data_dir).filename().string().starts_with("tavn-contract-")) << data_dir;
  EXPECT_EQ(fs::path(data_dir).parent_path(), temp());
  // The variable outlives the folder it names.
  EXPECT_FALSE(fs::exists(data_dir));
}

TEST_F(ContractVerificationTest, UnreadableAndMalformedFilesFailWithTheReadersText) {
  write_files(contract_text(kHeader, kScenario));
  EXPECT_EQ(run({(dir_ / "absent.json").string(), reference_path(), pack_sha(), report_path()}), 1);
  // Only the system's wording for a missing file is looked for, so the rest of the message may
  // change.
  EXPECT_NE(report_error().find("No such file"), std::string::npos) << report_error();

  // In the second line the key with its quotes fills columns 3 to 18, the colon is at 19 and a
  // blank at 20, so the comma found where a value should be is at column 21.
  write_file(reference_path(), "{\n  \"contractSHA256\": ,\n}");
  EXPECT_EQ(run_default(pack_sha()), 1);
  EXPECT_TRUE(report_error().ends_with(" at line 2 column 21")) << report_error();

  // A reference nested far deeper than any contract is refused by the reader rather than walked.
  const std::string deep(1'000'000, '[');
  // Puts the contract and a matching digest back in a known state; the reference written here is
  // replaced at once by the deep one.
  write_files(contract_text(kHeader, kScenario), [&](JsonValue&) {});
  write_file(reference_path(), R"({"contractSHA256":")" + sha_of(contract_path()) +
                                   R"(","engineIdentity":{"source_sha256":)" + deep + "}}");
  EXPECT_EQ(run_default(pack_sha()), 1);
  // The million brackets are also never closed, but the depth limit has to stop the reader long
  // before the end of the text, where recursion without a limit could exhaust the stack.
  EXPECT_NE(report_error().find("nesting too deep"), std::string::npos) << report_error();
}

TEST_F(ContractVerificationTest, AReportThatCannotBeWrittenEndsWithCodeTwo) {
  write_files(contract_text(kHeader, kScenario));
  testing::internal::CaptureStderr();
  // The reference has no scenarios, so the check itself fails too; not being able to write the
  // report takes precedence and gives 2 instead of 1.
  EXPECT_EQ(run({contract_path(), reference_path(), pack_sha(), (dir_ / "missing" / "report.json").string()}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.starts_with("写诊断报告失败：")) << err;
  // Longer than the prefix and the newline together, so some reason must follow the prefix.
  EXPECT_GT(err.size(), std::string("写诊断报告失败：\n").size()) << err;
  EXPECT_TRUE(err.ends_with("\n"));
  // The report's missing parent folder is not created for it.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::is_empty(temp()));
}

TEST_F(ContractVerificationTest, ScratchFolderIsNewPrivateAndRemovedWithItsTree) {
  auto scratch = ContractScratch::create(temp());
  ASSERT_TRUE(scratch.has_value()) << scratch.error();
  // A copy, needed after the object has been moved from and its folder removed.
  const fs::path path = scratch->path();
  EXPECT_EQ(path.parent_path(), temp());
  EXPECT_TRUE(path.filename().string().starts_with("tavn-contract-"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits; what is left must give access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A filled tree makes sure that removal is recursive, since a plain rmdir fails on a folder with
  // contents.
  fs::create_directories(path / "scenarios" / "0" / "packs");
  write_file(path / "scenarios" / "0" / "packs" / "zh.imp", "x");
  {
    // Ownership passes to the inner object, so the end of this block removes the folder although
    // the outer one is still in scope.
    ContractScratch moved = std::move(*scratch);
    EXPECT_EQ(moved.path(), path);
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(temp()));
  // A missing parent is an error to report, not a folder to create.
  const auto missing_parent = ContractScratch::create(temp() / "absent");
  ASSERT_FALSE(missing_parent.has_value());
  EXPECT_FALSE(missing_parent.error().empty());
}

}  // namespace
}  // namespace tavn

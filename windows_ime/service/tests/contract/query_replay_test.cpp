// SPDX-License-Identifier: Apache-2.0
// The query contract's replay: the checks of a query and of the two files, what a query hands the
// engine, the result records, and whole contracts replayed on fresh engines against a reference
// recorded from this build.
#include "contract/query_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "contract/contract_json.h"
#include "contract/scenario_replay.h"
#include "ime_core/engine_owner/last_error.h"
#include "product/engine_identity.h"

namespace tavn::testdata {
namespace {

// Unparsable text is reported as a non-fatal failure and a default JsonValue is returned, since an
// ASSERT cannot be used in a function that returns a value. The calling test therefore runs on and
// may show further failures caused by the first one.
JsonValue json(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? std::move(*value) : JsonValue{};
}

// Read from the running build's own identity, so the references made here match without a digest
// written into the test. An identity lacking the member gives an empty string.
std::string compiled_source_sha256() {
  const JsonValue identity = json(engine_identity_json());
  const JsonValue* digest = identity.find("source_sha256");
  return digest == nullptr ? std::string() : digest->text;
}

// A query reference whose identity is this build's unless told otherwise.
JsonValue reference_of(std::vector<JsonValue> entries, std::string source_sha256 = compiled_source_sha256()) {
  // physicalQueries has to stay the third member: the test of a reference without it erases
  // members.begin() + 2 and relies on that position.
  return contract_object({{"contractSHA256", contract_string(std::string(64, 'a'))},
                          {"engineIdentity", contract_object({{"source_sha256", contract_string(source_sha256)}})},
                          {"physicalQueries", contract_array(std::move(entries))}});
}

// Both header numbers have the value the replay accepts, so a refusal of a contract built here
// comes from its queries, the reference or the packs.
JsonValue contract_of(std::vector<JsonValue> queries) {
  return contract_object({{"loadFlags", contract_u64(5)},
                          {"physicalQueries", contract_array(std::move(queries))},
                          {"version", contract_u64(5)}});
}

// Writes code units rather than characters, so a surrogate pair becomes two numbers: U+1F600 gives
// [55357,56832]. An empty string gives [], and no comma precedes the first number.
std::string units_json(const std::u16string& units) {
  std::string text = "[";
  for (std::size_t i = 0; i < units.size(); ++i) text += (i ? "," : "") + std::to_string(units[i]);
  return text + "]";
}

// What the prediction call was handed.
struct PredictionSeen {
  std::u16string units;
  // The flags start at 9, a value no case expects, so a prediction call that was never made cannot
  // pass for one that sent 0 or 1.
  std::uint32_t document_start = 9;
  std::uint32_t flag = 9;
  std::uint32_t desired = 0;
  // These two go the other way: a test fills them in before the query, and the replaced call hands
  // them back as the engine's answer.
  std::string rows = "[]";
  std::string metadata = "[]";
};

// Works on a copy of the native page source and replaces predict_json alone, so the other entry
// points behave as usual and the shared native source is left untouched. The lambda shares
// ownership of the record, so the record lives as long as the page source holding the callback.
PageSourceRef recording_prediction(std::shared_ptr<PredictionSeen> seen) {
  auto source = std::make_shared<PageSource>(*native_page_source());
  source->predict_json = [seen](const EngineHandle*, const char16_t* text, std::uint64_t units,
                                std::uint32_t document_start, std::uint32_t flag, std::uint32_t desired,
                                const CancelFlag*, PredictionCallResult* out) {
    // The length is a count of UTF-16 units and is passed explicitly, so the text is copied by
    // length and not up to a terminator.
    seen->units.assign(text, units);
    seen->document_start = document_start;
    seen->flag = flag;
    seen->desired = desired;
    out->rows_json = make_extern_string(seen->rows);
    out->metadata_json = make_extern_string(seen->metadata);
    // Fixed for every call; it is what the answer's has_more of true comes from in the test of
    // unchanged rows.
    out->has_more = 1;
    out->status = kPredictionDone;
    return kPredictionDone;
  };
  return source;
}

// Nothing when equal, else why not; exact except where a path's tolerance applies.
std::string difference(const JsonValue& actual, std::string_view expected) {
  // The comparison yields a message only on a mismatch. Turning its absence into an empty string
  // lets EXPECT_EQ against "" print the path and both values when it fails.
  return compare_contract_value(actual, json(expected), "result").value_or("");
}

// Adds the recording half of a replay: a query is run once to obtain its reference entry, then
// verify_query_contract runs it again elsewhere and compares the two.
class QueryReplayTest : public EngineOpsTest {
 protected:
  // The entry a fresh engine over the shipped packs gives the query, recorded as the reference.
  JsonValue recorded_entry(const JsonValue& query, const std::filesystem::path& shipped) {
    // The counter gives every recording a folder of its own, record/0/packs, then record/1/packs,
    // so no recording starts from files another one left. They also stay apart from the queries
    // folder used by the verification.
    const std::filesystem::path folder = dir_ / "record" / std::to_string(recorded_++) / "packs";
    auto opened = open_contract_engine(folder, shipped);
    EXPECT_TRUE(opened.has_value()) << opened.error();
    // The failure above is non-fatal, so the function leaves by hand with an empty entry. Callers
    // check HasFailure() before they look inside an entry, because find on an empty one has no
    // result to return.
    if (!opened) return {};
    auto result = run_physical_query(*opened->engine, query);
    EXPECT_TRUE(result.has_value()) << result.error();
    if (!result) return {};
    // A query without a source event is recorded with an explicit null, the same form the replay
    // compares, so the member is present in every complete entry.
    const JsonValue* event = query.find("sourceEvent");
    return contract_object({{"result", std::move(*result)}, {"sourceEvent", event ? *event : contract_null()}});
  }

  // Counts the recordings of a single test; GoogleTest builds a new fixture object for each test,
  // so numbering restarts at 0.
  int recorded_ = 0;
};

// The cases pin the order of the checks as well as the messages. A layout of 1 is a readable
// integer with the wrong value and gets the parameter message, while -1 is refused as an integer.
// Types are strict too: 5.0 is no count, 65.0 is no code unit, and 1 is no boolean for
// document_start.
TEST_F(QueryReplayTest, MalformedQueriesFailWithTheirOwnMessage) {
  auto engine = direct_zh();
  ASSERT_NE(engine, nullptr);
  const struct {
    const char* query;
    const char* error;
  } cases[] = {
      {R"({"op":"zh_analyze"})", "候选需求必须为正数"},
      {R"({"op":"zh_analyze","desired_count":0})", "候选需求必须为正数"},
      {R"({"op":"zh_analyze","desired_count":5.0})", "候选需求必须为正数"},
      {R"({"desired_count":5})", "缺少字符串字段 op"},
      {R"({"op":"zh_Analyze","desired_count":5})", "未知物理查询：zh_Analyze"},
      // The parameters are checked before the context is looked at, and each as soon as it is read.
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":1,"syllable_count":0})",
       "查询需使用Windows正式物理26键参数"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":1,"flags":"x"})", "查询需使用Windows正式物理26键参数"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":2})",
       "查询需使用Windows正式物理26键参数"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":-1})", "非法整数 layout"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0})", "非法整数 syllable_count"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"keys":"ni"})",
       "缺少查询上下文"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"context":"你"})",
       "缺少查询上下文"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"context":["你",1]})",
       "查询上下文需为字符串"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"context":[],"fuzzy":0})",
       "缺少字符串字段 keys"},
      {R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,"context":[],"keys":"ni"})",
       "非法整数 fuzzy"},
      {R"({"op":"zh_predict","desired_count":5,"document_start":true})", "缺少宿主UTF16"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":"你","document_start":true})", "缺少宿主UTF16"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[20320,65536],"document_start":true})", "非法UTF16码元"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[-1],"document_start":true})", "非法UTF16码元"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[65.0],"document_start":true})", "非法UTF16码元"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":["a"],"document_start":true})", "非法UTF16码元"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[20320]})", "缺少文档起点"},
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[20320],"document_start":1})", "缺少文档起点"},
      // A high surrogate with no low one after it, inside the text the prediction reads.
      {R"({"op":"zh_predict","desired_count":5,"host_utf16":[55357,20320],"document_start":false})",
       "invalid_nonleading_utf16_surrogate"},
  };
  for (const auto& c : cases) {
    auto result = run_physical_query(*engine, json(c.query));
    ASSERT_FALSE(result.has_value()) << c.query;
    // The whole message is compared, so a row that fails at an earlier check than intended is
    // caught.
    EXPECT_EQ(result.error(), c.error) << c.query;
  }
}

// Runs the real engine with a desired count of 1, which makes the count visible in the answer: one
// candidate comes back and has_more says that others remain.
TEST_F(QueryReplayTest, AnalyzeAnswersThePageWithoutItsRequest) {
  auto engine = direct_zh();
  ASSERT_NE(engine, nullptr);
  auto result = run_physical_query(
      *engine, json(R"({"op":"zh_analyze","desired_count":1,"layout":0,"flags":0,"syllable_count":0,
                       "context":[],"keys":"nihao","fuzzy":0})"));
  ASSERT_TRUE(result.has_value()) << result.error();
  std::vector<std::string> keys;
  for (const JsonMember& member : result->members) keys.push_back(member.key);
  // Sorted so that the test fixes which members exist and not the order they are written in. A
  // member echoing the request would make the list longer and fail here.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"candidates", "composition", "has_more", "status", "syllables"}));
  const JsonValue* candidates = result->find("candidates");
  ASSERT_NE(candidates, nullptr);
  ASSERT_EQ(candidates->items.size(), 1u);  // the desired count reached the engine
  EXPECT_EQ(candidates->items[0].find("w")->text, "你好");
  EXPECT_TRUE(result->find("has_more")->boolean);
  EXPECT_EQ(result->find("composition")->find("keys")->text, "nihao");
  EXPECT_EQ(contract_json_compact(*result->find("status")), "0");
  EXPECT_EQ(contract_json_compact(*result->find("syllables")), "[]");
}

// A scripted page source stands in for the engine's page call, so the test sees the arguments
// after conversion. Empty keys are accepted here: the query still reaches the page call.
TEST_F(QueryReplayTest, AnalyzeHandsTheEngineTheContextAsGiven) {
  auto script = std::make_shared<PageScript>();
  auto engine = direct_zh(scripted_source(script));
  ASSERT_NE(engine, nullptr);
  auto result = run_physical_query(
      *engine, json(R"({"op":"zh_analyze","desired_count":7,"layout":0,"flags":0,"syllable_count":0,
                       "context":["你","好"],"keys":"","fuzzy":3})"));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(script->page_calls, 1);
  // The context items are joined by the unit separator U+001F. The hex escape in the literal ends
  // at 1f because the next character is no hex digit.
  EXPECT_EQ(script->context, "你\x1f好");
  EXPECT_EQ(script->desired_count, 7u);
  // The query's fuzzy of 3 leaves the switches at 0.
  EXPECT_EQ(script->switches, 0u);
}

// At most the last 64 units are sent. The start-of-document flag survives only when nothing was
// cut: 70 units with document_start true send 0, while 64 units send 1. The other flag is 1 for a
// traditional of boolean true; false, the string "yes" and a missing member all give 0.
TEST_F(QueryReplayTest, PredictSendsTheTailOfTheHostText) {
  // Six units over the limit, which is why the first case expects substr(6).
  const std::u16string han(70, u'中');
  std::u16string cut_pair = u"a\U0001F600";  // the cut falls between the two halves of the pair
  // The text is now 1 + 2 + 63 = 66 units, so its last 64 begin at index 2, the low half of the
  // pair. That half is dropped rather than sent alone, leaving 63 units.
  cut_pair += std::u16string(63, u'中');
  const struct {
    std::u16string host;
    // Raw JSON text pasted into the query, as is the next field, so a case can supply a value of
    // the wrong type such as a quoted string.
    const char* document_start;
    const char* traditional;  // the member's text, or none
    std::u16string sent;
    std::uint32_t start_sent;
    std::uint32_t flag_sent;
  } cases[] = {
      {han, "true", nullptr, han.substr(6), 0, 0},
      {han.substr(0, 64), "true", "true", han.substr(0, 64), 1, 1},
      {han.substr(0, 64), "false", "false", han.substr(0, 64), 0, 0},
      {han.substr(0, 3), "true", "\"yes\"", han.substr(0, 3), 1, 0},
      {cut_pair, "true", nullptr, std::u16string(63, u'中'), 0, 0},
      {u"", "true", nullptr, u"", 1, 0},
  };
  auto engine = direct_zh();
  ASSERT_NE(engine, nullptr);
  for (const auto& c : cases) {
    // A new record for each case, since values left from the previous case could otherwise hide a
    // call that was not made. The engine itself is kept and has its page source swapped.
    auto seen = std::make_shared<PredictionSeen>();
    engine->page_source = recording_prediction(seen);
    std::string query = R"({"op":"zh_predict","desired_count":4,"host_utf16":)" + units_json(c.host) +
                        R"(,"document_start":)" + c.document_start;
    if (c.traditional != nullptr) query += std::string(R"(,"traditional":)") + c.traditional;
    query += "}";
    auto result = run_physical_query(*engine, json(query));
    ASSERT_TRUE(result.has_value()) << result.error() << " " << query;
    EXPECT_EQ(seen->units, c.sent) << query;
    EXPECT_EQ(seen->document_start, c.start_sent) << query;
    EXPECT_EQ(seen->flag, c.flag_sent) << query;
    EXPECT_EQ(seen->desired, 4u) << query;
  }
}

// Candidates and metadata are treated differently. Rows are rebuilt: the third has no t and is
// answered with an empty one, and a score written as 1 matches 1.0. Metadata passes through with
// its own members, including a null and the number 2.50.
TEST_F(QueryReplayTest, PredictAnswersTheRowsAndTheirMetadataUnchanged) {
  auto seen = std::make_shared<PredictionSeen>();
  seen->rows = R"([{"w":"吗","s":0.5,"t":"吗"},{"w":"你好","s":1,"t":"你好"},{"w":"呀","s":0.25}])";
  // Numbers as the engine wrote them, beyond what a double holds exactly.
  seen->metadata = R"([{"w":"吗","probability":{"lo":{"mantissa":123456789012345678901,"exponent2":-70}}},)"
                   R"({"w":"你好","utility":null},{"w":"呀","marginal_gain":[1,2.50]}])";
  auto engine = direct_zh(recording_prediction(seen));
  ASSERT_NE(engine, nullptr);
  auto result =
      run_physical_query(*engine, json(R"({"op":"zh_predict","desired_count":3,"host_utf16":[20320],
                                           "document_start":true,"sourceEvent":"ignored here"})"));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(difference(*result, R"({"candidates":[{"s":0.5,"t":"吗","w":"吗"},{"s":1.0,"t":"你好","w":"你好"},
                                   {"s":0.25,"t":"","w":"呀"}],
                                   "has_more":true,
                                   "metadata":[{"probability":{"lo":{"exponent2":-70,
                                                                     "mantissa":123456789012345678901}},"w":"吗"},
                                               {"utility":null,"w":"你好"},{"marginal_gain":[1,2.50],"w":"呀"}],
                                   "status":0})"),
            "");
  // The mantissa keeps its written digits.
  const JsonValue& mantissa = *result->find("metadata")->items[0].find("probability")->find("lo")->find("mantissa");
  // Checked on the stored text because a numeric comparison could pass after rounding: the value
  // needs more than 64 bits, and a double would lose its last digits.
  EXPECT_EQ(mantissa.text, "123456789012345678901");
}

// The t member is built from the segments, not from the text: two segments are joined by U+001F,
// one stands alone, and none gives an empty string even though w is filled. NaN and infinity have
// no JSON form, hence null, while 0.0 stays a number.
TEST_F(QueryReplayTest, PredictionRowsJoinTheirWordsAndNullTheScoresThatAreNotFinite) {
  std::vector<EngineCandidate> rows(4);
  rows[0].text = "你好吗";
  rows[0].segments = {"你好", "吗"};
  rows[0].score = -2.5;
  rows[1].text = "呀";
  rows[1].score = std::numeric_limits<double>::quiet_NaN();
  rows[2].text = "啊";
  rows[2].score = -std::numeric_limits<double>::infinity();
  rows[3].text = "零";
  rows[3].segments = {"零"};
  rows[3].score = 0.0;
  EXPECT_EQ(difference(prediction_rows_json(rows), R"([{"s":-2.5,"t":"你好\u001f吗","w":"你好吗"},
                                                      {"s":null,"t":"","w":"呀"},{"s":null,"t":"","w":"啊"},
                                                      {"s":0.0,"t":"零","w":"零"}])"),
            "");
  EXPECT_EQ(contract_json_compact(prediction_rows_json({})), "[]");
}

// Later checks must not mask earlier ones. Several rows also have differing query counts, one
// against none, yet expect the version, loadFlags or identity message, which shows that the counts
// are compared after those.
TEST_F(QueryReplayTest, TheFilesAreCheckedBeforeAnyEngineOpens) {
  // No shipped packs: an engine that opened would fail with a message of its own.
  const std::filesystem::path queries = dir_ / "queries";
  const std::filesystem::path no_packs = dir_ / "no-packs";
  const JsonValue one_query = json(R"({"op":"zh_analyze","desired_count":5})");
  // The null result is never compared in this test, because every case that uses this entry is
  // refused first.
  const JsonValue one_entry = json(R"({"result":null,"sourceEvent":null})");
  const JsonValue good_contract = contract_of({one_query});
  const JsonValue good_reference = reference_of({one_entry});
  const struct {
    JsonValue contract;
    JsonValue reference;
    const char* error;
  } cases[] = {
      {json(R"({"version":5.0,"loadFlags":5,"physicalQueries":[]})"), good_reference, "需要owner查询契约v5"},
      {json(R"({"version":4,"loadFlags":5,"physicalQueries":[]})"), good_reference, "需要owner查询契约v5"},
      {json(R"({"loadFlags":5,"physicalQueries":[]})"), good_reference, "需要owner查询契约v5"},
      {json(R"({"version":5,"loadFlags":5.0,"physicalQueries":[]})"), good_reference, "非法整数 loadFlags"},
      {json(R"({"version":5,"physicalQueries":[]})"), good_reference, "非法整数 loadFlags"},
      {json(R"({"version":5,"loadFlags":4,"physicalQueries":[]})"), good_reference, "需要owner查询契约v5"},
      {good_contract, reference_of({one_entry}, std::string(64, '0')), "查询核心源码与参考不一致"},
      {good_contract, reference_of({one_entry}, [] {
         // The same digest in capitals must be refused, so the comparison is on the exact text and
         // not on the hexadecimal value.
         std::string upper = compiled_source_sha256();
         // The cast to unsigned char is needed because toupper has undefined behaviour for
         // negative values other than EOF, and char may be signed.
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }()),
       "查询核心源码与参考不一致"},
      {good_contract, json(R"({"physicalQueries":[]})"), "查询核心源码与参考不一致"},
      {json(R"({"version":5,"loadFlags":5})"), good_reference, "缺少physicalQueries"},
      {json(R"({"version":5,"loadFlags":5,"physicalQueries":{}})"), good_reference, "缺少physicalQueries"},
      {good_contract, reference_of({}), "物理查询数量不一致"},
      {contract_of({}), reference_of({one_entry}), "物理查询数量不一致"},
  };
  for (const auto& c : cases) {
    auto entries = verify_query_contract(c.contract, c.reference, queries, no_packs);
    ASSERT_FALSE(entries.has_value()) << contract_json_compact(c.contract);
    EXPECT_EQ(entries.error(), c.error) << contract_json_compact(c.contract);
  }
  JsonValue no_reference_queries = reference_of({});
  // Index 2 is physicalQueries. The engine identity stays in place, so the check before this one
  // passes and the missing list is what gets reported.
  no_reference_queries.members.erase(no_reference_queries.members.begin() + 2);
  EXPECT_EQ(verify_query_contract(good_contract, no_reference_queries, queries, no_packs).error(),
            "缺少参考physicalQueries");

  // Equal counts of zero are a valid contract. With no query to run, no engine is opened, so the
  // absent packs do not matter and the queries folder is not even created.
  auto empty = verify_query_contract(contract_of({}), reference_of({}), queries, no_packs);
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_EQ(contract_json_compact(*empty), "[]");
  EXPECT_FALSE(std::filesystem::exists(queries));
}

// Replays two different queries so that positions matter: each must be paired with its own
// reference entry and its own folder. The edits further down then show that a difference in either
// member of an entry stops the whole replay.
TEST_F(QueryReplayTest, EachQueryReplaysOnAFreshEngineAgainstItsReference) {
  ship(language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, nihao_words()));
  const JsonValue first = json(R"({"op":"zh_analyze","desired_count":2,"layout":0,"flags":0,"syllable_count":0,
                                   "context":["我"],"keys":"nihao","fuzzy":0,"sourceEvent":{"seq":1}})");
  const JsonValue second = json(R"({"op":"zh_analyze","desired_count":9,"layout":0,"flags":0,"syllable_count":0,
                                    "context":[],"keys":"ni","fuzzy":0})");
  const JsonValue contract = contract_of({first, second});
  // Elements of a braced list are evaluated left to right, so the first query records into
  // record/0 and the second into record/1.
  std::vector<JsonValue> recorded = {recorded_entry(first, bundle()), recorded_entry(second, bundle())};
  // Stops here if a recording failed, as the next lines dereference members that an empty entry
  // lacks.
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(recorded[0].find("result")->find("candidates")->items[0].find("w")->text, "你好");
  EXPECT_EQ(contract_json_compact(*recorded[1].find("sourceEvent")), "null");

  const std::filesystem::path queries = dir_ / "queries";
  auto entries = verify_query_contract(contract, reference_of(recorded), queries, bundle());
  ASSERT_TRUE(entries.has_value()) << entries.error();
  // On success the entries replayed now are returned in contract order, in the same shape as the
  // recorded ones, so the two lists must agree as text.
  EXPECT_EQ(contract_json_compact(*entries), contract_json_compact(contract_array(recorded)));
  EXPECT_TRUE(std::filesystem::is_directory(queries / "0" / "packs"));
  EXPECT_TRUE(std::filesystem::is_directory(queries / "1" / "packs"));

  // The source event takes part in the comparison even when the results agree.
  const struct {
    // Position of the entry to alter; it reappears in the expected message as physicalQueries[0]
    // or physicalQueries[1].
    std::size_t index;
    const char* member;
    JsonValue replacement;
    // In the message, actual is what the contract's query gave and expected is what the reference
    // holds. With two objects the path goes down to seq; null against an empty object stops at
    // sourceEvent itself.
    const char* error;
  } changes[] = {
      {0, "sourceEvent", json(R"({"seq":2})"), "physicalQueries[0].sourceEvent.seq 不一致：actual=1 expected=2"},
      {1, "sourceEvent", json("{}"), "physicalQueries[1].sourceEvent 不一致：actual=null expected={}"},
  };
  for (const auto& change : changes) {
    // Each change starts from an untouched copy, so one edit cannot cause the failure expected of
    // another.
    std::vector<JsonValue> edited = recorded;
    *edited[change.index].find(change.member) = change.replacement;
    // The previous replay left its pack folders here. Removing them lets every replay open its
    // engines on new folders, as the first one did.
    std::filesystem::remove_all(queries);
    auto refused = verify_query_contract(contract, reference_of(edited), queries, bundle());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), change.error);
  }
  // A score the reference holds differently fails at its own path.
  std::vector<JsonValue> rescored = recorded;
  // A reference into the copied entries, so the assignment below alters what is passed as the
  // reference while the recorded list stays intact.
  JsonValue& score = *rescored[1].find("result")->find("candidates")->items[0].find("s");
  // A shift of 1e-6 is more than the comparison allows for this score, so it must be refused and
  // not taken as rounding.
  score = contract_f64(score.as_f64().value() + 1e-6);
  std::filesystem::remove_all(queries);
  auto refused = verify_query_contract(contract, reference_of(rescored), queries, bundle());
  ASSERT_FALSE(refused.has_value());
  // Only the start of the message is fixed, because the two numbers after it depend on the
  // computed score.
  EXPECT_TRUE(refused.error().starts_with("physicalQueries[1].result.candidates[0].s 不一致：")) << refused.error();
}

// A learned word would change the ranking and make the result depend on earlier use, so a model
// with content is refused before anything is compared.
TEST_F(QueryReplayTest, AQueryMustStartFromAnEmptyUserModel) {
  ship(language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, nihao_words()));
  const JsonValue query = json(R"({"op":"zh_analyze","desired_count":2,"layout":0,"flags":0,"syllable_count":0,
                                   "context":[],"keys":"nihao","fuzzy":0})");
  const std::filesystem::path queries = dir_ / "queries";
  {
    // The query's folder already holds a model that has learned a word.
    auto store = user_model_dir(queries / "0" / "packs", "zh", false, *log_);
    ASSERT_TRUE(store.has_value()) << store.error();
    // One word with a count of 2, matched by the total n, and no word pairs: enough for the model
    // not to be empty.
    const std::string model = R"({"v": 1, "lang": "zh", "n": 2, "uni": {"你好": 2}, "bi": {}})";
    ASSERT_EQ(model_store_import(store->get(), model.c_str(), 1), kStoreDone) << take_engine_last_error();
  }
  // The reference entry is null and could not match a result, so the expected message also shows
  // that the model check comes before the comparison.
  auto refused = verify_query_contract(contract_of({query}), reference_of({json("null")}), queries, bundle());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "查询模型需要为空");
}

#ifdef TAVN_DEFAULT_PACK_DIR
// The real zh pack carries the prediction data the association page needs.
class DefaultPackQueryTest : public QueryReplayTest {
 protected:
  // The base fixture is set up first. GTEST_SKIP inside SetUp keeps the test body from running, so
  // a build without packs reports a skip and not a failure.
  void SetUp() override {
    QueryReplayTest::SetUp();
    if (!std::filesystem::exists(shipped() / "zh.imp")) GTEST_SKIP() << "default packs not built";
  }
  static std::filesystem::path shipped() { return TAVN_DEFAULT_PACK_DIR; }
};

// Checks the cut on real data in two ways: the long text must give the same entry as its own tail
// sent with document_start false, and the recorded entry must replay inside a contract that mixes
// both kinds of query.
TEST_F(DefaultPackQueryTest, PredictionQueriesReplayWithTheirMetadata) {
  // 70 units: the engine reads only the last 64, and not as the start of the document.
  std::u16string host;
  while (host.size() < 70) host += u"今天我们一起去公园散步，天气很好，大家都很高兴。";
  // The sentence is 24 units, so three rounds give 72 and the last two are trimmed. Its characters
  // take one unit each, so neither this trim nor the engine's cut can split a pair.
  host.resize(70);
  const std::string units = units_json(host);
  // 70 - 64 = 6 units are skipped, leaving exactly the part of the long text that is read.
  const std::string tail = units_json(host.substr(6));
  const JsonValue cut =
      json(R"({"op":"zh_predict","desired_count":5,"document_start":true,"sourceEvent":3,"host_utf16":)" + units + "}");
  // Carries the same sourceEvent as the long query, because whole entries are compared below and
  // that member is part of them.
  const JsonValue tail_only =
      json(R"({"op":"zh_predict","desired_count":5,"document_start":false,"sourceEvent":3,"host_utf16":)" + tail + "}");
  const JsonValue analyze = json(R"({"op":"zh_analyze","desired_count":5,"layout":0,"flags":0,"syllable_count":0,
                                     "context":[],"keys":"nihao","fuzzy":0})");

  const JsonValue predicted = recorded_entry(cut, shipped());
  ASSERT_FALSE(HasFailure());
  const JsonValue& result = *predicted.find("result");
  const JsonValue& candidates = *result.find("candidates");
  const JsonValue& metadata = *result.find("metadata");
  ASSERT_FALSE(candidates.items.empty()) << contract_json_compact(result);
  // The desired count is an upper bound, so fewer candidates are accepted, though not none.
  EXPECT_LE(candidates.items.size(), 5u);
  // Metadata runs parallel to the candidates. The sizes are asserted first because the loop uses
  // one index for both lists.
  ASSERT_EQ(metadata.items.size(), candidates.items.size());
  for (std::size_t i = 0; i < candidates.items.size(); ++i) {
    EXPECT_EQ(metadata.items[i].find("w")->text, candidates.items[i].find("w")->text);
    EXPECT_NE(metadata.items[i].find("probability"), nullptr);
  }
  EXPECT_EQ(contract_json_compact(*result.find("status")), "0");
  // Equality here shows two things at once: the six leading units have no influence, and the
  // document_start of true was dropped when the text was cut.
  EXPECT_EQ(contract_json_compact(recorded_entry(tail_only, shipped())), contract_json_compact(predicted));

  const JsonValue contract = contract_of({analyze, cut});
  // The prediction recorded above is reused as the second entry, in the same order as the
  // contract's queries.
  std::vector<JsonValue> reference = {recorded_entry(analyze, shipped()), predicted};
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(reference[0].find("result")->find("candidates")->items[0].find("w")->text, "你好");
  auto entries = verify_query_contract(contract, reference_of(reference), dir_ / "queries", shipped());
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_EQ(contract_json_compact(*entries), contract_json_compact(contract_array(reference)));
}
#endif

}  // namespace
}  // namespace tavn::testdata

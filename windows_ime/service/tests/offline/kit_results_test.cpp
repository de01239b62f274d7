// SPDX-License-Identifier: Apache-2.0
#include "offline/kit_results.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "offline/kit_error.h"

namespace tavn {
namespace {

// Checks how recognition results become one text, and how kit codes become messages.
// kit_result_callback appends what the kit hands it to a vector of strings, and kit_results_text
// turns such a vector into the final text: JSON items first, sorted by place, then the plain
// lines. The two are tested apart, so the table feeds hand-written vectors and the callback tests
// look only at what was stored. The last test covers the wording of error codes.
struct ResultsCase {
  const char* name;
  std::vector<std::string> results;
  std::string text;
};

// gtest finds this overload through the namespace of ResultsCase, so it has to stay beside the
// struct; a failure then shows the case name.
void PrintTo(const ResultsCase& c, std::ostream* out) { *out << c.name; }

class KitResultsText : public ::testing::TestWithParam<ResultsCase> {};

TEST_P(KitResultsText, AssemblesItemsByPlaceThenLinesInArrivalOrder) {
  EXPECT_EQ(kit_results_text(GetParam().results), GetParam().text);
}

// Items sort by y, then x, each rounded to a 64-bit integer, and ties keep arrival order. In the
// first case gamma (y 2, x counted as 0) leads, then alpha at (1,10) and beta at (5,10). A y of
// 2.5 becomes 3 and ties with b, so a stays first. 1e300 saturates to 9223372036854775807 and ties
// with max, so big, which arrived earlier, precedes it.
const ResultsCase kResultsCases[] = {
    {"ByYThenXMissingCoordinatesCountZero",
     {R"({"content":[{"txt":"beta","top_left_x":5,"top_left_y":10},{"txt":"alpha","x":1,"y":10},)"
      R"({"txt":"gamma","y":2}]})"},
     "gamma\nalpha\nbeta"},
    // Truncation or halves to even would give 2 and -2, putting d before c.
    {"HalvesRoundAwayFromZero",
     {R"([{"txt":"a","y":2.5},{"txt":"b","y":3},{"txt":"c","y":-2.5},{"txt":"d","y":-3}])"},
     "c\nd\na\nb"},
    {"HalvesRoundAwayFromZeroInX", {R"([{"txt":"p","x":1.5,"y":0},{"txt":"q","x":2,"y":0},{"txt":"r","x":1.4}])"},
     "r\np\nq"},
    {"StringCoordinateCountsZero", {R"([{"txt":"late","y":1},{"txt":"string","y":"5"}])"}, "string\nlate"},
    {"YWinsOverTopLeftYEvenWhenNotANumber",
     {R"([{"txt":"second","y":1},{"txt":"first","y":"9","top_left_y":9}])"}, "first\nsecond"},
    {"YWinsOverTopLeftY", {R"([{"txt":"low","y":5,"top_left_y":0},{"txt":"high","y":1}])"}, "high\nlow"},
    {"XWinsOverTopLeftX", {R"([{"txt":"right","x":5,"top_left_x":0},{"txt":"left","x":1}])"}, "left\nright"},
    {"IntegersBeyondDoublePrecisionCompareExactly",
     {R"([{"txt":"b","y":9007199254740993},{"txt":"a","y":9007199254740992}])"}, "a\nb"},
    {"HugeCoordinatesSaturate",
     {R"([{"txt":"big","y":1e300},{"txt":"max","y":9223372036854775807},{"txt":"neg","y":-1e999}])"},
     "neg\nbig\nmax"},
    {"EqualPlacesKeepArrivalOrderAcrossResults",
     {R"([{"txt":"one","y":3}])", R"({"content":[{"txt":"two","y":3},{"txt":"zero","y":0}]})"}, "zero\none\ntwo"},
    {"ObjectWithoutContentIsLines", {R"({"text":"hello"})"}, R"({"text":"hello"})"},
    {"ContentThatIsNoArrayIsLines", {R"({"content":"x"})"}, R"({"content":"x"})"},
    {"ArrayWithoutUsableTxtGivesNothing",
     {R"([{"txt":""},{"txt":5},{"other":"a"},"txt",[{"txt":"nested"}]])", "after"}, "after"},
    {"ScalarJsonIsLines", {"42", "\"quoted\""}, "42\n\"quoted\""},
    {"BrokenJsonIsLines", {"{not json\nsecond"}, "{not json\nsecond"},
    {"ItemsComeBeforeLinesWhateverTheOrder", {"plain line", R"([{"txt":"item","y":99}])"}, "item\nplain line"},
    {"CrLfKeptAndBlankLinesDropped", {"first\r\n\nsecond"}, "first\r\nsecond"},
    {"LinesKeepInnerSpaceAndTheJoinIsTrimmed", {"  a  \n \t \n b"}, "a  \n b"},
    {"TxtIsNotTrimmedButTheJoinIs", {R"([{"txt":" a ","y":0},{"txt":" b ","y":1}])"}, "a \n b"},
    {"JsonAfterWhiteSpaceIsStillJson", {"\n  [{\"txt\":\"inner\"}]  \n"}, "inner"},
    {"BlankResultsGiveNothing", {"", "  \n\t", "\r\n"}, ""},
    {"NoResults", {}, ""},
    {"UnicodeWhiteSpaceTrimmed", {"\u3000text\u00a0"}, "text"},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, KitResultsText, ::testing::ValuesIn(kResultsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KitResultCallback, AppendsEachTextWithIllFormedBytesReplaced) {
  std::vector<std::string> results;
  kit_result_callback(&results, "first");
  // 0xFF can't start a character and gives one U+FFFD; E2 82 is a three-byte character cut short
  // and gives one more, not two.
  kit_result_callback(&results, "bad \xFF\xE2\x82 end");
  // An empty text still takes a place in the vector; dropping blanks is left to kit_results_text.
  kit_result_callback(&results, "");
  EXPECT_EQ(results, (std::vector<std::string>{"first", "bad \uFFFD\uFFFD end", ""}));
}

TEST(KitResultCallback, NullPointersAreIgnored) {
  std::vector<std::string> results;
  kit_result_callback(&results, nullptr);
  kit_result_callback(nullptr, "lost");
  EXPECT_TRUE(results.empty());
}

struct CodeCase {
  std::int32_t code;
  const char* text;
};

TEST(KitErrorText, EveryKnownCodeAndAnUnknownOne) {
  // 12002 lies between known codes, which shows that codes are matched one by one and not by
  // range.
  const CodeCase cases[] = {
      {0, "成功"},           {12001, "参数无效"},         {12006, "资源路径未设置"},
      {12007, "未找到资源文件"}, {12028, "语种无效"},         {12042, "处理异常"},
      {12045, "输入文本无效"},   {14003, "还有未回收的 session"}, {14004, "还有后续结果"},
      {14005, "没有结果"},       {90001, "内部错误"},         {-1, "未知错误码"},
      {12002, "未知错误码"},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(kit_code_text(c.code), c.text) << c.code;
    // The number follows the wording even for known codes, so two unknown codes remain
    // distinguishable in a message.
    EXPECT_EQ(kit_error_text({c.code, "Call"}), "Call：" + std::string(c.text) + "（" + std::to_string(c.code) + "）");
  }
  EXPECT_EQ(kit_error_text({14005, "BallerOCRPut"}), "BallerOCRPut：没有结果（14005）");
  EXPECT_EQ(kit_error_text({-7, "x"}), "x：未知错误码（-7）");
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/prediction_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/loaded_query_engine.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/prediction_json.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "prediction_engine.h"

namespace tavn {
namespace {

// A call that could throw would carry an exception into a caller of another language.
static_assert(noexcept(predict_call(nullptr, nullptr, 0)) &&
              noexcept(predict_json_call(nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr)));

std::string last_error_text() { return engine_last_error().value_or("<none>"); }

// The text of a result, released; "<null>" for none.
std::string taken(char* text) {
  // The text is copied before it is released. Null is passed on to free_extern_string as well, so
  // this can be used on the results of refused and cancelled calls.
  std::string out = text == nullptr ? "<null>" : text;
  free_extern_string(text);
  return out;
}

// A query made by hand with nothing but its engine, without an owner; the calls tested here need
// no more. It takes over the handle it is given.
QueryHandle query_on(EngineHandle handle) {
  QueryHandle query;
  query.engine = std::move(handle);
  return query;
}

TEST(PredictCall, ChineseItemsNameTheirWords) {
  loaded_engine::EngineTables t;
  // The language is what adds "t" to the items: the next test leaves it at its default and gets
  // only "w" and "s".
  t.language = "zh";
  t.words = {{"tea", 40}, {"a  b", 10}};
  t.rows = {{{"tea"}, {{"a  b", 1}}}};
  t.assets["_translit.tsv"] = "tea\tcha\n";
  testdata::TempDir dir;
  const QueryHandle query = query_on(loaded_engine::load_engine(dir, t));
  // Two spaces between the words: one U+001F between them in "t", no empty piece.
  EXPECT_EQ(taken(predict_call(&query, "tea", 9)), R"([{"w":"a  b","s":0.010000000000,"t":"a\u001fb"}])");
}

TEST(PredictCall, OtherLanguagesGiveTextsAndScores) {
  loaded_engine::EngineTables t;  // mn_cyrl
  t.words = {{"tea", 40}, {"milk", 20}, {"salt", 10}};
  t.rows = {{{"tea"}, {{"milk", 3}, {"salt", 1}}}};
  testdata::TempDir dir;
  const QueryHandle query = query_on(loaded_engine::load_engine(dir, t));
  // Only "tea" has followers in the table, so the rows show that the prediction goes by the last
  // piece of the context. Their scores keep the table's 3 to 1 proportion.
  EXPECT_EQ(taken(predict_call(&query, "milk\x1Ftea", 9)),
            R"([{"w":"milk","s":0.300000000000},{"w":"salt","s":0.100000000000}])");
  // The limit is the third argument, the context the second.
  EXPECT_EQ(taken(predict_call(&query, "milk\x1Ftea", 1)), R"([{"w":"milk","s":0.300000000000}])");

  set_engine_last_error("earlier");
  // A null query gives null and leaves the last error alone, while a null or malformed context,
  // checked next, replaces it. A caller cannot tell from null alone whether the error text is new.
  EXPECT_EQ(predict_call(nullptr, "tea", 9), nullptr);
  EXPECT_EQ(last_error_text(), "earlier");
  EXPECT_EQ(predict_call(&query, nullptr, 9), nullptr);
  EXPECT_EQ(last_error_text(), "null UTF-8 string");
  EXPECT_EQ(predict_call(&query, "tea\xFF", 9), nullptr);
  EXPECT_EQ(last_error_text(), "invalid UTF-8 string");
}

class PredictJsonCallTest : public ::testing::Test {
 protected:
  void SetUp() override { handle_ = make_engine_handle(testdata::prediction_engine()); }

  // The defaults are chosen not to look like a real answer: has_more is otherwise 0 or 1. If
  // expected() fails and returns an empty Answer, the comparison therefore fails too.
  struct Answer {
    std::uint32_t status = 99;
    std::string rows;
    std::string metadata;
    std::uint32_t has_more = 9;
  };

  Answer call(std::u16string_view host, std::uint32_t document_start, std::uint32_t flag, std::uint32_t count,
              const CancelFlag* cancel = nullptr) {
    // The status is delivered twice, as the return value and in the result, and the two must
    // agree. taken() turns a null text into "<null>", so an Answer tells it apart from an empty
    // one.
    PredictionCallResult result;
    const std::uint32_t status =
        predict_json_call(&handle_, host.data(), host.size(), document_start, flag, count, cancel, &result);
    EXPECT_EQ(status, result.status);
    return {result.status, taken(result.rows_json), taken(result.metadata_json), result.has_more};
  }

  // What the call must give: the writers' texts over the prediction of that context.
  Answer expected(const PredictionContext& context, std::uint32_t count) {
    // Runs the prediction and the two writers directly on a UTF-8 context, without the call's
    // argument checks and UTF-16 reading, so a difference points at those steps.
    auto output = predict_chinese(engine_view(handle_), context, count, 0, nullptr);
    EXPECT_TRUE(output) << output.error().text;
    if (!output) return {};
    return {kPredictionDone, prediction_rows_json(output->rows, nullptr).value(),
            prediction_metadata_json(output->rows, nullptr).value(), output->has_more ? 1u : 0u};
  }

  static void expect_same(const Answer& got, const Answer& want, const std::string& name) {
    EXPECT_EQ(got.status, want.status) << name << ": " << last_error_text();
    EXPECT_EQ(got.rows, want.rows) << name;
    EXPECT_EQ(got.metadata, want.metadata) << name;
    EXPECT_EQ(got.has_more, want.has_more) << name;
  }

  EngineHandle handle_;
};

std::u16string repeated(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(PredictJsonCallTest, RowsAndMetadataComeInTheSameOrder) {
  const Answer got = call(u"中", 1, 0, 3);
  ASSERT_EQ(got.status, kPredictionDone) << last_error_text();
  expect_same(got, expected({"中", true}, 3), "中");
  // Two empty lists would match below and prove nothing.
  ASSERT_NE(got.rows, "[]");
  // Row i and metadata entry i carry the same text.
  std::vector<std::string> row_texts;
  std::vector<std::string> metadata_texts;
  // Cuts out each piece from {"w": up to the next comma; the increment moves past the brace just
  // found so that the search goes on. This holds only while no predicted text contains a comma.
  for (std::size_t at = 0; (at = got.rows.find("{\"w\":", at)) != std::string::npos; ++at) {
    row_texts.push_back(got.rows.substr(at, got.rows.find(',', at) - at));
  }
  for (std::size_t at = 0; (at = got.metadata.find("{\"w\":", at)) != std::string::npos; ++at) {
    metadata_texts.push_back(got.metadata.substr(at, got.metadata.find(',', at) - at));
  }
  EXPECT_EQ(row_texts, metadata_texts);
}

TEST_F(PredictJsonCallTest, ArgumentsReachThePredictionInTheirOrder) {
  // The desired count is the sixth argument, the document-start flag the fourth.
  const Answer one = call(u"中", 1, 0, 1);
  expect_same(one, expected({"中", true}, 1), "count 1");
  EXPECT_EQ(one.has_more, 1u);
  // With nothing before the caret only the start of the document tells what comes next.
  const Answer start = call(u"", 1, 0, 3);
  expect_same(start, expected({"", true}, 3), "at the start");
  const Answer away = call(u"", 0, 0, 3);
  expect_same(away, expected({"", false}, 3), "away from the start");
  // If both answers were alike, the two comparisons above would pass even for a call that ignored
  // the flag.
  EXPECT_NE(away.rows, start.rows) << "the start of the document changes nothing here";
}

TEST_F(PredictJsonCallTest, OnlyTheLast64UnitsAreRead) {
  const std::u16string han64 = repeated(u"中", 64);
  // 6 + 1 + 63 = 70 units, so the last 64 begin with the lone low surrogate. That one is dropped
  // and 63 characters remain.
  std::u16string seventy = repeated(u"人", 6) + std::u16string(1, char16_t{0xDC00}) + repeated(u"中", 63);
  ASSERT_EQ(seventy.size(), 70u);
  const std::string han64_text = [] {
    std::string text;
    for (int i = 0; i < 64; ++i) text += "中";
    return text;
  }();
  struct Case {
    std::string name;
    std::u16string host;
    PredictionContext context;
  };
  // Every case is called with the document-start flag set; it turns false in the context as soon
  // as one unit is cut off. substr(3) removes one 中, which takes three bytes in UTF-8.
  const Case cases[] = {
      {"64 units keep the start", han64, {han64_text, true}},
      {"65 units lose it", u"人" + han64, {han64_text, false}},
      {"a low surrogate at the cut is dropped", seventy, {han64_text.substr(3), false}},
  };
  for (const Case& c : cases) {
    // The start of a text this long no longer shows in the rows, so the tail rule is checked on
    // its own as well as through the call.
    EXPECT_EQ(host_text_tail_utf8(c.host, true).value(), c.context) << c.name;
    expect_same(call(c.host, 1, 0, 3), expected(c.context, 3), c.name);
  }
}

TEST_F(PredictJsonCallTest, RefusalsComeInTheirOrderWithBothTextsNull) {
  const char16_t one_unit[] = u"中";
  struct Case {
    std::string name;
    const EngineHandle* engine;
    const char16_t* host;
    std::uint64_t units;
    std::uint32_t document_start;
    std::uint32_t flag;
    std::uint32_t count;
    std::string error;
  };
  const EngineHandle* e = &handle_;
  // The first three cases break later checks as well and fix the order: flag, engine, count, then
  // the host buffer. The overlong length comes with a buffer of a single unit, so it must be
  // refused before the text is read. A high surrogate without its low one is refused even in first
  // place, unlike the low surrogate dropped at the cut.
  const Case cases[] = {
      {"flags first", nullptr, nullptr, 5, 2, 2, 0, "invalid Chinese prediction flags"},
      {"then the engine", nullptr, nullptr, 5, 2, 1, 0, "null Engine"},
      {"then the count", e, nullptr, 5, 2, 1, 0, "desired_count must be positive"},
      {"document start above 1", e, one_unit, 1, 2, 0, 3, "invalid Host buffer"},
      {"null text with units", e, nullptr, 1, 0, 0, 3, "invalid Host buffer"},
      {"length past 2^62 - 1", e, one_unit, kHostUnitsLimit + 1, 0, 0, 3, "invalid Host buffer"},
      {"unpaired high surrogate", e, u"\xD800\x4E2D", 2, 0, 0, 3, "invalid_nonleading_utf16_surrogate"},
      {"unpaired low surrogate inside", e, u"\x4E2D\xDC00", 2, 0, 0, 3, "invalid_nonleading_utf16_surrogate"},
  };
  for (const Case& c : cases) {
    PredictionCallResult result;
    result.rows_json = reinterpret_cast<char*>(1);  // whatever the caller left there is replaced
    EXPECT_EQ(predict_json_call(c.engine, c.host, c.units, c.document_start, c.flag, c.count, nullptr, &result),
              kPredictionFailed)
        << c.name;
    EXPECT_EQ(last_error_text(), c.error) << c.name;
    EXPECT_EQ(result.rows_json, nullptr) << c.name;
    EXPECT_EQ(result.metadata_json, nullptr) << c.name;
  }
  // A null text of no units is the empty host text.
  expect_same(call(std::u16string_view(), 1, 0, 3), expected({"", true}, 3), "empty host");

  // A non-Chinese engine: the prediction's own status text.
  loaded_engine::EngineTables t;
  // The language stays at its default here, which is not Chinese, so all arguments pass and the
  // refusal comes from the prediction.
  t.words = {{"tea", 4}};
  testdata::TempDir dir;
  const EngineHandle mongolian = loaded_engine::load_engine(dir, t);
  PredictionCallResult result;
  EXPECT_EQ(predict_json_call(&mongolian, one_unit, 1, 0, 0, 3, nullptr, &result), kPredictionFailed);
  EXPECT_EQ(last_error_text(), "Chinese source-v5 engine required");
}

TEST_F(PredictJsonCallTest, ACancelByteSetBeforeTheCallReadsNothingElse) {
  CancelFlag cancel{1};
  set_engine_last_error("earlier");
  PredictionCallResult result;
  // Every other argument is out of range: none of them is looked at.
  EXPECT_EQ(predict_json_call(nullptr, nullptr, 9, 7, 7, 0, &cancel, &result), kPredictionCancelled);
  EXPECT_EQ(result.status, kPredictionCancelled);
  EXPECT_EQ(result.rows_json, nullptr);
  EXPECT_EQ(result.metadata_json, nullptr);
  EXPECT_EQ(last_error_text(), "earlier");
  // The same holds for valid arguments: the byte alone stops the call, and the earlier error
  // stays.
  EXPECT_EQ(call(u"中", 1, 0, 3, &cancel).status, kPredictionCancelled);
  EXPECT_EQ(last_error_text(), "earlier");

  // Without a result there is nowhere to put a status, so the return value and the last error are
  // all the caller gets.
  EXPECT_EQ(predict_json_call(&handle_, u"中", 1, 1, 0, 3, nullptr, nullptr), kPredictionFailed);
  EXPECT_EQ(last_error_text(), "null prediction result");
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

// Builds an output by hand, without an engine, so a test can put characters into the texts that no
// word table has to supply.
PredictionOutput output_of(std::vector<std::string> texts, bool has_more) {
  PredictionOutput output;
  for (std::string& text : texts) {
    PredictionResultRow row;
    // The copy has to come before the move on the next line, or the token would be taken from a
    // moved-from string.
    row.tokens = {text};
    row.text = std::move(text);
    row.score = 0.5;
    // Both pairs are mantissa 1 and exponent -1, that is 1 × 2^-1 = 0.5, the same as the score.
    row.probability = {{1.0, -1}, {1.0, -1}};
    output.rows.push_back(std::move(row));
  }
  output.has_more = has_more;
  return output;
}

TEST(HandOutPrediction, ControlCharactersAndNulAreEscapedInBothTexts) {
  PredictionCallResult result;
  const PredictionOutput output = output_of({std::string("a\0b", 3), "c\x1F\td"}, true);
  ASSERT_EQ(hand_out_prediction(output, nullptr, result), kPredictionDone);
  EXPECT_EQ(result.has_more, 1u);
  // The texts are whole: NUL-terminated right after their closing bracket.
  EXPECT_EQ(taken(result.rows_json),
            R"([{"w":"a\u0000b","s":0.5,"t":"a\u0000b"},{"w":"c\u001f\td","s":0.5,"t":"c\u001f\td"}])");
  const std::string metadata = taken(result.metadata_json);
  EXPECT_TRUE(metadata.starts_with(R"([{"w":"a\u0000b","probability":{"lo":{"mantissa":1,"exponent2":-1},)"))
      << metadata;
  EXPECT_NE(metadata.find(R"({"w":"c\u001f\td","probability")"), std::string::npos) << metadata;
  EXPECT_TRUE(metadata.ends_with("}}]")) << metadata;
}

TEST(HandOutPrediction, ACancellationWhileWritingHandsOutNothing) {
  CancelFlag cancel{1};
  set_engine_last_error("earlier");
  PredictionCallResult result;
  // With rows present the byte is seen while the texts are written, and neither text is handed
  // out, not even a finished one.
  EXPECT_EQ(hand_out_prediction(output_of({"中", "国"}, false), &cancel, result), kPredictionCancelled);
  EXPECT_EQ(result.rows_json, nullptr);
  EXPECT_EQ(result.metadata_json, nullptr);
  EXPECT_EQ(last_error_text(), "earlier");
  // No rows: nothing is read before the last look, which still sees the byte.
  EXPECT_EQ(hand_out_prediction(output_of({}, false), &cancel, result), kPredictionCancelled);
  EXPECT_EQ(result.rows_json, nullptr);
  cancel.store(0);
  // The same empty output goes through once the byte is cleared. It gives two real "[]" texts, not
  // nulls, and they have to be released like any others.
  ASSERT_EQ(hand_out_prediction(output_of({}, false), &cancel, result), kPredictionDone);
  EXPECT_EQ(taken(result.rows_json), "[]");
  EXPECT_EQ(taken(result.metadata_json), "[]");
}

}  // namespace
}  // namespace tavn

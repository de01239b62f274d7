// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/query_json_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/loaded_query_engine.h"
#include "../zh_prediction/kernel_fixture.h"
#include "ime_core/engine_owner/engine_query_json.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

namespace kf = kernel_fixture;

// Checks the two calls that return query results as owned C strings, by comparing them with the
// C++ functions they stand on, completion_query_json and word_suggestion_query_json. A success
// gives the same JSON and leaves the last error alone; a failed query gives null and puts its text
// in the last error. Both calls must be noexcept.
static_assert(noexcept(engine_query_json_a(nullptr, nullptr, nullptr, 0)) &&
              noexcept(engine_query_json_b(nullptr, nullptr, nullptr, 0)));

std::string last_error_text() { return engine_last_error().value_or("<none>"); }

std::string taken(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  free_extern_string(text);
  return out;
}

// Loads a small word table from a temporary directory, then checks the call first against the C++
// query and then against fixed texts.
TEST(QueryJsonCalls, CompletionsAsTextResults) {
  loaded_engine::EngineTables t;
  t.words = {{"tea", 40}, {"milk", 20}, {"mint", 20}, {"mild", 1}};
  t.rows = {{{"tea"}, {{"mint", 3}}}};
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, t);

  // A marker: if any call below wrote an error, the last check of this test would no longer find
  // it.
  set_engine_last_error("earlier");
  struct Case {
    const char* text;
    const char* context;
    std::uint32_t value;
  };
  // The inputs include bytes that are not valid UTF-8 and separator bytes in the context. The
  // literal with \x1F is split because a following b would be read as one more hex digit.
  const Case cases[] = {
      {"m", "", 5},         {"m", "tea", 1},
      {"m", "tea", 5},      {"m\xFF", "tea", 5},
      {"mi", "a\x1F\x1F" "b", 5}, {"mi", "\xFF", 5},
  };
  for (const Case& c : cases) {
    // The call hands out exactly the query's JSON, with the value passed unchanged.
    EXPECT_EQ(taken(engine_query_json_a(&view, c.text, c.context, c.value)),
              completion_query_json(view, c.text, c.context, c.value).value())
        << c.text << " after " << c.context;
  }
  EXPECT_EQ(taken(engine_query_json_a(&view, "m", "tea", 1)), R"([{"w":"mint","s":0.400000000000}])");
  EXPECT_EQ(taken(engine_query_json_a(&view, "zz", "", 5)), "[]");
  // A null engine gives null too, but without an error text: the marker is still there afterwards.
  EXPECT_EQ(taken(engine_query_json_a(nullptr, "m", "", 5)), "<null>");
  // Queries never fail here, so the older text stays.
  EXPECT_EQ(last_error_text(), "earlier");
}

TEST(QueryJsonCalls, WordSuggestionsAsTextResults) {
  const std::string khol = "\xD1\x85\xD0\xBE\xD0\xBB";   // хол
  const std::string khoel = "\xD1\x85\xD3\xA9\xD0\xBB";  // хөл
  loaded_engine::EngineTables t;
  t.words = {{khol, 10}, {khoel, 300}};
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  EXPECT_EQ(taken(engine_query_json_b(&view, khol.c_str(), "", 5)),
            word_suggestion_query_json(view, khol.c_str(), "", 5).value());
  // With room for one row the typed word itself wins with score 1, although the other word's count
  // is 300 against its 10.
  EXPECT_EQ(taken(engine_query_json_b(&view, khol.c_str(), "", 1)), "[{\"w\":\"" + khol + "\",\"s\":1.000000000000}]");
  // A lone lead byte is an incomplete character; the answer is an empty list, not null.
  EXPECT_EQ(taken(engine_query_json_b(&view, "\xD1", "", 5)), "[]");
  EXPECT_EQ(taken(engine_query_json_b(nullptr, "a", "", 5)), "<null>");
}

TEST(QueryJsonCalls, DamagedDataIsNullWithTheRootsText) {
  // A Chinese model whose n-gram sums were never built cannot score a context.
  const EngineHandle view = make_engine_handle(testdata::engine_from_tables(testdata::minimal_v5_tables(kf::kWords)));
  const auto completion = completion_query_json(view, "", "中", 5);
  ASSERT_FALSE(completion) << *completion;
  // Set after the direct query, so that finding the query's text below proves the call itself
  // wrote it. The marker is renewed before the second call for the same reason.
  set_engine_last_error("earlier");
  EXPECT_EQ(engine_query_json_a(&view, "", "中", 5), nullptr);
  EXPECT_EQ(last_error_text(), completion.error());
  const auto suggestion = word_suggestion_query_json(view, "中", "中", 5);
  ASSERT_FALSE(suggestion) << *suggestion;
  set_engine_last_error("earlier");
  EXPECT_EQ(engine_query_json_b(&view, "中", "中", 5), nullptr);
  EXPECT_EQ(last_error_text(), suggestion.error());
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "contract/contract_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "contract_values.h"

namespace tavn {
namespace {

using testdata::parsed;

// Pins down how contract JSON is compared, written and read, by feeding small values to those
// functions and matching the outcome literally. A comparison yields nothing for equal values, or
// one message with the path of the difference it met. Most inputs start as text because the
// spelling of a number matters: 5, 5.0 and 5e0 have one value but are not of one kind. Reader
// errors go through the helper below, which turns an unexpected success into a visible "(passed)"
// instead of touching an error that is not there.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? std::string("(passed)") : result.error();
}

struct CompareCase {
  const char* name;
  const char* actual;
  const char* expected;
  // Picks the comparison rule as well as naming the place in the message: a member .s, or a
  // mantissa under metadata, gets a tolerance, and the other paths in the table demand the same
  // kind and value.
  const char* path;
  std::optional<std::string> failure;  // none: equal
};

TEST(CompareContractValue, Table) {
  // Numbers worth tracing: 0.3000000000011 is 1.1e-12 from 0.3 and just fails. 1234567.0000001 is
  // 1e-7 off, yet passes as a metadata mantissa because that is only about 8e-14 of the value.
  // 9007199254740993 is 2^53 + 1 and would round to its neighbour as a double, so integers must
  // not be compared through one. Objects of unequal size are reported whole, while at equal size
  // the first key that differs in ascending order is named.
  const CompareCase cases[] = {
      {"score within 1e-12 at .s", "0.30000000000000004", "0.3", "scenarios[0].pages[2].candidates[1].s", std::nullopt},
      {"same score elsewhere", "0.30000000000000004", "0.3", "scenarios[0].pages[2].candidates[1].w",
       "scenarios[0].pages[2].candidates[1].w 不一致：actual=0.30000000000000004 expected=0.3"},
      {"a path .s alone is too short to be a score", "0.30000000000000004", "0.3", "s",
       "s 不一致：actual=0.30000000000000004 expected=0.3"},
      {"score beyond 1e-12", "0.3000000000011", "0.3", "x.s", "x.s 不一致：actual=0.3000000000011 expected=0.3"},
      {"integer against float of one value", "5", "5.0", "x.n", "x.n 不一致：actual=5 expected=5.0"},
      {"integer against float at .s", "5", "5.0", "x.s", std::nullopt},
      {"float zero against integer zero", "0.0", "0", "count", "count 不一致：actual=0.0 expected=0"},
      {"negative against non-negative integer", "-0", "0", "v", "v 不一致：actual=-0 expected=0"},
      {"equal negative integers", "-7", "-7", "v", std::nullopt},
      {"floats of one value written apart", "1e2", "100.0", "v", std::nullopt},
      {"large integers beyond double precision", "9007199254740993", "9007199254740992", "v",
       "v 不一致：actual=9007199254740993 expected=9007199254740992"},
      {"mantissa within 1e-12 relative", "1234567.0000001", "1234567.0", "result.metadata[3].mantissa", std::nullopt},
      {"mantissa beyond relative tolerance", "1.00001", "1.0", "result.metadata[0].mantissa",
       "result.metadata[0].mantissa 不一致：actual=1.00001 expected=1.0"},
      {"mantissa outside metadata", "1234567.0000001", "1234567.0", "result.rows[3].mantissa",
       "result.rows[3].mantissa 不一致：actual=1234567.0000001 expected=1234567.0"},
      {"expected object with one member more", R"({"a":1})", R"({"b":2,"a":1})", "p",
       R"(p 不一致：actual={"a":1} expected={"a":1,"b":2})"},
      {"different key of equal count", R"({"a":1,"c":2})", R"({"a":1,"b":2})", "p", "p.c 字段不一致"},
      {"nested member path", R"({"pages":[{"w":"你"}]})", R"({"pages":[{"w":"您"}]})", "scenarios[1]",
       R"(scenarios[1].pages[0].w 不一致：actual="你" expected="您")"},
      {"keys compared in ascending order", R"({"z":1,"a":2})", R"({"z":2,"a":3})", "p",
       "p.a 不一致：actual=2 expected=3"},
      {"arrays element by element", "[1,[2,3]]", "[1,[2,4]]", "q", "q[1][1] 不一致：actual=3 expected=4"},
      {"arrays of different length", "[1,2]", "[1,2,3]", "q", "q 不一致：actual=[1,2] expected=[1,2,3]"},
      {"array against object", "[]", "{}", "q", "q 不一致：actual=[] expected={}"},
      {"strings byte for byte", R"("a")", R"("a ")", "q", R"(q 不一致：actual="a" expected="a ")"},
      {"null and false", "null", "false", "q", "q 不一致：actual=null expected=false"},
      {"equal trees", R"({"b":[true,null,"x"],"a":{"c":-1}})", R"({"a":{"c":-1},"b":[true,null,"x"]})", "q",
       std::nullopt},
  };
  for (const CompareCase& c : cases) {
    // The message is matched whole, so a change in its wording, key order or number format fails
    // here as well.
    EXPECT_EQ(compare_contract_value(parsed(c.actual), parsed(c.expected), c.path), c.failure) << c.name;
  }
}

// Sorted keys give equal trees equal text, whatever order their members were built in. Number
// kinds must survive writing because the comparison tells 2.0 from 2.
TEST(ContractJsonWriters, SortKeysAtEveryDepthAndKeepNumberKinds) {
  const JsonValue value = contract_object({
      {"b", contract_array({contract_f64(0.0), contract_u64(5), contract_i64(-3), contract_f64(0.25)})},
      {"a", contract_object({{"z", contract_null()}, {"y", contract_bool(true)}})},
      {"\xC3\xA9", contract_string("\"\n")},
      {"B", contract_f64(std::numeric_limits<double>::infinity())},
      {"c", contract_f64(-0.0)},
      {"d", contract_f64(3.0)},
  });
  // Keys sort by their UTF-8 bytes: "B" (0x42) comes before "a" (0x61), and "é" (0xC3) after the
  // ASCII letters. Infinity has no JSON form and becomes null, whereas -0.0 keeps its sign and 3.0
  // its fraction.
  EXPECT_EQ(contract_json_compact(value),
            R"({"B":null,"a":{"y":true,"z":null},"b":[0.0,5,-3,0.25],"c":-0.0,"d":3.0,"é":"\"\n"})");
  // Empty containers stay on one line as {} and [], even inside an indented parent.
  EXPECT_EQ(contract_json_indented(contract_object({{"b", contract_array({contract_u64(1), contract_array({})})},
                                                    {"a", contract_object({})}})),
            "{\n  \"a\": {},\n  \"b\": [\n    1,\n    []\n  ]\n}");
  // A float written here reads back as floating point.
  const JsonValue back = parsed(contract_json_compact(contract_f64(1e21)));
  // Passes only if the written text still parses as a float, since an integer of the same value
  // would be reported as different.
  EXPECT_EQ(compare_contract_value(back, parsed("1e21"), "v"), std::nullopt);
  EXPECT_EQ(compare_contract_value(contract_f64(2.0), contract_u64(2), "v"), "v 不一致：actual=2.0 expected=2");
}

TEST(ContractFields, IntegerAndStringFields) {
  // The accepted range is that of an unsigned 32-bit integer: 4294967295 is 2^32 - 1 and passes,
  // one more is refused. A float spelling is refused even when its value is whole.
  const JsonValue object = parsed(
      R"({"ok":5,"float":5.0,"neg":-1,"max":4294967295,"big":4294967296,"text":"5","exp":5e0,"s":"x"})");
  EXPECT_EQ(contract_integer_field(object, "ok"), 5u);
  EXPECT_EQ(contract_integer_field(object, "max"), 4294967295u);
  // A missing field gives the same message as one of the wrong kind, so callers cannot tell the
  // two apart by the text.
  for (const char* key : {"float", "neg", "big", "text", "exp", "missing"}) {
    EXPECT_EQ(error_of(contract_integer_field(object, key)), std::string("非法整数 ") + key) << key;
  }
  EXPECT_EQ(contract_string_field(object, "s"), "x");
  EXPECT_EQ(error_of(contract_string_field(object, "ok")), "缺少字符串字段 ok");
  EXPECT_EQ(error_of(contract_string_field(object, "none")), "缺少字符串字段 none");
  // A root that is not an object counts as lacking the field and gives the ordinary error.
  EXPECT_EQ(error_of(contract_integer_field(parsed("[]"), "ok")), "非法整数 ok");
}

// Both receipts are held against one fixed rule, not against each other, so two results sharing a
// bad receipt could not pass as equal.
TEST(CompareScenarioResult, ReceiptsFirstThenTheRestWithoutThem) {
  // The receipt that counts as confirmed; the failure messages below show it as the expected side.
  const char* passed = R"({"error_code":0,"outcome":1})";
  // The receipt goes in as raw JSON and the committed text between quotes without escaping, so the
  // latter must not contain quotes or backslashes.
  const auto scenario = [](const char* receipt, const char* committed) {
    return parsed(std::string(R"({"id":"a","committed":")") + committed + R"(","receipt":)" + receipt + "}");
  };
  struct Case {
    const char* name;
    JsonValue produced;
    JsonValue reference;
    std::optional<std::string> failure;
  } cases[] = {
      {"equal", scenario(passed, "你好"), scenario(passed, "你好"), std::nullopt},
      {"committed differs", scenario(passed, "你"), scenario(passed, "你好"),
       R"(scenarios[2].committed 不一致：actual="你" expected="你好")"},
      {"reference receipt not the passed rule", scenario(passed, "x"), scenario(R"({"error_code":0,"outcome":2})", "y"),
       R"(scenarios[2].referenceReceipt.outcome 不一致：actual=2 expected=1)"},
      {"reference without receipt", scenario(passed, "x"), parsed(R"({"id":"a"})"),
       R"(scenarios[2].referenceReceipt 不一致：actual=null expected={"error_code":0,"outcome":1})"},
      {"produced receipt unconfirmed", scenario(R"({"error_code":0,"outcome":2})", "x"), scenario(passed, "x"),
       R"(scenarios[2].receipt.outcome 不一致：actual=2 expected=1)"},
      {"produced not an object", parsed("[]"), scenario(passed, "x"),
       R"(scenarios[2].receipt 不一致：actual=null expected={"error_code":0,"outcome":1})"},
      {"reference not an object", scenario(passed, "x"), parsed("1"),
       R"(scenarios[2].referenceReceipt 不一致：actual=null expected={"error_code":0,"outcome":1})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_scenario_result(c.produced, c.reference, "scenarios[2]"), c.failure) << c.name;
  }
}

}  // namespace
}  // namespace tavn

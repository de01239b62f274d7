// SPDX-License-Identifier: Apache-2.0
// Records out of parsed JSON by name or by position, with the faults that name the member or the
// record and the place they were found.
#include "ime_core/json/json_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tavn {
namespace {

constexpr JsonRecordField kFields[] = {{"a"}, {"b"}, {"c", false}};

struct Read {
  std::array<const JsonValue*, 3> fields{};
  std::string fault;
  std::string before_fault;  // the text up to the fault's offset
};

Read read(const std::string& text) {
  static JsonValue value;  // kept alive for the pointers
  value = *parse_json(text);
  Read out;
  auto done = read_json_record(value, kFields, "Pair", out.fields);
  if (!done) {
    out.fault = done.error().message;
    out.before_fault = text.substr(0, done.error().offset);
  }
  return out;
}

TEST(JsonRecord, ObjectsByNameArraysByPosition) {
  Read object = read(R"({"z":1,"b":"x","a":2,"z":3})");
  ASSERT_EQ(object.fault, "");
  EXPECT_EQ(object.fields[0]->text, "2");
  EXPECT_EQ(object.fields[1]->text, "x");
  EXPECT_EQ(object.fields[2], nullptr);

  Read array = read(R"([2,"x",null])");
  ASSERT_EQ(array.fault, "");
  EXPECT_EQ(array.fields[0]->text, "2");
  EXPECT_TRUE(array.fields[2]->is_null());
  Read shorter = read(R"([2,"x"])");
  ASSERT_EQ(shorter.fault, "");
  EXPECT_EQ(shorter.fields[2], nullptr);
}

TEST(JsonRecord, FaultsNameTheMemberOrTheRecord) {
  const struct {
    const char* text;
    const char* fault;
    const char* before_fault;
  } cases[] = {
      {R"({"a":1,"b":2,"a":3})", "duplicate field `a`", R"({"a":1,"b":2,"a":3)"},
      {R"({"a":1,"c":2})", "missing field `b`", R"({"a":1,"c":2})"},
      {R"([1])", "invalid length 1, expected struct Pair with 3 elements", "[1]"},
      {R"([1,2,3,4])", "invalid length 4, expected struct Pair with 3 elements", "[1,2,3,4]"},
      {R"("pair")", "invalid type: string \"pair\", expected struct Pair", R"("pair")"},
  };
  for (const auto& c : cases) {
    Read r = read(c.text);
    EXPECT_EQ(r.fault, c.fault) << c.text;
    EXPECT_EQ(r.before_fault, c.before_fault) << c.text;
  }
}

}  // namespace
}  // namespace tavn

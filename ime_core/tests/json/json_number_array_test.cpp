// SPDX-License-Identifier: Apache-2.0
// Arrays of numbers kept as one text: the reader accepts and refuses the same texts, at the same
// offsets, and builds the same values once the numbers are taken out again.
#include <gtest/gtest.h>

#include <string>

#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"

namespace tavn {
namespace {

using Kind = JsonValue::Kind;

const JsonParseOptions kCompact{.compact_number_arrays = true};

// The tree as text, a NumberArray written out number by number, so that trees read either way
// compare equal when they hold the same values. Ends are written for all but numbers: the
// numbers of one text all end where it ends.
void write_tree(const JsonValue& value, std::string& out) {
  auto items = [&](const std::vector<JsonValue>& list) {
    out += '[';
    for (const JsonValue& item : list) {
      write_tree(item, out);
      out += ',';
    }
    out += ']';
  };
  switch (value.kind) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case Kind::Number: out += "n(" + value.text + ")"; return;
    case Kind::String: out += "s(" + std::to_string(value.text.size()) + ":" + value.text + ")"; break;
    case Kind::Array: items(value.items); break;
    case Kind::NumberArray: {
      const std::vector<JsonValue> numbers = value.number_array_items();
      for (const JsonValue& number : numbers) EXPECT_EQ(number.end, value.end);
      items(numbers);
      break;
    }
    case Kind::Object:
      out += '{';
      for (const JsonMember& member : value.members) {
        out += member.key + ":";
        write_tree(member.value, out);
        out += ',';
      }
      out += '}';
      break;
  }
  out += "@" + std::to_string(value.end);
}

std::string tree(const JsonValue& value) {
  std::string out;
  write_tree(value, out);
  return out;
}

std::string digits_list(int count, int first, int step) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? "," : "") + std::to_string(first + i * step);
  return text;
}

TEST(JsonNumberArray, ReadsAndRefusesExactlyAsElementByElement) {
  const std::string texts[] = {
      "[1,2,3]",
      "[0]",
      "[-0,0,10]",
      "[ 1 , -2.5e+3 ,\t0\n]",
      "[12345678,123456789,1]",  // runs of digits across eight-byte steps
      "[" + digits_list(64, 19968, 37) + "]",
      "[" + digits_list(40, 7, 997) + "]",
      "[1,\"x\"]",
      "[\"x\",1]",
      "[1,[2,3],4]",
      "[[1,2],[3],[]]",
      "{\"a\":[1,2],\"b\":[],\"c\":[true]}",
      "[" + digits_list(300, 1, 1) + ",null]",  // a long run of numbers, then something else
      "[]",
      "[ ]",
      "[1e5,1E-5,0.5,-1]",
      "[01]",
      "[1,01]",
      "[01,2,3,4,5]",  // leading zeros where eight bytes are looked at at once
      "[1,00,2,3,4,5]",
      "[1234567,,1]",  // faults across two eight-byte looks
      "[123456,01]",
      "[1234567,0]",
      "[10,0012345678]",
      "[1,]",
      "[,1]",
      "[1,,2]",
      "[-]",
      "[-a]",
      "[1.]",
      "[1.e5]",
      "[1e]",
      "[1e+]",
      "[1 2]",
      "[1",
      "[1,2",
      "[12345678",
      "[1,2,3,4,5,6,7,8,9,10",
      "[1}",
      "[1]x",
      "[1,\"\xff\"]",
      "[1,\xff]",
      "[0x1]",
      "[+1]",
      "[.5]",
      "[1,2,3,4,5,6,7,8,9,0]x",
      "[12345678]]",
  };
  for (const std::string& text : texts) {
    auto plain = parse_json(text);
    auto compact = parse_json(text, kCompact);
    ASSERT_EQ(plain.has_value(), compact.has_value()) << text;
    if (!plain) {
      EXPECT_EQ(compact.error().kind, plain.error().kind) << text;
      EXPECT_EQ(compact.error().offset, plain.error().offset) << text;
      continue;
    }
    EXPECT_EQ(tree(*compact), tree(*plain)) << text;
  }
}

TEST(JsonNumberArray, KeepsOnlyArraysOfNumbersAsOneText) {
  auto value = parse_json(R"({"a":[ 1 , -2.5e+3 ,0 ],"b":[1,"x"],"c":[],"d":[[7],8],"e":5})", kCompact);
  ASSERT_TRUE(value.has_value());
  const JsonValue& a = *value->find("a");
  ASSERT_EQ(a.kind, Kind::NumberArray);
  EXPECT_EQ(a.text, "1,-2.5e+3,0");
  EXPECT_TRUE(a.items.empty());
  EXPECT_FALSE(a.is_array());
  ASSERT_EQ(a.number_array_items().size(), 3u);
  EXPECT_EQ(a.number_array_items()[1].text, "-2.5e+3");
  EXPECT_EQ(value->find("b")->kind, Kind::Array);
  EXPECT_EQ(value->find("b")->items.size(), 2u);
  EXPECT_EQ(value->find("c")->kind, Kind::Array);  // an empty array holds no numbers
  const JsonValue& d = *value->find("d");
  ASSERT_EQ(d.kind, Kind::Array);
  EXPECT_EQ(d.items[0].kind, Kind::NumberArray);
  EXPECT_EQ(d.items[1].kind, Kind::Number);
  EXPECT_TRUE(value->find("e")->number_array_items().empty());
  EXPECT_EQ(json_value_summary(a), "array");
  // Without the option nothing changes.
  auto plain = parse_json(R"([1,2])");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->kind, Kind::Array);
}

TEST(JsonNumberArray, KeepsTheDepthLimit) {
  const std::string texts[] = {"[1]", "[[1]]", "[[[1,2]]]", "{\"a\":[1]}", "[[]]", "[[1],[[2]]]"};
  for (std::size_t depth = 0; depth < 4; ++depth) {
    JsonParseOptions plain_options{.max_depth = depth};
    JsonParseOptions compact_options{.max_depth = depth, .compact_number_arrays = true};
    for (const std::string& text : texts) {
      auto plain = parse_json(text, plain_options);
      auto compact = parse_json(text, compact_options);
      ASSERT_EQ(plain.has_value(), compact.has_value()) << text << " at depth " << depth;
      if (!plain) {
        EXPECT_EQ(compact.error().kind, plain.error().kind) << text;
        EXPECT_EQ(compact.error().offset, plain.error().offset) << text;
      }
    }
  }
  // Deep nesting around a number array is still read without recursion.
  const std::string deep = std::string(20000, '[') + "1,2" + std::string(20000, ']');
  auto value = parse_json(deep, kCompact);
  ASSERT_TRUE(value.has_value());
  const JsonValue* at = &*value;
  while (at->is_array()) at = &at->items.front();
  EXPECT_EQ(at->kind, Kind::NumberArray);
  EXPECT_EQ(at->text, "1,2");
}

}  // namespace
}  // namespace tavn

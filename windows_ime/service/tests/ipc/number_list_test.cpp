// SPDX-License-Identifier: Apache-2.0
// Lists of numbers that the reader keeps as one text: host texts read straight from it must
// give exactly what reading number by number gives, value or failure description, and lists of
// other values refuse numbers as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ipc/message_codecs.h"
#include "ipc/message_io.h"

namespace tavn {
namespace {

// What reading the array text as UTF-16 units gives: the units, or the failure description.
std::string units_read(const std::string& array, bool compact) {
  auto value = parse_json(array, JsonParseOptions{.compact_number_arrays = compact});
  if (!value) return "(not JSON)";
  EXPECT_EQ(value->is_number_array(), compact && !value->is_array()) << array;
  std::vector<std::uint16_t> units;
  if (message_io::ReadError error = message_io::read_value(*value, units)) return *error;
  std::string out;
  for (const std::uint16_t unit : units) out += std::to_string(unit) + ";";
  return out;
}

TEST(NumberList, HostTextReadsAsNumberByNumber) {
  const std::string cases[] = {
      "[0]",
      "[65535]",
      "[65536]",
      "[99999]",
      "[100000]",
      "[1,65535,2]",
      "[1,65536,2]",
      "[1,2,-3]",
      "[-0]",
      "[0,0,0,0,0,0,0,0,0]",
      "[1.0]",
      "[1,2.5]",
      "[1e2]",
      "[1E0,1]",
      "[ 104 , 105 ]",
      "[12345678,1]",
      "[1,12345678]",
      "[18446744073709551616]",
      "[104,105,19968,20013,55357,56832,9,10,13,65279,1,22,333,4444,55555]",
      "[1,\"2\"]",
      "[]",
  };
  for (const std::string& array : cases) {
    EXPECT_EQ(units_read(array, true), units_read(array, false)) << array;
  }
  EXPECT_EQ(units_read("[1,2,-3]", true), "element 2: expected an integer from 0 to 65535");
  EXPECT_EQ(units_read("[104,105]", true), "104;105;");
}

TEST(NumberList, RandomListsReadAsNumberByNumber) {
  std::mt19937 random(48);
  const std::string odd_elements[] = {"-1", "1.5", "2e3", "070", "65536", "123456", "0", "-0", "1E1"};
  for (int round = 0; round < 2000; ++round) {
    const int count = static_cast<int>(random() % 80) + 1;
    std::string array = "[";
    for (int i = 0; i < count; ++i) {
      if (i > 0) array += random() % 10 == 0 ? " , " : ",";
      const unsigned pick = random() % 100;
      if (pick == 0) {
        array += odd_elements[random() % std::size(odd_elements)];
      } else if (pick < 50) {
        array += std::to_string(random() % 128);  // ASCII text: one to three digits
      } else {
        array += std::to_string(random() % 65536);
      }
    }
    array += "]";
    ASSERT_EQ(units_read(array, true), units_read(array, false)) << array;
  }
}

TEST(NumberList, MessagesReadNumberListsAsBefore) {
  const std::string key = R"({"t":"KeyEvent","vk":65,"scan":30,"mods":0,"host_utf16":)";
  const Result<Request> read = decode_request(key + "[104, 105,19968]}");
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(std::get<request::KeyEvent>(*read).host_utf16, (Utf16Text{104, 105, 19968}));
  const struct {
    std::string wire;
    std::string description;
  } refusals[] = {
      {key + "[1,2,70000]}", "KeyEvent: field \"host_utf16\": element 2: expected an integer from 0 to 65535"},
      {key + "[1,01]}", "JSON syntax error at line 1, column 61"},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":true,"applied":{"inserted_utf16":[1,-2]}})",
       "CommitApplied: field \"applied\": field \"inserted_utf16\": element 1: expected an integer from 0 to 65535"},
      // Lists of texts refuse numbers, the first one named.
      {R"({"t":"Control","action":{"a":"ImportBatchOcrFiles","account_id":1,"paths":[1,2]}})",
       "Control: field \"action\": ImportBatchOcrFiles: field \"paths\": element 0: expected a string"},
      {R"({"t":"Control","action":{"a":"OfflineDownload","langs":[5]}})",
       "Control: field \"action\": OfflineDownload: field \"langs\": element 0: expected a string"},
  };
  for (const auto& c : refusals) {
    const Result<Request> refused = decode_request(c.wire);
    ASSERT_FALSE(refused.has_value()) << c.wire;
    EXPECT_EQ(refused.error(), c.description) << c.wire;
  }
  // The settings program reads the lists of its answers the same way.
  const Result<Response> status = decode_response(
      R"({"t":"ControlAck","ok":true,"status":{"build":"b","version_code":1,"config_version":2,)"
      R"("installed_langs":[1],"available_langs":[],"logged_in":false,"connections":0}})");
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error(), "invalid type: integer `1`, expected a string");
}

}  // namespace
}  // namespace tavn

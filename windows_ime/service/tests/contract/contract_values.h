// SPDX-License-Identifier: Apache-2.0
#pragma once
// The contract tests' values: a parsed text, a member looked up with a failure when missing, and
// the contract and scenario objects built from a few fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../dirs/scoped_env.h"
#include "contract/contract_json.h"
#include "ime_core/json/json.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

inline JsonValue parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << text.substr(0, 200);
  return value ? std::move(*value) : JsonValue{};
}

inline const JsonValue& at(const JsonValue& object, std::string_view key) {
  static const JsonValue none;
  const JsonValue* member = object.find(key);
  EXPECT_NE(member, nullptr) << key << " in " << contract_json_compact(object).substr(0, 200);
  return member != nullptr ? *member : none;
}

struct Segment {
  std::string text;
  std::string pinyin;
  std::string remaining;
};

inline JsonValue contract_with(std::uint32_t desired_count, std::uint32_t context_tail_limit) {
  return contract_object({{"version", contract_u64(5)},
                          {"language", contract_string("zh")},
                          {"loadFlags", contract_u64(5)},
                          {"syllable_count", contract_u64(0)},
                          {"desired_count", contract_u64(desired_count)},
                          {"context_tail_limit", contract_u64(context_tail_limit)}});
}

inline JsonValue scenario_of(const std::string& id, const std::string& keys, const std::string& expected,
                             const std::vector<Segment>& segments) {
  std::vector<JsonValue> items;
  for (const Segment& segment : segments) {
    items.push_back(contract_object({{"text", contract_string(segment.text)},
                                     {"pinyin", contract_string(segment.pinyin)},
                                     {"remainingKeys", contract_string(segment.remaining)}}));
  }
  return contract_object({{"id", contract_string(id)},
                          {"keys", contract_string(keys)},
                          {"layout", contract_u64(0)},
                          {"expectedCommit", contract_string(expected)},
                          {"segments", contract_array(std::move(items))}});
}

// The texts of a page record's candidates, in page order.
inline std::vector<std::string> texts_of(const JsonValue& page) {
  std::vector<std::string> texts;
  for (const JsonValue& candidate : at(page, "candidates").items) texts.push_back(at(candidate, "w").text);
  return texts;
}

// The verification mode run in this process: its scratch folders under the test's own temporary
// folder, the shipped packs where the test says, and no data folder of the user's.
class ContractModeTest : public TempDirTest {
 protected:
  void set_up_mode(const std::filesystem::path& shipped_packs) {
    std::filesystem::create_directories(temp());
    tmpdir_.emplace("TMPDIR", temp().c_str());
    pack_dir_.emplace("TAVN_PACK_DIR", shipped_packs.c_str());
    data_dir_.emplace("TAVN_DATA_DIR", nullptr);
  }
  void TearDown() override {
    data_dir_.reset();
    pack_dir_.reset();
    tmpdir_.reset();
    TempDirTest::TearDown();
  }
  std::filesystem::path temp() const { return dir_ / "tmp"; }

 private:
  std::optional<ScopedEnv> tmpdir_;
  std::optional<ScopedEnv> pack_dir_;
  std::optional<ScopedEnv> data_dir_;
};

}  // namespace tavn::testdata

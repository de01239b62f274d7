// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/call_arguments.h"

#include <gtest/gtest.h>

#include <vector>

#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

using Texts = std::vector<std::string>;

// Feeds good and bad strings, token arrays and output slots to the argument readers, and checks
// the result together with the last error text. Refused text comes back as nullopt, which keeps it
// apart from an accepted empty string or empty list.
TEST(CallArguments, TextArguments) {
  EXPECT_EQ(read_c_string_arg("中文"), "中文");
  EXPECT_EQ(read_c_string_arg(""), "");
  EXPECT_EQ(read_c_string_arg(nullptr), std::nullopt);
  EXPECT_EQ(engine_last_error(), "null UTF-8 string");
  // C0 AF is an overlong two-byte form of the slash, which UTF-8 forbids.
  EXPECT_EQ(read_c_string_arg("a\xC0\xAF"), std::nullopt);
  EXPECT_EQ(engine_last_error(), "invalid UTF-8 string");
}

TEST(CallArguments, TokenArrays) {
  const char* fine[] = {"a", "bc", "中"};
  const char* separator_inside[] = {"a", "x\x1Fy"};
  const char* empty_element[] = {"a", ""};
  const char* null_element[] = {"a", nullptr};
  const char* bad_utf8[] = {"\xFF", ""};
  struct Case {
    const char* const* array;
    std::uint64_t count;
    std::optional<Texts> read;
    const char* error;
  };
  // A null array is fine only with count 0. The count above the limit comes with a three-element
  // array, so it must be refused before the elements are read.
  const Case cases[] = {
      {nullptr, 0, Texts{}, nullptr},
      {fine, 0, Texts{}, nullptr},
      {fine, 3, Texts{"a", "bc", "中"}, nullptr},
      {nullptr, 1, std::nullopt, "invalid token array"},
      {fine, kTokenArrayLimit + 1, std::nullopt, "invalid token array"},
      {separator_inside, 2, std::nullopt, "invalid token"},
      {empty_element, 2, std::nullopt, "invalid token"},
      {null_element, 2, std::nullopt, "null UTF-8 string"},
      // The first failing element decides.
      {bad_utf8, 2, std::nullopt, "invalid UTF-8 string"},
  };
  for (const Case& c : cases) {
    // The marker shows that a successful read leaves the earlier error text alone.
    set_engine_last_error("untouched");
    EXPECT_EQ(read_text_arg(c.array, c.count), c.read) << c.count;
    EXPECT_EQ(engine_last_error(), c.error ? c.error : "untouched") << c.count;
  }
}

TEST(CallArguments, CreatingCallsNeedAnEmptySlot) {
  int held = 1;
  int* full = &held;
  int* empty = nullptr;
  set_engine_last_error("untouched");
  EXPECT_TRUE(check_output_slot(&empty));
  EXPECT_EQ(engine_last_error(), "untouched");
  EXPECT_FALSE(check_output_slot(&full));
  EXPECT_EQ(engine_last_error(), "output must point to an empty handle slot");
  EXPECT_EQ(full, &held);
  // The type is spelled out because a bare nullptr gives the template nothing to deduce it from.
  EXPECT_FALSE(check_output_slot<int>(nullptr));
}

}  // namespace
}  // namespace tavn

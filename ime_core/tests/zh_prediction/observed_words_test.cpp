// SPDX-License-Identifier: Apache-2.0
#include "../../src/zh_prediction/observed_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavn {
namespace {

// A row of the lexicon's layout: (word id, count) pairs of little-endian 32-bit words.
std::vector<std::uint8_t> row_bytes(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t word : words) {
    const std::uint32_t count = word + 1000;
    for (const std::uint32_t field : {word, count}) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(field >> shift));
    }
  }
  return bytes;
}

// The row search must land where std::lower_bound lands for every row length, including the
// empty row and lengths on either side of a power of two, and every id before, on, between and
// past the row's words.
TEST(ObservedWordsRowSearch, FindsTheFirstEntryNotBelowTheId) {
  for (std::uint32_t length = 0; length <= 70; ++length) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t i = 0; i < length; ++i) words.push_back(3 * i + 1);
    const std::vector<std::uint8_t> bytes = row_bytes(words);
    const RowSlice row{bytes.data(), length};
    for (std::uint32_t id = 0; id <= 3 * length + 2; ++id) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", id " << id);
      const auto expected = static_cast<std::uint64_t>(std::ranges::lower_bound(words, id) - words.begin());
      EXPECT_EQ(observed_words::first_entry_from(row, id), expected);
      const bool present = expected < length && words[expected] == id;
      EXPECT_EQ(observed_words::row_count_of(row, id), present ? id + 1000 : 0);
      EXPECT_EQ(observed_words::has_entry_in(row, id, id + 2), expected < length && words[expected] < id + 2);
    }
  }
}

}  // namespace
}  // namespace tavn

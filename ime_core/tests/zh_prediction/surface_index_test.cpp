// SPDX-License-Identifier: Apache-2.0
#include "../../src/zh_prediction/surface_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Records each surface the index accepts, as the search records its candidates.
struct Recorder {
  SurfaceIndex index;
  std::vector<std::string> surfaces;

  bool add(const std::string& surface, std::uint64_t hash) {
    const auto next = static_cast<std::uint32_t>(surfaces.size());
    const bool fresh =
        index.insert(surface, hash, next, [&](std::uint32_t i) -> std::string_view { return surfaces[i]; });
    if (fresh) surfaces.push_back(surface);
    return fresh;
  }
};

// Texts that share a hash are told apart by their text, a repeated text is refused whatever slot
// its hash lands on, and growing keeps every recorded text findable.
TEST(SurfaceIndex, RefusesExactlyTheRecordedTexts) {
  Recorder r;
  EXPECT_TRUE(r.add("今天", 7));
  EXPECT_TRUE(r.add("天气", 7));   // same hash, other text
  EXPECT_TRUE(r.add("今", 8));     // the slot after the colliding pair
  EXPECT_FALSE(r.add("天气", 7));  // found past the first slot of its hash
  EXPECT_FALSE(r.add("今天", 7));

  Recorder grown;
  constexpr std::uint64_t kTexts = 5000;  // several doublings of the table
  for (std::uint64_t i = 0; i < kTexts; ++i) ASSERT_TRUE(grown.add(std::to_string(i), i % 37));
  for (std::uint64_t i = 0; i < kTexts; ++i) EXPECT_FALSE(grown.add(std::to_string(i), i % 37)) << i;
  EXPECT_EQ(grown.surfaces.size(), kTexts);
}

}  // namespace
}  // namespace tavn

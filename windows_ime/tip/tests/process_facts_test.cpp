// SPDX-License-Identifier: Apache-2.0
#include "process_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavn::tip {
namespace {

TEST(ProcessFacts, OnlyAOneAloneTurnsTheTraceOn) {
  const struct {
    std::optional<std::string> value;
    bool on;
  } cases[] = {
      {"1", true},   {"01", false}, {"1 ", false}, {"10", false}, {"yes", false},
      {"true", false}, {"", false}, {std::nullopt, false},
  };
  for (const auto& c : cases) EXPECT_EQ(rpc_trace_from(c.value), c.on) << c.value.value_or("<unset>");
}

TEST(ProcessFacts, AnOrdinaryTestProgramIsNoElevatedHost) { EXPECT_FALSE(isElevatedHost()); }

}  // namespace
}  // namespace tavn::tip

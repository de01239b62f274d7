// SPDX-License-Identifier: Apache-2.0
// Setting a flag by name: only an exact name is touched, and nothing is added.
#include "shell/name_flags.h"

#include <gtest/gtest.h>

namespace tavn::settings_shell {
namespace {

using Flags = std::map<std::string, bool>;

// Calls lookup_by_name on small maps and compares the whole map each time, so a change to a
// neighbouring entry or an added one would show. Names match by exact content, case included.
TEST(LookupByName, OnlyTheEntryOfExactlyThatNameChanges) {
  Flags flags{{"Mic A", false}, {"Mic B", true}, {"mic a", false}};
  lookup_by_name(flags, "Mic A", true);
  EXPECT_EQ(flags, (Flags{{"Mic A", true}, {"Mic B", true}, {"mic a", false}}));
  lookup_by_name(flags, "Mic B", false);
  EXPECT_EQ(flags, (Flags{{"Mic A", true}, {"Mic B", false}, {"mic a", false}}));
  lookup_by_name(flags, "Mic B", false);  // already so
  EXPECT_EQ(flags, (Flags{{"Mic A", true}, {"Mic B", false}, {"mic a", false}}));
}

TEST(LookupByName, ANameNotInTheMapChangesNothing) {
  const Flags before{{"Mic A", false}, {"Mic B", true}};
  for (const std::string_view key : {"Mic", "Mic A ", "MIC A", "", "Mic C"}) {
    Flags flags = before;
    lookup_by_name(flags, key, true);
    EXPECT_EQ(flags, before) << key;
  }
  // The length is given because a plain literal would end at the zero byte: the key would then be
  // "a" and the wrong entry would change.
  Flags with_zero{{std::string("a\0b", 3), false}, {"a", false}};
  lookup_by_name(with_zero, std::string_view("a\0b", 3), true);
  EXPECT_EQ(with_zero, (Flags{{std::string("a\0b", 3), true}, {"a", false}}));
}

}  // namespace
}  // namespace tavn::settings_shell

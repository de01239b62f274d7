// SPDX-License-Identifier: Apache-2.0
// The native machine as uname names it.
#include "platform/native_machine.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

// Runs a table of machine names through native_machine_named and compares the processor each one
// gives. The match is exact, case included: "x86_64" gives X64 while "X86_64" and "aarch64_be"
// give Other.
TEST(NativeMachine, UnameNamesGiveTheirProcessor) {
  const struct {
    const char* name;
    NativeMachine machine;
  } cases[] = {
      {"x86_64", NativeMachine::X64},   {"aarch64", NativeMachine::Arm64}, {"i386", NativeMachine::X86},
      {"i686", NativeMachine::X86},     {"armv7l", NativeMachine::Other},  {"riscv64", NativeMachine::Other},
      {"", NativeMachine::Other},       {"X86_64", NativeMachine::Other},  {"aarch64_be", NativeMachine::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(native_machine_named(c.name), c.machine) << c.name;
}

}  // namespace
}  // namespace tavn

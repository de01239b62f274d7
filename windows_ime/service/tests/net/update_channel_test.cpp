// SPDX-License-Identifier: Apache-2.0
// The manifest key of each native machine, and the texts of those without installers.
#include "net/update_channel.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

TEST(UpdateChannel, EachMachineHasItsKeyOrItsReason) {
  const struct {
    NativeMachine machine;
    Result<std::string_view> key;
  } cases[] = {
      {NativeMachine::X64, "windows_mongolian"},
      {NativeMachine::Arm64, "windows_arm64_mongolian"},
      {NativeMachine::X86, fail("当前更新服务提供 x64 与 ARM64 安装包")},
      {NativeMachine::Other, fail("无法确定 Windows 原生架构")},
  };
  for (const auto& c : cases) EXPECT_EQ(update_channel_key(c.machine), c.key);
}

}  // namespace
}  // namespace tavn
